// Tells the main thread that frames of levels came, without handing any
// over: the main thread paints what the models hold (the grid from the
// change tracker), so it only needs to know when to look. One wake stands
// until it is taken, so the main thread never falls behind a queue of them;
// frames that come meanwhile are counted as coalesced into it.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

struct HandOverCounts {
    std::uint64_t put = 0; // frames of levels that came
    std::uint64_t replaced = 0; // frames that came while an earlier one still waited to be shown
};

class FrameWake {
public:
    // Asks the main thread to come and look; called on the reading thread,
    // without the lock held, so it may post to an event loop.
    using Wake = std::function<void()>;

    explicit FrameWake(Wake wake) : FWake(std::move(wake)) {}

    // Reading thread: a frame of levels came. Wakes the main thread only
    // when nothing was waiting: one wake per take.
    void Put();
    // Reading thread: the source was lost; `lostText` is its own message with
    // the reason ("lost the DMX interface ...", "stopped listening on sACN
    // universe 7 on ...: ..."). Wakes the main thread.
    void ReportLost(const std::string& lostText);

    // Main thread: whether a frame came since the last take; `counts` gets
    // the counts in either case.
    bool Take(HandOverCounts& counts);
    // Main thread: whether the source was lost, and its message.
    bool Lost(std::string& lostText) const;

private:
    Wake FWake;
    mutable std::mutex FLock;
    bool FWaiting = false; // a frame came and was not yet taken
    HandOverCounts FCounts;
    bool FLost = false;
    std::string FLostText;
};
