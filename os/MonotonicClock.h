// A clock that only runs forwards, unaffected by changes of the wall clock.
#pragma once

#include <chrono>

// Microseconds since an arbitrary fixed point of this boot.
std::chrono::microseconds MonotonicNow();
