// A window of its own against an emulator tool of its own, started with the
// options the test gives. The device list the tests had before is put back
// afterwards.
#pragma once

#include "EmulatorProcess.h"
#include "settings/Settings.h"
#include "app/dmxread.h"
#include "support/DialogRecorder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

class OwnTool : public ::testing::Test {
protected:
    explicit OwnTool(const std::vector<std::string>& options) : Tool(options) {}
    void SetUp() override
    {
        ASSERT_FALSE(Tool.Path().empty()) << Tool.Error();
        if (const char* devices = std::getenv("LUMIVANE_DEVICES"))
            FDevices = devices;
        setenv("LUMIVANE_DEVICES", Tool.Path().c_str(), 1);
        std::remove(SettingsFileName().c_str());
    }
    void TearDown() override
    {
        CloseWindow();
        if (FDevices)
            setenv("LUMIVANE_DEVICES", FDevices->c_str(), 1);
        else
            unsetenv("LUMIVANE_DEVICES");
        std::remove(SettingsFileName().c_str());
    }

    static void CloseWindow()
    {
        if (!Form1)
            return;
        Form1->Close();
        Application->DestroyMainForm();
        Form1 = nullptr;
    }

    EmulatorProcess Tool;
    DialogRecorder Dialogs;

private:
    std::optional<std::string> FDevices;
};
