// The hand-over from a thread that reads the line to a worker thread that
// writes what it read: a ring of places made once, so that handing over
// allocates nothing. The reading thread fills a free place and goes on; when
// the worker has fallen so far behind that no place is free, what it would
// have handed over is dropped and counted (or, where nothing may be lost, it
// waits for a place). The worker takes the places handed over and works on
// them with the lock released, then gives them back.
//
// Shared by the analyzer's recorder and lumivane-dump's output.
#pragma once

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

template <class T>
class HandOverRing {
public:
    explicit HandOverRing(std::size_t places) : FPlaces(std::max<std::size_t>(places, 1)) {}
    HandOverRing(const HandOverRing&) = delete;
    HandOverRing& operator=(const HandOverRing&) = delete;

    // Fills the next free place with `fill(T&)` and hands it over. False when
    // the ring is closed, or (the drop counted) when no place is free.
    template <class Fill>
    bool TryPut(Fill&& fill)
    {
        std::lock_guard lock(FLock);
        if (FClosed)
            return false;
        if (FCount == FPlaces.size()) {
            ++FDropped;
            return false;
        }
        HandOver(fill);
        return true;
    }

    enum class PutResult { HandedOver, Full, Closed };

    // The same, but waits up to `wait` for a free place instead of dropping:
    // Full (nothing counted) when none came free by then.
    template <class Fill>
    PutResult Put(Fill&& fill, std::chrono::milliseconds wait)
    {
        std::unique_lock lock(FLock);
        if (!FFreed.wait_for(lock, wait, [this] { return FClosed || FCount < FPlaces.size(); }))
            return PutResult::Full;
        if (FClosed)
            return PutResult::Closed;
        HandOver(fill);
        return PutResult::HandedOver;
    }

    // The worker: waits until places are handed over and names them (`count`
    // places from `first`, for At). False once the ring is finished or
    // closed, and nothing is left to take.
    bool Take(std::size_t& first, std::size_t& count)
    {
        std::unique_lock lock(FLock);
        FFilled.wait(lock, [this] { return FCount > 0 || FFinishing || FClosed; });
        if (FCount == 0 || FClosed)
            return false;
        first = FFirst;
        count = FCount;
        return true;
    }

    // The place `index` of those Take named. Only the worker touches the
    // places it took, and only until it gives them back.
    T& At(std::size_t index) { return FPlaces[index % FPlaces.size()]; }

    // The worker is done with the oldest `count` places it took.
    void Give(std::size_t count)
    {
        {
            std::lock_guard lock(FLock);
            if (FClosed)
                return; // Close let the places go already
            FFirst = (FFirst + count) % FPlaces.size();
            FCount -= count;
        }
        FFreed.notify_all();
    }

    // Nothing more comes: the worker takes what is still handed over, then
    // Take returns false.
    void Finish()
    {
        {
            std::lock_guard lock(FLock);
            FFinishing = true;
        }
        FFilled.notify_all();
    }

    // Nothing more is taken or handed over: what waits is let go. The count
    // of places that still held something handed over.
    std::size_t Close()
    {
        std::size_t left = 0;
        {
            std::lock_guard lock(FLock);
            FClosed = true;
            left = FCount;
            FCount = 0;
        }
        FFilled.notify_all();
        FFreed.notify_all();
        return left;
    }

    // How many TryPut found no free place.
    std::uint64_t Dropped() const
    {
        std::lock_guard lock(FLock);
        return FDropped;
    }

    std::size_t Places() const { return FPlaces.size(); }

private:
    template <class Fill>
    void HandOver(Fill& fill) // with the lock held
    {
        fill(FPlaces[(FFirst + FCount) % FPlaces.size()]);
        ++FCount;
        FFilled.notify_one();
    }

    std::vector<T> FPlaces;
    mutable std::mutex FLock;
    std::condition_variable FFilled; // the worker waits for places handed over
    std::condition_variable FFreed; // Put waits for a free place
    std::size_t FFirst = 0; // oldest handed over; the worker's until it gives it back
    std::size_t FCount = 0;
    std::uint64_t FDropped = 0;
    bool FFinishing = false;
    bool FClosed = false;
};
