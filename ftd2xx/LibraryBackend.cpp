// The maker's own driver library, loaded while the program runs: its eight
// FT_* calls, looked up by name and called through our own declarations, so
// a machine with the maker's driver takes exactly the path the program was
// made for. Every status of the library reaches the caller as it is.
#include "ftd2xx/Backend.h"

#include "os/SharedLibrary.h"

namespace {

// The calls as the library exports them. On 64-bit Windows there is one
// calling convention, and DWORD, ULONG and the handle have the sizes of ours.
struct Calls {
    FT_STATUS (*ListDevices)(void*, void*, DWORD);
    FT_STATUS (*OpenEx)(void*, DWORD, FT_HANDLE*);
    FT_STATUS (*Close)(FT_HANDLE);
    FT_STATUS (*Read)(FT_HANDLE, void*, DWORD, DWORD*);
    FT_STATUS (*Write)(FT_HANDLE, void*, DWORD, DWORD*);
    FT_STATUS (*ResetDevice)(FT_HANDLE);
    FT_STATUS (*SetTimeouts)(FT_HANDLE, ULONG, ULONG);
    FT_STATUS (*GetQueueStatus)(FT_HANDLE, DWORD*);
};

template <typename Function>
bool Find(SharedLibrary* library, const char* name, Function& function)
{
    function = reinterpret_cast<Function>(SharedLibrarySymbol(library, name));
    return function != nullptr;
}

// All eight, or the library is not used at all.
bool FindAll(SharedLibrary* library, Calls& c)
{
    return Find(library, "FT_ListDevices", c.ListDevices) && Find(library, "FT_OpenEx", c.OpenEx) &&
        Find(library, "FT_Close", c.Close) && Find(library, "FT_Read", c.Read) && Find(library, "FT_Write", c.Write) &&
        Find(library, "FT_ResetDevice", c.ResetDevice) && Find(library, "FT_SetTimeouts", c.SetTimeouts) &&
        Find(library, "FT_GetQueueStatus", c.GetQueueStatus);
}

class LibraryDevice final : public ftd2xx::Device {
public:
    LibraryDevice(const Calls& calls, FT_HANDLE handle) : FCalls(calls), FHandle(handle) {}
    ~LibraryDevice() override { FCalls.Close(FHandle); }
    LibraryDevice(const LibraryDevice&) = delete;
    LibraryDevice& operator=(const LibraryDevice&) = delete;

    FT_STATUS Read(unsigned char* buffer, DWORD count, std::chrono::milliseconds timeout, DWORD& received) override
    {
        if (const FT_STATUS s = UseTimeouts(timeout, FWriteTimeout); s != FT_OK)
            return s;
        return FCalls.Read(FHandle, buffer, count, &received);
    }

    FT_STATUS Write(const unsigned char* buffer, DWORD count, std::chrono::milliseconds timeout,
                    DWORD& written) override
    {
        if (const FT_STATUS s = UseTimeouts(FReadTimeout, timeout); s != FT_OK)
            return s;
        return FCalls.Write(FHandle, const_cast<unsigned char*>(buffer), count, &written);
    }

    FT_STATUS QueueStatus(DWORD& waiting) override { return FCalls.GetQueueStatus(FHandle, &waiting); }

    FT_STATUS Purge() override { return FCalls.ResetDevice(FHandle); }

private:
    // The library keeps the timeouts per device; they are handed on when
    // they change.
    FT_STATUS UseTimeouts(std::chrono::milliseconds read, std::chrono::milliseconds write)
    {
        if (FTimeoutsSet && read == FReadTimeout && write == FWriteTimeout)
            return FT_OK;
        const FT_STATUS s =
            FCalls.SetTimeouts(FHandle, static_cast<ULONG>(read.count()), static_cast<ULONG>(write.count()));
        if (s == FT_OK) {
            FReadTimeout = read;
            FWriteTimeout = write;
            FTimeoutsSet = true;
        }
        return s;
    }

    const Calls FCalls;
    const FT_HANDLE FHandle;
    std::chrono::milliseconds FReadTimeout{0};
    std::chrono::milliseconds FWriteTimeout{0};
    bool FTimeoutsSet = false;
};

class LibraryBackend final : public ftd2xx::Backend {
public:
    explicit LibraryBackend(const Calls& calls) : FCalls(calls) {}

    FT_STATUS List(std::vector<ftd2xx::DeviceEntry>& devices) override
    {
        DWORD count = 0;
        if (const FT_STATUS s = FCalls.ListDevices(&count, nullptr, FT_LIST_NUMBER_ONLY); s != FT_OK)
            return s;
        devices.clear();
        for (DWORD i = 0; i < count; ++i) {
            std::string serialNumber;
            std::string description;
            if (const FT_STATUS s = Listed(i, FT_OPEN_BY_SERIAL_NUMBER, FT_SERIAL_NUMBER_SIZE, serialNumber);
                s != FT_OK)
                return s;
            if (const FT_STATUS s = Listed(i, FT_OPEN_BY_DESCRIPTION, FT_DESCRIPTION_SIZE, description); s != FT_OK)
                return s;
            devices.push_back({serialNumber, description, serialNumber});
        }
        return FT_OK;
    }

    std::unique_ptr<ftd2xx::Device> Open(const ftd2xx::DeviceEntry& device) override
    {
        std::string serialNumber = device.serialNumber;
        FT_HANDLE handle = 0;
        if (FCalls.OpenEx(serialNumber.data(), FT_OPEN_BY_SERIAL_NUMBER, &handle) != FT_OK)
            return nullptr;
        return std::make_unique<LibraryDevice>(FCalls, handle);
    }

private:
    // One text of the listing; the library fills at most `size` bytes,
    // without a zero when the text fills them all.
    FT_STATUS Listed(DWORD index, DWORD what, DWORD size, std::string& text)
    {
        char buffer[FT_DESCRIPTION_SIZE + 1] = {};
        const FT_STATUS s = FCalls.ListDevices(reinterpret_cast<void*>(static_cast<std::uintptr_t>(index)), buffer,
                                               FT_LIST_BY_INDEX | what);
        text = ftd2xx::CutTo(buffer, size);
        return s;
    }

    const Calls FCalls;
};

} // namespace

std::unique_ptr<ftd2xx::Backend> ftd2xx::MakeLibraryBackend(const std::string& library)
{
    SharedLibrary* loaded = LoadSharedLibrary(library);
    Calls calls{};
    // The library stays loaded for the life of the process: devices opened
    // through it may be in use until the very end.
    if (!loaded || !FindAll(loaded, calls))
        return nullptr;
    return std::make_unique<LibraryBackend>(calls);
}
