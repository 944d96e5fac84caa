// The window's UTF-16 text type and its UTF-8 conversions.
#include "base/System.h"

#include <gtest/gtest.h>

// Checks that text survives the way from UTF-8 to UTF-16 units and back, and what happens to input
// that has no valid form on the other side. Valid text must return byte for byte; a bad byte or a
// lone surrogate turns into U+FFFD, so that way cannot be reversed. The remaining tests cover
// joining, comparing, clearing and decimal numbers.
TEST(UnicodeString, Utf8ConvertsToUtf16AndBack)
{
    struct Case {
        const char* what;
        std::string utf8;
        std::u16string units;
    } cases[] = {
        {"empty", "", u""},
        {"ASCII", "D2XX: SN1=First", u"D2XX: SN1=First"},
        {"two bytes", "Gr\xC3\xBC\xC3\x9F", u"Gr\u00FC\u00DF"},
        {"three bytes", "\xE2\x82\xAC 5", u"\u20AC 5"},
        {"outside the BMP: a surrogate pair", "\xF0\x9F\x92\xA1", u"\U0001F4A1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const UnicodeString text = Utf8ToUi(c.utf8);
        EXPECT_EQ(text.Units(), c.units);
        EXPECT_EQ(UiToUtf8(text), c.utf8);
    }
}

// Replacement goes by byte, not by sequence: E2 82 lacks its third byte and gives two U+FFFD, F4
// 90 80 80 gives four. The literals are split before a "b" because it would otherwise count as
// another hex digit.
TEST(UnicodeString, InvalidUtf8BecomesOneReplacementPerBadByte)
{
    struct Case {
        const char* what;
        std::string bytes;
        std::u16string units;
    } cases[] = {
        {"stray continuation byte",
         "a\x80"
         "b",
         u"a\uFFFDb"},
        {"cut short at the end", "a\xE2\x82", u"a\uFFFD\uFFFD"},
        {"overlong form", "\xC0\xAF", u"\uFFFD\uFFFD"},
        {"encoded surrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"Latin-1 byte", "Caf\xE9", u"Caf\uFFFD"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Utf8ToUi(c.bytes).Units(), c.units);
    }
}

TEST(UnicodeString, ALoneSurrogateBecomesAReplacementInUtf8)
{
    EXPECT_EQ(UiToUtf8(UnicodeString(std::u16string{u'a', char16_t(0xD800), u'b'})),
              "a\xEF\xBF\xBD"
              "b");
    EXPECT_EQ(UiToUtf8(UnicodeString(std::u16string{char16_t(0xDC00)})), "\xEF\xBF\xBD");
}

TEST(UnicodeString, JoinsComparesAndClears)
{
    UnicodeString serial = "LV0001";
    const UnicodeString line = UnicodeString("D2XX: ") + serial + "=" + "Interface";
    EXPECT_EQ(line, "D2XX: LV0001=Interface");
    EXPECT_NE(line, "D2XX: LV0001=interface");
    // 6 units for "D2XX: ", 6 for the serial, 1 for "=" and 9 for "Interface".
    EXPECT_EQ(line.Length(), 22u);
    EXPECT_FALSE(serial.IsEmpty());
    serial.Clear();
    EXPECT_TRUE(serial.IsEmpty());
    EXPECT_EQ(serial, "");
}

TEST(UnicodeString, IntToStrGivesDecimalText)
{
    EXPECT_EQ(IntToStr(0), "0");
    EXPECT_EQ(IntToStr(255), "255");
    EXPECT_EQ(IntToStr(-17), "-17");
}
