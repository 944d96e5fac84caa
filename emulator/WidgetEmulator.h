// The DMX interface's side of the widget protocol, as a model with no I/O, no
// thread and no clock of its own: bytes from the host go in with the time they
// arrive, and bytes for the host come out as the caller moves time forward.
//
// Messages both ways: 7E, label, data length (16-bit little-endian), data, E7.
// Understood requests:
//   label 3  get parameters -> reply label 3: firmware low, firmware high,
//            break, mark-after-break, output rate
//   label 6  output-only    -> stops sending received DMX
//   label 8  receive DMX    -> from the next incoming frame on, one packet per
//            frame: label 5, data = receive status 0, start code 0, the slots
//            (a recording's packets carry their recorded status, and a packet
//            recorded with the status alone goes out with only that byte)
// Bytes outside a message, broken messages and other labels are skipped.
//
// The incoming DMX line runs from time zero whether or not the host listens:
// frame k (from 0) is complete at (k + 1) / framesPerSecond seconds, and its
// channel n holds ChannelValue(k, n).
//
// With a recording, the line plays that instead: it starts with the first
// receive-DMX request (the recording's first frame comes at once) and keeps
// the recorded gaps, stretched where they are shorter than a DMX line takes
// for the frame (ReplaySchedule.h); it ends after the last frame, or starts
// over (looping) one average gap later, and no sooner than the line carries
// the first frame.
#pragma once

#include "recording/Recording.h"
#include "emulator/ReplaySchedule.h"
#include "protocol/FrameParser.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

class WidgetEmulator {
public:
    // Time since zero, as the caller counts it. Time never runs backwards
    // here: an earlier time than one already seen counts as that one.
    using Time = std::chrono::microseconds;

    static constexpr int MaxSlots = 512;
    static constexpr int MaxFramesPerSecond = 1000;

    struct Settings {
        int slots = MaxSlots; // slots per received frame, 0 to 512
        int framesPerSecond = 40; // incoming frames per second, 1 to 1000
        std::string serialNumber = "VIRT0001";
        std::uint8_t firmwareHigh = 1; // firmware version 1.44
        std::uint8_t firmwareLow = 44;
        std::uint8_t breakTime = 11;
        std::uint8_t markTime = 12;
        std::uint8_t outputRate = 40;
        // Frames to play instead of counting ones; slots and rate then do not apply.
        std::vector<RecordedFrame> recording;
        bool loop = false; // play the recording again and again
    };

    WidgetEmulator();
    // Slots and frame rate outside their ranges are brought to the nearer bound.
    explicit WidgetEmulator(Settings settings);

    const Settings& GetSettings() const { return FSettings; }
    bool Receiving() const { return FReceiving; }

    // Called with every complete message taken from the host (7E to E7), in
    // the order they came and before the model acts on it, whether or not
    // its label is served; noise and broken messages never reach it. Runs
    // inside Receive and must not call back into the model. An empty
    // function stops the reports.
    using RequestObserver = std::function<void(std::span<const std::uint8_t> message)>;
    void OnRequest(RequestObserver observer) { FOnRequest = std::move(observer); }

    // Bytes from the host, arrived at `now`. A request may come in pieces over
    // several calls, or several in one call; replies wait for Poll.
    void Receive(std::span<const std::uint8_t> bytes, Time now);
    // Everything the interface has sent up to `now` and not handed out before.
    std::vector<std::uint8_t> Poll(Time now);
    // When Poll next has something new without further input: the time seen
    // last when a reply is waiting, the next frame's end while receiving,
    // nothing when idle.
    std::optional<Time> NextDue() const;

    // When incoming frame `frame` is complete.
    Time FrameEnd(std::uint64_t frame) const;
    // Value of channel `channel` (1 to 512) in incoming frame `frame`: the
    // channels count up by one from a start value that advances with every
    // frame, both mod 256.
    static std::uint8_t ChannelValue(std::uint64_t frame, int channel);

private:
    void AdvanceTo(Time now);
    void Handle(std::uint8_t label, std::span<const std::uint8_t> data);
    void SendFramePacket(std::uint64_t frame);
    std::uint64_t FramesCompleteBy(Time t) const;
    bool Replaying() const { return !FSettings.recording.empty(); }
    void StartReplay();
    Time ReplayOffset(std::uint64_t frame) const;
    std::uint64_t ReplayFramesBy(Time t) const;

    Settings FSettings;
    Time FNow{0};
    std::uint64_t FNextFrame = 0; // first frame not yet complete at FNow
    bool FReceiving = false;
    FrameParser FInput{MaxRequestData}; // host bytes not yet taken as a message
    std::vector<std::uint8_t> FOutput; // bytes for the host not yet polled
    RequestObserver FOnRequest;
    std::optional<Time> FReplayStart; // the first receive-DMX request's time
    ReplaySchedule FReplay; // when each recorded frame goes out, from the start
};
