// Message bytes kept in a ByteString, as the message encoder and the frame
// parser take and give them: the same bytes, no conversion.
#pragma once

#include "base/ByteString.h"

#include <cstdint>
#include <span>

inline std::span<const std::uint8_t> AsBytes(const ByteString& bytes)
{
    return {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()};
}

inline ByteString ToByteString(std::span<const std::uint8_t> bytes)
{
    return ByteString(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}
