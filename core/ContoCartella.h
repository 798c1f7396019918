// The use cases of a folder's account: what one action of the account view stores (a payment with its
// operators' fees, a due date, a fee, a changed or deleted movement), each in one transaction over
// every table it writes — the ledger's rows with their description memos and the folder's row that
// keeps the advances — so that a crash leaves all of it or none. The window passes its collaborators
// in (ledger, folders, price summary, the dialog, the fee rules read from the settings) and shows what
// comes back; the price summary in memory moves only once the transaction committed.
#pragma once

#include "core/DatabaseContab.h"
#include "core/Importo.h"
#include "core/PrezziStruct.h"
#include "dbkit/Data.h"
#include "platform/module/Module.h"
#include "platform/ui/Ui.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace clinora::core {

class ArrayOfItem;
class DatabaseCartelle;

// The kind of an operator's fee movement.
inline constexpr std::int16_t kTipoCompetenza = 10;
// What the user reads when a movement could not be stored.
inline constexpr const char* kErroreSalvataggio = "Errore di salvataggio record";

// The accounting library's movement dialog (`Pagamento`) on `rec`, new or existing; true on OK. It
// stores nothing.
using DialogoMovimento = std::function<bool(TContabRec& rec, bool nuovo)>;
// Loads a library by its file name: the one way the account reaches the accounting library (empty:
// from the program's folder); tests put their own.
using CaricaLibreria = std::function<module::Module(const std::string& nome)>;

// The accounting library, loaded through `carica`; module::ModuleError when it is missing.
module::Module LibreriaContabilita(const CaricaLibreria& carica);
// The library's `Pagamento` as a dialog, the library loaded for each call and released after it; a
// missing library or entry raises module::ModuleError, for the program to report.
DialogoMovimento DialogoPagamento(CaricaLibreria carica, ui::Owner parent, std::vector<std::string> operatori,
                                  short disattiva);

// What a movement counts for in the totals (amount, stamp duty, VAT and withholding), in its currency.
Importo ImportoMovimento(const TContabRec& rec);

// An amount typed with more decimals than its currency keeps is rounded once, on entry, so that what is
// stored, shown and summed is the figure it reads back as.
void ArrotondaImporti(TContabRec& rec);

// What the use cases work on. `cartelle` is the folder's row where the advances are kept (null: the
// advances are not written, as for the core's own payment entry); `cartella` its number.
struct ContoCartella
{
    DatabaseContab& contab;
    DatabaseCartelle* cartelle;
    TPrezziStruct& prezzi;
    short cartella = -1;
};

// What a use case did: stored or not (cancelled: no message; failed: `errore` for the user), the
// movements it stored (a payment first, then its fees) and, for a deletion, the movement deleted.
struct EsitoConto
{
    bool salvato = false;
    std::string errore;
    std::vector<TContabRec> movimenti;
};

// The rules of the operators' fees, read from the settings at the window's boundary: [Quote operatori]
// "Data" of the accounts settings (1 the payment's date, 0 the treatment's, else today) and the
// percentage of an operator ([Perc Operatori] of the operators' settings, 0: none).
struct RegoleQuote
{
    int data = 1;
    std::function<int(const std::string& operatore)> percentuale;
};

// The operators' fees of payment `pagamento`, the last of `pagamenti` (the folder's payments in the
// ledger's order). The period runs from the day before its start to the payment's date (both ends
// taken): it starts at the second-last payment, or, for the first payment, at the earliest planned
// treatment (today at the latest). Each treatment done in it by another operator earns that operator
// its share of the price, as the discounts leave it (final price over estimate) and by the operator's
// percentage; the payment's own operator is debited the sum. Nothing when the sum is 0.
std::vector<TContabRec> QuoteOperatori(const TContabRec& pagamento, const std::vector<TContabRec>& pagamenti,
                                       const ArrayOfItem& cartella, const TPrezziStruct& prezzi,
                                       const RegoleQuote& regole, const dbkit::TData& oggi);

// The fees of a payment, computed when it is stored (QuoteOperatori over the window's chart and lists).
using CalcoloQuote = std::function<std::vector<TContabRec>(const TContabRec& pagamento)>;

// A new payment: `rec` (dated, with its proposal) through `dialogo` as a new movement, its amounts
// rounded; on OK the movement, its fees (when its flag asks and `quote` is given) and the advances
// grown by its amount are stored in one transaction.
EsitoConto RegistraPagamento(ContoCartella& conto, const DialogoMovimento& dialogo, TContabRec& rec,
                             const CalcoloQuote& quote = {});
// A new due date or fee: `rec` through `dialogo`, then stored; a due date reached today or earlier
// moves the treatments done when the matured amount follows the due dates.
EsitoConto NuovoMovimento(ContoCartella& conto, const DialogoMovimento& dialogo, TContabRec& rec);
// A changed payment, due date or fee: movement `rec` (as read, with its whole description in
// `descrizione`) through `dialogo`; on OK it is rewritten and the advances or the treatments done move
// by the difference, with the fees of `ultimoPagamento` (when given and the flag asks) in the same
// transaction.
EsitoConto ModificaMovimento(ContoCartella& conto, const DialogoMovimento& dialogo, TContabRec& rec,
                             const std::string& descrizione, const CalcoloQuote& quote = {},
                             const std::optional<TContabRec>& ultimoPagamento = std::nullopt);
// Deletes movement `numero`; the advances or the treatments done lose its amount in the same
// transaction. The movement deleted comes back in `movimenti`.
EsitoConto CancellaMovimento(ContoCartella& conto, std::uint32_t numero);
// Deletes every movement of the folder; the advances go to 0 in the same transaction.
EsitoConto CancellaConto(ContoCartella& conto);
// Stores the fees of one payment together, or none of them.
EsitoConto RegistraQuote(ContoCartella& conto, std::vector<TContabRec> quote);
// The fees recomputed for the whole folder: every fee movement of the folder deleted and `quote` stored
// in their place (each through `salva` when given), in one transaction; on failure the fees stored
// before stay and `errore` is `testa` with the engine's report.
EsitoConto SostituisciQuote(ContoCartella& conto, std::vector<TContabRec> quote, std::string_view testa,
                            const DatabaseContab::SalvaMovimento& salva = {});

} // namespace clinora::core
