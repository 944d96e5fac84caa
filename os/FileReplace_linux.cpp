#include "os/FileReplace.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }
    // Closes now, reporting whether the kernel accepted the last writes.
    bool Close()
    {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

private:
    int fd_;
};

bool WriteAll(int fd, const std::string& text)
{
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

std::string FolderOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// A new, empty file beside path with a name no one else uses; created with
// the usual permissions less the umask, like any new file.
int CreateTempBeside(const std::string& path, std::string& tempPath)
{
    static unsigned counter = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        tempPath = FolderOf(path) + "/.ini-" + std::to_string(::getpid()) + "-" +
                   std::to_string(counter++) + ".tmp";
        const int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

// A replacement file gets the permissions of the file it replaces.
bool KeepPermissions(const std::string& path, int fd)
{
    struct stat old {};
    if (::stat(path.c_str(), &old) != 0)
        return true;
    return ::fchmod(fd, old.st_mode & 07777) == 0;
}

} // namespace

// Reads a regular file whole. A folder, device or unreadable file fails.
LoadResult LoadFile(const std::string& path, std::string& text)
{
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (fd.get() < 0)
        return errno == ENOENT ? LoadResult::Missing : LoadResult::Failed;
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode))
        return LoadResult::Failed;
    text.clear();
    char chunk[65536];
    for (;;) {
        const ssize_t n = ::read(fd.get(), chunk, sizeof chunk);
        if (n == 0)
            return LoadResult::Loaded;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return LoadResult::Failed;
        }
        text.append(chunk, static_cast<std::size_t>(n));
    }
}

// Replaces the file's content as one step: the new text goes to a file beside
// it, which is then renamed over it, so a failure on the way leaves the old
// file whole. A file the user may not write stays as it is, although renaming
// over it would work.
bool ReplaceFile(const std::string& path, const std::string& text)
{
    if (::access(path.c_str(), F_OK) == 0 && ::access(path.c_str(), W_OK) != 0)
        return false;
    std::string tempPath;
    FileDescriptor fd(CreateTempBeside(path, tempPath));
    if (fd.get() < 0)
        return false;
    const bool replaced = KeepPermissions(path, fd.get()) && WriteAll(fd.get(), text) &&
                          ::fsync(fd.get()) == 0 && fd.Close() &&
                          ::rename(tempPath.c_str(), path.c_str()) == 0;
    if (!replaced)
        ::unlink(tempPath.c_str());
    return replaced;
}

namespace {

// The target of a symbolic link, as the link holds it; empty when path is no
// link or cannot be read.
std::string LinkText(const std::string& path)
{
    std::vector<char> buffer(256);
    for (;;) {
        const ssize_t n = ::readlink(path.c_str(), buffer.data(), buffer.size());
        if (n <= 0)
            return {};
        if (static_cast<std::size_t>(n) < buffer.size())
            return std::string(buffer.data(), static_cast<std::size_t>(n));
        buffer.resize(buffer.size() * 2);
    }
}

} // namespace

// A chain of links is followed as far as the system follows one; a loop is
// left to fail when the file is read.
std::string WriteTarget(const std::string& path)
{
    constexpr int MaxLinks = 40;
    std::string target = path;
    for (int i = 0; i < MaxLinks; ++i) {
        const std::string next = LinkText(target);
        if (next.empty())
            return target;
        target = next.front() == '/' ? next : FolderOf(target) + "/" + next;
    }
    return target;
}
