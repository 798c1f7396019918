// The conversion dialog's logic and the process's currency answer.
#include "dbkit/DialConv.h"

#include "platform/ui/Dialogs.h"

#include <atomic>
#include <iostream>

namespace clinora::dbkit {

namespace {

// Starts at lire, matching the button TDialConv selects at start; atomic, so threads may read and
// set it without a data race.
std::atomic<bool> gRispostaLire{true};

} // namespace

TDialConv::TDialConv(std::string percorso) : percorso_(std::move(percorso)) {}

void TDialConv::ok()
{
    ImpostaRispostaLire(lire_);
}

bool RispostaLire()
{
    return gRispostaLire.load();
}

void ImpostaRispostaLire(bool lire)
{
    gRispostaLire.store(lire);
}

bool EseguiDialConv(const std::string& percorso)
{
    TDialConv dialogo(percorso);
    // Asked before run so that a missing window leaves a trace on the error stream; this return
    // and a cancel both skip ok(), which keeps the earlier answer.
    if (!ui::dialogs().has<TDialConv>()) {
        std::cerr << TDialConv::kCaption << ": nessuna finestra per la scelta, conversione annullata ("
                  << percorso << ")\n";
        return false;
    }
    if (!ui::dialogs().run(dialogo)) return false;
    dialogo.ok();
    return true;
}

} // namespace clinora::dbkit
