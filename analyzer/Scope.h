// The scope's model: up to four chosen channels, one sample per frame of
// levels, over the last 10 s or 60 s; freeze and run; a trigger on the first
// channel that freezes the plot around a level crossing, 2 s before it; the
// CSV export of what the plot holds.
//
// Memory is bounded: one ring, made once, holds a sample for every frame the
// longest window can carry at the fastest rate of a DMX line (frames of one
// slot), so a full window always fits and nothing grows over time.
#pragma once

#include "line/DmxFrame.h"

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

enum class ScopeWindow { Seconds10, Seconds60 };
enum class TriggerMode { Off, CrossingUp, CrossingDown };

constexpr std::size_t ScopeMaxChannels = 4;
constexpr std::chrono::microseconds TriggerPreEvent = std::chrono::seconds(2);

std::chrono::microseconds WindowLength(ScopeWindow window);

// One frame's levels of the chosen channels, in their order; a channel the
// frame was too short for has no value.
struct ScopeSample {
    std::chrono::microseconds time{0};
    std::array<std::uint8_t, ScopeMaxChannels> values{};
    std::uint8_t present = 0; // bit i: values[i] was in the frame

    bool Has(std::size_t i) const { return (present >> i) & 1U; }
};

class Scope {
public:
    // Frames of one slot back to back over the longest window.
    static std::size_t FullCapacity();

    explicit Scope(std::size_t capacity = FullCapacity());

    // Channels 1..512, at most four; the first one is the trigger's. False
    // (and nothing changed) for an empty, too long or out-of-range list. New
    // channels start an empty plot.
    bool SetChannels(const std::vector<int>& channels);
    const std::vector<int>& Channels() const { return FChannels; }

    void SetWindow(ScopeWindow window) { FWindow = window; }
    ScopeWindow Window() const { return FWindow; }

    // Arms the trigger (Off disarms it) and lets the plot run.
    void SetTrigger(TriggerMode mode, std::uint8_t level);
    TriggerMode Trigger() const { return FMode; }
    // The trigger waits for a crossing (it is on and has not fired yet).
    bool Armed() const { return FMode != TriggerMode::Off && !FEvent; }
    // The crossing the trigger fired on, for the plot to mark; kept until the
    // plot runs again.
    std::optional<std::chrono::microseconds> EventTime() const { return FEvent; }

    void Freeze() { FFrozen = true; }
    // Captures again; a trigger that fired is armed again.
    void Run();
    bool Frozen() const { return FFrozen; }

    // Takes a received packet at `time` (since the reading began).
    void Add(const DmxFrame& frame);

    // What the plot shows, oldest first: the window up to the newest sample,
    // or, after a trigger, from 2 s before the event to the window's end.
    std::vector<ScopeSample> Samples() const;
    // Samples held in the ring, shown or not.
    std::size_t Held() const { return FCount; }
    std::size_t Capacity() const { return FRing.size(); }

    // "time,ch1,ch7": one row per shown sample, times in seconds from the
    // trigger's event (negative before it) or, without one, from the oldest
    // shown sample; a cell is empty where the frame had no such slot.
    std::string ExportCsv() const;

private:
    void Push(const ScopeSample& sample);
    const ScopeSample& At(std::size_t i) const; // 0 = oldest held
    bool Crossed(std::uint8_t value);
    void WatchTrigger(const ScopeSample& sample);
    std::chrono::microseconds ShownEnd() const;

    std::vector<ScopeSample> FRing;
    std::size_t FFirst = 0; // oldest held
    std::size_t FCount = 0;
    std::vector<int> FChannels{1};
    ScopeWindow FWindow = ScopeWindow::Seconds10;
    bool FFrozen = false;
    TriggerMode FMode = TriggerMode::Off;
    std::uint8_t FLevel = 0;
    std::optional<std::uint8_t> FPrevious; // trigger channel's last level since armed
    std::optional<std::chrono::microseconds> FEvent;
};
