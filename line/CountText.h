// A count with its noun for the programs' messages: "1 frame", "2 frames".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// `noun` is the singular; the plural adds an "s".
std::string Counted(std::uint64_t n, std::string_view noun);
