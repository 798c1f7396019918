// A clock the tests move by hand.
#pragma once

#include "timer/TimerClock.h"

namespace clinora::timer::test {

class FakeClock final : public TimerClock
{
public:
    std::int64_t milliseconds() const override { return now; }
    void advance(std::int64_t ms) { now += ms; }
    std::int64_t now = 1'000'000;
};

} // namespace clinora::timer::test
