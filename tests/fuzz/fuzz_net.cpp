// libFuzzer target over the network unit's decoders: every decoder on the
// datagram; whatever one takes, encoded again, decodes to the same packet
// (the names cut to what their fields send) and to the same bytes where the
// layout leaves no choice. The network universe texts likewise: a text that
// parses, written out again, parses to itself.
#include "net/ArtNetPacket.h"
#include "net/UniverseAddress.h"
#include "net/SacnPacket.h"
#include "net/WireFields.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <cstdlib>
#include <span>
#include <string>
#include <tuple>
#include <vector>

namespace {

using Datagram = std::span<const std::uint8_t>;

void Require(bool condition)
{
    if (!condition)
        std::abort();
}

struct Range {
    std::size_t from, to;
};

// The same bytes in `a` and `b` (as far as both go) except in the ranges [from, to).
bool SameOutside(Datagram a, Datagram b, std::initializer_list<Range> ranges)
{
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
        const bool skipped =
            std::any_of(ranges.begin(), ranges.end(), [&](Range r) { return i >= r.from && i < r.to; });
        if (!skipped && a[i] != b[i])
            return false;
    }
    return true;
}

auto Fields(const net::SacnData& p)
{
    return std::tie(p.cid, p.sourceName, p.priority, p.syncAddress, p.sequence, p.preview, p.terminated, p.forceSync,
                    p.universe, p.startCode, p.slots);
}

void CheckSacn(Datagram datagram)
{
    const auto first = net::DecodeSacnData(datagram);
    if (!first.packet)
        return;
    Require(first.packet->slots.size() <= 512 && first.packet->sourceName.size() <= 64);
    const auto bytes = net::EncodeSacnData(*first.packet);
    // Only the source name's padding and the options' unused bits may differ.
    Require(bytes.size() == datagram.size() && SameOutside(bytes, datagram, {{44, 108}, {112, 113}}));
    const auto second = net::DecodeSacnData(bytes);
    Require(second.packet.has_value());
    net::SacnData expected = *first.packet;
    expected.sourceName = std::string(net::CutUtf8(expected.sourceName, 63));
    Require(Fields(*second.packet) == Fields(expected));
    Require(net::EncodeSacnData(*second.packet) == bytes);
}

auto Fields(const net::ArtDmxData& p)
{
    return std::tie(p.sequence, p.physical, p.startCode, p.portAddress, p.slots);
}

void CheckArtDmx(Datagram datagram)
{
    const auto first = net::DecodeArtDmx(datagram);
    // The decoder and the OpCode agree on what is Art-Net at all.
    const bool artNet = net::ArtNetOpCode(datagram).has_value();
    if (artNet)
        Require(first.packet || first.refusal != net::ArtRefusal::BadIdentifier);
    else
        Require(!first.packet &&
                (first.refusal == net::ArtRefusal::TooShort || first.refusal == net::ArtRefusal::BadIdentifier));
    if (!first.packet)
        return;
    const auto bytes = net::EncodeArtDmx(*first.packet);
    // The protocol version sent is ours; the rest is the datagram up to its slots' end.
    Require(bytes.size() <= datagram.size() && SameOutside(bytes, datagram, {{10, 12}}));
    const auto second = net::DecodeArtDmx(bytes);
    Require(second.packet && Fields(*second.packet) == Fields(*first.packet));
}

void CheckArtPoll(Datagram datagram)
{
    const auto first = net::DecodeArtPoll(datagram);
    if (!first.packet)
        return;
    const auto second = net::DecodeArtPoll(net::EncodeArtPoll(*first.packet));
    Require(second.packet && second.packet->flags == first.packet->flags &&
            second.packet->diagPriority == first.packet->diagPriority);
}

auto Fields(const net::ArtPollReplyData& p)
{
    return std::tie(p.ip, p.port, p.firmwareVersion, p.netSwitch, p.subSwitch, p.shortName, p.longName, p.nodeReport,
                    p.numPorts, p.portTypes, p.swIn, p.swOut, p.mac, p.style);
}

void CheckArtPollReply(Datagram datagram)
{
    const auto first = net::DecodeArtPollReply(datagram);
    if (!first.packet)
        return;
    Require(first.packet->shortName.size() <= 18 && first.packet->longName.size() <= 64 &&
            first.packet->nodeReport.size() <= 64);
    const auto second = net::DecodeArtPollReply(net::EncodeArtPollReply(*first.packet));
    Require(second.packet.has_value());
    net::ArtPollReplyData expected = *first.packet;
    expected.shortName = std::string(net::CutUtf8(expected.shortName, 17));
    expected.longName = std::string(net::CutUtf8(expected.longName, 63));
    expected.nodeReport = std::string(net::CutUtf8(expected.nodeReport, 63));
    Require(Fields(*second.packet) == Fields(expected));
}

void CheckUniverseAddress(const std::string& text)
{
    std::string error;
    const auto named = net::ParseUniverseAddress(text, error);
    if (!named) {
        Require(!error.empty());
        return;
    }
    const bool sacn = named->protocol == net::UniverseAddress::Sacn;
    Require(sacn ? named->universe >= 1 && named->universe <= 63999 : named->portAddress <= 32767);
    Require(named->port >= 1);
    std::string again =
        sacn ? "sacn:" + std::to_string(named->universe) : "artnet:" + std::to_string(named->portAddress);
    if (!named->address.empty())
        again += named->ipv6 ? "@[" + named->address + "]" : "@" + named->address;
    again += ":" + std::to_string(named->port);
    const auto reparsed = net::ParseUniverseAddress(again, error);
    Require(reparsed && *reparsed == *named);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const Datagram datagram(data, size);
    CheckSacn(datagram);
    CheckArtDmx(datagram);
    CheckArtPoll(datagram);
    CheckArtPollReply(datagram);
    CheckUniverseAddress(std::string(reinterpret_cast<const char*>(data), size));
    return 0;
}
