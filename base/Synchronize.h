// Hand-over of calls from worker threads to the main (GUI) thread.
//
// Synchronize queues a call, wakes the main thread and waits until the call
// has run there; Queue does the same without waiting. The main thread runs queued calls, oldest first, in every
// event loop it is in (the main loop, ProcessMessages, modal dialogs) and
// wherever CheckSynchronize is called, e.g. while it waits for a worker to end.
#pragma once

#include <functional>

// Installs how a worker wakes the main thread after queueing a call (the
// front end's event loop must then call CheckSynchronize there); returns the
// previous hook. Called from a worker thread, without the queue's lock held.
std::function<void()> SetSynchronizeWakeHook(std::function<void()> wake);

// Called from any thread; from the main thread the call runs at once.
void Synchronize(const std::function<void()>& call);

// Called from any thread; returns at once, the call runs later on the main
// thread (from the main thread: at once). What it throws is discarded, as
// nobody waits for it.
void Queue(std::function<void()> call);

// Main thread only: runs every queued call, oldest first. True if any ran.
bool CheckSynchronize();

// True on the thread that runs the queued calls (the GUI thread).
bool IsMainThread();

// Main thread: runs handed-over calls, oldest first, until done() holds,
// sleeping in between. done() is looked at after each call and whenever
// WakeSynchronizeWaiter is called, so whoever makes it true must call that.
void RunSynchronizeUntil(const std::function<bool()>& done);
// Any thread: makes RunSynchronizeUntil look at its condition again.
void WakeSynchronizeWaiter();
