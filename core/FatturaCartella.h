// The posting of an invoice of a folder, new or modified, as the invoice dialog confirms it: the invoice
// row with its text memo and its holder, for a new invoice the payment that goes with it, the folder's
// advances grown by that payment and the payment's operators' fees, all in one transaction over the
// ledger and the folder's row. The invoice's number is checked against the ledger inside that
// transaction, under its write lock, so that no other workstation stores the same number between the
// look and the write. Nothing of it shows a box: what was stored, or why nothing was, comes back for
// the caller to tell; the price summary in memory moves only once the transaction committed.
#pragma once

#include "core/ContoCartella.h"
#include "core/DatabaseContab.h"
#include "platform/ui/Ui.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace clinora::core {

// What the user reads when an invoice (with its payment) could not be stored, and its caption.
inline constexpr const char* kFatturaNonSalvata = "Impossibile salvare la fattura: nulla è stato registrato";
inline constexpr const char* kFatturaEIncassoNonSalvati =
    "Impossibile salvare la fattura e il suo incasso: nulla è stato registrato";
inline constexpr const char* kTitoloFatturazione = "Fatturazione";
// The caption of the refusal of a number already used.
inline constexpr const char* kTitoloNumeroOccupato = "Attenzione";

// The check of the invoice's number against the ledger, run inside the posting's transaction: the
// refusal's text when the number is taken (the caller may propose another meanwhile), none when it is
// free; `errore` set when the ledger could not be read (the engine's report is gathered).
using ControlloNumero = std::function<std::optional<std::string>(const TContabRec& fattura, bool& errore)>;

// What the invoice dialog confirmed.
struct FatturaDaRegistrare
{
    // The invoice row (kind 1): Auto 0 appends it, otherwise row Auto of the folder is rewritten.
    TContabRec fattura;
    std::string testo; // the text memo, whole
    TContabRecAn intestatario;
    // The payment registered with a new invoice (kind 0), none for a modification.
    std::optional<TContabRec> incasso;
    // Empty: the number is not looked at again (a modification that keeps its sequence and number).
    ControlloNumero controlloNumero;
};

// What the posting did. `salvato` false: `errore` tells why (the number refused: `numeroOccupato`, the
// refusal's text and caption "Attenzione"; else the failure with the engine's reports), and nothing is
// stored. `movimenti`: the rows stored, the invoice first, then its payment and the payment's fees.
struct EsitoFattura : EsitoConto
{
    bool numeroOccupato = false;
    std::string titolo;
    ui::Icon icona = ui::Icon::None;
};

// Posts invoice `f` on folder `conto`. The payment's fees come from `quote` when the invoice's flag
// (`QuoteOperatori`) asks and a payment goes with it. The advances grow by the payment as a payment of
// the account view makes them grow; without the folder's row (`conto.cartelle` null) they move in
// memory only, marked changed, for the folder's save to store.
EsitoFattura RegistraFattura(ContoCartella& conto, const FatturaDaRegistrare& f,
                             const CalcoloQuote& quote = {});

} // namespace clinora::core
