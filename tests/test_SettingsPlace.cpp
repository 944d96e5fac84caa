// Where the settings file lives: beside the executable for a program run from
// its own folder, in the user's folder for program settings for an installed
// one, told apart at run time by the installation's marker file.
#include "os/Environment.h"
#include "os/ExePath.h"
#include "os/UserSettingsFile.h"
#include "settings/Settings.h"
#include "base/IniFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

namespace fs = std::filesystem;

// These tests check which path is chosen for the settings file and that the file can be written
// there. The fixture builds an installation in a temporary folder and points the system's variable
// for program settings at the same folder, so both candidate places lie under one root and go away
// with it. Whether the marker file exists decides between them, so tests call MarkInstalled before
// asking for the path in the user's folder.
TEST(SettingsPlace, BesideTheExecutableTheExtensionBecomesIni)
{
    // Only the last extension of the file name is replaced: "lumi.vane.x" becomes "lumi.vane.ini",
    // and the dot in the folder "lv.d" is left alone.
    struct Case {
        const char* exe;
        const char* ini;
    } cases[] = {
        {"/opt/lv/lumivane", "/opt/lv/lumivane.ini"},
        {"/opt/lv/lumivane.bin", "/opt/lv/lumivane.ini"},
        {"/opt/lv.d/lumivane", "/opt/lv.d/lumivane.ini"},
        {"/opt/lv/lumi.vane.x", "/opt/lv/lumi.vane.ini"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SettingsBesideExecutable(c.exe), c.ini);
}

// A fresh folder laid out as an installation (bin/ and share/), which is also
// the user's folder for program settings (XDG_CONFIG_HOME on Linux, APPDATA
// on Windows).
class SettingsFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The random number gives each test a folder of its own, even when several test programs
        // run at once.
        FRoot = fs::temp_directory_path() / ("lumivane-cfg-" + std::to_string(std::random_device()()));
        fs::remove_all(FRoot);
        fs::create_directories(FRoot / "bin");
        SetEnvironmentValue(ConfigVariable, FRoot.string());
    }
    void TearDown() override { fs::remove_all(FRoot); }

    // Just a path; no such file is created, so the place is worked out from the path and the
    // marker alone.
    std::string Exe() const { return (FRoot / "bin" / "lumivane.exe").string(); }
    // The marker is looked for relative to the executable, at ../share/lumivane/installed seen
    // from bin.
    void MarkInstalled() const
    {
        fs::create_directories(FRoot / "share" / "lumivane");
        std::ofstream(FRoot / "share" / "lumivane" / "installed") << "installed\n";
    }

    fs::path FRoot;
#ifdef _WIN32
    static constexpr const char* ConfigVariable = "APPDATA";
    const fs::path FFile = fs::path("Lumivane") / "Lumivane.ini";
#else
    static constexpr const char* ConfigVariable = "XDG_CONFIG_HOME";
    // On Linux the folder and file are in lower case although the program's name is passed as
    // "Lumivane".
    const fs::path FFile = fs::path("lumivane") / "lumivane.ini";
#endif
};

TEST_F(SettingsFolder, TheUserFolderIsNamedAfterTheProgramAsTheSystemDoes)
{
    EXPECT_EQ(UserSettingsFile("Lumivane"), (FRoot / FFile).string());
}

#ifndef _WIN32
TEST_F(SettingsFolder, WithoutXdgConfigHomeTheFolderIsDotConfigInHome)
{
    SetEnvironmentValue("XDG_CONFIG_HOME", "");
    SetEnvironmentValue("HOME", "/home/tech");
    EXPECT_EQ(UserSettingsFile("Lumivane"), "/home/tech/.config/lumivane/lumivane.ini");
}
#endif

TEST_F(SettingsFolder, OnlyTheInstallationsMarkerMovesTheFileIntoTheUserFolder)
{
    EXPECT_FALSE(IsInstalledProgram(Exe()));
    EXPECT_EQ(SettingsFileFor(Exe()), (FRoot / "bin" / "lumivane.ini").string());

    // A folder of that name is no marker.
    fs::create_directories(FRoot / "share" / "lumivane" / "installed");
    EXPECT_FALSE(IsInstalledProgram(Exe()));
    // Clears the path, because MarkInstalled has to create a regular file under the same name.
    fs::remove(FRoot / "share" / "lumivane" / "installed");

    MarkInstalled();
    EXPECT_TRUE(IsInstalledProgram(Exe()));
    EXPECT_EQ(SettingsFileFor(Exe()), (FRoot / FFile).string());
}

TEST_F(SettingsFolder, TheAnalyzerKeepsAFileOfItsOwn)
{
    const std::string exe = (FRoot / "bin" / "lumivane-analyzer.exe").string();
    // Without the marker the file is named after the executable; the program name in the second
    // argument counts only once it is installed.
    EXPECT_EQ(SettingsFileFor(exe, "Lumivane-Analyzer"), (FRoot / "bin" / "lumivane-analyzer.ini").string());
    MarkInstalled();
    EXPECT_EQ(SettingsFileFor(exe, "Lumivane-Analyzer"), UserSettingsFile("Lumivane-Analyzer"));
    EXPECT_NE(SettingsFileFor(exe, "Lumivane-Analyzer"), SettingsFileFor(Exe()));
}

TEST_F(SettingsFolder, TheUserFolderIsCreatedForTheFirstWrite)
{
    MarkInstalled();
    const std::string file = SettingsFileFor(Exe());
    // Asking for the path creates nothing. The folder first appears with PrepareSettingsFolder.
    EXPECT_FALSE(fs::exists(FRoot / FFile.parent_path()));
    PrepareSettingsFolder(file);
    TIniFile(file).WriteInteger("Settings", "MaxChannels", 12);
    // A second TIniFile object reads the value back, so it must have reached the file.
    EXPECT_EQ(TIniFile(file).ReadInteger("Settings", "MaxChannels", 0), 12);
}

TEST_F(SettingsFolder, AFileInTheFolderPlaceMakesTheWriteFailWithThePath)
{
    MarkInstalled();
    const std::string file = SettingsFileFor(Exe());
    std::ofstream(FRoot / FFile.parent_path()) << "in the way";
    // Called outside the try block, so it must not throw here; the failure is to show up at the
    // write.
    PrepareSettingsFolder(file);
    try {
        TIniFile(file).WriteInteger("Settings", "MaxChannels", 12);
        FAIL() << "the write should fail";
    } catch (const EIniFileException& e) {
        EXPECT_EQ(e.Message(), "Unable to write to " + file);
    }
}

TEST(SettingsPlace, ABuildRunFromItsFolderKeepsTheFileBesideItsExecutable)
{
    // Holds as long as no installation marker lies beside the folder the test program runs from.
    EXPECT_EQ(SettingsFileName(), SettingsBesideExecutable(ExecutablePath()));
    EXPECT_NE(SettingsFileName().find("test_SettingsPlace.ini"), std::string::npos);
}
