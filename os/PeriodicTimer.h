// The system's high-resolution periodic timer.
//
// An armed timer calls its callback at absolute deadlines of the monotonic
// clock (std::chrono::steady_clock): start + k * period, k = 1, 2, ..., where
// start is the arming time unless given. The schedule never drifts, however
// long the calls take. Deadlines that pass while a call runs (or before the
// timer was armed) give a single call at once (no burst of calls to catch
// up); the one after that comes at the next deadline of the original schedule.
//
// One thread of the process, started by the first arming and ended when the
// process exits, makes the calls of all timers, one at a time: a callback
// should hand its work on and return, as a long one makes the other timers'
// calls late (each of them then comes once, as above).
#pragma once

#include <chrono>
#include <cstdint>

// Receives the timer's id and the value given when it was armed.
using PeriodicTimerCallback = void (*)(std::uint32_t id, void* user);

// Arms a timer and returns its id, or 0 when it cannot be armed (period 0, no
// callback, or no room in the system for another timer); errno then tells
// why (EINVAL for the first two). Ids count up from 1 and are not handed out
// again while the process lives (up to 2^32 armings).
std::uint32_t ArmPeriodicTimer(std::uint32_t periodMs, PeriodicTimerCallback callback, void* user,
                               std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now());

// Disarms a timer: once this returns, its callback is not called again. A call
// in progress is waited for, also one that disarmed its own timer; called from
// inside the timer's own callback, it does not wait and that call is the last.
// An id of 0, unknown or already disarmed is ignored.
void DisarmPeriodicTimer(std::uint32_t id);
