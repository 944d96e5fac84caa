// The --stats lines, one for each second (and one for the part of a second
// in which a run ended), in the three formats of lumivane-dump.
//
//   text  44 frames/s  slots 512  start codes 00  receive errors 0  longest gap 22.7 ms
//         (slots 24-512 for several counts; "-" for no slots or start codes)
//   csv   time,frames,slots_min,slots_max,start_codes,receive_errors,longest_gap_ms
//         1.000000,44,512,512,0,0,22.7   start codes decimal, separated by
//                                        spaces; slots empty without frames
//   json  {"time":1.000000,"frames":44,"slots_min":512,"slots_max":512,
//          "start_codes":[0],"receive_errors":0,"longest_gap_ms":22.7}
//         (one line; slots null without frames)
// The time is the end of the second, in seconds since the dump started.
#pragma once

#include "tools/dump/DumpOptions.h"
#include "tools/dump/DumpStats.h"

#include <string>

class StatsFormatter {
public:
    explicit StatsFormatter(DumpFormat format) : FFormat(format) {}

    // The line before the first figures (csv), or empty.
    std::string Header() const;
    // Appends the line of the second that ended at `end`, with its line end.
    void Format(DumpTime end, const FrameFigures& figures, std::string& out) const;

private:
    DumpFormat FFormat;
};
