// What sACN and Art-Net receivers share: the sequence rule and the count of
// frames in the last second.
#include "net/SourceFigures.h"
#include "net/SourceTable.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Time = std::chrono::microseconds;

// The cases fit one rule: take next minus last as a signed byte and refuse a result from -19 to 0.
// From 5 to 242 is 237, which reads as -19 and is refused; 241 gives -20 and passes. From 0 to 128
// reads as -128, so it passes too.
TEST(NetSourceTable, SequenceRule)
{
    const struct {
        const char* what;
        std::uint8_t last, next;
        bool accepted;
    } cases[] = {
        {"the next one", 10, 11, true},
        {"wraps from 255 to 0", 255, 0, true},
        {"a gap ahead", 10, 30, true},
        {"the same again", 10, 10, false},
        {"one back", 10, 9, false},
        {"19 back", 30, 11, false},
        {"20 back: a sender that started again", 30, 10, true},
        {"19 back over the wrap", 5, 242, false},
        {"20 back over the wrap", 5, 241, true},
        {"half the circle back", 0, 128, true},
        {"127 ahead", 0, 127, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(net::SequenceAccepted(c.last, c.next), c.accepted) << c.what;
}

TEST(NetSourceTable, FramesInTheLastSecond)
{
    // 44 frames a second from 10 s on: 22.7 ms apart.
    std::vector<Time> steady;
    // 88 frames span 1.977249 s, longer than the window, so the early ones have to drop out of the
    // count again.
    for (int i = 0; i < 88; ++i)
        steady.push_back(10s + i * 22727us);
    // A burst far above any DMX rate, all in one 10-ms slice.
    std::vector<Time> burst(5000, 20s + 3ms);

    // The frame 44 gaps before the last is 999,988 us old, yet 44 are expected and not 45. That
    // fits counting in whole 10-ms slices, where a slice 100 back is already out.
    const struct {
        const char* what;
        std::vector<Time> frames;
        Time now;
        std::size_t count;
    } cases[] = {
        {"none", {}, 1s, 0},
        {"44 frames a second, at the last frame", steady, steady.back(), 44},
        {"half a second after them", steady, steady.back() + 500ms, 22},
        {"a second after the last", steady, steady.back() + 1s, 0},
        {"a burst in one slice", burst, 20s + 5ms, 5000},
        {"the burst one second on", burst, 21s + 5ms, 0},
        {"a frame 990 ms before", {{5s + 10ms}}, 5s + 1s, 1},
        {"a frame 1 s before", {{5s}}, 6s, 0},
    };
    for (const auto& c : cases) {
        // A fresh counter for each case, so that no frames carry over.
        net::FrameRate rate;
        for (Time t : c.frames)
            rate.Add(t);
        EXPECT_EQ(rate.LastSecond(c.now), c.count) << c.what;
    }
}

} // namespace
