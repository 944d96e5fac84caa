// lumivane-dump's command line.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

enum class DumpFormat { Text, Csv, Json };

struct ChannelRange {
    int first = 1;
    int last = 512;
};

struct DumpOptions {
    std::string device; // empty: the last interface listed
    DumpFormat format = DumpFormat::Text;
    bool changes = false;
    std::optional<ChannelRange> channels; // none: every slot a frame has
    std::optional<std::uint64_t> count;
    std::optional<std::chrono::microseconds> time;
    std::string output; // empty: standard output
    bool stats = false;
};

enum class ParseResult { Run, Help, Version, Bad };

extern const char* const DumpUsage;

// Reads the arguments after the program name. On Bad, `error` says why.
ParseResult ParseDumpOptions(const std::vector<std::string>& args, DumpOptions& options, std::string& error);
