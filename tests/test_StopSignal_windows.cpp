// A console program's stop request on Windows. The system delivers a console
// event by starting a thread at kernel32's CtrlRoutine, which runs the
// registered handlers, and ends the process once the handler of a closed
// window, a log-off or a shut-down has returned. These tests start that
// thread themselves: in this process, and in lumivane-dump's.
#include "os/StopSignal.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Far longer than any step takes; only a hang runs into it.
constexpr DWORD GenerousMs = 30000;

LPTHREAD_START_ROUTINE CtrlRoutine()
{
    return reinterpret_cast<LPTHREAD_START_ROUTINE>(
        reinterpret_cast<void (*)()>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "CtrlRoutine")));
}

void* EventArgument(DWORD event)
{
    return reinterpret_cast<void*>(static_cast<std::uintptr_t>(event));
}

// Behind the program's own handler: an event that handler leaves to the next
// one would end the process (the system's default), here it is counted.
// Registered before any test runs, so it is always the last one asked.
std::atomic<int> EventsPassedOn{0};

BOOL WINAPI CountPassedOn(DWORD)
{
    ++EventsPassedOn;
    return TRUE;
}

const bool BackstopRegistered = SetConsoleCtrlHandler(CountPassedOn, TRUE) != 0;

// The thread the system starts for `event` in this process.
HANDLE Deliver(DWORD event)
{
    return CreateThread(nullptr, 0, CtrlRoutine(), EventArgument(event), 0, nullptr);
}

bool Ended(HANDLE thread, DWORD waitMs)
{
    return WaitForSingleObject(thread, waitMs) == WAIT_OBJECT_0;
}

bool WaitForStopRequest()
{
    for (DWORD waited = 0; waited < GenerousMs; waited += 10) {
        if (StopRequested())
            return true;
        Sleep(10);
    }
    return false;
}

TEST(StopSignal, CtrlCAndCtrlBreakLeaveTheEndingToMain)
{
    ASSERT_TRUE(BackstopRegistered);
    ASSERT_NE(CtrlRoutine(), nullptr);
    CatchStopRequests();
    for (const DWORD event : {CTRL_C_EVENT, CTRL_BREAK_EVENT}) {
        const HANDLE thread = Deliver(event);
        ASSERT_NE(thread, nullptr);
        // No clean-up is said to be done: the handler returns all the same.
        EXPECT_TRUE(Ended(thread, GenerousMs)) << event;
        CloseHandle(thread);
        EXPECT_TRUE(StopRequested());
    }
    EXPECT_EQ(EventsPassedOn, 0);
}

TEST(StopSignal, ClosedWindowLogOffAndShutDownWaitUntilTheCleanupIsDone)
{
    ASSERT_TRUE(BackstopRegistered);
    ASSERT_NE(CtrlRoutine(), nullptr);
    CatchStopRequests();
    std::vector<HANDLE> handlers;
    for (const DWORD event : {CTRL_CLOSE_EVENT, CTRL_LOGOFF_EVENT, CTRL_SHUTDOWN_EVENT}) {
        handlers.push_back(Deliver(event));
        ASSERT_NE(handlers.back(), nullptr);
    }
    ASSERT_TRUE(WaitForStopRequest());
    // The program cleans up; meanwhile the system must not end it.
    Sleep(300);
    for (const HANDLE h : handlers)
        EXPECT_FALSE(Ended(h, 0)) << "a handler returned before the clean-up was done";
    StopCleanupDone();
    for (const HANDLE h : handlers) {
        EXPECT_TRUE(Ended(h, GenerousMs)) << "a handler still waits after the clean-up";
        CloseHandle(h);
    }
    EXPECT_EQ(EventsPassedOn, 0);
}

// --- lumivane-dump in a console window that is closed

std::wstring DumpPath()
{
    wchar_t own[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, own, MAX_PATH);
    std::wstring path(own);
    path.resize(path.find_last_of(L'\\') + 1);
    return path + L"..\\lumivane-dump.exe"; // the test runs in the build's tests folder
}

std::wstring TempName(const wchar_t* stem)
{
    wchar_t folder[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, folder);
    return std::wstring(folder) + L"lumivane-stop-" + std::to_wstring(GetCurrentProcessId()) + L"-" + stem;
}

HANDLE InheritableFile(const std::wstring& name)
{
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    return CreateFileW(name.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, &inherit,
                       CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
}

std::string Contents(const std::wstring& name)
{
    std::ifstream in(name.c_str(), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// lumivane-dump started with these options, its output and errors going to
// the given handles (which this process then closes); no process on failure.
PROCESS_INFORMATION StartDump(const std::wstring& options, HANDLE out, HANDLE err)
{
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = out;
    startup.hStdError = err;
    std::wstring command = L"\"" + DumpPath() + L"\" " + options;
    PROCESS_INFORMATION dump{};
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &dump))
        dump = {};
    CloseHandle(out);
    CloseHandle(err);
    return dump;
}

TEST(StopSignal, DumpWritesItsSummaryBeforeAClosedWindowEndsIt)
{
    ASSERT_NE(CtrlRoutine(), nullptr);
    const std::wstring outName = TempName(L"out.txt");
    const std::wstring errName = TempName(L"err.txt");
    const HANDLE out = InheritableFile(outName);
    const HANDLE err = InheritableFile(errName);
    ASSERT_NE(out, INVALID_HANDLE_VALUE);
    ASSERT_NE(err, INVALID_HANDLE_VALUE);
    const PROCESS_INFORMATION dump = StartDump(L"--device virtual --channels 1", out, err);
    ASSERT_NE(dump.hProcess, nullptr) << GetLastError();

    // Frames come: the header and at least one line.
    bool reading = false;
    for (DWORD waited = 0; waited < GenerousMs && !reading; waited += 20) {
        const std::string text = Contents(outName);
        reading = text.find('\n') != std::string::npos && text.find('\n') + 1 < text.size();
        Sleep(20);
    }
    EXPECT_TRUE(reading) << "the dump printed no frame";

    // The window is closed; once the handler returns the system ends the dump.
    const HANDLE handler =
        CreateRemoteThread(dump.hProcess, nullptr, 0, CtrlRoutine(), EventArgument(CTRL_CLOSE_EVENT), 0, nullptr);
    ASSERT_NE(handler, nullptr) << GetLastError();
    EXPECT_TRUE(Ended(handler, GenerousMs));
    CloseHandle(handler);
    TerminateProcess(dump.hProcess, STATUS_CONTROL_C_EXIT);
    EXPECT_TRUE(Ended(dump.hProcess, GenerousMs));
    CloseHandle(dump.hThread);
    CloseHandle(dump.hProcess);

    const std::string summary = Contents(errName);
    EXPECT_NE(summary.find(" frames"), std::string::npos) << "no summary, only: " << summary;
    DeleteFileW(outName.c_str());
    DeleteFileW(errName.c_str());
}

TEST(StopSignal, DumpStopsOnCtrlCWhileItsOutputWaitsForAPausedReader)
{
    ASSERT_NE(CtrlRoutine(), nullptr);
    // Standard output: a pipe this test never reads, as a pager that waits.
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE pipeRead = nullptr, pipeWrite = nullptr;
    ASSERT_TRUE(CreatePipe(&pipeRead, &pipeWrite, &inherit, 4096));
    SetHandleInformation(pipeRead, HANDLE_FLAG_INHERIT, 0);
    const std::wstring errName = TempName(L"blocked-err.txt");
    const HANDLE err = InheritableFile(errName);
    ASSERT_NE(err, INVALID_HANDLE_VALUE);
    const PROCESS_INFORMATION dump = StartDump(L"--device virtual", pipeWrite, err);
    ASSERT_NE(dump.hProcess, nullptr) << GetLastError();

    // The pipe fills and then stays as it is: the dump waits in a write.
    DWORD waiting = 0, unchangedFor = 0;
    for (DWORD waited = 0; waited < GenerousMs && unchangedFor < 10; waited += 50) {
        Sleep(50);
        DWORD now = 0;
        ASSERT_TRUE(PeekNamedPipe(pipeRead, nullptr, 0, nullptr, &now, nullptr));
        unchangedFor = now > 0 && now == waiting ? unchangedFor + 1 : 0;
        waiting = now;
    }
    EXPECT_EQ(unchangedFor, 10u) << "the dump's output never filled the pipe";

    const HANDLE handler =
        CreateRemoteThread(dump.hProcess, nullptr, 0, CtrlRoutine(), EventArgument(CTRL_C_EVENT), 0, nullptr);
    ASSERT_NE(handler, nullptr) << GetLastError();
    CloseHandle(handler);
    const bool ended = Ended(dump.hProcess, GenerousMs);
    EXPECT_TRUE(ended) << "the dump still waits in its write after Ctrl+C";
    DWORD status = 12345;
    if (!ended)
        TerminateProcess(dump.hProcess, 99);
    GetExitCodeProcess(dump.hProcess, &status);
    EXPECT_EQ(status, 0u);
    CloseHandle(dump.hThread);
    CloseHandle(dump.hProcess);
    CloseHandle(pipeRead);

    const std::string said = Contents(errName);
    EXPECT_NE(said.find(" frames"), std::string::npos) << "no summary, only: " << said;
    EXPECT_EQ(said.find("cannot write"), std::string::npos) << said;
    DeleteFileW(errName.c_str());
}

} // namespace
