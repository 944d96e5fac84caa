/*
 * Sorts each incoming datagram by OpCode and acts on it. Polls that decode go to Answer, which
 * asks the reply budget first and counts what it sent or withheld. Levels and other start codes go
 * through DecodeArtDmx to the universe, whose receipt is then passed on with the sender's name and
 * the sink. What cannot be decoded is counted as refused with a short text. The time comes from
 * the caller throughout.
 */
#include "net/ArtNetReceiver.h"

#include "os/HostName.h"

namespace net {

namespace {

const char* RefusalText(ArtRefusal refusal)
{
    switch (refusal) {
    case ArtRefusal::TooShort:
        return "too short";
    case ArtRefusal::BadIdentifier:
        return "wrong identifier";
    case ArtRefusal::BadOpCode:
        return "other OpCode";
    case ArtRefusal::BadVersion:
        return "wrong version";
    case ArtRefusal::BadLength:
        return "wrong length";
    case ArtRefusal::BadPortAddress:
        return "universe out of range";
    }
    // Reached only by a value that names no enumerator.
    return "refused";
}

// How the universe names a sender: its address and the physical port (0
// for ArtNzs, which has none).
std::string SenderId(const std::string& host, const ArtDmxData& packet)
{
    return host + " port " + std::to_string(packet.startCode == 0 ? packet.physical : 0);
}

} // namespace

ArtPollReplyData LumivanePollReply(std::uint16_t portAddress, const UdpAddress& address, const std::string& host)
{
    ArtPollReplyData reply;
    if (address.family == UdpFamily::V4)
        std::copy_n(address.bytes.begin(), 4, reply.ip.begin());
    reply.port = ArtNetPort;
    // The address is split over three fields: 291 (0x123) gives net switch 1, sub switch 2 and
    // output universe 3.
    reply.netSwitch = static_cast<std::uint8_t>((portAddress >> 8) & 0x7F);
    reply.subSwitch = static_cast<std::uint8_t>((portAddress >> 4) & 0x0F);
    reply.shortName = "Lumivane";
    reply.longName = "Lumivane on " + (host.empty() ? std::string("this computer") : host);
    reply.numPorts = 1;
    reply.portTypes[0] = 0x80; // outputs DMX512 from the network
    reply.swOut[0] = static_cast<std::uint8_t>(portAddress & 0x0F);
    reply.style = 0; // a node
    return reply;
}

ArtNetReceiver::ArtNetReceiver(const UniverseAddress& named)
    : UniverseReceiver({named.address, named.ipv6, named.port, std::nullopt}, UniverseName(named)),
      FUniverse(named.portAddress)
{}

std::vector<SourceFigures> ArtNetReceiver::Sources(std::chrono::microseconds now)
{
    FUniverse.Check(now);
    return FUniverse.Sources(now);
}

void ArtNetReceiver::Answer(std::chrono::microseconds time, const Listener::Datagram& poll)
{
    // Only to the poller's own address and port, and only while the budget
    // lasts: a flood of forged polls gets a few replies a second, so it
    // cannot make Lumivane a reflector aimed at another machine.
    if (!FReplies.Take(time)) {
        ++FPollsUnanswered;
        return;
    }
    const std::vector<std::uint8_t> reply =
        EncodeArtPollReply(LumivanePollReply(FUniverse.PortAddress(), Socket().Address(), HostName()));
    // A reply that fails to send raises neither counter.
    if (Socket().SendTo(reply, poll.from))
        ++FPollsAnswered;
}

void ArtNetReceiver::Take(std::chrono::microseconds time, const Listener::Datagram& datagram, const FrameSink& sink)
{
    const std::optional<ArtOpCode> opCode = ArtNetOpCode(datagram.bytes);
    if (opCode == ArtOpCode::Poll) {
        const ArtPollDecoded poll = DecodeArtPoll(datagram.bytes);
        if (poll.packet)
            Answer(time, datagram);
        else
            CountRefused(RefusalText(poll.refusal));
        return;
    }
    // DecodeArtDmx would refuse these too, but a short one would be counted as too short. A
    // datagram with no OpCode goes on, so that the decoder gives the reason.
    if (opCode && opCode != ArtOpCode::Dmx && opCode != ArtOpCode::Nzs) {
        CountRefused("other OpCode");
        return;
    }
    const ArtDmxDecoded decoded = DecodeArtDmx(datagram.bytes);
    if (!decoded.packet) {
        CountRefused(RefusalText(decoded.refusal));
        return;
    }
    const ArtDmxData& packet = *decoded.packet;
    const std::string host = datagram.from.HostText();
    const Receipt receipt = FUniverse.Receive(time, packet, host);
    // Reached whatever the universe decided; the receipt carries the verdict along.
    Hand(time, receipt, {SenderId(host, packet), {}}, packet.startCode, packet.slots, -1, sink);
}

} // namespace net
