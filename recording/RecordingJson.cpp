#include "recording/RecordingJson.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

namespace {

// A member's value as it stands in the line: a number's text or null, or an
// array of those. The fields check the texts themselves.
struct JsonValue {
    bool array = false;
    std::string_view scalar;
    std::vector<std::string_view> items;
};

using JsonMembers = std::vector<std::pair<std::string_view, JsonValue>>;

// The member the dump adds to a frame of RDM: what it read of the frame,
// which the frame's own members carry whole.
constexpr std::string_view SkippedMember = "rdm";

// Reads a line from the front; every successful step takes at least one
// character, so no input keeps it going round.
struct JsonCursor {
    std::string_view rest;

    void SkipSpace()
    {
        while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t'))
            rest.remove_prefix(1);
    }

    bool Take(char c)
    {
        SkipSpace();
        if (rest.empty() || rest.front() != c)
            return false;
        rest.remove_prefix(1);
        return true;
    }

    // A member's name: lower-case letters and '_' in quotes.
    bool Name(std::string_view& name)
    {
        if (!Take('"'))
            return false;
        const auto end = rest.find('"');
        if (end == std::string_view::npos || end == 0)
            return false;
        name = rest.substr(0, end);
        rest.remove_prefix(end + 1);
        return std::all_of(name.begin(), name.end(), [](char c) { return (c >= 'a' && c <= 'z') || c == '_'; });
    }

    // The characters up to the next space or separator.
    bool Scalar(std::string_view& text)
    {
        SkipSpace();
        text = rest.substr(0, rest.find_first_of(",:[]{}\" \t"));
        rest.remove_prefix(text.size());
        return !text.empty();
    }

    // A string in quotes, with its escapes, as a whole.
    bool SkipString()
    {
        if (!Take('"'))
            return false;
        for (std::size_t i = 0; i < rest.size(); ++i) {
            if (rest[i] == '\\') {
                ++i;
            } else if (rest[i] == '"') {
                rest.remove_prefix(i + 1);
                return true;
            }
        }
        return false;
    }

    // Any value, objects and arrays within it to a depth of MaxDepth: the
    // members the dump writes beside a frame's own (its RDM read, "rdm"),
    // which a replay does not play.
    bool SkipValue(int depth = 0)
    {
        constexpr int MaxDepth = 8;
        SkipSpace();
        if (rest.empty())
            return false;
        if (rest.front() == '"')
            return SkipString();
        const char open = rest.front();
        if (open != '{' && open != '[') {
            std::string_view scalar;
            return Scalar(scalar);
        }
        if (depth >= MaxDepth)
            return false;
        rest.remove_prefix(1);
        const char close = open == '{' ? '}' : ']';
        if (Take(close))
            return true;
        do {
            if (open == '{' && !(SkipString() && Take(':')))
                return false;
            if (!SkipValue(depth + 1))
                return false;
        } while (Take(','));
        return Take(close);
    }

    bool Value(JsonValue& value)
    {
        if (!Take('['))
            return Scalar(value.scalar);
        value.array = true;
        if (Take(']'))
            return true;
        do {
            std::string_view item;
            if (!Scalar(item))
                return false;
            value.items.push_back(item);
        } while (Take(','));
        return Take(']');
    }
};

// `{"name":value,...}` and nothing after it.
bool ReadObject(std::string_view line, JsonMembers& members)
{
    JsonCursor cursor{line};
    if (!cursor.Take('{'))
        return false;
    do {
        std::string_view name;
        JsonValue value;
        if (!cursor.Name(name) || !cursor.Take(':'))
            return false;
        if (name == SkippedMember) {
            if (!cursor.SkipValue())
                return false;
            continue;
        }
        if (!cursor.Value(value))
            return false;
        members.emplace_back(name, std::move(value));
    } while (cursor.Take(','));
    if (!cursor.Take('}'))
        return false;
    cursor.SkipSpace();
    return cursor.rest.empty();
}

// The members of a frame line, each given at most once.
struct JsonFrame {
    std::optional<std::chrono::microseconds> time;
    std::optional<long long> startCode; // stays empty for null
    bool startCodeGiven = false;
    std::optional<long long> status;
    std::optional<long long> slots;
    long long firstChannel = 1;
    bool firstChannelGiven = false;
    std::optional<std::vector<std::string_view>> values;
};

bool ToByte(std::string_view text, std::optional<long long>& value)
{
    long long v = 0;
    if (value || !ToNumber(text, 10, 0, 255, v))
        return false;
    value = v;
    return true;
}

bool TakeMember(std::string_view name, const JsonValue& value, JsonFrame& f)
{
    if (name == "values") {
        if (!value.array || f.values)
            return false;
        f.values = value.items;
        return true;
    }
    if (value.array)
        return false;
    const std::string_view text = value.scalar;
    if (name == "time") {
        std::chrono::microseconds time{};
        if (f.time || !ToTime(text, time))
            return false;
        f.time = time;
        return true;
    }
    if (name == "start_code") {
        if (f.startCodeGiven)
            return false;
        f.startCodeGiven = true;
        return text == "null" || ToByte(text, f.startCode);
    }
    if (name == "status")
        return ToByte(text, f.status);
    if (name == "slots") {
        long long slots = 0;
        if (f.slots || !ToNumber(text, 10, 0, RecordingMaxChannels, slots))
            return false;
        f.slots = slots;
        return true;
    }
    if (name == "first_channel") {
        if (f.firstChannelGiven)
            return false;
        f.firstChannelGiven = true;
        return ToNumber(text, 10, 1, RecordingMaxChannels, f.firstChannel);
    }
    return false;
}

} // namespace

bool JsonLine(std::string_view line, RecordedUniverse& values, RecordedFrame& frame)
{
    JsonMembers members;
    if (!ReadObject(line, members))
        return false;
    JsonFrame f;
    for (const auto& [name, value] : members) {
        if (!TakeMember(name, value, f))
            return false;
    }
    if (!f.time || !f.startCodeGiven || !f.slots || !f.values)
        return false;
    const long long slots = *f.slots;
    if (!f.startCode) {
        if (!f.status || slots != 0 || !f.values->empty())
            return false;
        frame = MakeStatusOnly(*f.time, *f.status);
        return true;
    }
    const auto count = static_cast<long long>(f.values->size());
    if (count > 0 && f.firstChannel + count - 1 > slots)
        return false;
    for (long long i = 0; i < count; ++i) {
        const std::string_view text = (*f.values)[static_cast<std::size_t>(i)];
        long long v = 0;
        if (text == "null")
            continue; // unchanged since the frame before
        if (!ToNumber(text, 10, 0, 255, v))
            return false;
        values[static_cast<std::size_t>(f.firstChannel - 1 + i)] = static_cast<std::uint8_t>(v);
    }
    frame = MakeFrame(*f.time, f.status.value_or(0), *f.startCode, slots, values);
    return true;
}
