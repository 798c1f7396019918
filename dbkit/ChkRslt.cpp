// Reporting of engine results in boxes.
#include "dbkit/ChkRslt.h"

#include "dbkit/RaccoltaErrori.h"

#include "platform/engine/Result.h"
#include "platform/ui/Ui.h"

#include <cstdio>

namespace clinora::dbkit {

namespace {

// "%xh": lower-case hexadecimal without leading zeros, then "h".
std::string esadecimale(unsigned value)
{
    // A 32-bit value takes at most eight digits, the "h" and the terminator, ten bytes in all.
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%xh", value);
    return buffer;
}

void mostra(const std::string& testo)
{
    ui::Box box;
    box.text = testo;
    box.caption = kCaptionErrori;
    box.icon = ui::Icon::Warning;
    box.buttons = ui::Buttons::Ok;
    box.topmost = true;
    box.toFront = true;
    ui::current().messageBox(box);
}

} // namespace

std::vector<std::string> testiChkRslt(unsigned short rslt, const std::string& context,
                                      const UltimoErrore& ultimo, const std::string& messaggio)
{
    std::vector<std::string> testi;
    if (rslt == 0) return testi;
    // The high byte is the category and the low byte the code: 0x2A05 gives "2ah" and "5h".
    const std::string categoria = esadecimale(rslt >> 8);
    const std::string codice = esadecimale(rslt & 0xFF);
    // The engine's stored texts are used only when they belong to this very result; otherwise they
    // describe another failure.
    if (ultimo.codice == rslt) {
        testi.push_back("ERRORE - " + context + "\r\nCat:Code = [" + categoria + ":" + codice + "]\r\n" +
                        ultimo.testo + "\r\n");
        for (std::size_t i = 0; i < ultimo.contesti.size(); ++i) {
            const std::string& c = ultimo.contesti[i];
            // Only the second context is compared with the first. A repeat further on still gets
            // its own text.
            if (c.empty() || (i == 1 && c == ultimo.contesti[0])) continue;
            testi.push_back(c + "\r\n");
        }
    } else {
        testi.push_back("ERROR - " + context + "  Cat:Code [" + categoria + ":" + codice + "]\r\n" +
                        messaggio + "\r\n");
    }
    return testi;
}

namespace {
// One pointer per thread: a collection gathers only the errors raised on the thread that created
// it.
thread_local RaccoltaErrori* raccoltaAttiva = nullptr;
}

// Collections nest. The new one takes over and remembers the one before, which the destructor puts
// back, so they must end in reverse order of creation, as local variables do.
RaccoltaErrori::RaccoltaErrori() : precedente_(raccoltaAttiva)
{
    raccoltaAttiva = this;
}

RaccoltaErrori::~RaccoltaErrori()
{
    raccoltaAttiva = precedente_;
}

std::string RaccoltaErrori::Testo() const
{
    std::string t;
    for (const std::string& s : testi_)
        t += (t.empty() ? "" : "\n\n") + s;
    return t;
}

void raccogli(const std::string& testo)
{
    // The innermost collection keeps the text and no box appears; without one the box is shown at
    // once.
    if (raccoltaAttiva)
        raccoltaAttiva->testi_.push_back(testo);
    else
        mostra(testo);
}

void Segnala(const std::string& testo, const std::string& titolo, ui::Icon icona)
{
    // A collected text loses its title and icon, since a collection stores only strings.
    if (raccoltaAttiva)
        raccoltaAttiva->testi_.push_back(testo);
    else
        ui::messageBox(testo, titolo, icona);
}

unsigned short ChkRslt(unsigned short rslt, const std::string& context)
{
    if (rslt == 0) return 0;
    const engine::ErrorInfo& info = engine::lastError();
    UltimoErrore ultimo{info.code, info.text, info.contexts};
    // The engine's general message is fetched only when its last error is about some other result.
    const std::string messaggio = info.code == rslt ? std::string() : engine::message(rslt);
    for (const std::string& testo : testiChkRslt(rslt, context, ultimo, messaggio))
        raccogli(testo);
    return rslt;
}

} // namespace clinora::dbkit
