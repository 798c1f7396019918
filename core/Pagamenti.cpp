// Payment entry through the accounting library, posting of payment plans and the statement's lines.
#include "core/Pagamenti.h"

#include "core/ContoCartella.h"
#include "core/Globali.h"
#include "dbkit/ChkRslt.h"
#include "dbkit/Money.h"
#include "platform/module/Module.h"
#include "platform/text/Text.h"

#include <algorithm>
#include <cstring>
#include <optional>

namespace clinora::core {

namespace {

// Copies `testo` into a C member of `N` bytes, cut at a character so that the member stays UTF-8.
template <std::size_t N> void copiaIn(char (&destinazione)[N], std::string_view testo)
{
    // One byte is kept for the terminator. When the first byte left out is a UTF-8 continuation
    // byte, the cut moves back to the start of that character: "abè" (4 bytes) into a member of 4
    // starts at n = 3, finds the second half of "è" there and keeps "ab".
    std::size_t n = std::min(testo.size(), N - 1);
    while (n > 0 && n < testo.size() && (static_cast<unsigned char>(testo[n]) & 0xC0) == 0x80)
        --n;
    std::memcpy(destinazione, testo.data(), n);
    // At least one byte is left to clear, so the member is terminated even when the text was cut.
    std::memset(destinazione + n, 0, N - n);
}

// Reads a C member back, never past its end even when the callee left it unterminated.
template <std::size_t N> std::string leggiDa(const char (&sorgente)[N])
{
    const void* fine = std::memchr(sorgente, 0, N);
    const std::size_t n = fine ? static_cast<std::size_t>(static_cast<const char*>(fine) - sorgente) : N;
    const std::string_view byte(sorgente, n);
    return text::isValidUtf8(byte) ? std::string(byte) : text::fromWindows1252(byte);
}

// The currency of the statement's totals and summary.
std::string valutaTotali(const TPrezziStruct* prezzi)
{
    if (_PrezziStruct) return _PrezziStruct->Valuta;
    return prezzi ? prezzi->Valuta : std::string();
}

std::string importo(Importo valore)
{
    return std::string(dbkit::currencyMark(valore.Sigla(), dbkit::MarkStyle::Total)) + valore.Testo();
}

// True when a movement's date text (in the session's order) is a day before `oggi`; a blank or
// unreadable date is not.
bool primaDi(const std::string& data, const dbkit::TData& oggi)
{
    dbkit::EngineDate giorno = 0;
    if (data.empty() || dbkit::FormatPutDate(giorno, data) != 0) return false;
    return dbkit::TData::fromEngineDate(giorno) < oggi;
}

// The movements of the plan, one save after the other; false at the first that fails.
bool postaRatei(DatabaseContab& db, std::string_view dataAcconto, std::string_view dataPrimaRata,
                const TPrezziStruct& prezzi)
{
    // One record serves the whole plan: kind and currency are set once, and date, description and
    // amount change before each save.
    TContabRec rec;
    rec.Tipo = DatabaseContab::Scadenza;
    rec.Valuta = prezzi.Valuta;
    // An advance that rounds to nothing in its currency is no due date.
    const Importo acconto = Importo::Da(prezzi.Acconto, prezzi.Valuta);
    if (!acconto.IsZero()) {
        rec.Data = dataAcconto;
        rec.Descrizione = "Acconto";
        rec.Importo = acconto.Campo();
        if (!db.Salva(&rec, true)) return false;
    }
    if (prezzi.NumRate != 0) {
        rec.Data = dataPrimaRata;
        for (int i = 1; i <= prezzi.NumRate; ++i) {
            rec.Descrizione = "Rata n. " + std::to_string(i);
            rec.Importo = Importo::Da(prezzi.ImportoRata, prezzi.Valuta).Campo();
            if (!db.Salva(&rec, true)) return false;
            // Moved after the save, so the first instalment keeps the given date. Each date is
            // worked from the one before: monthly from 31/01/2023 gives 28/02/2023, then
            // 31/03/2023.
            AvanzaMesi(rec.Data, prezzi.MesiRata);
        }
    }
    return true;
}

} // namespace

ClAcctMovimento MovimentoPerLibreria(const TContabRec& r)
{
    // Zeroed first, so a member that is not copied below reaches the library as 0 rather than as
    // stack content.
    ClAcctMovimento m{};
    copiaIn(m.Data, r.Data);
    copiaIn(m.Numero, r.Numero);
    copiaIn(m.Descrizione, r.Descrizione);
    copiaIn(m.Importo, r.Importo);
    copiaIn(m.ImportoTasse, r.ImportoTasse);
    m.Tipo = r.Tipo;
    m.Auto = r.Auto;
    m.CassaBanca = r.CassaBanca;
    m.BancaDiGiro = r.BancaDiGiro;
    copiaIn(m.Dottore, r.Dottore);
    copiaIn(m.DataScad, r.DataScad);
    copiaIn(m.Conto, r.Conto);
    copiaIn(m.DescrMov, r.DescrMov);
    copiaIn(m.Suffisso, r.Suffisso);
    m.ImportoIva = r.ImportoIva;
    m.ImportoRA = r.ImportoRA;
    m.Pagato = r.Pagato;
    m.InScadenza = r.InScadenza;
    m.ConIva = r.ConIva;
    m.ConRA = r.ConRA;
    m.QuoteOperatori = r.QuoteOperatori;
    copiaIn(m.Intestazione, r.Intestazione);
    copiaIn(m.Valuta, r.Valuta);
    copiaIn(m.FattConv, r.FattConv);
    return m;
}

// The mirror of MovimentoPerLibreria: a field added to one must be added to the other, or the
// library's change to it is lost. Fields of `r` not assigned here keep their values. A text that
// was cut on the way out and left alone by the library comes back cut.
void MovimentoDaLibreria(const ClAcctMovimento& m, TContabRec& r)
{
    r.Data = leggiDa(m.Data);
    r.Numero = leggiDa(m.Numero);
    r.Descrizione = leggiDa(m.Descrizione);
    r.Importo = leggiDa(m.Importo);
    r.ImportoTasse = leggiDa(m.ImportoTasse);
    r.Tipo = m.Tipo;
    r.Auto = m.Auto;
    r.CassaBanca = m.CassaBanca;
    r.BancaDiGiro = m.BancaDiGiro;
    r.Dottore = leggiDa(m.Dottore);
    r.DataScad = leggiDa(m.DataScad);
    r.Conto = leggiDa(m.Conto);
    r.DescrMov = leggiDa(m.DescrMov);
    r.Suffisso = leggiDa(m.Suffisso);
    r.ImportoIva = m.ImportoIva;
    r.ImportoRA = m.ImportoRA;
    r.Pagato = m.Pagato;
    r.InScadenza = m.InScadenza;
    r.ConIva = m.ConIva;
    r.ConRA = m.ConRA;
    r.QuoteOperatori = m.QuoteOperatori;
    r.Intestazione = leggiDa(m.Intestazione);
    r.Valuta = leggiDa(m.Valuta);
    r.FattConv = leggiDa(m.FattConv);
}

bool RegistraPagamento(DatabaseContab& db, ui::Owner parent, const std::vector<std::string>* operatori,
                       short disattiva, TContabRec* rec)
{
    return RegistraPagamento(db, module::programFolder(), parent, operatori, disattiva, rec);
}

bool RegistraPagamento(DatabaseContab& db, const std::filesystem::path& cartella, ui::Owner parent,
                       const std::vector<std::string>* operatori, short disattiva, TContabRec* rec)
{
    if (!rec) return false;
    // The folder is captured by copy, so the loader does not depend on the caller's path staying
    // alive.
    const CaricaLibreria carica = [cartella](const std::string& nome) {
        return module::Module::load(cartella, nome);
    };
    // A library without the entry records nothing; one that cannot be loaded raises its error.
    if (!LibreriaContabilita(carica).has(CLACCT_PAGAMENTO)) return false;
    // Set once the entry is known to exist, so a library without it leaves the record as the
    // caller gave it.
    rec->Data = dbkit::TData::today().text();
    // The folder window's advances are not this accessor's: only the movement is stored.
    TPrezziStruct prezzi(0, 0);
    // The temporary summary takes the record's currency, so that the payment and the summary it is
    // counted in agree.
    prezzi.Valuta = rec->Valuta;
    ContoCartella conto{db, nullptr, prezzi, db.Cartella()};
    const DialogoMovimento dialogo =
        DialogoPagamento(carica, parent, operatori ? *operatori : std::vector<std::string>{}, disattiva);
    return RegistraPagamento(conto, dialogo, *rec).salvato;
}

// Checks the dates, opens a transaction unless one is running, removes the old plan if asked,
// posts the new one and commits. Each early return after the opening leaves the transaction
// uncommitted. Inside a caller's transaction nothing is committed or undone here, so on false the
// caller must abandon its own.
bool ContabilizzaRatei(DatabaseContab& db, std::string_view dataAcconto, std::string_view dataPrimaRata,
                       const TPrezziStruct& prezzi, bool sostituisci)
{
    // Dates that are no dates would post movements without one: nothing is posted.
    const auto eData = [](std::string_view testo) {
        return !text::trim(testo).empty() && dbkit::TData::fromText(testo).isValid();
    };
    // A date is required just for what will be posted: a plan without an advance may pass a blank
    // `dataAcconto`. The advance is rounded here as postaRatei rounds it, so both agree on whether
    // it counts as zero.
    if ((!Importo::Da(prezzi.Acconto, prezzi.Valuta).IsZero() && !eData(dataAcconto)) ||
        (prezzi.NumRate != 0 && !eData(dataPrimaRata)))
        return false;
    engine::Session* sessione = db.Sessione();
    if (!sessione) {
        dbkit::ChkRslt(engine::fail(engine::rc::InvalidHandle, "database non aperto"), "Begin");
        return false;
    }
    // A plan half posted, or posted beside the one it replaces, would ask the patient for the wrong sums.
    std::optional<engine::Transaction> t;
    if (!sessione->inTransaction()) {
        t.emplace(*sessione, std::vector<engine::Cursor*>{db.CursoreLegato()});
        if (dbkit::ChkRslt(t->result(), "Begin")) return false;
    }
    // The deletion must come before the posting: the new rows have the same kind and would be
    // deleted along with the old ones.
    if (sostituisci && !(db.Cerca() && db.CancellaTipoMov(DatabaseContab::Scadenza))) return false;
    if (!postaRatei(db, dataAcconto, dataPrimaRata, prezzi)) return false;
    // With no transaction of its own the function reports success and leaves the commit to the
    // caller.
    return !t || dbkit::ChkRslt(t->commit(), "Commit") == 0;
}

bool AvanzaMesi(std::string& data, int mesi)
{
    if (text::trim(data).empty()) return false;
    const dbkit::TData giorno = dbkit::TData::fromText(data);
    if (!giorno.isValid()) return false;
    const unsigned d = giorno.day(), m = giorno.month(), a = giorno.year();
    // Months counted from January of year 0, so that a move backward divides the same way.
    const long long indice = static_cast<long long>(a) * 12 + (m - 1) + mesi;
    // 12 is January of year 1 and 120000 is January of year 10000. The check also keeps a negative
    // index away from the unsigned casts below.
    if (indice < 12 || indice >= 10000LL * 12) return false;
    // 31/01/2024 moved by 1 gives index 2024 * 12 + 0 + 1 = 24289, hence year 2024, remainder 1,
    // February. 15/01/2024 moved by -1 gives 24287, hence year 2023, remainder 11, December.
    const unsigned nuovoAnno = static_cast<unsigned>(indice / 12);
    const unsigned nuovoMese = static_cast<unsigned>(indice % 12) + 1;
    const unsigned lunghezza = dbkit::TData::daysInMonth(nuovoMese, nuovoAnno);
    unsigned nuovoGiorno = 1;
    // 30/04 is a last day and goes to 31/05; 30/01/2023 is not and is clipped to 28/02/2023; the
    // 15th stays the 15th.
    if (d != 1) nuovoGiorno = d >= dbkit::TData::daysInMonth(m, a) ? lunghezza : std::min(d, lunghezza);
    data = dbkit::TData::fromDayMonthYear(nuovoGiorno, nuovoMese, nuovoAnno).text();
    return true;
}

// Each figure is turned into a currency amount before the subtraction, so the balances are exact
// differences of the amounts shown. With a final price of 1000, 600 matured and 250 of advances,
// the partial balance is 350 and the total one 750; advances above the matured amount make the
// partial balance negative.
SaldiConto Saldi(const TPrezziStruct& prezzi)
{
    const std::string& v = prezzi.Valuta;
    SaldiConto s;
    s.preventivo = Importo::Da(prezzi.PrezzoFinale(), v);
    s.maturato = Importo::Da(prezzi.CureMaturate(), v);
    const Importo acconti = Importo::Da(prezzi.Acconti, v);
    s.parziale = s.maturato - acconti;
    s.totale = s.preventivo - acconti;
    return s;
}

void CreaReport(DatabaseContab& db, std::vector<std::string>& righe, const TPrezziStruct* prezzi)
{
    CreaReport(db, righe, prezzi, dbkit::TData::today());
}

// Goes through the folder's movements once per block, picking one kind each time, so the blocks
// come out in the order of the array below whatever the order of the rows.
void CreaReport(DatabaseContab& db, std::vector<std::string>& righe, const TPrezziStruct* prezzi,
                const dbkit::TData& oggi)
{
    const std::string valuta = valutaTotali(prezzi);
    struct Blocco
    {
        std::int16_t tipo;
        std::string_view titolo;
    };
    for (const Blocco& blocco : {Blocco{DatabaseContab::Pagamento, kTitoloPagamenti},
                                 Blocco{DatabaseContab::Fattura, kTitoloFatture},
                                 Blocco{DatabaseContab::Scadenza, kTitoloScadenze}}) {
        // The search is repeated for each block because the loop of the previous one has consumed
        // the movements.
        if (!db.Cerca()) continue;
        bool primo = true;
        Importo somma = Importo::Zero(valuta);
        TContabRec m;
        while (db.IsCliente(&m)) {
            if (m.Tipo != blocco.tipo) continue;
            // A due date whose text is blank or unreadable stays listed, since primaDi answers
            // false for it.
            if (blocco.tipo == DatabaseContab::Scadenza && primaDi(m.Data, oggi)) continue;
            // The title waits for the first matching movement, so a block with none leaves no
            // heading behind.
            if (primo) {
                righe.emplace_back();
                righe.emplace_back(blocco.titolo);
                righe.emplace_back(kRigaSeparatore);
                primo = false;
            }
            const Importo totale = ImportoMovimento(m);
            std::string riga = m.Data;
            // Date 15/03/2024, description "Fattura", number 12 and suffix "A" give "15/03/2024
            // Fattura N. 12/A"; an empty description or suffix drops out together with its space
            // or slash.
            if (blocco.tipo == DatabaseContab::Fattura) {
                if (!m.DescrMov.empty()) riga += ' ' + m.DescrMov;
                riga += " N. " + m.Numero;
                if (!m.Suffisso.empty()) riga += '/' + m.Suffisso;
            } else if (blocco.tipo == DatabaseContab::Scadenza) {
                riga += ' ' + m.Descrizione;
            }
            riga += '\t' + importo(totale);
            righe.push_back(std::move(riga));
            // The line shows the movement's own currency, while the sum takes the amount
            // converted, so that rows in different currencies can be added.
            somma += totale.In(valuta);
        }
        // Amounts that cancel out to zero close the block without rule or total. Due dates get the
        // rule and the blank line but no total line; their sum serves for this test alone.
        if (!somma.IsZero()) {
            righe.emplace_back(kRigaSeparatore);
            if (blocco.tipo != DatabaseContab::Scadenza) righe.push_back("Totale\t" + importo(somma));
            righe.emplace_back();
        }
    }
    if (!prezzi) return;

    // The summary's figures are the account view's, in the totals' currency.
    const auto inValuta = [&](Importo valore) { return importo(valore.In(valuta)); };
    const SaldiConto saldi = Saldi(*prezzi);
    righe.emplace_back();
    righe.emplace_back();
    righe.push_back("RIEPILOGO AL " + oggi.text());
    righe.emplace_back(kRigaSeparatore);
    righe.push_back("Preventivo\t" + inValuta(saldi.preventivo));
    righe.push_back("Maturato\t" + inValuta(saldi.maturato));
    righe.push_back("Saldo Parziale\t" + inValuta(saldi.parziale));
    righe.push_back("Saldo Totale\t" + inValuta(saldi.totale));
    righe.emplace_back(kRigaSeparatore);
}

} // namespace clinora::core
