// The clock the countdown reads: monotonic milliseconds, so that setting the system clock or a
// daylight-saving shift neither ends nor stretches a countdown. Tests give a clock of their own.
#pragma once

#include <cstdint>

namespace clinora::timer {

class TimerClock
{
public:
    virtual ~TimerClock() = default;
    // Milliseconds from an arbitrary origin; never goes back.
    virtual std::int64_t milliseconds() const = 0;
};

// The system's steady clock.
const TimerClock& steadyClock();

} // namespace clinora::timer
