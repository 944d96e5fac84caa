// The Art-Net receiver of one Port-Address: ArtDmx levels merged across its
// senders, ArtNzs handed on with its start code, other Port-Addresses and
// what is no Art-Net refused and counted. An ArtPoll is answered with an
// ArtPollReply that names Lumivane and its one output port, sent to the
// poller alone, and a few a second at most (ReplyBudget).
#pragma once

#include "net/ArtNetPacket.h"
#include "net/ArtNetUniverse.h"
#include "net/ReplyBudget.h"
#include "net/UniverseReceiver.h"

namespace net {

// The reply to a poll: short name "Lumivane", long name "Lumivane on
// <host>", one output port on `portAddress`, the address listened on.
ArtPollReplyData LumivanePollReply(std::uint16_t portAddress, const UdpAddress& address, const std::string& host);

class ArtNetReceiver final : public UniverseReceiver {
public:
    // Replies a second to polls, whatever arrives.
    static constexpr int PollRepliesPerSecond = 3;

    explicit ArtNetReceiver(const UniverseAddress& named);

    std::vector<SourceFigures> Sources(std::chrono::microseconds now) override;
    // Polls answered and polls left unanswered by the budget.
    std::uint64_t PollsAnswered() const { return FPollsAnswered; }
    std::uint64_t PollsUnanswered() const { return FPollsUnanswered; }

private:
    void Take(std::chrono::microseconds time, const Listener::Datagram& datagram, const FrameSink& sink) override;
    void Answer(std::chrono::microseconds time, const Listener::Datagram& poll);

    ArtNetUniverse FUniverse;
    ReplyBudget FReplies{PollRepliesPerSecond};
    std::uint64_t FPollsAnswered = 0;
    std::uint64_t FPollsUnanswered = 0;
};

} // namespace net
