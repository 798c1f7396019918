// A settings object over a local ordiva.ini in a temporary folder, for tests of what reads the settings.
// The registry hives go to the same folder, so that nothing of the user's own set-up is touched.
// Inline: only tests that link the toolkit (cldbase32) include it.
#pragma once

#include "dbkit/FileIni.h"
#include "dbkit/Money.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

namespace clinora::test {

class SettingsFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        root_ = uniqueTempPath("clinora-core");
        std::filesystem::create_directories(studio());
        hives_.emplace(root_ / "config", root_ / "machine.ini");
        dbkit::dropFileIni();
    }
    void TearDown() override
    {
        dbkit::dropFileIni();
        dbkit::setEuroCvt(dbkit::kDefaultEuroCvt);
        hives_.reset();
        removeFolder(root_);
    }

    // The folder of the local ordiva.ini (also the letterhead folder, with nothing shared).
    std::filesystem::path studio() const { return root_ / "studio"; }
    void write(const std::string& name, const std::string& text) const { writeFile(studio() / name, text); }
    void writeSettings(const std::string& text) const { write("ordiva.ini", text); }
    void startSettings() const { dbkit::IniziaFileIni(studio().string()); }

    std::filesystem::path root_;
    std::optional<RedirectedRegistry> hives_;
};

} // namespace clinora::test
