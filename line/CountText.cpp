/*
 * Joins number and noun, adding "s" unless the count is exactly 1, so zero gives "0 frames".
 */
#include "line/CountText.h"

std::string Counted(std::uint64_t n, std::string_view noun)
{
    std::string text = std::to_string(n);
    text += ' ';
    text += noun;
    if (n != 1)
        text += 's';
    return text;
}
