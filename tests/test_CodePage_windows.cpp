// The system's 8-bit code page on Windows: the ANSI code page, one byte per
// character; checked where that is Western European (1252), as on a fresh
// Wine prefix.
#include "base/System.h"

#include <gtest/gtest.h>

#include <windows.h>

TEST(CodePage, TextIsTheAnsiCodePagesOnThisSystem)
{
    if (GetACP() != 1252)
        GTEST_SKIP() << "the ANSI code page is " << GetACP() << ", the cases are for 1252";
    const char bytes[] = "Interface \xE9t\xE9 \x80";
    EXPECT_EQ(AnsiToUi(bytes, sizeof bytes - 1).Units(), u"Interface \u00E9t\u00E9 \u20AC");
    EXPECT_EQ(UiToAnsi(AnsiToUi(bytes, sizeof bytes - 1)), bytes);
    EXPECT_EQ(AnsiToUi(bytes, 3), "Int"); // only the count given
    EXPECT_EQ(AnsiToUi("", 0), "");
    // Not in the code page: the code page's default character.
    EXPECT_EQ(UiToAnsi(Utf8ToUi("\xE4\xB8\xAD/")), "?/");
}
