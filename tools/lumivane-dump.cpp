// lumivane-dump: every DMX frame the interface receives, one line per frame,
// with the line's status; see DumpUsage and the manual page.
#include "os/StopSignal.h"
#include "tools/dump/Dump.h"
#include "tools/dump/DumpOptions.h"

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    DumpOptions options;
    std::string error;
    switch (ParseDumpOptions(std::vector<std::string>(argv + 1, argv + argc), options, error)) {
    case ParseResult::Help:
        std::fputs(DumpUsage, stdout);
        return 0;
    case ParseResult::Version:
        std::printf("lumivane-dump %s\n", LUMIVANE_VERSION);
        return 0;
    case ParseResult::Bad:
        std::fprintf(stderr, "lumivane-dump: %s\n%s", error.c_str(), DumpUsage);
        return 2;
    case ParseResult::Run:
        break;
    }
    CatchStopRequests();
    const int status = RunDump(options, stdout, stderr);
    // A closed console window ends the process once this is said: the
    // interface is back to output only and the summary is written by now.
    std::fflush(stdout);
    std::fflush(stderr);
    StopCleanupDone();
    return status;
}
