// The timer library's entries and its one window.
#include "timer/Exports.h"

#include "platform/log/Log.h"
#include "platform/ui/Ui.h"
#include "timer/views/TimerView.h"

#include <QPointer>
#include <exception>
#include <string>

namespace clinora::timer {

namespace {

// The exported entries create, update and destroy one window through a single QPointer, which
// reads null again once the window is destroyed by whatever route. Each entry catches everything
// itself, because an exception leaving a noexcept function would end the process.
QPointer<TimerView> finestra;
const TimerClock* orologio = nullptr;

void dimentica()
{
    // Runs from the window's own OnClosed, so deletion is left to the event loop. Clearing
    // finestra first makes the next MOSTRATIMER build a new window instead of reusing the closing
    // one.
    if (TimerView* f = finestra) {
        finestra = nullptr;
        f->deleteLater();
    }
}

} // namespace

TimerView* finestraTimer()
{
    return finestra;
}

void usaOrologio(const TimerClock* clock)
{
    orologio = clock;
}

} // namespace clinora::timer

using namespace clinora::timer;

extern "C" void MOSTRATIMER(int minutes, bool start) noexcept
{
    try {
        if (!finestra) {
            finestra = new TimerView(orologio ? *orologio : steadyClock());
            finestra->OnClosed = [] { dimentica(); };
            finestra->show();
        }
        finestra->SetTime(minutes, start);
    } catch (...) {
        clinora::ui::reportCaught("MOSTRATIMER", "Timer");
        delete finestra.data();
        finestra = nullptr;
    }
}

extern "C" void SETTIME(int minutes, bool start) noexcept
{
    try {
        if (finestra) finestra->SetTime(minutes, start);
    } catch (...) {
        clinora::ui::reportCaught("SETTIME", "Timer");
    }
}

extern "C" void CHIUDITIMER() noexcept
{
    try {
        delete finestra.data();
        finestra = nullptr;
    } catch (...) {
        clinora::ui::reportCaught("CHIUDITIMER", "Timer");
    }
}
