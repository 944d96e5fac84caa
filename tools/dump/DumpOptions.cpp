/*
 * Turns the argument list into a DumpOptions in a single pass from left to right. ParseDumpOptions
 * splits each argument into a name and perhaps a value, looks the name up in Known, and passes a
 * value on to ApplyForwarding for the bridge's options or to Apply for the others. Both of those
 * parse the text with small strict helpers, and the first refusal ends the pass with a message in
 * `error`. What options need of each other is judged by CheckForwarding after the loop, so their
 * order on the command line does not matter there.
 */
#include "tools/dump/DumpOptions.h"

#include "net/UniverseAddress.h"
#include "source/NetworkSource.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

// Plain text, tied to nothing in the code: a change to the limits in ParseRange, to MaxForwardRate
// or to the default priority has to be repeated here by hand. The exit statuses are listed here
// too, though this parser only reports a ParseResult.
const char* const DumpUsage = "Usage: lumivane-dump [options]\n"
                              "Prints every DMX frame the USB DMX interface (or a network universe)\n"
                              "receives, one line per frame.\n"
                              "\n"
                              "  -d, --device DEV     the interface: a port path (on Windows also COM7),\n"
                              "                       'virtual', or a serial number as listed (default:\n"
                              "                       the last one listed); or a network universe:\n"
                              "                       sacn:U[@ADDR][:PORT] (U 1-63999, port 5568) or\n"
                              "                       artnet:N[@ADDR][:PORT] (N 0-32767 or net.sub.uni,\n"
                              "                       port 6454), listening on ADDR ([::1] for IPv6)\n"
                              "  -f, --format FORMAT  text (default), csv or json\n"
                              "  -c, --changes        only the channels that changed since the frame before\n"
                              "      --channels A-B   only channels A to B (1 to 512; A alone for one)\n"
                              "  -n, --count N        stop after N frames\n"
                              "  -t, --time SECONDS   stop after that many seconds\n"
                              "  -o, --output FILE    write the frames to FILE instead of standard output;\n"
                              "                       created or replaced only once reading starts; it\n"
                              "                       gets every line, where standard output drops the\n"
                              "                       lines it does not take in time (counted)\n"
                              "  -s, --stats          one line of figures a second instead of the frames,\n"
                              "                       in the format chosen; a network universe's\n"
                              "                       senders each in a line of their own\n"
                              "      --rdm            only the frames of RDM: its messages and the\n"
                              "                       devices' discovery replies (text: their lines in\n"
                              "                       words alone)\n"
                              "      --no-discovery   leave out RDM's discovery: its messages and replies\n"
                              "      --forward sacn:U[@HOST][:PORT]\n"
                              "      --forward artnet:N[@HOST][:PORT]\n"
                              "                       also send every frame of levels at once as sACN\n"
                              "                       universe U (1-63999) or Art-Net Port-Address N\n"
                              "                       (0-32767 or net.subnet.universe) to HOST (IPv6 in\n"
                              "                       brackets), port 5568 or 6454 by default; without\n"
                              "                       HOST to the universe's multicast group (sACN, on\n"
                              "                       --iface's interface if given) or the broadcast\n"
                              "                       address of --iface's interface (Art-Net); repeatable,\n"
                              "                       each target once; refused where -d's universe\n"
                              "                       would receive it, and to 255.255.255.255\n"
                              "      --iface ADDR     the local IPv4 address whose interface multicast and\n"
                              "                       broadcast go out on\n"
                              "      --source-name NAME  the sACN source name, 1-63 bytes of UTF-8 (default:\n"
                              "                       Lumivane on <host name>)\n"
                              "      --priority P     the sACN priority, 0-200 (default 100)\n"
                              "      --max-rate HZ    at most HZ frames a second to each target, 1-1000\n"
                              "                       (default: a DMX line's top rate, 44.1 for 512\n"
                              "                       slots); a newer frame\n"
                              "                       replaces one held back\n"
                              "  -h, --help           show this text\n"
                              "  -v, --version        show the version\n"
                              "\n"
                              "Ctrl+C (or closing its console window) stops; a summary goes to standard\n"
                              "error. Exit status: 0 done, 1 no interface, cannot open it, interface lost\n"
                              "or output not written, 2 bad command line.\n";

// Decodes one code point per turn and stops at the first malformed one. Empty text passes, and so
// does a zero byte, which counts as plain ASCII; a caller that wants neither has to test for it.
bool IsUtf8(std::string_view text)
{
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = 0;
        std::uint32_t code = 0;
        if (lead < 0x80) {
            ++i;
            continue;
        }
        // The lead byte's high bits give the length: 110 for two bytes, 1110 for three, 11110 for
        // four. A continuation byte in lead position (0x80 to 0xBF) or anything from 0xF8 up
        // matches none of them and is refused.
        if ((lead >> 5) == 0x6) {
            length = 2;
            code = lead & 0x1F;
        } else if ((lead >> 4) == 0xE) {
            length = 3;
            code = lead & 0x0F;
        } else if ((lead >> 3) == 0x1E) {
            length = 4;
            code = lead & 0x07;
        } else {
            return false;
        }
        // A sequence cut off by the end of the text is refused here, which also keeps text[i + k]
        // below within bounds.
        if (i + length > text.size())
            return false;
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            // Each continuation byte adds six bits: C3 A9 starts with 0x03 and becomes 0xC0 | 0x29
            // = 0xE9.
            code = (code << 6) | (next & 0x3F);
        }
        // Indexed by length, which is 2 to 4 here, so the first two entries only fill places. A
        // code below its entry had a shorter form: C0 80 decodes to 0, less than 0x80, and is
        // refused.
        constexpr std::uint32_t Smallest[] = {0, 0, 0x80, 0x800, 0x10000};
        // The bit patterns alone would let these through: ED A0 80 decodes to the surrogate
        // 0xD800, and F4 90 80 80 to 0x110000, just past the last code point.
        if (code < Smallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        i += length;
    }
    return true;
}

namespace {

// One option's spelling, and whether it takes a value. takesValue decides if the parser may
// consume the next argument, so a wrong entry shifts the reading of everything after it.
struct OptionName {
    const char* shortName; // may be null
    const char* longName;
    bool takesValue;
};

// A row here only makes a name known. An option with a value also needs a branch in Apply, or one
// in ApplyForwarding plus its name in IsForwardingOption; a flag needs its own case in
// ParseDumpOptions, where a name not listed falls through to noDiscovery.
constexpr OptionName Known[] = {
    {"-d", "--device", true},         {"-f", "--format", true},      {"-c", "--changes", false},
    {nullptr, "--channels", true},    {"-n", "--count", true},       {"-t", "--time", true},
    {"-o", "--output", true},         {"-s", "--stats", false},      {"-h", "--help", false},
    {"-v", "--version", false},       {nullptr, "--forward", true},  {nullptr, "--iface", true},
    {nullptr, "--source-name", true}, {nullptr, "--priority", true}, {nullptr, "--max-rate", true},
    {nullptr, "--rdm", false},        {nullptr, "--no-discovery", false},
};

// Matches whole names only, with no abbreviations: "--dev" finds nothing. The null test has to
// come before the comparison, since a std::string must not be compared with a null pointer. The
// result points into the constant table, so it stays valid.
const OptionName* Find(const std::string& name)
{
    for (const auto& o : Known) {
        if (name == o.longName || (o.shortName && name == o.shortName))
            return &o;
    }
    return nullptr;
}

// Digits only, so a sign, a space or a fraction is refused, while leading zeros pass: "007" is 7.
// The cap of 12 characters keeps the number well inside a long long, so atoll cannot overflow.
// `value` is written even when it is out of range; use it only after true.
bool ParseWhole(const std::string& text, long long low, long long high, long long& value)
{
    if (text.empty() || text.size() > 12 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    value = std::atoll(text.c_str());
    return value >= low && value <= high;
}

// "1-24" or "7".
bool ParseRange(const std::string& text, ChannelRange& range)
{
    // Splits at the first dash, and ParseWhole refuses what is left over: "-5" and "5-" have an
    // empty half, and "1-2-3" has "2-3" as its second half, which is not all digits.
    const auto dash = text.find('-');
    long long first = 0;
    long long last = 0;
    if (dash == std::string::npos) {
        if (!ParseWhole(text, 1, 512, first))
            return false;
        last = first;
    } else if (!ParseWhole(text.substr(0, dash), 1, 512, first) || !ParseWhole(text.substr(dash + 1), 1, 512, last)) {
        return false;
    }
    // A reversed range such as "24-1" is refused, not swapped; "7-7" passes and means the same as
    // "7".
    if (first > last)
        return false;
    range = {static_cast<int>(first), static_cast<int>(last)};
    return true;
}

// Decimal seconds, "2" or "0.5"; more than zero and at most a year.
bool ParseSeconds(const std::string& text, std::chrono::microseconds& time)
{
    // The character test comes first because strtod would also take signs, exponents, hexadecimal,
    // "inf" and "nan". ".5" and "2." still pass.
    if (text.empty() || text.find_first_not_of("0123456789.") != std::string::npos ||
        std::count(text.begin(), text.end(), '.') > 1 || text == ".")
        return false;
    const double seconds = std::strtod(text.c_str(), nullptr);
    // The upper bound, 31,622,400 seconds, is tested before the conversion so that llround gets a
    // number it can hold; a digit string too long for a double becomes infinity and is refused
    // here as well.
    if (!(seconds > 0) || seconds > 366.0 * 86400)
        return false;
    // Rounds to the nearest microsecond: "0.5" gives 500000. Something like "0.0000004" is above
    // zero as a double yet rounds to 0, which is why the count is tested again.
    time = std::chrono::microseconds{std::llround(seconds * 1e6)};
    return time.count() > 0;
}

// The options of the bridge, which say more than "bad value" when refused.
bool ApplyForwarding(const std::string& name, const std::string& value, DumpOptions& options, std::string& error)
{
    // On refusal the text in `error` is shown to the user as it is, with the option's name put
    // before it by ParseDumpOptions.
    if (name == "--forward") {
        auto named = net::ParseUniverseAddress(value, error);
        if (!named)
            return false;
        // The limited broadcast leaves by whichever interface the system
        // picks: a broadcast goes by --iface's interface instead.
        if (named->address == "255.255.255.255") {
            error = "255.255.255.255 reaches every network the system picks: give --iface ADDR without HOST for "
                    "the broadcast address of its interface, or that address";
            return false;
        }
        // Targets add up in the order given, where a repeat of any other bridge option replaces
        // the earlier value.
        options.forward.push_back(std::move(*named));
        return true;
    }
    if (name == "--iface") {
        if (!net::IsIpv4Address(value)) {
            error = "not the IPv4 address of a local interface: " + value;
            return false;
        }
        options.iface = value;
        return true;
    }
    if (name == "--source-name") {
        // Counts bytes, not letters: 32 letters of two bytes each make 64 and are refused. An
        // empty name is refused because an empty sourceName stands for the default one.
        if (value.empty() || value.size() > MaxSourceNameBytes) {
            error = "the source name must be 1 to " + std::to_string(MaxSourceNameBytes) +
                " bytes of UTF-8, this one has " + std::to_string(value.size());
            return false;
        }
        if (!IsUtf8(value)) {
            error = "the source name must be UTF-8, this one is not";
            return false;
        }
        options.sourceName = value;
        return true;
    }
    if (name == "--max-rate") {
        long long rate = 0;
        if (!ParseWhole(value, 1, MaxForwardRate, rate)) {
            error = "the rate is 1 to " + std::to_string(MaxForwardRate) + " frames a second, not " + value;
            return false;
        }
        options.maxRate = static_cast<int>(rate);
        return true;
    }
    // Whatever name has not matched above is taken as --priority, without a test. A new bridge
    // option therefore needs its branch before this point, or its value would be read as a
    // priority.
    long long priority = 0;
    if (!ParseWhole(value, 0, 200, priority)) {
        error = "the sACN priority is 0 to 200, not " + value;
        return false;
    }
    options.priority = static_cast<int>(priority);
    return true;
}

// Chooses between the two appliers. Apply knows none of these names, so one missing from this list
// would be refused as a bad value.
bool IsForwardingOption(const std::string& name)
{
    return name == "--forward" || name == "--iface" || name == "--source-name" || name == "--priority" ||
        name == "--max-rate";
}

// What the bridge's options need of each other, once all are read.
bool CheckForwarding(const DumpOptions& options, std::string& error)
{
    // Without a target these settings would do nothing, so they are refused. The priority has no
    // unset state and is compared with its default: --priority 101 alone is refused, --priority
    // 100 alone is not.
    if (options.forward.empty()) {
        if (!options.iface.empty() || !options.sourceName.empty() || options.priority != 100 ||
            options.maxRate) {
            error = "--iface, --source-name, --priority and --max-rate go with --forward";
            return false;
        }
        return true;
    }
    // sACN without HOST goes to its group on the interface the system sends
    // multicast on, unless --iface names one; a broadcast needs an interface
    // named, since there is no system's choice for it.
    for (const net::UniverseAddress& named : options.forward) {
        // Runs once all arguments are read, so --iface may come after the --forward that needs it.
        // The first target without a way out ends the check.
        if (named.protocol == net::UniverseAddress::ArtNet && named.address.empty() && options.iface.empty()) {
            error = "--forward artnet:" + std::to_string(named.portAddress) +
                " without HOST goes to the broadcast address of the interface --iface names: give --iface ADDR, "
                "or a HOST";
            return false;
        }
    }
    return true;
}

// `why` may say what is wrong with the value.
bool Apply(const OptionName& o, const std::string& value, DumpOptions& options, std::string& why)
{
    // A std::string, so that the comparisons below are of text and not of pointers. Returning
    // false with `why` left empty gives the bare "bad value" message.
    const std::string name = o.longName;
    if (name == "--device") {
        // Stored before it is checked; a refusal ends the whole parse as Bad, so the caller must
        // not use the options then. Only a network name has its address parsed, and just for
        // validity: the result is not kept. Any other text that is not empty passes, whether or
        // not such an interface is present.
        options.device = value;
        return !value.empty() && (!IsNetworkName(value) || net::ParseUniverseAddress(value, why));
    }
    if (name == "--format") {
        if (value == "text")
            options.format = DumpFormat::Text;
        else if (value == "csv")
            options.format = DumpFormat::Csv;
        else if (value == "json")
            options.format = DumpFormat::Json;
        else
            return false;
        return true;
    }
    if (name == "--channels") {
        // Parsed into a local first, so a refused range leaves options.channels as it was.
        ChannelRange range;
        if (!ParseRange(value, range))
            return false;
        options.channels = range;
        return true;
    }
    if (name == "--count") {
        long long n = 0;
        if (!ParseWhole(value, 1, 1'000'000'000'000LL, n))
            return false;
        options.count = static_cast<std::uint64_t>(n);
        return true;
    }
    if (name == "--time") {
        std::chrono::microseconds t{};
        if (!ParseSeconds(value, t))
            return false;
        options.time = t;
        return true;
    }
    if (name == "--output") {
        // An empty name, as from "--output=", is refused because an empty output means standard
        // output.
        options.output = value;
        return !value.empty();
    }
    return false;
}

} // namespace

// On Bad, `options` may be partly filled. Help and Version return at once, before later arguments
// are looked at and before CheckForwarding: "--help --bogus" gives Help, "--bogus --help" gives
// Bad.
ParseResult ParseDumpOptions(const std::vector<std::string>& args, DumpOptions& options, std::string& error)
{
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        std::optional<std::string> value;
        if (name.starts_with("--")) {
            // Only the first '=' splits, so "--output=a=b" names the file "a=b". "--output=" gives
            // a value that is present but empty, which keeps the next argument from being taken in
            // its place.
            if (const auto eq = name.find('='); eq != std::string::npos) {
                value = name.substr(eq + 1);
                name.resize(eq);
            }
        } else if (name.size() > 2 && name[0] == '-') {
            // Everything after the letter is the value, so flags cannot be bundled: "-cs" is -c
            // with the value "s" and is refused. Nor is '=' special here: "-n=10" passes on "=10",
            // which is no number.
            value = name.substr(2); // -n10
            name.resize(2);
        }
        const OptionName* o = Find(name);
        if (!o) {
            error = "unknown option " + name;
            return ParseResult::Bad;
        }
        if (!o->takesValue) {
            if (value) {
                error = name + " takes no value";
                return ParseResult::Bad;
            }
            const std::string n = o->longName;
            if (n == "--help")
                return ParseResult::Help;
            if (n == "--version")
                return ParseResult::Version;
            // The last arm has no test of its own: it is right only while --no-discovery is the
            // one flag left over.
            bool& flag = n == "--changes" ? options.changes
                : n == "--stats"          ? options.stats
                : n == "--rdm"            ? options.rdmOnly
                                          : options.noDiscovery;
            flag = true;
            continue;
        }
        if (!value) {
            if (i + 1 >= args.size()) {
                error = name + " needs a value";
                return ParseResult::Bad;
            }
            // The next argument is taken whatever it looks like: "-o -c" names a file "-c" and
            // sets no flag. Advancing `i` keeps it from being read again as an option.
            value = args[++i];
        }
        if (IsForwardingOption(o->longName)) {
            if (!ApplyForwarding(o->longName, *value, options, error)) {
                error = name + ": " + error;
                return ParseResult::Bad;
            }
            continue;
        }
        // Fresh for each option, so that a reason can only come from this value.
        std::string why;
        if (!Apply(*o, *value, options, why)) {
            error = "bad value '" + *value + "' for " + name + (why.empty() ? "" : ": " + why);
            return ParseResult::Bad;
        }
    }
    return CheckForwarding(options, error) ? ParseResult::Run : ParseResult::Bad;
}
