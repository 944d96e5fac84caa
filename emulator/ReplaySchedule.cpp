/*
 * Turns recorded times into send times, stretching gaps too short for the line.
 */
#include "emulator/ReplaySchedule.h"

#include "line/LineTime.h"

#include <algorithm>

using std::chrono::microseconds;

microseconds LineTime(const RecordedFrame& frame)
{
    return LineTime(frame.statusOnly ? 0 : 1 + frame.slots.size());
}

ReplaySchedule ScheduleReplay(const std::vector<RecordedFrame>& recording)
{
    ReplaySchedule schedule;
    if (recording.empty())
        return schedule;
    schedule.offsets.push_back(microseconds{0});
    for (std::size_t i = 1; i < recording.size(); ++i) {
        const microseconds gap = recording[i].time - recording[i - 1].time;
        // With a line time of 23 ms, frames recorded at 0, 10 and 50 ms go out at 0, 23 and 63 ms.
        schedule.offsets.push_back(schedule.offsets.back() + std::max(gap, LineTime(recording[i])));
    }
    const microseconds span = schedule.offsets.back();
    const auto gaps = static_cast<std::int64_t>(recording.size() - 1);
    // A single frame has no gap, so its line time alone sets the period.
    const microseconds averageGap = gaps > 0 ? span / gaps : microseconds{0};
    schedule.period = span + std::max(averageGap, LineTime(recording.front()));
    return schedule;
}
