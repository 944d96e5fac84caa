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
//
// A network source adds its senders, each with its frames and sequence
// errors of the second and whether it is live, lost or terminated:
//   text  one indented line per sender under the second's line:
//           Console A  6f1c0a3e-...  priority 100  44 frames/s  sequence errors 0  live
//         (no name or priority where the sender has none: an Art-Net node)
//   csv   the header gains source,id,priority,sequence_errors,state; the
//         second's line leaves them empty and each sender follows as a line
//         of its own with the same time, its frames, empty line figures and
//         its own cells
//   json  "sources":[{"name":...,"id":...,"priority":100,"frames":44,
//          "sequence_errors":0,"state":"live"}] at the end of the object
#pragma once

#include "tools/dump/DumpOptions.h"
#include "tools/dump/DumpStats.h"

#include <string>
#include <vector>

class StatsFormatter {
public:
    // `senders`: the source has senders (a network universe), listed with
    // each second.
    explicit StatsFormatter(DumpFormat format, bool senders = false) : FFormat(format), FSenders(senders) {}

    // The line before the first figures (csv), or empty.
    std::string Header() const;
    // Appends the line of the second that ended at `end`, with its line end;
    // with senders, theirs too.
    void Format(DumpTime end, const FrameFigures& figures, std::string& out,
                const std::vector<SenderFigures>& senders = {}) const;

private:
    DumpFormat FFormat;
    bool FSenders;
};
