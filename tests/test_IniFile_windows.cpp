// Settings file on Windows: the read-only attribute, and a replacement that
// keeps the replaced file's attributes.
#include "support/IniFileTest.h"

#include <windows.h>

namespace {

// Each test sets one file attribute through the Windows API, writes through TIniFile, and checks
// the text and the attribute's effect.
TEST_F(IniFileTest, ReadOnlyFileIsLeftAsItIs)
{
    Put(path, "[Settings]\nTop=1\n");
    ASSERT_TRUE(SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY));
    ExpectWriteFailure(path);
    EXPECT_EQ(Get(path), "[Settings]\nTop=1\n");
    // Windows does not delete a file while it is read-only, so the attribute is cleared for the
    // cleanup.
    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST_F(IniFileTest, ReplacementKeepsTheFilesAttributesAndLeavesNoFileBeside)
{
    Put(path, "[Settings]\nTop=1\n");
    ASSERT_TRUE(SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_HIDDEN));
    TIniFile(path).WriteInteger("Settings", "Top", 2);
    EXPECT_EQ(Get(path), "[Settings]\nTop=2\n");
    // A newly created file is not hidden by default, so the flag must have been carried over.
    EXPECT_TRUE(GetFileAttributesA(path.c_str()) & FILE_ATTRIBUTE_HIDDEN);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()), 1);
}

} // namespace
