// Emulated interfaces living in this process. Each open device runs its own
// interface model on a thread against the real clock: written bytes go into
// the model at once, and what it sends, replies and received-DMX packets as
// their frames come in, gathers in a receive queue that reads take from.
#include "ftd2xx/Backend.h"

#include "emulator/WidgetEmulator.h"

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <mutex>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* VirtualDescription = "Lumivane virtual DMX interface";
// Like the driver's buffer: what comes while the queue is full is lost, so a
// device that streams to nobody does not grow without end.
constexpr std::size_t ReceiveQueueLimit = 65536;

std::string VirtualSerialNumber(unsigned index)
{
    char text[16];
    std::snprintf(text, sizeof text, "VIRT%04u", index + 1);
    return text;
}

class VirtualDevice final : public ftd2xx::Device {
public:
    explicit VirtualDevice(const std::string& serialNumber)
        : FEmulator(SettingsFor(serialNumber)), FOrigin(Clock::now()), FThread([this] { Run(); })
    {}

    ~VirtualDevice() override
    {
        {
            std::lock_guard lock(FMutex);
            FStop = true;
        }
        FWakeEmulator.notify_one();
        FThread.join();
    }

    FT_STATUS Read(unsigned char* buffer, DWORD count, std::chrono::milliseconds timeout, DWORD& received) override
    {
        std::unique_lock lock(FMutex);
        FDataArrived.wait_until(lock, Clock::now() + timeout, [&] { return FReceiveQueue.size() >= count; });
        const std::size_t n = std::min<std::size_t>(count, FReceiveQueue.size());
        std::copy_n(FReceiveQueue.begin(), n, buffer);
        FReceiveQueue.erase(FReceiveQueue.begin(), FReceiveQueue.begin() + static_cast<std::ptrdiff_t>(n));
        received = static_cast<DWORD>(n);
        return FT_OK;
    }

    FT_STATUS Write(const unsigned char* buffer, DWORD count, std::chrono::milliseconds, DWORD& written) override
    {
        {
            std::lock_guard lock(FMutex);
            const auto now = Now();
            FEmulator.Receive({buffer, count}, now);
            Deliver(FEmulator.Poll(now));
        }
        // Its next due time may have changed (receiving started or stopped).
        FWakeEmulator.notify_one();
        written = count;
        return FT_OK;
    }

    FT_STATUS QueueStatus(DWORD& waiting) override
    {
        std::lock_guard lock(FMutex);
        waiting = static_cast<DWORD>(FReceiveQueue.size());
        return FT_OK;
    }

    FT_STATUS Purge() override
    {
        // Writes reach the model at once, so only the receive side holds bytes.
        std::lock_guard lock(FMutex);
        FReceiveQueue.clear();
        return FT_OK;
    }

private:
    static WidgetEmulator::Settings SettingsFor(const std::string& serialNumber)
    {
        WidgetEmulator::Settings s;
        s.serialNumber = serialNumber;
        return s;
    }

    WidgetEmulator::Time Now() const
    {
        return std::chrono::duration_cast<WidgetEmulator::Time>(Clock::now() - FOrigin);
    }

    // With FMutex held.
    void Deliver(const std::vector<std::uint8_t>& bytes)
    {
        if (bytes.empty())
            return;
        const std::size_t room = ReceiveQueueLimit - std::min(ReceiveQueueLimit, FReceiveQueue.size());
        FReceiveQueue.insert(FReceiveQueue.end(), bytes.begin(),
                             bytes.begin() + static_cast<std::ptrdiff_t>(std::min(room, bytes.size())));
        FDataArrived.notify_all();
    }

    // The emulator's thread: hands out what is due, then sleeps until the
    // next frame ends or a write changes the plan.
    void Run()
    {
        std::unique_lock lock(FMutex);
        while (!FStop) {
            Deliver(FEmulator.Poll(Now()));
            if (const auto due = FEmulator.NextDue())
                FWakeEmulator.wait_until(lock, FOrigin + *due);
            else
                FWakeEmulator.wait(lock);
        }
    }

    std::mutex FMutex;
    std::condition_variable FWakeEmulator;
    std::condition_variable FDataArrived;
    WidgetEmulator FEmulator;
    std::deque<std::uint8_t> FReceiveQueue;
    bool FStop = false;
    const Clock::time_point FOrigin;
    std::thread FThread; // last: starts once everything above is ready
};

class VirtualBackend final : public ftd2xx::Backend {
public:
    explicit VirtualBackend(unsigned count) : FCount(count) {}

    FT_STATUS List(std::vector<ftd2xx::DeviceEntry>& devices) override
    {
        devices.clear();
        for (unsigned i = 0; i < FCount; ++i)
            devices.push_back({VirtualSerialNumber(i), VirtualDescription, VirtualSerialNumber(i)});
        return FT_OK;
    }

    std::unique_ptr<ftd2xx::Device> Open(const ftd2xx::DeviceEntry& device) override
    {
        return std::make_unique<VirtualDevice>(device.serialNumber);
    }

private:
    unsigned FCount;
};

} // namespace

std::unique_ptr<ftd2xx::Backend> ftd2xx::MakeVirtualBackend(unsigned count)
{
    return std::make_unique<VirtualBackend>(count);
}
