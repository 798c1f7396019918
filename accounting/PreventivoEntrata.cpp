// The entry the folder window calls by name for the quote: builds the quote dialog for the call and
// keeps nothing afterwards; nothing thrown inside crosses the C boundary.
#include "accounting/PrevDlg.h"
#include "core/AcctEntries.h"
#include "platform/ui/Dialogs.h"

#include <type_traits>

using namespace clinora;

// Turns the caller's C request into a quote dialog, runs it and answers 1 when it was accepted, or
// 0 when it was cancelled, the request is null or something was thrown.
extern "C" __attribute__((visibility("default"))) int32_t
Preventivo(const ClAcctRichiestaPreventivo* richiesta)
{
    if (!richiesta) return 0;
    try {
        std::vector<std::string> codici, descrizioni;
        // A null entry becomes an empty string instead of being skipped, so codes and descriptions
        // keep the same index.
        for (int32_t i = 0; i < richiesta->tipi && richiesta->codici; ++i) {
            codici.emplace_back(richiesta->codici[i] ? richiesta->codici[i] : "");
            descrizioni.emplace_back(
                richiesta->descrizioni && richiesta->descrizioni[i] ? richiesta->descrizioni[i] : "");
        }
        accounting::TPrevDlg dialogo({richiesta->parent}, richiesta->cartella, richiesta->conto,
                                     std::move(codici), std::move(descrizioni),
                                     richiesta->stampante != nullptr, richiesta->disattiva,
                                     richiesta->valuta ? richiesta->valuta : "");
        // The request carries the printer as an untyped pointer, so it must really point to a
        // QPrinter.
        dialogo.Stampante = static_cast<QPrinter*>(richiesta->stampante);
        dialogo.setCartelle(richiesta->cartelle, richiesta->numeroCartella);
        // The callback holds its own copy of the request, but the context pointer inside still
        // belongs to the caller.
        if (richiesta->esclusioniCambiate)
            dialogo.setAvviso([r = *richiesta] { r.esclusioniCambiate(r.contesto); });
        return ui::dialogs().run(dialogo) ? 1 : 0;
    } catch (...) {
        ui::reportFailed("Preventivo", {richiesta->parent});
    }
    return 0;
}

// Breaks the build if the signature drifts from the type declared for callers.
static_assert(std::is_same_v<decltype(Preventivo), ClAcctPreventivo>);
