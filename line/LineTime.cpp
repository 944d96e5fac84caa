#include "line/LineTime.h"

#include <cstdint>

namespace {

using std::chrono::microseconds;

constexpr microseconds BreakTime{88};
constexpr microseconds MarkAfterBreakTime{8};
constexpr microseconds ByteTime{44}; // start bit, 8 data bits, 2 stop bits at 4 us

} // namespace

microseconds LineTime(std::size_t bytes)
{
    return BreakTime + MarkAfterBreakTime + ByteTime * static_cast<std::int64_t>(bytes);
}
