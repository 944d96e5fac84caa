// What a failed write to a console program's output means, where the output
// may be a pipe. Ask right after the write failed, with the errno it left:
// on Windows the system's own last error of that write is read too.
#pragma once

// The reader has gone (`| head` has ended): the output is closed, which ends
// the program as a stop request would, not as an error.
bool OutputReaderGone(int error);
// A signal cut the write short: what it did not write may be written again.
bool OutputWriteInterrupted(int error);
