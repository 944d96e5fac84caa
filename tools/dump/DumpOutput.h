// lumivane-dump's output stream. Every line, the csv header and the figures
// among them, goes out through here, so a failed write ends the run the same
// way in every format.
#pragma once

#include <cstdio>
#include <string_view>

class DumpOutput {
public:
    enum class Result {
        Written,
        Stopped, // a stop request came while the write waited, or the reader has gone
        Failed, // Error() says why
    };

    // Makes `stream` unbuffered, so that each line leaves at once and a write
    // cut short tells how much of it got out: call it before anything is
    // written to the stream.
    explicit DumpOutput(std::FILE* stream);

    // Writes all of `line`. A signal that cuts the write short (a reader that
    // does not read makes it wait) is no error: the rest is written, unless
    // the signal was a stop request.
    Result Write(std::string_view line);
    // The errno of the write that failed.
    int Error() const { return FError; }

private:
    std::FILE* FStream;
    int FError = 0;
};
