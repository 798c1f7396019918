// The steps the account's use cases share (ContoCartella.h, FatturaCartella.h): the one transaction
// over the ledger and the folder's row, the advances written to that row, and the price summary worked
// on a copy that the summary in memory takes only once the transaction committed. Inside clcore32 only.
#pragma once

#include "core/ContoCartella.h"
#include "dbkit/RaccoltaErrori.h"

#include <functional>
#include <string>
#include <string_view>

namespace clinora::core::passi {

// The user's message of a failed action: `testa`, then the engine's reports gathered by `raccolta`
// (`motivo` when there are none), a blank line between them.
std::string Messaggio(std::string_view testa, const dbkit::RaccoltaErrori& raccolta,
                      std::string_view motivo = {});

// Runs `scrivi` in one transaction over the ledger and the folder's row, or inside the caller's when
// one is open; false, with the user's message in `errore` (`testa`, then the engine's reports), when
// anything of it was not stored.
bool inUnaTransazione(ContoCartella& conto, const std::function<bool()>& scrivi, std::string& errore,
                      std::string_view testa = kErroreSalvataggio);

// The advances and treatments done of the summary as the folder's row must hold them after the change
// (nothing to write without the folder's row).
bool scriviAcconti(ContoCartella& conto, const TPrezziStruct& dopo);

// The summary after movement `rec` came in (segno 1) or went (-1): a payment moves the advances, a
// due date reached the treatments done when the matured amount follows the due dates.
void conta(TPrezziStruct& p, const TContabRec& rec, int segno);

// The advances or the treatments done differ.
bool cambiaAcconti(const TPrezziStruct& prima, const TPrezziStruct& dopo);

// The summary in memory takes the advances and treatments done of `dopo`.
void prendi(TPrezziStruct& p, const TPrezziStruct& dopo);

} // namespace clinora::core::passi
