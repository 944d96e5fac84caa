// Where the settings file lives: beside the executable for a build run from
// its own folder, in the user's configuration folder for the installed build.
// This file is built twice, once for each choice.
#include "app/Settings.h"
#include "os/ExePath.h"
#include "vcl/IniFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>

namespace fs = std::filesystem;

TEST(SettingsPlace, BesideTheExecutableTheExtensionBecomesIni)
{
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

TEST(SettingsPlace, InTheConfigFolderXdgConfigHomeWinsOverHome)
{
    EXPECT_EQ(SettingsInConfigFolder("/x/cfg", "/home/tech"), "/x/cfg/lumivane/lumivane.ini");
    EXPECT_EQ(SettingsInConfigFolder("", "/home/tech"), "/home/tech/.config/lumivane/lumivane.ini");
    EXPECT_EQ(SettingsInConfigFolder(nullptr, "/home/tech"), "/home/tech/.config/lumivane/lumivane.ini");
}

TEST(SettingsPlace, OnWindowsTheFileGoesIntoTheApplicationDataFolder)
{
    EXPECT_EQ(SettingsInAppDataFolder("C:\\Users\\tech\\AppData\\Roaming"),
              "C:\\Users\\tech\\AppData\\Roaming\\Lumivane\\Lumivane.ini");
}

#ifdef LUMIVANE_SETTINGS_IN_CONFIG_FOLDER

// The user's folder that the installed build's settings go into, pointed at a
// fresh folder: XDG_CONFIG_HOME on Linux, APPDATA on Windows.
class ConfigFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        FRoot = fs::temp_directory_path() / ("lumivane-cfg-" + std::to_string(std::random_device()()));
        fs::remove_all(FRoot);
        fs::create_directories(FRoot);
#ifdef _WIN32
        _putenv_s("APPDATA", FRoot.string().c_str());
#else
        setenv("XDG_CONFIG_HOME", FRoot.c_str(), 1);
#endif
    }
    void TearDown() override
    {
        fs::remove_all(FRoot);
    }
    fs::path FRoot;
#ifdef _WIN32
    const fs::path FFile = fs::path("Lumivane") / "Lumivane.ini";
#else
    const fs::path FFile = fs::path("lumivane") / "lumivane.ini";
#endif
};

TEST_F(ConfigFolder, TheFolderIsCreatedOnTheFirstWrite)
{
    EXPECT_EQ(SettingsFileName(), (FRoot / FFile).string());
    EXPECT_FALSE(fs::exists(FRoot / FFile.parent_path()));
    PrepareSettingsFolder();
    TIniFile ini(SettingsFileName());
    ini.WriteInteger("Settings", "MaxChannels", 12);
    EXPECT_EQ(TIniFile(SettingsFileName()).ReadInteger("Settings", "MaxChannels", 0), 12);
}

TEST_F(ConfigFolder, AFileInTheFolderPlaceMakesTheWriteFailWithThePath)
{
    std::ofstream(FRoot / FFile.parent_path()) << "in the way";
    PrepareSettingsFolder();
    TIniFile ini(SettingsFileName());
    try {
        ini.WriteInteger("Settings", "MaxChannels", 12);
        FAIL() << "the write should fail";
    } catch (const EIniFileException& e) {
        EXPECT_EQ(e.Message(), "Unable to write to " + SettingsFileName());
    }
}

#else

TEST(SettingsPlace, ThisBuildKeepsTheFileBesideTheExecutable)
{
    EXPECT_EQ(SettingsFileName(), SettingsBesideExecutable(ExecutablePath()));
    EXPECT_NE(SettingsFileName().find("test_SettingsBeside.ini"), std::string::npos);
}

#endif
