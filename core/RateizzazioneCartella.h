// The quote's instalment plan posted into a folder's account: the due dates of the plan (a deposit and
// its instalments), replacing the folder's earlier ones when the user asked so, and the folder's price
// summary as the quote leaves it (the matured amount following the due dates from then on), in one
// transaction over the ledger and the folder's row, so that a crash leaves the plan in the ledger and
// the folder's summary agreeing, or neither. The quote dialog asks its questions (the plan's checks, an
// earlier plan replaced or kept) before it calls the use case and shows in one box what comes back; the
// summary in memory moves only once the transaction committed.
#pragma once

#include "core/ContoCartella.h"
#include "core/DatabaseContab.h"
#include "core/PrezziStruct.h"

#include <optional>
#include <string>

namespace clinora::core {

// What the user reads when the plan could not be posted; the engine's report follows it.
inline constexpr const char* kErroreRateizzazione =
    "Impossibile registrare la rateizzazione: lo scadenziario resta com'era";

// The plan the quote confirmed.
struct Rateizzazione
{
    std::string dataAcconto; // the deposit's date (empty or a valid date, checked by the dialog)
    std::string dataRata;    // the first instalment's date
    // The summary as the quote's OK leaves it, with the plan in Acconto, NumRate, ImportoRata and
    // MesiRata, in its currency.
    TPrezziStruct prezzi{0, 0};
    // The folder's earlier due dates go (true) or stay beside the new ones.
    bool sostituisci = false;
    // Stores one due date as new; empty: the ledger's own.
    DatabaseContab::SalvaMovimento salva;
};

// Whether the folder's ledger already holds due dates; nullopt, with the user's message and the
// engine's report in `errore`, when the ledger cannot be read.
std::optional<bool> RateizzazionePrecedente(DatabaseContab& contab, std::string& errore);

// Posts `piano` into `conto`'s folder: the earlier due dates deleted when asked, the deposit (when not
// 0) and the instalments appended (ContabilizzaRatei), and the summary written into the folder's row
// with its matured amount following the due dates (Clin_Scad 1), in one transaction, or inside the
// caller's when one is open. Without the folder's row (`conto.cartelle` null) only the ledger is
// written and the summary keeps its changed flag, for the folder's save. On success `conto.prezzi`
// takes the summary as stored and `movimenti` holds the due dates stored; on failure nothing is
// stored, `conto.prezzi` stays as it was and `errore` tells why.
EsitoConto RegistraRateizzazione(ContoCartella& conto, const Rateizzazione& piano);

} // namespace clinora::core
