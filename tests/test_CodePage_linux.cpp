// The system's 8-bit code page on Linux: UTF-8.
#include "base/System.h"

#include <gtest/gtest.h>

TEST(CodePage, TextIsUtf8OnThisSystem)
{
    const char bytes[] = "Interface \xC3\xA9t\xC3\xA9";
    EXPECT_EQ(AnsiToUi(bytes, sizeof bytes - 1).Units(), u"Interface \u00E9t\u00E9");
    EXPECT_EQ(UiToAnsi(AnsiToUi(bytes, sizeof bytes - 1)), bytes);
    EXPECT_EQ(AnsiToUi(bytes, 3), "Int"); // only the count given
}
