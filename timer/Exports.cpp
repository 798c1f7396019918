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

QPointer<TimerView> finestra;
const TimerClock* orologio = nullptr;

// For a catch block: logs the exception and shows the standard report of the program.
void riferisci(const char* entrata)
{
    log::caught(entrata);
    std::string testo = "Errore imprevisto";
    try {
        throw;
    } catch (const std::exception& e) {
        testo = e.what();
    } catch (...) {
    }
    try {
        (void)ui::messageBox(testo, "Timer", ui::Icon::Error); // the only answer is OK
    } catch (...) {
        log::caught(entrata);
    }
}

void dimentica()
{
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
        riferisci("MOSTRATIMER");
        delete finestra.data();
        finestra = nullptr;
    }
}

extern "C" void SETTIME(int minutes, bool start) noexcept
{
    try {
        if (finestra) finestra->SetTime(minutes, start);
    } catch (...) {
        riferisci("SETTIME");
    }
}

extern "C" void CHIUDITIMER() noexcept
{
    try {
        delete finestra.data();
        finestra = nullptr;
    } catch (...) {
        riferisci("CHIUDITIMER");
    }
}
