// A settings object over a local ordiva.ini in a temporary folder, for tests of what reads the settings.
// The registry hives go to the same folder, so that nothing of the user's own set-up is touched.
#pragma once

#include "dbkit/FileIni.h"
#include "dbkit/Money.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>

namespace clinora::core::test {

class EnvVar
{
public:
    EnvVar(const char* name, const std::string& value) : name_(name)
    {
        if (const char* old = std::getenv(name)) old_ = old;
        ::setenv(name, value.c_str(), 1);
    }
    ~EnvVar()
    {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }
    EnvVar(const EnvVar&) = delete;
    EnvVar& operator=(const EnvVar&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

class SettingsFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::random_device rd;
        root_ = std::filesystem::temp_directory_path() / ("clinora-core-" + std::to_string(rd()));
        std::filesystem::create_directories(studio());
        std::filesystem::create_directories(root_ / "config");
        userHive_.emplace("XDG_CONFIG_HOME", (root_ / "config").string());
        machineHive_.emplace("CLINORA_MACHINE_REGISTRY", (root_ / "machine.ini").string());
        dbkit::dropFileIni();
    }
    void TearDown() override
    {
        dbkit::dropFileIni();
        dbkit::setEuroCvt(dbkit::kDefaultEuroCvt);
        userHive_.reset();
        machineHive_.reset();
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }

    // The folder of the local ordiva.ini (also the letterhead folder, with nothing shared).
    std::filesystem::path studio() const { return root_ / "studio"; }
    void write(const std::string& name, const std::string& text) const
    {
        std::ofstream(studio() / name, std::ios::binary) << text;
    }
    void writeSettings(const std::string& text) const { write("ordiva.ini", text); }
    void startSettings() const { dbkit::IniziaFileIni(studio().string()); }

    std::filesystem::path root_;
    std::optional<EnvVar> userHive_, machineHive_;
};

} // namespace clinora::core::test
