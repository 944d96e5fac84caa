/*
 * Keeps a small history for each channel and derives its state only when asked. Feed filters the
 * packets and passes each slot to the private Take, which updates start, last, extremes and change
 * count; Channel turns that history into a copy for the caller. Nothing here locks, so callers on
 * several threads must do so themselves.
 */
#include "analyzer/ChangeTracker.h"

#include <algorithm>

std::string_view ChangeStateText(ChangeState state)
{
    switch (state) {
    case ChangeState::Unchanged:
        return "unchanged";
    case ChangeState::Up:
        return "up";
    case ChangeState::Down:
        return "down";
    case ChangeState::ChangedAndBack:
        return "changed and back";
    }
    return "unchanged";
}

void ChangeTracker::Feed(const DmxFrame& packet)
{
    // A frame with a receive error may hold any bytes: its levels are not
    // to be trusted, so none are taken.
    if (packet.status != 0 || packet.startCode != std::uint8_t{0})
        return;
    // A frame of 24 slots updates channels 1 to 24 only, and slots past 512 are ignored.
    FPresent = std::min<std::size_t>(packet.slots.size(), Channels);
    for (std::size_t i = 0; i < FPresent; ++i)
        Take(i, packet.slots[i]);
}

void ChangeTracker::Take(std::size_t index, std::uint8_t value)
{
    History& h = FHistory[index];
    // The first value sets all four levels and counts as no change, even when it is not zero.
    if (!h.seen) {
        h = {value, value, value, value, 0, true};
        return;
    }
    if (value == h.last)
        return;
    // Values 10, 12, 10 give two changes, minimum 10, maximum 12 and the state ChangedAndBack.
    ++h.changes;
    h.last = value;
    h.minimum = std::min(h.minimum, value);
    h.maximum = std::max(h.maximum, value);
}

void ChangeTracker::Reset()
{
    FHistory.fill({});
    FPresent = 0;
}

ChannelChanges ChangeTracker::Channel(int number) const
{
    ChannelChanges c;
    if (number < 1 || number > Channels)
        return c;
    const auto index = static_cast<std::size_t>(number - 1);
    const History& h = FHistory[index];
    if (!h.seen)
        return c;
    if (index < FPresent)
        c.value = h.last;
    c.start = h.start;
    c.last = h.last;
    c.minimum = h.minimum;
    c.maximum = h.maximum;
    c.changes = h.changes;
    // Tested first, because last also equals start on a channel that changed and came back.
    if (h.changes == 0)
        c.state = ChangeState::Unchanged;
    else if (h.last > h.start)
        c.state = ChangeState::Up;
    else if (h.last < h.start)
        c.state = ChangeState::Down;
    else
        c.state = ChangeState::ChangedAndBack;
    return c;
}
