// How many answers a receiver may send: a few a second, whatever arrives.
// An ArtPoll costs its sender one small datagram and can name any address as
// its own; answering every one would let a forged flood of polls turn
// Lumivane into a reflector that sends replies at someone else. The budget
// refills over time, so an honest controller polling every few seconds is
// always answered. Time is passed in (monotonic).
#pragma once

#include <chrono>

namespace net {

class ReplyBudget {
public:
    // On average at most `perSecond` answers a second, and never more than
    // `perSecond` at once (after a quiet second).
    explicit ReplyBudget(int perSecond) : FPerSecond(perSecond), FTokens(perSecond) {}

    // Whether an answer may go out at `now`; takes it from the budget if so.
    bool Take(std::chrono::microseconds now);

private:
    int FPerSecond;
    double FTokens;
    std::chrono::microseconds FLast{0};
    bool FStarted = false;
};

} // namespace net
