// lumivane-dump's writer thread and its hand-over, on a pipe of the test's
// own; also run under ThreadSanitizer.
#include "support/DumpRun.h"
#include "support/SmallPipe.h"
#include "tools/dump/DumpWriter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// The writer's hand-over while nobody reads: standard output drops the lines
// that find it full and counts them, never holding up the run; an output file
// makes the run wait, and every line gets out once the reader reads again.
TEST(DumpWriter, AFullHandOverDropsAndCountsOnlyWhereLinesMayBeLost)
{
    constexpr int Lines = 100;
    constexpr std::size_t Places = 4;
    // 100 bytes a line: the pipe holds 40 of them, and the hand-over four,
    // the one that waits in the write among them.
    constexpr int Held = SmallPipe::Size / 100 + static_cast<int>(Places);
    const auto lineText = [](int n) {
        std::string line = "line " + std::to_string(n) + " ";
        line.resize(99, '.');
        return line + "\n";
    };
    struct Case {
        DumpWriter::WhenFull whenFull;
        bool everyLine;
    };
    for (const Case c : {Case{DumpWriter::WhenFull::Drop, false}, Case{DumpWriter::WhenFull::Wait, true}}) {
        SmallPipe output;
        std::FILE* out = fdopen(output.write, "w");
        ASSERT_NE(out, nullptr);
        output.write = -1; // the stream owns it
        std::atomic<int> put{0};
        std::uint64_t notWritten = 0;
        DumpOutput::Result finished = DumpOutput::Result::Failed;
        std::thread run([&] {
            DumpWriter writer(out, c.whenFull, Places);
            for (int n = 0; n < Lines; ++n) {
                writer.Put(lineText(n));
                ++put;
            }
            finished = writer.Finish();
            notWritten = writer.NotWritten();
            std::fclose(out);
        });
        // Nobody reads until the hand-over is full: all lines handed over
        // where they may be dropped, as many as are held where they may not.
        const int expectedPut = c.everyLine ? Held : Lines;
        const auto end = Clock::now() + 20s;
        while (put < expectedPut && Clock::now() < end)
            std::this_thread::sleep_for(1ms);
        EXPECT_EQ(put, expectedPut);
        std::string text;
        char buffer[4096];
        for (ssize_t n; (n = ::read(output.read, buffer, sizeof buffer)) > 0;)
            text.append(buffer, static_cast<std::size_t>(n));
        run.join();
        EXPECT_EQ(finished, DumpOutput::Result::Written);
        const auto lines = LinesOf(text);
        // Whole lines in their order, some left out where they may be.
        int next = 0;
        for (const auto& line : lines) {
            const int n = std::stoi(Words(line).at(1));
            ASSERT_GE(n, next) << line;
            EXPECT_EQ(line + "\n", lineText(n));
            next = n + 1;
        }
        EXPECT_EQ(lines.size() + notWritten, static_cast<std::size_t>(Lines));
        if (c.everyLine)
            EXPECT_EQ(notWritten, 0u);
        else
            EXPECT_GE(notWritten, static_cast<std::uint64_t>(Lines - Held));
    }
}

TEST(DumpWriter, TheSummarySaysHowManyLinesWereNotWritten)
{
    EXPECT_EQ(NotWrittenText(0), "");
    EXPECT_EQ(NotWrittenText(1), "1 line not written: the output did not take them");
    EXPECT_EQ(NotWrittenText(57), "57 lines not written: the output did not take them");
}

} // namespace
