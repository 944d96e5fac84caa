// The Win32 front end's application: start-up of the process's window side,
// the message loop, ProcessMessages and the wake of the main thread for
// handed-over calls (a message to a hidden window).
#pragma once

namespace win32 {

// Once, on the main thread, before any window: per-monitor DPI awareness v2
// where the system offers it (the manifest asks for it too), the common
// controls' window classes, the hidden wake window as Synchronize's wake
// hook, the modal message box as the way dialogs are shown and the common
// save dialog as the way a file to save is asked for.
void InitializeApplication();

// Runs the message loop until Terminate or PostQuitMessage; returns the code.
int RunMessageLoop();

// Handles every message waiting now, then returns. A quit request met here
// stays queued for the message loop.
void ProcessWaitingMessages();
// The same, then runs the handed-over calls still queued.
void ProcessMessages();

// Makes RunMessageLoop return the code once the messages before it are done.
void Terminate(int code = 0);

} // namespace win32
