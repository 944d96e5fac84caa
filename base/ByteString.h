// Message bytes: byte-exact, no code-page conversion ever. Positions counted
// from 1 where a function says so, offsets from 0.
#pragma once

#include <string>

using ByteString = std::string;
