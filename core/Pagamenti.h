// What the ledger of a folder does beyond reading and writing rows: a payment taken from the patient
// through the accounting library's payment dialog and recorded as a movement, the advance and
// instalments of a payment plan posted as due dates, and the text lines of the folder's statement of
// account (payments, invoices, coming due dates, their totals and a closing summary) that the account
// view shows and prints.
#pragma once

#include "core/AcctEntries.h"
#include "core/DatabaseContab.h"
#include "core/Importo.h"
#include "core/PrezziStruct.h"
#include "dbkit/Data.h"
#include "platform/ui/Ui.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace clinora::core {

// The file name of the accounting documents library, loaded from the program's folder.
inline constexpr std::string_view kLibreriaContabilita = "clacct32";

// Titles of the statement's blocks and its fixed lines.
inline constexpr std::string_view kTitoloPagamenti = "PAGAMENTI EFFETTUATI";
inline constexpr std::string_view kTitoloFatture = "FATTURE EMESSE";
inline constexpr std::string_view kTitoloScadenze = "SCADENZE DI PAGAMENTO";
// A line of the statement that prints as a horizontal rule.
inline constexpr std::string_view kRigaSeparatore = "^L";

// Takes a payment for the accessor's folder: dates `rec` today (dd/mm/yyyy), runs the library's
// `Pagamento` on it as a new movement with the operators and the folder's deactivated flag, and on OK
// appends it (rec->Auto then holds its number). False when the user cancels, the library has no
// `Pagamento`, `rec` is null or the save fails (the save has shown the engine's box). A library that
// cannot be loaded raises module::ModuleError, for the program to report. The library is released
// before returning, whatever the outcome. `cartella` is where the library is looked for.
bool RegistraPagamento(DatabaseContab& db, ui::Owner parent, const std::vector<std::string>* operatori,
                       short disattiva, TContabRec* rec);
bool RegistraPagamento(DatabaseContab& db, const std::filesystem::path& cartella, ui::Owner parent,
                       const std::vector<std::string>* operatori, short disattiva, TContabRec* rec);

// Posts the payment plan of `prezzi` into the accessor's folder as due dates (kind 2) in its currency:
// the advance "Acconto" on `dataAcconto` when not 0, then "Rata n. 1" ... of the instalment amount, the
// first on `dataPrimaRata` and each next one `MesiRata` months later. With `sostituisci` the folder's
// earlier due dates (the plan it replaces) are deleted first. All of it is one transaction (or part of
// the caller's, when one is open): a failed save gives false and leaves the ledger as it was; so does a
// date that is needed and is not a date.
bool ContabilizzaRatei(DatabaseContab& db, std::string_view dataAcconto, std::string_view dataPrimaRata,
                       const TPrezziStruct& prezzi, bool sostituisci = false);

// Moves a date text (d/m/y) forward by `mesi` months (backward when negative) and writes it back as
// dd/mm/yyyy. The 1st stays the 1st; a month's last day goes to the last day of the new month; any other
// day is kept when the new month has it, else clipped to its last day. Months have their real lengths
// (29 February in leap years). False, and the text left as it was, when it is not a date or the result
// falls outside years 1 to 9999.
bool AvanzaMesi(std::string& data, int mesi);

// The four figures of an account's summary, in the currency of `prezzi`: the final price, the matured
// amount, matured less the advances and final price less the advances. The account view shows them and
// the statement prints them, so the two always agree.
struct SaldiConto
{
    Importo preventivo, maturato, parziale, totale;
};
SaldiConto Saldi(const TPrezziStruct& prezzi);

// Appends the statement lines of the accessor's folder to `righe`: the blocks of payments, invoices and
// due dates from `oggi` on, each with its title and total, then, when `prezzi` is given, the summary of
// estimate, matured value and balances (Saldi). A line with a tab holds a text and an amount to be printed
// flush right; kRigaSeparatore is a rule. Totals and the summary are in the currency of the shared
// _PrezziStruct (of `prezzi` while there is none).
void CreaReport(DatabaseContab& db, std::vector<std::string>& righe, const TPrezziStruct* prezzi);
void CreaReport(DatabaseContab& db, std::vector<std::string>& righe, const TPrezziStruct* prezzi,
                const dbkit::TData& oggi);

// The movement as the library's entries take it and back. Texts longer than a member holds are cut at a
// character; text coming back that is not UTF-8 is read as Windows-1252.
ClAcctMovimento MovimentoPerLibreria(const TContabRec& rec);
void MovimentoDaLibreria(const ClAcctMovimento& movimento, TContabRec& rec);

} // namespace clinora::core
