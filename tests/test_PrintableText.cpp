#include "text/PrintableText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A name or label from outside as it is shown and written: control
// characters (which would end a line or act on a terminal) and bytes that are
// no UTF-8 become '?'; whole characters stay.
TEST(PrintableText, UnsafeBytesBecomeQuestionMarksAndWholeCharactersStay)
{
    const struct {
        std::string name;
        std::string shown;
    } cases[] = {
        {"Desk 1", "Desk 1"},
        {"X\x1b[2J", "X?[2J"},
        {"a\nb\tc\x7F", "a?b?c?"},
        {"Caf\xC3\xA9 \xE2\x82\xAC", "Caf\xC3\xA9 \xE2\x82\xAC"},
        {"cut \xC3", "cut ?"},
        {"\xFF\xC3 x", "?? x"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PrintableText(c.name), c.shown) << c.name;
}

} // namespace
