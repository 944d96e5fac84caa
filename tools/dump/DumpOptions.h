// lumivane-dump's command line.
#pragma once

#include "protocol/FrameFormat.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The line format (--format, --changes, --channels) and the rest.
struct DumpOptions : FrameFormatOptions {
    std::string device; // empty: the last interface listed
    std::optional<std::uint64_t> count;
    std::optional<std::chrono::microseconds> time;
    std::string output; // empty: standard output
    bool stats = false;
};

enum class ParseResult { Run, Help, Version, Bad };

extern const char* const DumpUsage;

// Reads the arguments after the program name. On Bad, `error` says why.
ParseResult ParseDumpOptions(const std::vector<std::string>& args, DumpOptions& options, std::string& error);
