// Times as the dump and the analyzer write them.
#pragma once

#include <chrono>
#include <string>

// "1.5": tenths of a second, rounded.
std::string TenthsOfSecond(std::chrono::microseconds time);
// "27.5": milliseconds with one decimal.
std::string TenthsOfMillisecond(std::chrono::microseconds time);
