// A fresh folder per settings-file test, removed afterwards, and the
// helpers the tests of every system share.
#pragma once

#include "base/IniFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

class IniFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::random_device random;
        for (int attempt = 0; attempt < 100 && dir.empty(); ++attempt) {
            const auto candidate =
                std::filesystem::temp_directory_path() / ("lumivane-ini-" + std::to_string(random()));
            if (std::filesystem::create_directory(candidate))
                dir = candidate;
        }
        ASSERT_FALSE(dir.empty());
        path = (dir / "lumivane.ini").string();
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    static void Put(const std::string& file, const std::string& bytes)
    {
        std::ofstream(file, std::ios::binary) << bytes;
    }
    static std::string Get(const std::string& file)
    {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    std::filesystem::path dir;
    std::string path;
};

// Expects the write to raise the settings file's error naming the full path.
inline void ExpectWriteFailure(const std::string& file)
{
    try {
        TIniFile(file).WriteInteger("Settings", "Top", 1);
        ADD_FAILURE() << "no exception for " << file;
    } catch (const EIniFileException& e) {
        EXPECT_EQ(e.Message(), "Unable to write to " + file);
    }
}
