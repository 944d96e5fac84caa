// A console program's stop request: Ctrl+C or a polite termination request
// from the system (SIGINT, SIGTERM on Linux).
#pragma once

// From now on a stop request sets a flag instead of ending the process.
void CatchStopRequests();
// True once a stop request came after CatchStopRequests.
bool StopRequested();
