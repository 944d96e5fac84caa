// libFuzzer target for the recording reader of the emulator's replay: any
// file, text, csv or json, must read without harm, and what it reads must be
// frames a replay can send, at times that never run backwards and a schedule
// that never sends two frames closer than the line carries them.
#include "recording/Recording.h"
#include "emulator/ReplaySchedule.h"

#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    std::vector<RecordedFrame> frames;
    std::string error;
    if (!ReadRecording(in, frames, error)) {
        if (!error.starts_with("line ") || !error.ends_with(" is no frame of a lumivane-dump recording"))
            std::abort();
        return 0;
    }
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const RecordedFrame& f = frames[i];
        if (f.slots.size() > 512 || (f.statusOnly && (!f.slots.empty() || f.startCode != 0)) ||
            (i > 0 && f.time < frames[i - 1].time))
            std::abort();
    }
    const ReplaySchedule schedule = ScheduleReplay(frames);
    if (schedule.offsets.size() != frames.size() || (!frames.empty() && schedule.period <= schedule.offsets.back()))
        std::abort();
    for (std::size_t i = 1; i < frames.size(); ++i) {
        if (schedule.offsets[i] - schedule.offsets[i - 1] < LineTime(frames[i]))
            std::abort();
    }
    return 0;
}
