// The line watch: the dump's warnings on standard error and the analyzer's
// line status, from the same times of frames.
#include "line/LineWatch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;

TEST(LineWatch, WarnsOnceASecondAndSaysWhenFramesComeBack)
{
    LineWatch watch(0us);
    EXPECT_FALSE(watch.Check(999'999us));
    EXPECT_EQ(watch.Check(1'000'000us), "no DMX for 1.0 s");
    EXPECT_FALSE(watch.Check(1'900'000us));
    EXPECT_EQ(watch.Check(2'050'000us), "no DMX for 2.0 s");
    EXPECT_EQ(watch.Frame(2'460'000us), "DMX back after 2.5 s");
    EXPECT_FALSE(watch.Frame(2'480'000us)); // no warning since: nothing to say
    EXPECT_FALSE(watch.Check(3'470'000us));
    EXPECT_EQ(watch.Check(3'480'000us), "no DMX for 1.0 s");
}

// The main window's line status says it from the first quiet tick on, the
// analyzer's after a second: the same text, rounded the same way.
TEST(LineWatch, NoDmxTellsTheQuietTimeInTenthsOfASecondRounded)
{
    const struct {
        std::chrono::microseconds quiet;
        const char* text;
    } cases[] = {
        {0us, "No DMX for 0.0 s"},       {49'999us, "No DMX for 0.0 s"},
        {50'000us, "No DMX for 0.1 s"},  {333'000us, "No DMX for 0.3 s"},
        {666'667us, "No DMX for 0.7 s"}, {999'999us, "No DMX for 1.0 s"},
        {10s, "No DMX for 10.0 s"},      {3725'400ms, "No DMX for 3725.4 s"},
        {-5s, "No DMX for 0.0 s"}, // a clock set back by a test
    };
    for (const auto& c : cases)
        EXPECT_EQ(NoDmxText(c.quiet), c.text) << c.quiet.count();
    LineWatch watch(0us);
    EXPECT_EQ(watch.Status(1'666'667us), NoDmxText(1'666'667us));
}

TEST(LineWatch, StatusSaysNoDmxWhileItLastsAndBackForThreeSeconds)
{
    // A frame at `frame`, when set; then the status at `now`.
    const struct {
        std::chrono::microseconds now;
        bool frame;
        const char* status;
    } steps[] = {
        {0us, false, ""}, // reading began at 0
        {999'999us, false, ""},
        {1'000'000us, false, "No DMX for 1.0 s"}, // counted from the start of reading
        {2'340'000us, false, "No DMX for 2.3 s"}, // updated while it lasts
        {2'500'000us, true, "DMX back after 2.5 s"},
        {3'000'000us, true, "DMX back after 2.5 s"},
        {3'500'000us, true, "DMX back after 2.5 s"},
        {4'000'000us, true, "DMX back after 2.5 s"},
        {4'500'000us, true, "DMX back after 2.5 s"},
        {5'000'000us, true, "DMX back after 2.5 s"},
        {5'499'999us, false, "DMX back after 2.5 s"},
        {5'500'000us, true, ""}, // three seconds after it came back
        {6'400'000us, true, ""}, // 0.9 s without frames is no silence
        {7'400'000us, false, "No DMX for 1.0 s"}, // counted from the last frame
        {9'000'000us, true, "DMX back after 2.6 s"},
        {9'500'000us, false, "DMX back after 2.6 s"},
        {10'500'000us, false, "No DMX for 1.5 s"}, // a new silence wins over the old news
    };
    LineWatch watch(0us);
    for (const auto& s : steps) {
        if (s.frame)
            watch.Frame(s.now);
        EXPECT_EQ(watch.Status(s.now), s.status) << s.now.count();
    }
}

TEST(LineWatch, StatusCountsFromWhereReadingBegan)
{
    LineWatch watch(5s);
    EXPECT_EQ(watch.Status(5'900'000us), "");
    EXPECT_EQ(watch.Status(6'000'000us), "No DMX for 1.0 s");
}

} // namespace
