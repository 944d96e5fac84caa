#include "tools/dump/DumpOutput.h"

#include "os/OutputFailure.h"
#include "os/StopSignal.h"

#include <cerrno>

DumpOutput::DumpOutput(std::FILE* stream) : FStream(stream)
{
    std::setvbuf(FStream, nullptr, _IONBF, 0);
}

namespace {

// The whole write, what its failure means included: a stop request may cut it
// short, and the system's reason for a failure stays as the write left it.
struct StoppableWrite {
    StoppableWrite() { OutputWriteBegins(); }
    ~StoppableWrite() { OutputWriteEnds(); }
    StoppableWrite(const StoppableWrite&) = delete;
    StoppableWrite& operator=(const StoppableWrite&) = delete;
};

} // namespace

DumpOutput::Result DumpOutput::Write(std::string_view line)
{
    const StoppableWrite stoppable;
    std::size_t written = 0;
    for (;;) {
        errno = 0;
        written += std::fwrite(line.data() + written, 1, line.size() - written, FStream);
        if (written == line.size())
            return Result::Written;
        const int error = errno;
        if (OutputReaderGone(error))
            return Result::Stopped;
        if (!OutputWriteInterrupted(error)) {
            FError = error != 0 ? error : EIO;
            return Result::Failed;
        }
        if (StopRequested())
            return Result::Stopped;
        std::clearerr(FStream);
    }
}
