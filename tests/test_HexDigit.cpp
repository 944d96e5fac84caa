#include "text/HexDigit.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <string>

// Every char against the C library's reading of one hex digit: the digits of
// both cases have their value, every other byte (the neighbours '/', ':',
// '@', 'G', '`', 'g' and the bytes with the top bit set among them) is -1.
TEST(HexDigit, EveryCharHasTheCLibrarysValueOrNone)
{
    for (int i = -128; i < 128; ++i) {
        const char c = static_cast<char>(i);
        const bool digit = i >= 0 && std::isxdigit(static_cast<unsigned char>(c));
        const int expected = digit ? static_cast<int>(std::strtol(std::string(1, c).c_str(), nullptr, 16)) : -1;
        EXPECT_EQ(HexDigitValue(c), expected) << "char " << i;
    }
}
