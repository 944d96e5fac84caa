#include "emulator/WidgetEmulator.h"

#include <algorithm>
#include <utility>

namespace {

constexpr std::uint8_t StartByte = 0x7E;
constexpr std::uint8_t EndByte = 0xE7;
constexpr std::size_t HeaderSize = 4; // start byte, label, two length bytes

// A host message longer than a full DMX output frame (start code and 512
// slots) cannot be real: its start byte is taken as noise.
constexpr std::size_t MaxRequestData = 600;

constexpr std::uint8_t LabelGetParameters = 3;
constexpr std::uint8_t LabelReceivedDmx = 5;
constexpr std::uint8_t LabelOutputOnly = 6;
constexpr std::uint8_t LabelReceiveDmx = 8;

constexpr std::int64_t MicrosPerSecond = 1'000'000;
// A looping replay of frames that all carry one time still takes this long a pass.
constexpr WidgetEmulator::Time ShortestReplayGap{1000};

} // namespace

std::vector<std::uint8_t> WidgetMessage(std::uint8_t label, std::span<const std::uint8_t> data)
{
    std::vector<std::uint8_t> m;
    m.reserve(data.size() + HeaderSize + 1);
    m.push_back(StartByte);
    m.push_back(label);
    m.push_back(static_cast<std::uint8_t>(data.size() & 0xFF));
    m.push_back(static_cast<std::uint8_t>((data.size() >> 8) & 0xFF));
    m.insert(m.end(), data.begin(), data.end());
    m.push_back(EndByte);
    return m;
}

WidgetEmulator::WidgetEmulator() : WidgetEmulator(Settings{}) {}

WidgetEmulator::WidgetEmulator(Settings settings) : FSettings(std::move(settings))
{
    FSettings.slots = std::clamp(FSettings.slots, 0, MaxSlots);
    FSettings.framesPerSecond = std::clamp(FSettings.framesPerSecond, 1, MaxFramesPerSecond);
    const auto& recording = FSettings.recording;
    for (const auto& frame : recording)
        FReplayOffsets.push_back(frame.time - recording.front().time);
    if (!recording.empty()) {
        const Time span = FReplayOffsets.back();
        const auto gaps = static_cast<std::int64_t>(recording.size() - 1);
        FReplayPeriod = span + std::max(ShortestReplayGap, gaps > 0 ? span / gaps : ShortestReplayGap);
    }
}

void WidgetEmulator::Receive(std::span<const std::uint8_t> bytes, Time now)
{
    // Frames that came in before these bytes go out before any reply to them.
    AdvanceTo(now);
    FInput.insert(FInput.end(), bytes.begin(), bytes.end());
    ParseInput();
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
    const auto end = static_cast<std::int64_t>(frame + 1) * MicrosPerSecond / FSettings.framesPerSecond;
    return Time{end};
}

std::uint8_t WidgetEmulator::ChannelValue(std::uint64_t frame, int channel)
{
    return static_cast<std::uint8_t>((frame + static_cast<std::uint64_t>(channel) - 1) & 0xFF);
}

// Number of frames k with FrameEnd(k) <= t, i.e. (k + 1) * 1e6 / fps < t + 1.
std::uint64_t WidgetEmulator::FramesCompleteBy(Time t) const
{
    if (Replaying())
        return FReplayStart ? ReplayFramesBy(t - *FReplayStart) : 0;
    if (t.count() < 0)
        return 0;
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
    FNextFrame = std::max(FNextFrame, complete);
}

WidgetEmulator::Time WidgetEmulator::ReplayOffset(std::uint64_t frame) const
{
    const std::uint64_t n = FReplayOffsets.size();
    return FReplayOffsets[frame % n] + FReplayPeriod * static_cast<std::int64_t>(frame / n);
}

// Number of frames k with ReplayOffset(k) <= t.
std::uint64_t WidgetEmulator::ReplayFramesBy(Time t) const
{
    if (t.count() < 0)
        return 0;
    const auto within = [&](Time offset) {
        return static_cast<std::uint64_t>(std::upper_bound(FReplayOffsets.begin(), FReplayOffsets.end(), offset) -
                                          FReplayOffsets.begin());
    };
    if (!FSettings.loop)
        return within(t);
    const auto passes = static_cast<std::uint64_t>(t / FReplayPeriod);
    return passes * FReplayOffsets.size() + within(t - FReplayPeriod * static_cast<std::int64_t>(passes));
}

void WidgetEmulator::StartReplay()
{
    if (!Replaying() || FReplayStart)
        return;
    FReplayStart = FNow;
    FNextFrame = 0;
}

void WidgetEmulator::SendFramePacket(std::uint64_t frame)
{
    if (Replaying()) {
        const RecordedFrame& f = FSettings.recording[frame % FSettings.recording.size()];
        std::vector<std::uint8_t> data{0, f.startCode}; // receive status: no error
        data.insert(data.end(), f.slots.begin(), f.slots.end());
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

// Takes every complete message from the front of FInput. A start byte whose
// message turns out broken (too long, wrong end byte) is dropped alone, so a
// message that begins inside the broken one is still found.
void WidgetEmulator::ParseInput()
{
    for (;;) {
        const auto start = std::find(FInput.begin(), FInput.end(), StartByte);
        FInput.erase(FInput.begin(), start);
        if (FInput.size() < HeaderSize)
            return;
        const std::size_t length = FInput[2] | (static_cast<std::size_t>(FInput[3]) << 8);
        if (length > MaxRequestData) {
            FInput.erase(FInput.begin());
            continue;
        }
        if (FInput.size() < HeaderSize + length + 1)
            return;
        if (FInput[HeaderSize + length] != EndByte) {
            FInput.erase(FInput.begin());
            continue;
        }
        const std::size_t size = HeaderSize + length + 1;
        if (FOnRequest)
            FOnRequest(std::span<const std::uint8_t>(FInput.data(), size));
        const std::vector<std::uint8_t> data(FInput.begin() + HeaderSize,
                                             FInput.begin() + static_cast<std::ptrdiff_t>(HeaderSize + length));
        const std::uint8_t label = FInput[1];
        FInput.erase(FInput.begin(), FInput.begin() + static_cast<std::ptrdiff_t>(size));
        Handle(label, data);
    }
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
