// Paying a supplier's document: the steps that the suppliers' window and the summaries' list of
// supplier invoices share. They work on the archive's accounting table ("contab") through an engine
// cursor: a document to pay is a row of kind 9, paid it becomes 7; its instalments are rows of kind 2
// whose `Numero` is the document's `Auto` in decimal digits; a payment is a row of kind 8 that names the
// document in its `Descrizione` ("Pag. fattura 12 del 05/03/2002").
//
//   PreparaPagamento   fills a new payment from the document (amounts, currency, description, account
//                      and cash or bank);
//   StatoRate          what the document's instalments hold (how many, how many paid, the paid sum);
//   ImportiRata        the amounts of the payment of one instalment;
//   ConfermaPagamento  stores the payment and settles the document or the instalment in one
//                      transaction: all of it, or nothing when any step fails.
#pragma once

#include "platform/engine/Engine.h"
#include "platform/report/Money.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace clinora::plugins {

using report::Money;

namespace contab {
inline constexpr int Rata = 2;
inline constexpr int Pagata = 7;
inline constexpr int Pagamento = 8;
inline constexpr int DaPagare = 9;
} // namespace contab

// A field of a row by name: an integer (`altrimenti` when blank or not one), a text ("" when blank), a
// logical (false when blank).
std::int64_t InteroCampo(const engine::Record& riga, std::string_view campo, std::int64_t altrimenti = 0);
std::string TestoCampo(const engine::Record& riga, std::string_view campo);
bool LogicoCampo(const engine::Record& riga, std::string_view campo);

// A money field of a row (0 when blank); the sum of a row's four amounts.
Money ImportoCampo(const engine::Record& riga, std::string_view campo);
Money TotaleRiga(const engine::Record& riga);
// Puts an amount into a money field.
engine::Result ScriviImporto(engine::Record& riga, std::string_view campo, Money importo);

// "12 del 05/03/2002": the document's number and date (dd/mm/yyyy).
std::string EtichettaDocumento(const engine::Record& documento);

// The document an instalment belongs to: its `Numero` as a decimal number; nothing when it is empty
// or not a number (0 is returned as 0: an instalment of no document).
std::optional<std::int64_t> DocumentoDellaRata(const engine::Record& rata);
// The same on the text of a `Numero` (spaces around it ignored).
std::optional<std::int64_t> NumeroDocumento(std::string_view numero);

// Fills `pagamento` (a record of the accounting table, its defaults set) from `documento`: kind 8, the
// four amounts, the currency, "Pag. fattura " + the label, the account `conto` and the cash or bank
// `cassa` (a number as text; left as it was when empty or not a number).
void PreparaPagamento(const engine::Record& documento, engine::Record& pagamento, std::string_view conto,
                      std::string_view cassa);

struct StatoRate
{
    int numero = 0;    // instalments of the document
    int pagate = 0;    // of which paid
    Money pagato;      // the total of the paid ones
    bool letto = true; // false when the table could not be walked
};

// The instalments of document `id` among the rows of `contab` (a cursor on the accounting table, its
// range whatever the caller left: it is walked from the start of it, and stands before its first row
// afterwards).
StatoRate Rate(engine::Cursor& contab, std::int64_t id);

// The four amounts of the payment of one instalment of `importoRata`: with other instalments still
// open, the instalment's amount alone; the last open one, what the document still owes (its total
// less the paid instalments, its other three amounts as they are); a single instalment, the document's
// amounts.
struct Importi
{
    Money importo, tasse, iva, ra;
};
Importi ImportiRata(const engine::Record& documento, Money importoRata, const StatoRate& rate);

// What settling does besides storing the payment.
enum class Chiusura
{
    Documento,  // the document becomes paid (7, not InScadenza) and its instalments go
    RataAperta, // the instalment is marked paid; other instalments stay open
};

// What paying one (still open) instalment settles: the document when it is its only instalment or the
// last open one, else that instalment alone.
Chiusura ChiusuraRata(const StatoRate& rate);

// Stores `pagamento` (a new row) and settles as `chiusura` says, in one transaction over the table of
// `contab`: the document `idDocumento` (its `Auto`), for RataAperta the instalment at `rata`. Rows that
// another workstation holds, a document gone or already paid, an instalment gone or paid already, or
// any engine error roll everything back; the result tells which (LockedByOther, RecordNotFound, ...).
// Errors are not shown here.
engine::Result ConfermaPagamento(engine::Session& sessione, engine::Cursor& contab,
                                 const engine::Record& pagamento, std::int64_t idDocumento, Chiusura chiusura,
                                 std::optional<engine::Bookmark> rata = std::nullopt);

// Deletes the instalments of document `id` in one step (or as a part of the transaction in course);
// the number deleted in `eliminate`.
engine::Result EliminaRate(engine::Session& sessione, engine::Cursor& contab, std::int64_t id,
                           int* eliminate = nullptr);

} // namespace clinora::plugins
