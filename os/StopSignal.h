// A console program's stop request: Ctrl+C or a polite termination request
// from the system, or the end of the terminal session (SIGINT, SIGTERM,
// SIGHUP on Linux; Ctrl+C, Ctrl+Break, a closed console on Windows).
#pragma once

// From now on a stop request sets a flag instead of ending the process.
void CatchStopRequests();
// True once a stop request came after CatchStopRequests.
bool StopRequested();
