// The entries of the timer library, called by name by the patient folder window: MOSTRATIMER shows
// the one timer window of the process (made at the first call) and sets its time, SETTIME sets and
// restarts the countdown, CHIUDITIMER destroys the window. Nothing thrown inside crosses them: an
// exception is logged and told in a box, and a window half made is discarded.
#pragma once

namespace clinora::timer {

class TimerView;
class TimerClock;

// The timer window of the process, or nullptr.
TimerView* finestraTimer();
// The clock the next window made counts on (nullptr: the steady clock), for tests.
void usaOrologio(const TimerClock* clock);

} // namespace clinora::timer

extern "C" {
// Shows the timer window, then SETTIME(minutes, start).
__attribute__((visibility("default"))) void MOSTRATIMER(int minutes, bool start) noexcept;
// Nothing without a window. Otherwise the end time becomes `minutes` minutes (at most 1439), elapsed
// back to 0, started when `start`.
__attribute__((visibility("default"))) void SETTIME(int minutes, bool start) noexcept;
// Destroys the timer window when there is one.
__attribute__((visibility("default"))) void CHIUDITIMER() noexcept;
}
