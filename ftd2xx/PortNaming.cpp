#include "ftd2xx/PortNaming.h"

#include "ftd2xx/ftd2xx.h"

#include <algorithm>
#include <map>
#include <set>

namespace ftd2xx {

namespace {

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The run of digits at the start of s, without its leading zeros.
std::string_view DigitRun(std::string_view s, std::size_t& length)
{
    length = 0;
    while (length < s.size() && IsDigit(s[length]))
        ++length;
    std::string_view run = s.substr(0, length);
    while (run.size() > 1 && run.front() == '0')
        run.remove_prefix(1);
    return run;
}

// <0, 0 or >0 as a comes before, with or after b in natural order.
int NaturalCompare(std::string_view a, std::string_view b)
{
    while (!a.empty() && !b.empty()) {
        if (IsDigit(a.front()) && IsDigit(b.front())) {
            std::size_t lengthA = 0;
            std::size_t lengthB = 0;
            const std::string_view runA = DigitRun(a, lengthA);
            const std::string_view runB = DigitRun(b, lengthB);
            if (runA.size() != runB.size())
                return runA.size() < runB.size() ? -1 : 1;
            if (const int c = runA.compare(runB); c != 0)
                return c;
            a.remove_prefix(lengthA);
            b.remove_prefix(lengthB);
            continue;
        }
        if (a.front() != b.front())
            return static_cast<unsigned char>(a.front()) < static_cast<unsigned char>(b.front()) ? -1 : 1;
        a.remove_prefix(1);
        b.remove_prefix(1);
    }
    return a.empty() ? (b.empty() ? 0 : -1) : 1;
}

std::string StandIn(std::size_t number)
{
    return "PORT" + std::to_string(number);
}

constexpr std::size_t Letters = 26;

}  // namespace

bool NaturalLess(std::string_view a, std::string_view b)
{
    const int c = NaturalCompare(a, b);
    return c != 0 ? c < 0 : a < b;  // ttyUSB01 and ttyUSB1 still have an order
}

std::vector<std::string> UniqueSerialNumbers(const std::vector<SerialPortInfo>& ports)
{
    // The port's own name: its USB serial number, else its path where it fits.
    std::vector<std::string> own(ports.size());
    std::map<std::string, std::size_t> usbSharers;
    for (std::size_t i = 0; i < ports.size(); ++i) {
        const SerialPortInfo& p = ports[i];
        if (!p.usbSerialNumber.empty()) {
            own[i] = p.usbSerialNumber.substr(0, FT_SERIAL_NUMBER_SIZE);
            ++usbSharers[own[i]];
        } else if (p.path.size() <= FT_SERIAL_NUMBER_SIZE) {
            own[i] = p.path;
        }
    }
    // A shared USB serial number gets the port's letter, where there is room.
    std::map<std::string, std::size_t> lettersGiven;
    for (std::size_t i = 0; i < ports.size(); ++i) {
        if (ports[i].usbSerialNumber.empty() || usbSharers[own[i]] < 2)
            continue;
        const std::size_t letter = lettersGiven[own[i]]++;
        if (own[i].size() < FT_SERIAL_NUMBER_SIZE && usbSharers[own[i]] <= Letters)
            own[i] += static_cast<char>('A' + letter);
        else
            own[i].clear();
    }
    // Own names first, so that no stand-in takes one; the first port keeps a
    // name that two ports would have.
    std::vector<std::string> serials(ports.size());
    std::set<std::string> taken;
    for (std::size_t i = 0; i < ports.size(); ++i)
        if (!own[i].empty() && taken.insert(own[i]).second)
            serials[i] = own[i];
    for (std::size_t i = 0; i < ports.size(); ++i) {
        if (!serials[i].empty())
            continue;
        std::size_t number = i + 1;
        while (taken.count(StandIn(number)))
            ++number;
        serials[i] = StandIn(number);
        taken.insert(serials[i]);
    }
    return serials;
}

}  // namespace ftd2xx
