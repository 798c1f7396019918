// What the timer window's tests share: hives in a temporary folder, a recording user interface, a
// player that keeps what it was asked to play, and a hand-moved clock.
#pragma once

#include "tests/support/RecordingUi.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempFolder.h"
#include "timer/Suono.h"
#include "timer/tests/FakeClock.h"

#include <gtest/gtest.h>
#include <vector>

namespace clinora::timer::test {

class RecordingPlayer final : public LettoreSuoni
{
public:
    RecordingPlayer() : previous_(installaLettoreSuoni(this)) {}
    ~RecordingPlayer() override { installaLettoreSuoni(previous_); }
    void Suona(const std::filesystem::path& file) override { played.push_back(file); }
    std::vector<std::filesystem::path> played;

private:
    LettoreSuoni* previous_;
};

struct TimerFixture : ::testing::Test
{
    clinora::test::TempFolder folder{"timer"};
    clinora::test::RedirectedRegistry hives{folder / "config", folder / "machine" / "registry.ini"};
    clinora::test::RecordingUi ui;
    RecordingPlayer player;
    FakeClock clock;
};

} // namespace clinora::timer::test
