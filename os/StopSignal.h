// A console program's stop request: Ctrl+C or a polite termination request
// from the system, or the end of the terminal session (SIGINT, SIGTERM,
// SIGHUP on Linux; Ctrl+C, Ctrl+Break, a closed console window, log-off and
// shut-down on Windows).
#pragma once

// From now on a stop request sets a flag instead of ending the process.
void CatchStopRequests();
// True once a stop request came after CatchStopRequests.
bool StopRequested();
// Called by main once the program's clean-up is finished and its last output
// flushed, just before it returns. Windows ends the process as soon as the
// handler of a closed console window, log-off or shut-down returns, so that
// handler waits for this call (a little less than the 5 s the system grants);
// Ctrl+C and Ctrl+Break, and every Linux signal, leave the ending to main.
void StopCleanupDone();

// Around each write to the program's output, on whichever thread writes it.
// A stop request cuts a write that waits (a pipe whose reader paused) short,
// so that the program can still switch the interface back and end: on Linux
// the signal does that where it lands on the writing thread; on Windows the
// handler cancels that thread's pending write, and only while it is inside
// one of these, so no read of the interface is cut short.
void OutputWriteBegins();
void OutputWriteEnds();
// Once a stop was requested: cuts the output write that waits now short, as
// the stop request does, for a thread that waits for the writing one (the
// request may have landed on another thread, or just before the write
// began). Call it again until the writer is done. Nothing without a stop
// request, or outside a write.
void CutOutputWriteShort();
