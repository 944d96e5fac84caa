// Whole-file reads and replacing writes over Win32 file handles. The
// replacement takes the old file's place with ReplaceFileW, which keeps the
// old file's attributes and access rights; a new file is moved into place.
#include "os/FileReplace.h"

#include "WideText.h"

#include <windows.h>
// <windows.h> maps ReplaceFile to ReplaceFileA; ours is the header's.
#undef ReplaceFile

#include <algorithm>

namespace {

class FileHandle {
public:
    explicit FileHandle(HANDLE h) : h_(h) {}
    ~FileHandle()
    {
        if (h_ != INVALID_HANDLE_VALUE)
            CloseHandle(h_);
    }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    HANDLE get() const { return h_; }
    // Closes now, reporting whether the system accepted it.
    bool Close()
    {
        const HANDLE h = h_;
        h_ = INVALID_HANDLE_VALUE;
        return h == INVALID_HANDLE_VALUE || CloseHandle(h) != 0;
    }

private:
    HANDLE h_;
};

bool WriteAll(HANDLE h, const std::string& text)
{
    std::size_t done = 0;
    while (done < text.size()) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(text.size() - done, 1u << 20));
        DWORD n = 0;
        if (!WriteFile(h, text.data() + done, chunk, &n, nullptr) || n == 0)
            return false;
        done += n;
    }
    return true;
}

std::wstring FolderOf(const std::wstring& path)
{
    const std::size_t slash = path.find_last_of(L"\\/");
    if (slash == std::wstring::npos)
        return L".";
    return path.substr(0, slash == 0 ? 1 : slash);
}

// A new, empty file beside path with a name no one else uses.
HANDLE CreateTempBeside(const std::wstring& path, std::wstring& tempPath)
{
    static unsigned counter = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        tempPath = FolderOf(path) + L"\\.ini-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
            std::to_wstring(counter++) + L".tmp";
        const HANDLE h =
            CreateFileW(tempPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS)
            return h;
    }
    return INVALID_HANDLE_VALUE;
}

} // namespace

LoadResult LoadFile(const std::string& path, std::string& text)
{
    FileHandle file(CreateFileW(WideFromUtf8(path).c_str(), GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file.get() == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? LoadResult::Missing
                                                                              : LoadResult::Failed;
    }
    if (GetFileType(file.get()) != FILE_TYPE_DISK)
        return LoadResult::Failed;
    text.clear();
    char chunk[65536];
    for (;;) {
        DWORD n = 0;
        if (!ReadFile(file.get(), chunk, sizeof chunk, &n, nullptr))
            return LoadResult::Failed;
        if (n == 0)
            return LoadResult::Loaded;
        text.append(chunk, n);
    }
}

bool ReplaceFile(const std::string& path, const std::string& text)
{
    const std::wstring target = WideFromUtf8(path);
    const DWORD attributes = GetFileAttributesW(target.c_str());
    const bool exists = attributes != INVALID_FILE_ATTRIBUTES;
    if (exists && (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)))
        return false;
    std::wstring tempPath;
    FileHandle temp(CreateTempBeside(target, tempPath));
    if (temp.get() == INVALID_HANDLE_VALUE)
        return false;
    bool replaced = WriteAll(temp.get(), text) && FlushFileBuffers(temp.get()) && temp.Close();
    // ReplaceFileW keeps them too, but not every implementation of it does.
    if (replaced && exists)
        SetFileAttributesW(tempPath.c_str(), attributes);
    if (replaced && exists)
        replaced = ReplaceFileW(target.c_str(), tempPath.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr,
                                nullptr) != 0;
    else if (replaced)
        replaced = MoveFileExW(tempPath.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH) != 0;
    if (!replaced) {
        temp.Close();
        DeleteFileW(tempPath.c_str());
    }
    return replaced;
}

// A link to the settings file needs privileges to make on Windows and is
// not followed: the file at the path is the one written.
std::string WriteTarget(const std::string& path)
{
    return path;
}
