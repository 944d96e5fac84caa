// Settings file on Linux: permissions, symbolic links, a read-only file for
// an unprivileged user, a full disk.
#include "support/IniFileTest.h"

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Checks what the file system itself adds to a write: modes, links, access rights and size limits.
// Each test sets up one such condition in the test folder, writes through TIniFile, and then looks
// at both the file's text and what surrounds it. The two helpers create conditions that a test
// running as root would not meet by itself: one gives up root's rights in a child process, the
// other lowers a limit of the whole process and puts it back when its scope ends.
TEST_F(IniFileTest, WriteKeepsTheFilesPermissionsAndSymbolicLink)
{
    const std::string target = (dir / "real.ini").string();
    Put(target, "[Settings]\nTop=1\n");
    ASSERT_EQ(chmod(target.c_str(), 0640), 0);
    fs::create_symlink(target, path);

    TIniFile(path).WriteInteger("Settings", "Top", 2);

    EXPECT_TRUE(fs::is_symlink(path));
    EXPECT_EQ(Get(target), "[Settings]\nTop=2\n");
    EXPECT_EQ(fs::status(target).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

// Runs the write in a child process without root's right to write any file.
bool WritesAsUnprivilegedUser(const std::string& file)
{
    // The rights are given up in a child because a process that has dropped root this way cannot
    // take it back for the tests that follow.
    const pid_t child = fork();
    if (child == 0) {
        // The group has to change first: after setuid the process no longer has the right to
        // change it.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
            _exit(2);
        try {
            TIniFile(file).WriteInteger("Settings", "Top", 5);
            // Leaves by _exit, not exit, so that the copy of the test program does not run the
            // parent's exit handlers or flush its buffered output a second time.
            _exit(0);
        } catch (const EIniFileException&) {
            _exit(1);
        }
    }
    int status = 0;
    waitpid(child, &status, 0);
    // The exit code has a meaning only after a normal exit, so that is asked first; a child killed
    // by a signal counts as not having written.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST_F(IniFileTest, ReadOnlyFileInAWritableFolderIsLeftAsItIs)
{
    Put(path, "[Settings]\nTop=1\n");
    ASSERT_EQ(chmod(path.c_str(), 0444), 0);
    // Anyone may create or rename files in this folder, so replacing the file by renaming would be
    // possible for the child. The file's own mode has to stop the write.
    ASSERT_EQ(chmod(dir.c_str(), 0777), 0);
    EXPECT_FALSE(WritesAsUnprivilegedUser(path));
    EXPECT_EQ(Get(path), "[Settings]\nTop=1\n");
}

// Makes every file write beyond `bytes` fail, as a full disk would.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &saved_);
        // Going past the limit raises SIGXFSZ, which ends the process by default. With the signal
        // ignored, the write call returns an error instead, so this comes before the limit is
        // lowered.
        savedSignal_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        // Only the soft limit goes down. The hard limit stays, so the destructor may raise the
        // soft one again even without root's rights.
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        // The limit is lifted before the signal gets its old handling back, so there is no moment
        // at which a write could end the process.
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, savedSignal_);
    }

private:
    rlimit saved_{};
    void (*savedSignal_)(int);
};

TEST_F(IniFileTest, FailedWriteLeavesTheEarlierKeysAndTheFileWhole)
{
    TIniFile ini(path);
    ini.WriteInteger("Settings", "Top", 10);
    ini.WriteInteger("Settings", "Left", 20);
    const std::string before = Get(path);
    {
        // The file has 26 bytes and the line "Height=600" with its LF needs 11 more, so the new
        // text of 37 bytes cannot be written whole.
        const FileSizeLimit limit(before.size());
        EXPECT_THROW(ini.WriteInteger("Settings", "Height", 600), EIniFileException);
    }
    EXPECT_EQ(Get(path), before);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1)
        << "no temporary file may stay behind";
}

TEST_F(IniFileTest, ALinkToNoFileYetStaysALinkAndTheFileIsCreatedWhereItPoints)
{
    fs::create_directory(dir / "real");
    const struct {
        const char* name;
        std::string linkText;
        fs::path created;
    } cases[] = {
        {"relative", "real/settings.ini", dir / "real" / "settings.ini"},
        {"absolute", (dir / "real" / "abs.ini").string(), dir / "real" / "abs.ini"},
        {"through a second link", "second-link", dir / "real" / "end.ini"},
    };
    // A relative link text counts from the folder the link is in, so the third case leads from
    // path through second-link to real/end.ini.
    fs::create_symlink("real/end.ini", dir / "second-link");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the link itself and not the file it points to; in the first round there is
        // nothing to remove, which is no error.
        fs::remove(path);
        fs::create_symlink(c.linkText, path);
        TIniFile ini(path);
        ini.WriteInteger("Settings", "Top", 9);
        EXPECT_TRUE(fs::is_symlink(path));
        // The link's text must be the same too: a link made anew with the resolved path would
        // still be a link.
        EXPECT_EQ(fs::read_symlink(path), c.linkText);
        EXPECT_EQ(Get(c.created.string()), "[Settings]\nTop=9\n");
        EXPECT_EQ(ini.ReadInteger("Settings", "Top", 0), 9);
    }
    // A link whose folder is missing cannot be written through: it stays too.
    fs::remove(path);
    fs::create_symlink("missing/settings.ini", path);
    ExpectWriteFailure(path);
    EXPECT_TRUE(fs::is_symlink(path));
}


} // namespace
