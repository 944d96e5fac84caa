// Text from outside (a name a sender gives itself on the network, a label a
// device reports over RDM) made safe to show and to write on a line of its
// own: control characters, which would end a line or act on a terminal, and
// bytes that are no UTF-8 become '?'; whole characters stay.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

inline std::string PrintableText(std::string_view name)
{
    std::string shown;
    shown.reserve(name.size());
    for (std::size_t i = 0; i < name.size();) {
        const auto lead = static_cast<unsigned char>(name[i]);
        const std::size_t length = lead < 0x80 ? 1
            : (lead >> 5) == 0x6               ? 2
            : (lead >> 4) == 0xE               ? 3
            : (lead >> 3) == 0x1E              ? 4
                                               : 0;
        bool whole = length > 0 && i + length <= name.size();
        for (std::size_t k = 1; whole && k < length; ++k)
            whole = (static_cast<unsigned char>(name[i + k]) & 0xC0) == 0x80;
        if (!whole || (length == 1 && (lead < 0x20 || lead == 0x7F))) {
            shown += '?';
            ++i;
            continue;
        }
        shown.append(name.substr(i, length));
        i += length;
    }
    return shown;
}
