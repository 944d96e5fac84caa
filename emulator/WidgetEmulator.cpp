/*
 * Models the interface by moving time forward: Receive and Poll both call AdvanceTo, which queues
 * a packet for each frame completed since the last call if the host is listening. Requests are
 * handled after that step, so they affect later frames only. Replies and packets share FOutput in
 * the order they arise, and Poll empties it. FNextFrame marks how far the line has come, counted
 * or replayed.
 */
#include "emulator/WidgetEmulator.h"
#include "emulator/ReplaySchedule.h"

#include <algorithm>
#include <utility>

namespace {

constexpr std::int64_t MicrosPerSecond = 1'000'000;

} // namespace

WidgetEmulator::WidgetEmulator() : WidgetEmulator(Settings{}) {}

WidgetEmulator::WidgetEmulator(Settings settings) : FSettings(std::move(settings))
{
    // Both ranges matter later: the slot count sizes each packet, and FrameEnd divides by the
    // frame rate, which must not be 0.
    FSettings.slots = std::clamp(FSettings.slots, 0, MaxSlots);
    FSettings.framesPerSecond = std::clamp(FSettings.framesPerSecond, 1, MaxFramesPerSecond);
    // Built from FSettings after the move, with one offset per recorded frame, so frame % n fits
    // both lists.
    FReplay = ScheduleReplay(FSettings.recording);
}

void WidgetEmulator::Receive(std::span<const std::uint8_t> bytes, Time now)
{
    // Frames that came in before these bytes go out before any reply to them.
    AdvanceTo(now);
    // Noise and broken messages are skipped by the parser; only whole
    // messages are reported and served.
    FInput.Feed(bytes, [this](const FrameParser::Message& m) {
        if (FOnRequest)
            FOnRequest(m.bytes);
        Handle(m.label, m.data);
    });
}

std::vector<std::uint8_t> WidgetEmulator::Poll(Time now)
{
    AdvanceTo(now);
    return std::exchange(FOutput, {});
}

std::optional<WidgetEmulator::Time> WidgetEmulator::NextDue() const
{
    if (!FOutput.empty())
        return FNow;
    if (!FReceiving)
        return std::nullopt;
    if (Replaying() && !FSettings.loop && FNextFrame >= FSettings.recording.size())
        return std::nullopt; // the recording has ended
    return FrameEnd(FNextFrame);
}

WidgetEmulator::Time WidgetEmulator::FrameEnd(std::uint64_t frame) const
{
    if (Replaying())
        return FReplayStart.value_or(Time{0}) + ReplayOffset(frame);
    // Multiplying before dividing keeps rounding from adding up: at 30 frames per second the first
    // three frames end at 33333, 66666 and 100000 microseconds.
    const auto end = static_cast<std::int64_t>(frame + 1) * MicrosPerSecond / FSettings.framesPerSecond;
    return Time{end};
}

std::uint8_t WidgetEmulator::ChannelValue(std::uint64_t frame, int channel)
{
    // Frame 255 holds 255 in channel 1 and 0 in channel 2.
    return static_cast<std::uint8_t>((frame + static_cast<std::uint64_t>(channel) - 1) & 0xFF);
}

// Number of frames k with FrameEnd(k) <= t, i.e. (k + 1) * 1e6 / fps < t + 1.
std::uint64_t WidgetEmulator::FramesCompleteBy(Time t) const
{
    if (Replaying())
        return FReplayStart ? ReplayFramesBy(t - *FReplayStart) : 0;
    if (t.count() < 0)
        return 0;
    // Matches the rounding down in FrameEnd: at 30 frames per second, t = 33333 gives 1000019 /
    // 1000000 = 1 frame, and t = 33332 gives 0.
    const std::int64_t scaled = (t.count() + 1) * FSettings.framesPerSecond - 1;
    return static_cast<std::uint64_t>(scaled / MicrosPerSecond);
}

void WidgetEmulator::AdvanceTo(Time now)
{
    FNow = std::max(FNow, now);
    const std::uint64_t complete = FramesCompleteBy(FNow);
    if (FReceiving) {
        for (std::uint64_t k = FNextFrame; k < complete; ++k)
            SendFramePacket(k);
    }
    // Moves on even when the host is not listening, so frames missed meanwhile are dropped and not
    // sent in a burst later.
    FNextFrame = std::max(FNextFrame, complete);
}

WidgetEmulator::Time WidgetEmulator::ReplayOffset(std::uint64_t frame) const
{
    const std::uint64_t n = FReplay.offsets.size();
    return FReplay.offsets[frame % n] + FReplay.period * static_cast<std::int64_t>(frame / n);
}

// Number of frames k with ReplayOffset(k) <= t.
std::uint64_t WidgetEmulator::ReplayFramesBy(Time t) const
{
    if (t.count() < 0)
        return 0;
    // The binary search needs offsets in ascending order. upper_bound counts an offset equal to
    // the time, so the first frame, at 0, is due at once.
    const auto within = [&](Time offset) {
        return static_cast<std::uint64_t>(std::upper_bound(FReplay.offsets.begin(), FReplay.offsets.end(), offset) -
                                          FReplay.offsets.begin());
    };
    if (!FSettings.loop)
        return within(t);
    // With offsets 0, 40 and 80 ms and a period of 120 ms, 130 ms is one full pass (3 frames) plus
    // 10 ms (1 frame): 4 in all.
    const auto passes = static_cast<std::uint64_t>(t / FReplay.period);
    return passes * FReplay.offsets.size() + within(t - FReplay.period * static_cast<std::int64_t>(passes));
}

void WidgetEmulator::StartReplay()
{
    // A repeated request does not restart the recording; after an output-only pause it goes on
    // where the line has got to.
    if (!Replaying() || FReplayStart)
        return;
    // Receive has already advanced FNow to the request's arrival. The first frame is queued by the
    // next AdvanceTo, even one at the same time.
    FReplayStart = FNow;
    FNextFrame = 0;
}

void WidgetEmulator::SendFramePacket(std::uint64_t frame)
{
    if (Replaying()) {
        // In a looping replay the frame number keeps growing, and the remainder finds the recorded
        // frame.
        const RecordedFrame& f = FSettings.recording[frame % FSettings.recording.size()];
        std::vector<std::uint8_t> data{f.status};
        if (!f.statusOnly) {
            data.push_back(f.startCode);
            data.insert(data.end(), f.slots.begin(), f.slots.end());
        }
        const auto packet = WidgetMessage(LabelReceivedDmx, data);
        FOutput.insert(FOutput.end(), packet.begin(), packet.end());
        return;
    }
    std::vector<std::uint8_t> data;
    data.reserve(2 + static_cast<std::size_t>(FSettings.slots));
    data.push_back(0); // receive status: no error
    data.push_back(0); // DMX start code
    for (int n = 1; n <= FSettings.slots; ++n)
        data.push_back(ChannelValue(frame, n));
    const auto packet = WidgetMessage(LabelReceivedDmx, data);
    FOutput.insert(FOutput.end(), packet.begin(), packet.end());
}

void WidgetEmulator::Handle(std::uint8_t label, std::span<const std::uint8_t> /*data*/)
{
    switch (label) {
    case LabelGetParameters: {
        const std::uint8_t params[] = {FSettings.firmwareLow, FSettings.firmwareHigh, FSettings.breakTime,
                                       FSettings.markTime, FSettings.outputRate};
        const auto reply = WidgetMessage(LabelGetParameters, params);
        FOutput.insert(FOutput.end(), reply.begin(), reply.end());
        break;
    }
    case LabelOutputOnly:
        // Packets already in FOutput still go out with the next Poll.
        FReceiving = false;
        break;
    case LabelReceiveDmx:
        FReceiving = true;
        StartReplay();
        break;
    default:
        break; // requests this model does not serve are ignored, as by the firmware
    }
}
