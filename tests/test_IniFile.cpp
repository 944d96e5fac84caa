// Settings file: integer conversion, reading, writing in place, failures,
// file names and the executable's own path.
#include "os/ExePath.h"
#include "support/IniFileTest.h"
#include "base/UnicodeString.h"

#include <random>

namespace fs = std::filesystem;
using namespace std::string_literals;

namespace {

// Drives the settings file class and its helpers from outside and checks exact results. The file
// tests write known bytes with Put, let a TIniFile read or change them, and compare the whole file
// through Get, so a stray line end or a lost byte shows up as well as a wrong value. The
// conversion table comes first because ReadInteger is then checked against the same number forms,
// set in a file. The last two tests need no settings file: they cover how a file name gets its new
// extension and how the running program finds its own path.
struct Conversion {
    const char* text;
    bool ok;
    int value;
};

TEST(TryStrToInt, ConvertsAsTheTableSays)
{
    // Blanks may lead but not trail, and one sign may stand before the prefix but not after it.
    // Decimal text must fit the int range, while hexadecimal text may fill all 32 bits and wraps:
    // $80000000 is the smallest int and $FFFFFFFF is -1. Leading zeros do not count towards that
    // width, so $0000000000FF is 255, but $100000000 needs a 33rd bit and fails. The smallest int
    // is written as -2147483647 - 1 because 2147483648 is not an int literal that could be
    // negated.
    const Conversion cases[] = {
        {"0", true, 0},
        {"12", true, 12},
        {" 12", true, 12},
        {"   -12", true, -12},
        {"+7", true, 7},
        {"-7", true, -7},
        {"00042", true, 42},
        {"2147483647", true, 2147483647},
        {"-2147483648", true, -2147483647 - 1},
        {"$10", true, 16},
        {"-$10", true, -16},
        {"+$10", true, 16},
        {"$200", true, 512},
        {"$FFFFFFFF", true, -1},
        {"$ffffffff", true, -1},
        {"$80000000", true, -2147483647 - 1},
        {"$0000000000FF", true, 255},
        {"x10", true, 16},
        {"X10", true, 16},
        {"0x100", true, 256},
        {"0X100", true, 256},
        {"-0x10", true, -16},
        {"0x0", true, 0},
        {"", false, 0},
        {" ", false, 0},
        {"-", false, 0},
        {"+", false, 0},
        {"$", false, 0},
        {"x", false, 0},
        {"0x", false, 0},
        {"-$", false, 0},
        {"12.5", false, 0},
        {"300x", false, 0},
        {"abc", false, 0},
        {"12 ", false, 0},
        {"1 2", false, 0},
        {"- 5", false, 0},
        {"--5", false, 0},
        {"+-5", false, 0},
        {"$-5", false, 0},
        {"$$1", false, 0},
        {"$G", false, 0},
        {"10$", false, 0},
        {"2147483648", false, 0},
        {"-2147483649", false, 0},
        {"99999999999999999999", false, 0},
        {"$100000000", false, 0},
        {"0x1FFFFFFFF", false, 0},
        {"FFFFFFFF", false, 0},
    };
    for (const Conversion& c : cases) {
        // No row expects 12345, so a conversion that reports success without storing its result is
        // caught.
        int value = 12345;
        const bool ok = TryStrToInt(c.text, value);
        EXPECT_EQ(ok, c.ok) << '"' << c.text << '"';
        // The value is compared for successful rows alone; the 0 in the failing rows is a filler,
        // and what a failure leaves in the variable is not pinned down here.
        if (c.ok && ok) {
            EXPECT_EQ(value, c.value) << '"' << c.text << '"';
        }
    }
}

TEST_F(IniFileTest, ReadIntegerConvertsTheValueTextOrGivesTheDefault)
{
    // Text that does not convert as a whole gives the default 256, not the part that could be
    // read: "300x" is 256 and not 300. Blanks and tabs around the value do no harm here, although
    // TryStrToInt refuses "12 ", because they do not belong to the value text.
    const std::pair<const char*, int> cases[] = {
        {"0x100", 256}, {"0X100", 256},      {"$100", 256},      {"0xFFFFFFFF", -1}, {"$FFFFFFFF", -1},
        {"1000", 1000}, {"-5", -5},          {"-20000", -20000}, {"  42  ", 42},     {"\t-7\t", -7},
        {"0x", 256},    {"300x", 256},       {"12.5", 256},      {"abc", 256},       {"-", 256},
        {"", 256},      {"2147483648", 256}, {"FFFFFFFF", 256},  {"0x-5", 256},
    };
    for (const auto& [text, expected] : cases) {
        Put(path, std::string("[Settings]\r\nMaxChannels=") + text + "\r\n");
        EXPECT_EQ(TIniFile(path).ReadInteger("Settings", "MaxChannels", 256), expected) << '"' << text << '"';
    }
}

TEST_F(IniFileTest, ReadStringFindsTheKeyOfItsSectionOnly)
{
    Put(path,
        "Top=1\n" // before any section: belongs to none
        "[Window]\n"
        "Left=2\n"
        "[ Settings ]\n"
        "; Left=3\n" // a comment, not a key
        "  Left  =  4 5  \n"
        "Left=6\n" // the first of two equal keys counts
        "noequals\n"
        "[Settings]\n"
        "Top=7\n"); // a second section of the same name is not read
    const TIniFile ini(path);
    // Blanks around key and value are dropped, the one inside "4 5" is kept, and the header "[
    // Settings ]" names the same section as "[Settings]".
    EXPECT_EQ(ini.ReadString("Settings", "Left", "d"), "4 5");
    EXPECT_EQ(ini.ReadString("Window", "Left", "d"), "2");
    // Top stands both above the first header and in the second Settings section, so the default
    // comes back only if neither place is searched.
    EXPECT_EQ(ini.ReadString("Settings", "Top", "d"), "d");
    EXPECT_EQ(ini.ReadString("Settings", "noequals", "d"), "d");
    EXPECT_EQ(ini.ReadString("Nowhere", "Left", "d"), "d");
}

TEST_F(IniFileTest, SectionAndKeyNamesAreCaseBlindForReadAndWrite)
{
    Put(path, "[settings]\nmaxchannels=7\n");
    TIniFile ini(path);
    EXPECT_EQ(ini.ReadInteger("Settings", "MaxChannels", 256), 7);
    EXPECT_EQ(ini.ReadInteger("SETTINGS", "MAXCHANNELS", 256), 7);
    ini.WriteInteger("Settings", "MaxChannels", 9);
    // The line keeps the spelling it has in the file and only its value changes. A search that
    // minded case would have added a second section instead.
    EXPECT_EQ(Get(path), "[settings]\nmaxchannels=9\n");
}

TEST_F(IniFileTest, MissingFileSectionOrKeyGivesTheDefault)
{
    EXPECT_EQ(TIniFile(path).ReadInteger("Settings", "Top", -3), -3);
    EXPECT_EQ(TIniFile(path).ReadString("Settings", "Top", "none"), "none");
    EXPECT_FALSE(fs::exists(path)) << "reading must not create the file";

    // The key exists in another section and the section exists without the key; neither half of a
    // match is enough.
    Put(path, "[Other]\nTop=5\n[Settings]\nLeft=1\n");
    EXPECT_EQ(TIniFile(path).ReadInteger("Settings", "Top", -3), -3);
    EXPECT_EQ(TIniFile(path).ReadInteger("Missing", "Left", -3), -3);
}

TEST_F(IniFileTest, FreshFileHoldsTheSectionThenTheKeysInWriteOrder)
{
    TIniFile ini(path);
    ini.WriteInteger("Settings", "Top", 10);
    ini.WriteInteger("Settings", "Left", -20);
    ini.WriteInteger("Settings", "Height", 600);
    ini.WriteInteger("Settings", "Width", 800);
    ini.WriteInteger("Settings", "MaxChannels", 512);
    // The first write creates both the file and the header, with LF line ends. Each later key goes
    // below the last one instead of being sorted in.
    EXPECT_EQ(Get(path), "[Settings]\nTop=10\nLeft=-20\nHeight=600\nWidth=800\nMaxChannels=512\n");
    EXPECT_EQ(ini.ReadInteger("Settings", "Left", 0), -20);

    // The smallest int has to survive the way into text and back, where negating it as an int
    // would overflow.
    ini.WriteInteger("Settings", "Top", -2147483647 - 1);
    EXPECT_EQ(ini.ReadInteger("Settings", "Top", 0), -2147483647 - 1);
}

TEST_F(IniFileTest, WritesKeepEveryOtherByteOfTheFile)
{
    // The parts that a careless rewrite would change: a comment, blanks around the equals sign, an
    // empty line, a section with the same key, and a last line without a line end.
    Put(path,
        "; Lumivane\r\n"
        "[Window]\r\n"
        "Top=1\r\n"
        "\r\n"
        "[Settings]\r\n"
        "Top = 5 \r\n"
        "Other=x\r\n"
        "; note\r\n"
        "\r\n"
        "[Tail]\r\n"
        "Key=v");
    TIniFile ini(path);
    ini.WriteInteger("Settings", "Top", 7); // replaced in place
    ini.WriteInteger("Settings", "Left", 3); // added after the section's last key
    ini.WriteInteger("New", "K", 1); // new section at the end
    // "Top = 5 " becomes "Top = 7": everything up to the value stays, the blank behind it goes.
    // Left lands after Other=x and thus before the note. Key=v first gets a line end, or the new
    // header would run into its value. Added lines use CRLF like the rest of the file.
    EXPECT_EQ(Get(path),
              "; Lumivane\r\n"
              "[Window]\r\n"
              "Top=1\r\n"
              "\r\n"
              "[Settings]\r\n"
              "Top = 7\r\n"
              "Other=x\r\n"
              "Left=3\r\n"
              "; note\r\n"
              "\r\n"
              "[Tail]\r\n"
              "Key=v\r\n"
              "[New]\r\n"
              "K=1\r\n");
}

TEST_F(IniFileTest, KeyGoesRightUnderTheHeaderOfAnEmptySection)
{
    Put(path, "[Settings]\n\n[Other]\nA=1\n");
    TIniFile(path).WriteInteger("Settings", "Top", 4);
    // The empty line stays behind the new key, so the gap before the next section is kept.
    EXPECT_EQ(Get(path), "[Settings]\nTop=4\n\n[Other]\nA=1\n");

    // Here the header has no line end at all; one must be added before the key.
    Put(path, "[Settings]");
    TIniFile(path).WriteInteger("Settings", "Top", 4);
    EXPECT_EQ(Get(path), "[Settings]\nTop=4\n");

    // A last line ending in a lone CR still needs a line end before the key.
    Put(path, "[Settings]\r");
    TIniFile(path).WriteInteger("Settings", "Top", 4);
    EXPECT_EQ(TIniFile(path).ReadInteger("Settings", "Top", 0), 4);
}

TEST_F(IniFileTest, ALoneCrAtTheEndStaysALineEndAndNeverJoinsTheValue)
{
    // The CR gets its LF, whatever line end the file uses, so the last
    // value keeps its text (found by the fuzzer: a CRLF file gained "\r\r\n").
    const struct {
        const char* name;
        std::string before;
        std::string after;
    } cases[] = {
        {"key into a CRLF file", "[A]\r\n[Settings]\r\nMax=7\r", "[A]\r\n[Settings]\r\nMax=7\r\nTop=4\r\n"},
        {"key into an LF file", "[Settings]\nMax=7\r", "[Settings]\nMax=7\r\nTop=4\n"},
        {"new section after a CRLF file", "[A]\r\nMax=7\r", "[A]\r\nMax=7\r\n[Settings]\r\nTop=4\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Put(path, c.before);
        TIniFile ini(path);
        // In the last row the file has no Settings section before the write, so Max belongs to
        // section A there.
        const std::string section = c.before.find("[Settings]") == std::string::npos ? "A" : "Settings";
        ini.WriteInteger("Settings", "Top", 4);
        EXPECT_EQ(Get(path), c.after);
        // The bytes could match while the value was still read with its CR, so the value is read
        // back too.
        EXPECT_EQ(ini.ReadString(section, "Max", ""), "7");
    }
}

TEST_F(IniFileTest, AByteOrderMarkIsSkippedForReadingAndKeptWhenWriting)
{
    const std::string bom = "\xEF\xBB\xBF";
    Put(path, bom + "[Settings]\r\nMaxChannels=100\r\n");
    TIniFile ini(path);
    // If the mark were taken as part of the first line, "[Settings]" would not be seen as a header
    // and the default 256 would come back.
    EXPECT_EQ(ini.ReadInteger("Settings", "MaxChannels", 256), 100);
    ini.WriteInteger("Settings", "MaxChannels", 12);
    ini.WriteInteger("Settings", "Top", 3);
    EXPECT_EQ(Get(path), bom + "[Settings]\r\nMaxChannels=12\r\nTop=3\r\n");

    // The mark alone: the section comes behind it.
    Put(path, bom);
    // The same object writes after the file was replaced beneath it. The result holds neither the
    // earlier keys nor CRLF, so a write has to start from the bytes now in the file and not from
    // remembered ones.
    ini.WriteInteger("Settings", "Top", 4);
    EXPECT_EQ(Get(path), bom + "[Settings]\nTop=4\n");
}

// The file's text stored in UTF-8 or in UTF-16 of either byte order, with or
// without a byte-order mark.
std::string Stored(const std::u16string& text, const std::string& encoding)
{
    if (encoding.starts_with("UTF-8"))
        return (encoding == "UTF-8 with mark" ? "\xEF\xBB\xBF" : "") + UiToUtf8(UnicodeString(text));
    // The encoding's name steers the result: its beginning picks the byte order and its end the
    // mark. A name that begins with neither UTF-8 nor UTF-16 LE is stored high byte first.
    const bool little = encoding.starts_with("UTF-16 LE");
    std::string bytes = encoding.ends_with("with mark") ? (little ? "\xFF\xFE" : "\xFE\xFF") : "";
    // Works on 16-bit units without checking them, so a surrogate pair goes out as two units and a
    // lone surrogate passes unchanged, which the test of broken files relies on. For example
    // U+00E8 becomes E8 00 in little-endian order and 00 E8 in big-endian order.
    for (const char16_t unit : text) {
        const char low = static_cast<char>(unit & 0xFF), high = static_cast<char>(unit >> 8);
        bytes += little ? low : high;
        bytes += little ? high : low;
    }
    return bytes;
}

TEST_F(IniFileTest, EachEncodingIsReadAndAWriteKeepsIt)
{
    // The name holds a character of two UTF-8 bytes and one outside the 16-bit range, which UTF-16
    // stores as the pair D83D DCA1. Both lie behind the changed lines, so a write must carry them
    // through decoding and encoding.
    const std::u16string before = u"[Settings]\r\nMaxChannels=100\r\n[Other]\r\nName=Lumi\u00E8re \U0001F4A1\r\n";
    const std::u16string after =
        u"[Settings]\r\nMaxChannels=12\r\nTop=3\r\n[Other]\r\nName=Lumi\u00E8re \U0001F4A1\r\n";
    for (const char* encoding :
         {"UTF-8", "UTF-8 with mark", "UTF-16 LE with mark", "UTF-16 BE with mark", "UTF-16 LE", "UTF-16 BE"}) {
        SCOPED_TRACE(encoding);
        Put(path, Stored(before, encoding));
        TIniFile ini(path);
        EXPECT_EQ(ini.ReadInteger("Settings", "MaxChannels", 256), 100);
        // Strings come back as UTF-8 whichever encoding the file has.
        EXPECT_EQ(ini.ReadString("Other", "Name", ""), "Lumi\xC3\xA8re \xF0\x9F\x92\xA1");
        ini.WriteInteger("Settings", "MaxChannels", 12);
        ini.WriteInteger("Settings", "Top", 3);
        // Compares the whole file, so a mark that was lost or added fails just as a changed byte
        // order does.
        EXPECT_EQ(Get(path), Stored(after, encoding));
        EXPECT_EQ(ini.ReadInteger("Settings", "Top", 0), 3);
    }
}

TEST_F(IniFileTest, UTF16ThatDoesNotDecodeIsNeitherReadNorWritten)
{
    // The damage sits behind a complete Top=5 line, so reading the default 9 proves that the whole
    // file is refused and not just its tail. The semicolon in the last row ends the hexadecimal
    // escape and puts an ordinary character after the low surrogate.
    const std::string broken[] = {
        Stored(u"[Settings]\r\nTop=5\r\n", "UTF-16 LE with mark") + "x", // odd byte count
        Stored(u"[Settings]\r\nTop=5\r\n\xD800", "UTF-16 BE with mark"), // lone high surrogate
        Stored(u"[Settings]\r\nTop=5\r\n\xDC00;", "UTF-16 LE with mark"), // lone low surrogate
    };
    for (const std::string& bytes : broken) {
        Put(path, bytes);
        EXPECT_EQ(TIniFile(path).ReadInteger("Settings", "Top", 9), 9);
        ExpectWriteFailure(path);
        // Comparing all bytes shows that the refused write did not repair, cut or re-encode the
        // file.
        EXPECT_EQ(Get(path), bytes);
    }
}

TEST_F(IniFileTest, AFileReadAsBytesStillReadsAsBytesAfterAWrite)
{
    // A lone zero byte looked like the first half of a UTF-16 character once
    // the write had put a line after it, and the value written was lost.
    const std::string bytes(1, '\0');
    Put(path, bytes);
    TIniFile ini(path);
    ini.WriteInteger("Settings", "Top", 7);
    // The pair 00 0A is a line feed in big-endian UTF-16, so a guess made afresh after the write
    // could go the other way. The read must still find the value as bytes.
    EXPECT_EQ(ini.ReadInteger("Settings", "Top", 0), 7);
    EXPECT_EQ(Get(path).substr(0, 1), bytes);
}

TEST_F(IniFileTest, UnwritablePathRaisesWithTheFullPath)
{
    fs::create_directory(path); // tests run as root: a folder is what cannot be written
    ExpectWriteFailure(path);
    EXPECT_TRUE(fs::is_directory(path));
    // A helper file left inside the folder by the failed write would show here.
    EXPECT_TRUE(fs::is_empty(path));
    // Reading from a folder is no error: it gives the default, as a missing file does.
    EXPECT_EQ(TIniFile(path).ReadInteger("Settings", "Top", 9), 9);

    const std::string inMissingFolder = (dir / "missing" / "lumivane.ini").string();
    ExpectWriteFailure(inMissingFolder);
    // The write must fail without creating the folders on the way to the file.
    EXPECT_FALSE(fs::exists(dir / "missing"));
}

TEST_F(IniFileTest, FileOfRandomBytesIsReadAndExtendedWithoutHarm)
{
    // The seed is fixed and the generator's sequence is set by the C++ standard, so each run tests
    // the same bytes and a failure can be repeated.
    std::mt19937 random(20240601);
    std::string junk = "junk\n"; // the first line end sets LF for added lines
    for (int i = 0; i < 8192; ++i) {
        char c = static_cast<char>(random() & 0xFF);
        junk += c == '[' ? '\0' : c; // keeps out any section header
    }
    // The s suffix makes a string of the literal's full length; without it the text would end at
    // the first zero byte.
    junk += "\nnoequals\n=\n==\n\0\0\0\n"s;
    // A very long key and value on a last line without a line end, so that fixed buffers or line
    // lengths would show.
    junk += std::string(200000, 'k') + "=" + std::string(100000, 'v');
    Put(path, junk);

    TIniFile ini(path);
    EXPECT_EQ(ini.ReadInteger("Settings", "Top", -1), -1);
    EXPECT_EQ(ini.ReadString(std::string(200000, 'k'), "k", "d"), "d");
    ini.WriteInteger("Settings", "Top", 33);
    EXPECT_EQ(ini.ReadInteger("Settings", "Top", -1), 33);
    // Nothing in the junk changes; the unfinished last line gets its LF before the new header.
    EXPECT_EQ(Get(path), junk + "\n[Settings]\nTop=33\n");
}

TEST(ChangeFileExt, ReplacesOrAppendsTheFileNamesExtension)
{
    // Only the last dot of the file name counts: archive.tar.gz loses just .gz, and the dot in the
    // folder a.b is left alone. A name that starts with its only dot is all extension, so .hidden
    // becomes .ini, where std::filesystem would see no extension. The backslash rows are for
    // Windows because elsewhere a backslash is an ordinary character in a name.
    const std::pair<const char*, const char*> cases[] = {
        {"lumivane", "lumivane.ini"},
        {"/usr/bin/lumivane", "/usr/bin/lumivane.ini"},
        {"/a.b/lumivane", "/a.b/lumivane.ini"},
        {"/opt/Lumivane.exe", "/opt/Lumivane.ini"},
        {"/x/archive.tar.gz", "/x/archive.tar.ini"},
        {"/x/name.", "/x/name.ini"},
        {"/x/.hidden", "/x/.ini"},
        {"", ".ini"},
#ifdef _WIN32
        {"C:\\a.b\\lumivane", "C:\\a.b\\lumivane.ini"},
        {"C:\\a.b\\Lumivane.exe", "C:\\a.b\\Lumivane.ini"},
#endif
    };
    for (const auto& [path, expected] : cases)
        EXPECT_EQ(ChangeFileExt(path, ".ini"), expected) << path;
}

TEST(ExecutablePath, NamesThisTestBinaryWhateverTheWorkingFolder)
{
    const std::string exe = ExecutablePath();
    ASSERT_FALSE(exe.empty());
    EXPECT_TRUE(fs::path(exe).is_absolute());
    // Ties the test to the name of its binary: renaming the build target needs a change here. The
    // stem leaves out the .exe ending that Windows adds.
    EXPECT_EQ(fs::path(exe).stem(), "test_IniFile");
    EXPECT_TRUE(fs::is_regular_file(exe));

    const fs::path before = fs::current_path();
    fs::current_path(fs::path(exe).root_path());
    // An expectation and not an assertion, so that a failure still reaches the line that restores
    // the working folder, which the whole process shares.
    EXPECT_EQ(ExecutablePath(), exe);
    fs::current_path(before);
}

} // namespace
