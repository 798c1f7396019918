// SANE reads its configuration folder once per process: a test program that scans registers this
// environment, so that every one of its tests sees a folder whose "dll.conf" lists only SANE's "test"
// backend, set before the first scan.
#pragma once

#include "tests/support/ScopedEnv.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <optional>

namespace clinora::test {

class SaneTestBackend : public ::testing::Environment
{
public:
    void SetUp() override
    {
        writeFile(folder_ / "dll.conf", "test\n");
        config_.emplace("SANE_CONFIG_DIR", folder_.string());
    }
    void TearDown() override { config_.reset(); }

private:
    TempFolder folder_{"clinora-sane"};
    std::optional<ScopedEnv> config_;
};

} // namespace clinora::test
