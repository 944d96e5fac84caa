// lumivane-dump's command line.
#pragma once

#include "net/UniverseAddress.h"
#include "protocol/FrameFormat.h"

#include <chrono>
#include <cstddef>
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
    // The bridge: every frame of levels also goes out to these targets.
    std::vector<net::UniverseAddress> forward;
    std::string iface; // the local address whose interface multicast and broadcast leave by
    std::string sourceName; // empty: "Lumivane on <host name>"
    int priority = 100;
};

// The longest sACN source name, in bytes of UTF-8.
constexpr std::size_t MaxSourceNameBytes = 63;

enum class ParseResult { Run, Help, Version, Bad };

extern const char* const DumpUsage;

// Reads the arguments after the program name. On Bad, `error` says why.
ParseResult ParseDumpOptions(const std::vector<std::string>& args, DumpOptions& options, std::string& error);
