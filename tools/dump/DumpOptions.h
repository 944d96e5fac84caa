// lumivane-dump's command line.
#pragma once

#include "net/Forwarder.h"
#include "net/UniverseAddress.h"
#include "recording/FrameFormat.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The line format (--format, --changes, --channels) and the rest.
struct DumpOptions : FrameFormatOptions {
    std::string device; // empty: the last interface listed
    std::optional<std::uint64_t> count;
    std::optional<std::chrono::microseconds> time;
    std::string output; // empty: standard output
    bool stats = false;
    bool rdmOnly = false; // --rdm: only the frames of RDM
    bool noDiscovery = false; // --no-discovery: none of RDM's discovery
    // The bridge: every frame of levels also goes out to these targets.
    std::vector<net::UniverseAddress> forward;
    std::string iface; // the local address whose interface multicast and broadcast leave by
    std::string sourceName; // empty: "Lumivane on <host name>"
    int priority = 100;
    // Frames a second at most to each target; none: the top rate of a DMX
    // line of 512 slots.
    std::optional<int> maxRate;
};

// The highest --max-rate: well above the fastest DMX line (short frames).
constexpr int MaxForwardRate = 1000;

// Whether `text` is well-formed UTF-8 (no overlong forms, no surrogates,
// nothing past U+10FFFF).
bool IsUtf8(std::string_view text);

// The longest sACN source name, in bytes of UTF-8.
constexpr std::size_t MaxSourceNameBytes = 63;

enum class ParseResult { Run, Help, Version, Bad };

extern const char* const DumpUsage;

// Reads the arguments after the program name. On Bad, `error` says why.
ParseResult ParseDumpOptions(const std::vector<std::string>& args, DumpOptions& options, std::string& error);
