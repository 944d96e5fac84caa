#include "base/IniFile.h"

#include "os/FileReplace.h"
#include "text/HexDigit.h"
#include "base/UnicodeString.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace {

// ---- integer conversion -------------------------------------------------

// Length of a hexadecimal marker at the start of s: "$", "x" or "X" (1),
// "0x" or "0X" (2), none (0).
std::size_t HexPrefixLength(std::string_view s)
{
    if (!s.empty() && (s[0] == '$' || s[0] == 'x' || s[0] == 'X'))
        return 1;
    if (s.size() >= 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X'))
        return 2;
    return 0;
}

// The value of a run of digits in the given base, or nothing when the run is
// empty, holds another character or exceeds limit. The check runs per digit,
// so leading zeros are fine and long runs cannot overflow.
std::optional<std::uint64_t> DigitsValue(std::string_view digits, int base, std::uint64_t limit)
{
    if (digits.empty())
        return std::nullopt;
    std::uint64_t value = 0;
    for (char c : digits) {
        const int d = HexDigitValue(c);
        if (d < 0 || d >= base)
            return std::nullopt;
        value = value * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(d);
        if (value > limit)
            return std::nullopt;
    }
    return value;
}

// ---- file text -----------------------------------------------------------

// One line of the file as offsets: its text is [begin, end), its line end
// (LF, CRLF, or nothing on a last unterminated line) runs to next.
struct Line {
    std::size_t begin;
    std::size_t end;
    std::size_t next;
};

std::vector<Line> SplitLines(const std::string& text)
{
    std::vector<Line> lines;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t nl = text.find('\n', pos);
        const std::size_t next = nl == std::string::npos ? text.size() : nl + 1;
        std::size_t end = nl == std::string::npos ? text.size() : nl;
        if (end > pos && text[end - 1] == '\r')
            --end;
        lines.push_back({pos, end, next});
        pos = next;
    }
    return lines;
}

// The line end new lines get: the file's own (CRLF when its first line ends
// so), else LF.
std::string LineEndOf(const std::string& text)
{
    const std::size_t nl = text.find('\n');
    return nl != std::string::npos && nl > 0 && text[nl - 1] == '\r' ? "\r\n" : "\n";
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

std::string_view Trim(std::string_view s)
{
    while (!s.empty() && IsBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

char AsciiLower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (AsciiLower(a[i]) != AsciiLower(b[i]))
            return false;
    return true;
}

// The section name of a header line "[name]" (blanks inside the brackets
// ignored; a missing "]" ends the name at the line's end), or nothing.
std::optional<std::string_view> SectionName(std::string_view line)
{
    line = Trim(line);
    if (line.empty() || line.front() != '[')
        return std::nullopt;
    line.remove_prefix(1);
    return Trim(line.substr(0, line.find(']')));
}

// A "key=value" line: the key without blanks around it, and where the value
// text starts (after the "=" and the blanks behind it), counted in the line.
struct KeyLine {
    std::string_view key;
    std::size_t valueOffset;
};

std::optional<KeyLine> ParseKeyLine(std::string_view line)
{
    const std::string_view content = Trim(line);
    if (content.empty() || content.front() == ';' || content.front() == '[')
        return std::nullopt;
    const std::size_t eq = line.find('=');
    if (eq == std::string_view::npos)
        return std::nullopt;
    std::size_t valueOffset = eq + 1;
    while (valueOffset < line.size() && IsBlank(line[valueOffset]))
        ++valueOffset;
    return KeyLine{Trim(line.substr(0, eq)), valueOffset};
}

std::string_view TextOf(const std::string& text, const Line& line)
{
    return std::string_view(text).substr(line.begin, line.end - line.begin);
}

// Where a key stands in the file: the line holding it, or else the line of
// its section after which a new key goes (the section's last key line, or
// its header when it has no keys yet). The first matching section and the
// first matching key in it count, as in every INI reader.
struct KeyPlace {
    std::optional<std::size_t> keyLine;
    std::optional<std::size_t> insertAfter;
};

KeyPlace FindKey(const std::string& text, const std::vector<Line>& lines, std::string_view section,
                 std::string_view key)
{
    KeyPlace place;
    bool inSection = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string_view line = TextOf(text, lines[i]);
        if (const auto name = SectionName(line)) {
            if (inSection)
                break;
            inSection = SameName(*name, section);
            if (inSection)
                place.insertAfter = i;
            continue;
        }
        if (!inSection)
            continue;
        if (const auto kl = ParseKeyLine(line)) {
            if (SameName(kl->key, key)) {
                place.keyLine = i;
                return place;
            }
            place.insertAfter = i;
        }
    }
    return place;
}

std::optional<std::string> ValueIn(const std::string& text, std::string_view section, std::string_view key)
{
    const std::vector<Line> lines = SplitLines(text);
    const KeyPlace place = FindKey(text, lines, section, key);
    if (!place.keyLine)
        return std::nullopt;
    const std::string_view line = TextOf(text, lines[*place.keyLine]);
    const auto kl = ParseKeyLine(line);
    return std::string(Trim(line.substr(kl->valueOffset)));
}

// What an unfinished last line needs before a new line can follow: nothing
// after LF, LF after a lone CR (so the CR stays part of the line end, not of
// the value), else the file's line end.
std::string EndOfLastLine(const std::string& text)
{
    if (text.empty() || text.back() == '\n')
        return "";
    return text.back() == '\r' ? "\n" : LineEndOf(text);
}

// The file text with one key set: its value replaced in place, or the key
// added at the end of its section, or the section added at the end of the
// file. Every other byte stays as it was.
std::string WithValue(std::string text, std::string_view section, std::string_view key, std::string_view value)
{
    const std::vector<Line> lines = SplitLines(text);
    const std::string eol = LineEndOf(text);
    const std::string keyLine = std::string(key) + "=" + std::string(value);
    const KeyPlace place = FindKey(text, lines, section, key);
    if (place.keyLine) {
        const Line& line = lines[*place.keyLine];
        const std::size_t valueStart = line.begin + ParseKeyLine(TextOf(text, line))->valueOffset;
        return text.replace(valueStart, line.end - valueStart, value);
    }
    if (place.insertAfter) {
        const Line& line = lines[*place.insertAfter];
        // Only the file's last line can lack its line end.
        const bool terminated = line.next > line.end && text[line.next - 1] == '\n';
        return text.insert(line.next, (terminated ? "" : EndOfLastLine(text)) + keyLine + eol);
    }
    text += EndOfLastLine(text);
    return text + "[" + std::string(section) + "]" + eol + keyLine + eol;
}

// ---- file encoding -------------------------------------------------------

// How the file's text is stored. Windows writes settings files in UTF-16
// (Notepad's "Unicode"), with a byte-order mark or without; editors begin a
// UTF-8 file with a mark of its own. The text is read into UTF-8, and a write
// stores it again as the file had it, mark included, so a file never ends up
// in two encodings at once.
enum class Units { Bytes, Utf16Le, Utf16Be };

struct Encoding {
    Units units = Units::Bytes;
    std::string_view mark;
};

constexpr std::string_view Utf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view Utf16LeMark = "\xFF\xFE";
constexpr std::string_view Utf16BeMark = "\xFE\xFF";

bool IsAsciiText(char c)
{
    return c != '\0' && static_cast<unsigned char>(c) < 0x80;
}

// How many characters at the start of a file without a mark must look like
// UTF-16 for it to be taken as such.
constexpr std::size_t Utf16SignUnits = 16;

// True when the first characters (up to Utf16SignUnits) are ASCII ones with
// a zero byte beside them, on the side `order` puts it. Text this program
// writes never has a zero byte beside an ASCII one, so a file read as bytes
// never looks like UTF-16 after a write.
bool LooksLikeUtf16(std::string_view bytes, Units order)
{
    const std::size_t units = std::min(bytes.size() / 2, Utf16SignUnits);
    if (units == 0)
        return false;
    for (std::size_t i = 0; i < units; ++i) {
        const char text = order == Units::Utf16Le ? bytes[2 * i] : bytes[2 * i + 1];
        const char zero = order == Units::Utf16Le ? bytes[2 * i + 1] : bytes[2 * i];
        if (!IsAsciiText(text) || zero != '\0')
            return false;
    }
    return true;
}

// The encoding the file's first bytes show. Without a mark, UTF-16 shows by
// its first characters: ASCII ones (a settings file starts with "[", a key or
// a comment) with a zero byte beside each; any other file is taken as bytes.
Encoding EncodingOf(std::string_view bytes)
{
    if (bytes.starts_with(Utf8Mark))
        return {Units::Bytes, Utf8Mark};
    if (bytes.starts_with(Utf16LeMark))
        return {Units::Utf16Le, Utf16LeMark};
    if (bytes.starts_with(Utf16BeMark))
        return {Units::Utf16Be, Utf16BeMark};
    if (LooksLikeUtf16(bytes, Units::Utf16Le))
        return {Units::Utf16Le, {}};
    if (LooksLikeUtf16(bytes, Units::Utf16Be))
        return {Units::Utf16Be, {}};
    return {};
}

// UTF-16 code units of the bytes, or nothing when they are no valid UTF-16
// (an odd byte count, a surrogate without its partner): such text could not
// be stored again unchanged.
std::optional<std::u16string> Utf16Units(std::string_view bytes, Units order)
{
    if (bytes.size() % 2 != 0)
        return std::nullopt;
    std::u16string units;
    units.reserve(bytes.size() / 2);
    for (std::size_t i = 0; i < bytes.size(); i += 2) {
        const auto first = static_cast<unsigned char>(bytes[i]);
        const auto second = static_cast<unsigned char>(bytes[i + 1]);
        units.push_back(static_cast<char16_t>(order == Units::Utf16Le ? first | second << 8 : first << 8 | second));
    }
    for (std::size_t i = 0; i < units.size(); ++i) {
        const bool high = units[i] >= 0xD800 && units[i] <= 0xDBFF;
        const bool low = units[i] >= 0xDC00 && units[i] <= 0xDFFF;
        if (low || (high && (i + 1 == units.size() || units[i + 1] < 0xDC00 || units[i + 1] > 0xDFFF)))
            return std::nullopt;
        if (high)
            ++i;
    }
    return units;
}

// The file's text as UTF-8 without its mark, or nothing when the file is
// UTF-16 that does not decode.
std::optional<std::string> DecodedText(std::string_view bytes, const Encoding& encoding)
{
    bytes.remove_prefix(encoding.mark.size());
    if (encoding.units == Units::Bytes)
        return std::string(bytes);
    const auto units = Utf16Units(bytes, encoding.units);
    if (!units)
        return std::nullopt;
    return UiToUtf8(UnicodeString(*units));
}

// The UTF-8 text stored as the encoding stores it, mark in front.
std::string EncodedText(const std::string& text, const Encoding& encoding)
{
    std::string bytes(encoding.mark);
    if (encoding.units == Units::Bytes)
        return bytes + text;
    const UnicodeString units = Utf8ToUi(text);
    for (const char16_t unit : units.Units()) {
        const auto first = static_cast<char>(encoding.units == Units::Utf16Le ? unit & 0xFF : unit >> 8);
        const auto second = static_cast<char>(encoding.units == Units::Utf16Le ? unit >> 8 : unit & 0xFF);
        bytes += first;
        bytes += second;
    }
    return bytes;
}

} // namespace

TIniFile::TIniFile(std::string fileName) : FFileName(std::move(fileName)) {}

std::string TIniFile::ReadString(const std::string& section, const std::string& key, const std::string& def) const
{
    std::string bytes;
    if (LoadFile(FFileName, bytes) != LoadResult::Loaded)
        return def;
    const auto text = DecodedText(bytes, EncodingOf(bytes));
    return text ? ValueIn(*text, section, key).value_or(def) : def;
}

int TIniFile::ReadInteger(const std::string& section, const std::string& key, int def) const
{
    std::string text = ReadString(section, key, "");
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        text.replace(0, 2, "$");
    int value = 0;
    return TryStrToInt(text, value) ? value : def;
}

void TIniFile::WriteString(const std::string& section, const std::string& key, const std::string& value)
{
    const std::string target = WriteTarget(FFileName);
    std::string bytes;
    const LoadResult loaded = LoadFile(target, bytes);
    const Encoding encoding = EncodingOf(bytes);
    // A UTF-16 file that does not decode is left alone rather than mixed.
    const auto text = DecodedText(bytes, encoding);
    if (loaded == LoadResult::Failed || !text ||
        !ReplaceFile(target, EncodedText(WithValue(*text, section, key, value), encoding)))
        throw EIniFileException("Unable to write to " + FFileName);
}

void TIniFile::WriteInteger(const std::string& section, const std::string& key, int value)
{
    WriteString(section, key, std::to_string(value));
}

bool TryStrToInt(const std::string& text, int& value)
{
    std::string_view s(text);
    while (!s.empty() && s.front() == ' ')
        s.remove_prefix(1);
    bool negative = false;
    if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    const std::size_t hexPrefix = HexPrefixLength(s);
    const auto magnitude = hexPrefix > 0 ? DigitsValue(s.substr(hexPrefix), 16, 0xFFFFFFFFu)
                                         : DigitsValue(s, 10, negative ? 2147483648u : 2147483647u);
    if (!magnitude)
        return false;
    // Hexadecimal text is a 32-bit pattern read as signed; the sign then
    // negates it modulo 2^32, which for decimal text is plain negation.
    const auto bits = static_cast<std::uint32_t>(*magnitude);
    value = static_cast<std::int32_t>(negative ? 0u - bits : bits);
    return true;
}
