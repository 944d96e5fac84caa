// An auto-reset wake event, the way one thread wakes another that sleeps
// without a time-out.
//
// Set releases one Wait. A Set while nobody waits stays set for the next
// Wait, and several Sets before a Wait count as one: the Wait takes the event
// back to "not set".
#pragma once

struct AutoResetEvent;

// A new event, not set. Null when the system has no room for another one
// (errno tells why).
AutoResetEvent* CreateAutoResetEvent();

void SetAutoResetEvent(AutoResetEvent* event);

// Sleeps until the event is set, then takes it back to "not set".
void WaitAutoResetEvent(AutoResetEvent* event);

// Frees the event; null is ignored. Nobody may wait on it any more.
void CloseAutoResetEvent(AutoResetEvent* event);
