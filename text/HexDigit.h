// The value of one hexadecimal digit, for every parser of text that carries
// them: the CID, the settings file's integers, IPv6 addresses.
//
// text/ is the ground floor under os/: plain text rules with no system call
// and no project header, so that os/ and every library above it may include
// them. Header-only; the CMake library `text` is an INTERFACE library that
// only hands out the include path.
#pragma once

// 0 to 15 for '0'-'9', 'a'-'f' and 'A'-'F'; -1 for any other character.
constexpr int HexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}
