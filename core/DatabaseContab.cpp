// The accessor of the ledger of movements (see DatabaseContab.h).
#include "core/DatabaseContab.h"

#include "core/AnStruct.h"
#include "core/DatabaseCartelle.h"
#include "core/PrezziStruct.h"
#include "dbkit/ChkRslt.h"
#include "dbkit/Money.h"
#include "dbkit/MotoreDB.h"
#include "platform/engine/Engine.h"

#include <algorithm>
#include <cmath>

namespace clinora::core {

using dbkit::ChkRslt;
namespace rc = engine::rc;
namespace ct = campoContab;

namespace {

// Keeps the ledger movements of one patient's folder: lists, finds, saves, deletes and copies
// them, converts them to euro and records a payment plan. SetDB gives the cursor, the buffer and
// the patient and folder codes that the other methods share. Cerca limits the cursor to that
// folder and IsCliente walks it, while Posiziona finds one movement by its Auto number. Changing
// an existing movement needs Posiziona or a walk first, since Salva then writes into the row in
// the buffer. The bulk operations rely on the cursor's range to stay within their patient or
// folder.
std::int16_t leggiBool(const engine::Record& b, int campo)
{
    bool v = false, blank = true;
    return (b.getBool(campo, &v, &blank) == rc::Ok && !blank && v) ? 1 : 0;
}

// The payer's members in field order (24 to 31).
std::string TContabRecAn::*const kCampiAn[] = {
    &TContabRecAn::Cognome, &TContabRecAn::Nome,      &TContabRecAn::Indirizzo, &TContabRecAn::Citta,
    &TContabRecAn::CAP,     &TContabRecAn::Provincia, &TContabRecAn::CF,        &TContabRecAn::Parentela};

} // namespace

// All four parts are added with their own sign, so a withholding lowers the total only when it is
// negative: 100, 2, 22 and -20 give 104. Rounding is done once, on the sum, so that the parts'
// rounding errors do not add up.
double TotaleImporti(std::string_view importo, std::string_view tasse, double iva, double ritenuta,
                     std::string_view valuta)
{
    return dbkit::RoundToCurrency(dbkit::atolE(importo) + dbkit::atolE(tasse) + iva + ritenuta, valuta);
}

double TotaleMovimento(const TContabRec& rec)
{
    return TotaleImporti(rec.Importo, rec.ImportoTasse, rec.ImportoIva, rec.ImportoRA, rec.Valuta);
}

// QuoteOperatori outlives the clearing because IsCliente and Posiziona clear the record at each
// call, and the value must last through a whole walk.
void TContabRec::Pulisci()
{
    const std::int16_t quote = QuoteOperatori;
    *this = TContabRec{};
    QuoteOperatori = quote;
}

// Nothing is read and no range is set here: the cursor keeps the range it had until Cerca is
// called.
void DatabaseContab::SetDB(Cursore* cursore, engine::Record* buffer, short codice, short cartella,
                           engine::Session* db)
{
    cursore_ = cursore;
    buffer_ = buffer;
    codice_ = codice;
    cartella_ = cartella;
    db_ = db;
}

// A session passed to SetDB goes before the process's one; with nothing bound the answer is null.
engine::Session* DatabaseContab::Sessione() const
{
    if (!legato()) return nullptr;
    if (db_) return db_;
    engine::Session** ph = dbkit::GetphDb();
    return ph ? *ph : nullptr;
}

// Blanks the buffer before putting the key, so a movement held there is lost. interrotta_ starts
// again here, true when the range could not be set.
bool DatabaseContab::Cerca()
{
    engine::Engine::idle();
    if (!legato()) return false;
    engine::Cursor& c = **cursore_;
    engine::Record& b = *buffer_;
    engine::Result r = c.init(&b);
    if (r == rc::Ok) r = b.putInt(ct::Codice, codice_);
    if (r == rc::Ok) r = b.putInt(ct::Cartella, cartella_);
    // Both bounds are the same two fields, inclusive: code 57 and folder 1 give every movement of
    // (57, 1), whatever its Auto number.
    if (r == rc::Ok) r = c.setRange(&b, 2, true, &b, 2, true);
    interrotta_ = ChkRslt(r, "Range contab") != rc::Ok;
    return !interrotta_;
}

// False ends the walk in either case; interrotta_ tells a broken walk from one that reached the
// end. With a null `rec` the cursor still steps, but `an` is not filled.
bool DatabaseContab::IsCliente(TContabRec* rec, TContabRecAn* an)
{
    if (rec) rec->Pulisci();
    if (!legato()) return false;
    const engine::Result r = (*cursore_)->next(buffer_);
    if (r == rc::EndOfTable) return false;
    if (ChkRslt(r, "Next contab") != rc::Ok) {
        interrotta_ = true;
        return false;
    }
    Leggi(rec, nullptr, an);
    return true;
}

// The buffer and the cursor must be on the same movement: the fields come from the first, the
// description memo through the second.
void DatabaseContab::Leggi(TContabRec* rec, std::string* descrizione, TContabRecAn* an)
{
    if (!rec || !legato()) return;
    const engine::Record& b = *buffer_;
    rec->Auto = GetAutoIncField(b, ct::Auto);
    rec->Tipo = GetShortField(b, ct::Tipo);
    rec->Numero = GetTextField(b, ct::Numero);
    GetDateField(b, ct::Data, rec->Data);
    // Must come before the amounts, which are read according to this currency.
    rec->Valuta = GetTextField(b, ct::Valuta);
    rec->Importo = GetFloatFieldText(b, ct::Importo, rec->Valuta);
    rec->ImportoTasse = GetFloatFieldText(b, ct::ImportoTasse, rec->Valuta);
    rec->CassaBanca = GetShortField(b, ct::CassaBanca);
    rec->Dottore = GetTextField(b, ct::Dottore);
    GetDateField(b, ct::DataScad, rec->DataScad);
    rec->Conto = GetTextField(b, ct::Conto);
    rec->DescrMov = GetTextField(b, ct::DescrMov);
    rec->ImportoIva = GetFloatField(b, ct::ImportoIva, rec->Valuta);
    rec->ImportoRA = GetFloatField(b, ct::ImportoRA, rec->Valuta);
    rec->Pagato = leggiBool(b, ct::Pagato);
    rec->InScadenza = leggiBool(b, ct::InScadenza);
    rec->ConIva = leggiBool(b, ct::ConIva);
    rec->ConRA = leggiBool(b, ct::ConRA);
    rec->Suffisso = std::string(primiCaratteri(GetTextField(b, ct::Suffisso), 3));
    rec->Intestazione = GetTextField(b, ct::Intestazione);
    rec->BancaDiGiro = GetShortField(b, ct::BancaDiGiro);
    // The payer's eight fields follow one another from Cognome, so field Cognome + i pairs with
    // entry i of kCampiAn; changing the order of either would mix them up.
    if (an)
        for (int i = 0; i < 8; ++i)
            an->*kCampiAn[i] = GetTextField(b, ct::Cognome + i);
    rec->FattConv = GetTextField(b, ct::FattConv);
    if (descrizione) {
        // The full memo is read only when the caller asks for it; otherwise, as in a walk, just
        // its head is fetched. In both cases rec->Descrizione holds no more than the head.
        CaricaMemo(*descrizione, ct::Descrizione, cursore_, &b);
        rec->Descrizione = std::string(primiCaratteri(*descrizione, kTestaDescrizione));
    } else {
        rec->Descrizione = TestaMemo(**cursore_, ct::Descrizione, kTestaDescrizione, &b);
    }
}

// Exact search on three key fields: patient, folder and Auto number. With a null `rec` it only
// positions, leaving the row in the buffer. A failed search is reported, a failed read after it is
// not.
bool DatabaseContab::Posiziona(std::uint32_t numero, TContabRec* rec, std::string* descrizione,
                               TContabRecAn* an)
{
    if (rec) rec->Pulisci();
    if (!legato()) return false;
    engine::Engine::idle();
    engine::Cursor& c = **cursore_;
    engine::Record& b = *buffer_;
    engine::Result r = b.putInt(ct::Codice, codice_);
    if (r == rc::Ok) r = b.putInt(ct::Cartella, cartella_);
    if (r == rc::Ok) r = b.putInt(ct::Auto, numero);
    if (r == rc::Ok) r = c.setToKey(engine::KeySearch::Exact, 3, b);
    if (ChkRslt(r, "Set COntab")) return false;
    if (c.next(&b) != rc::Ok) return false;
    if (rec) Leggi(rec, descrizione, an);
    return true;
}

// A new movement starts from a blank row under the accessor's patient and folder. An existing one
// is written over the row in the buffer, so fields not put here, such as its key, stay as they
// were read.
bool DatabaseContab::Salva(TContabRec* rec, bool nuovo, const std::string* descrizione,
                           const TContabRecAn* an)
{
    if (!rec || !legato()) return false;
    engine::Cursor& c = **cursore_;
    engine::Record& b = *buffer_;
    engine::Result r = rc::Ok;
    if (nuovo) {
        r = c.init(&b);
        if (r == rc::Ok) r = b.putInt(ct::Codice, codice_);
        if (r == rc::Ok) r = b.putInt(ct::Cartella, cartella_);
        // Left blank so that the engine gives the number when the row is appended.
        if (r == rc::Ok) r = b.putBlank(ct::Auto);
    }
    if (r == rc::Ok) r = b.putInt(ct::Tipo, rec->Tipo);
    if (r == rc::Ok) r = b.putString(ct::Numero, rec->Numero);
    // The dates are outside the chain of results: one that cannot be put does not stop the save.
    PutDateField(b, ct::Data, rec->Data);
    if (r == rc::Ok) r = PutFloatField(b, ct::Importo, rec->Importo);
    if (r == rc::Ok) r = b.putInt(ct::CassaBanca, rec->CassaBanca);
    if (r == rc::Ok) r = b.putString(ct::Dottore, rec->Dottore);
    if (r == rc::Ok) r = PutFloatField(b, ct::ImportoTasse, rec->ImportoTasse);
    PutDateField(b, ct::DataScad, rec->DataScad);
    if (r == rc::Ok) r = b.putString(ct::Conto, rec->Conto);
    if (r == rc::Ok) r = b.putString(ct::DescrMov, rec->DescrMov);
    if (r == rc::Ok) r = b.putDouble(ct::ImportoIva, rec->ImportoIva);
    if (r == rc::Ok) r = b.putDouble(ct::ImportoRA, rec->ImportoRA);
    if (r == rc::Ok) r = b.putBool(ct::Pagato, rec->Pagato != 0);
    if (r == rc::Ok) r = b.putBool(ct::InScadenza, rec->InScadenza != 0);
    if (r == rc::Ok) r = b.putBool(ct::ConIva, rec->ConIva != 0);
    if (r == rc::Ok) r = b.putBool(ct::ConRA, rec->ConRA != 0);
    if (r == rc::Ok) r = b.putString(ct::Suffisso, rec->Suffisso);
    if (r == rc::Ok) r = b.putString(ct::Intestazione, rec->Intestazione);
    if (r == rc::Ok) r = b.putString(ct::Valuta, dbkit::isEuro(rec->Valuta) ? "E" : "");
    if (r == rc::Ok) r = b.putString(ct::FattConv, rec->FattConv);
    // -1 stands for no value and is stored as a blank field, which keeps it apart from a real 0.
    if (r == rc::Ok)
        r = rec->BancaDiGiro == -1 ? b.putBlank(ct::BancaDiGiro)
                                   : b.putInt(ct::BancaDiGiro, rec->BancaDiGiro);
    // Without `an` the payer's fields keep what the row already has, or stay blank in a new one.
    if (an)
        for (int i = 0; i < 8; ++i)
            if (r == rc::Ok) r = b.putString(ct::Cognome + i, an->*kCampiAn[i]);
    // Checked before the table is touched: if a value in the chain is refused, no row is written.
    if (ChkRslt(r, nuovo ? "Append" : "Modify")) return false;
    if (nuovo) {
        if (ChkRslt(c.append(b), "Append")) return false;
        // The row is read back to learn the number the engine gave it. If this read fails,
        // rec->Auto keeps its old value and the save goes on.
        if (c.getRecord(&b) == rc::Ok) rec->Auto = GetAutoIncField(b, ct::Auto);
    } else if (ChkRslt(c.modify(b, true), "Modify")) {
        return false;
    }
    // The memo is written last because it needs the row in the table; a failure here answers false
    // with the other fields already saved. After Leggi, rec->Descrizione may be only the head of a
    // longer text, so a caller that changes such a movement must pass the whole text in
    // `descrizione`, or the head replaces it.
    return SaveBlob(descrizione ? *descrizione : rec->Descrizione, ct::Descrizione, c) == rc::Ok;
}

// `rec` is filled before the deletion, so the caller still has the data of the movement removed.
bool DatabaseContab::CancellaProgressivo(std::uint32_t numero, TContabRec* rec)
{
    return Posiziona(numero, rec) && (*cursore_)->remove() == rc::Ok;
}

// Both ends are included: from 1 to 31 March, movements dated on either day go too. A refused
// deletion stops the walk, and the rows deleted before it stay deleted.
bool DatabaseContab::CancellaPeriodo(const dbkit::TData& dal, const dbkit::TData& al)
{
    if (!Cerca()) return false;
    engine::Cursor& c = **cursore_;
    while (c.next(buffer_) == rc::Ok) {
        std::int32_t giorno = 0;
        bool blank = true;
        // A movement whose date is blank or unreadable belongs to no period and is kept.
        if (buffer_->getDate(ct::Data, &giorno, &blank) || blank) continue;
        const dbkit::TData d = dbkit::TData::fromEngineDate(giorno);
        if (dal <= d && d <= al && ChkRslt(c.remove(), "Delete")) return false;
    }
    return true;
}

// Sets no range of its own: Cerca must have limited the cursor to the folder first, or rows of
// that kind under another range would go.
bool DatabaseContab::CancellaTipoMov(tipo_doc tipo)
{
    if (!legato()) return false;
    engine::Cursor& c = **cursore_;
    // The movements of that kind within the folder's range, in one step.
    engine::Record tipoCercato = c.makeRecord();
    engine::Result r = tipoCercato.putInt(ct::Tipo, tipo);
    if (r == rc::Ok) r = c.removeRange(tipoCercato, {ct::Tipo});
    return ChkRslt(r, "Delete") == rc::Ok;
}

// Deletes whatever the current range holds, so both callers set the range first and give up when
// that fails.
bool DatabaseContab::cancellaTutto()
{
    return ChkRslt((*cursore_)->removeRange(), "Delete") == rc::Ok;
}

// The range covers the code alone, hence all the patient's folders. It stays on the cursor
// afterwards, so Cerca is needed before working on a single folder again.
bool DatabaseContab::Cancella(short codice)
{
    engine::Engine::idle();
    codice_ = codice; // the folder stays: the accessor goes on working on it
    if (!legato()) return false;
    engine::Result r = buffer_->putInt(ct::Codice, codice);
    // Without its range the walk would reach other patients' movements: nothing is deleted.
    if (r == rc::Ok) r = (*cursore_)->setRange(buffer_, 1, true, buffer_, 1, true);
    if (ChkRslt(r, "Range contab")) return false;
    return cancellaTutto();
}

// Unlike Cancella, it also moves the accessor to the folder given, since Cerca builds its range
// from codice_ and cartella_.
bool DatabaseContab::CancellaCartella(short codice, short cartella)
{
    codice_ = codice;
    cartella_ = cartella;
    return Cerca() && cancellaTutto();
}

// The source is the accessor's own folder, whatever the first argument says. Copying a folder onto
// itself is refused because the walk would meet its own copies. On a failure the copies already
// made remain.
bool DatabaseContab::DuplicaCartella(short, short nuova)
{
    if (!legato() || nuova == cartella_) return false;
    Cursore clone;
    if ((*cursore_)->clone(&clone) != rc::Ok) return false;
    if (!Cerca()) return false;
    // The copies belong to folder `nuova`, outside a range set for the source folder, so the clone
    // must work without one.
    if (ChkRslt(clone->resetRange(), "Range contab")) return false;
    engine::Cursor& c = **cursore_;
    while (c.next(buffer_) == rc::Ok) {
        // The change is made on a copy of the record, so the buffer goes on holding the source
        // movement.
        engine::Record copia = *buffer_;
        engine::Result r = copia.putInt(ct::Cartella, nuova);
        // Each copy must get a number of its own from the engine instead of repeating the
        // source's.
        if (r == rc::Ok) r = copia.putBlank(ct::Auto);
        if (r == rc::Ok) r = clone->insert(copia);
        if (ChkRslt(r, "Append Contab")) return false;
        // The clone stands on the copy and this cursor on its source: the description follows.
        if (!CopiaBlob(c, *clone, ct::Descrizione)) return false;
    }
    (void)c.save(); // the copies are written already: save only checks the cursor
    return true;
}

// Movements already in euro are skipped, so a second run does not convert them again and only
// tries those still in lire. A row that fails does not stop the others; it just makes the answer
// false.
bool DatabaseContab::Conv2Euro()
{
    if (!Cerca()) return false;
    engine::Cursor& c = **cursore_;
    engine::Record& b = *buffer_;
    bool tutto = true;
    while (c.next(&b) == rc::Ok) {
        if (dbkit::isEuro(GetTextField(b, ct::Valuta))) continue;
        auto converti = [&](int campo) {
            // The stored lire amount is whole; its text form is what the old rows held.
            double lire = GetFloatField(b, campo, "");
            if (lire != 0) dbkit::ConvertiPrezzo(lire, "E", "");
            return PutFloatField(b, campo, dbkit::ltoaE(lire, "E"));
        };
        engine::Result r = converti(ct::Importo);
        if (r == rc::Ok) r = converti(ct::ImportoTasse);
        for (int campo : {ct::ImportoIva, ct::ImportoRA}) {
            double v = GetFloatField(b, campo, "");
            dbkit::ConvertiPrezzo(v, "E", "");
            if (r == rc::Ok) r = b.putDouble(campo, v);
        }
        // The currency goes in with the amounts in a single modify, so a stored row does not end
        // up with euro amounts marked as lire.
        if (r == rc::Ok) r = b.putString(ct::Valuta, "E");
        // A row whose amounts do not convert stays in lire, whole.
        if (r != rc::Ok || c.modify(b, true) != rc::Ok) tutto = false;
    }
    return tutto;
}

namespace {

// `data` moved on by `mesi` months; a day the month lacks becomes its last. A text that makes no date
// stays as it is.
std::string PiuMesi(std::string_view data, int mesi)
{
    const dbkit::TData d = dbkit::TData::fromText(data);
    if (!d.isValid()) return std::string(data);
    // Months are counted from 0 so that division gives the years: November plus 3 is 10 + 3 = 13,
    // that is one year on and month 1, February. This holds for `mesi` of 0 or more.
    const int totale = static_cast<int>(d.month()) - 1 + mesi;
    const unsigned anno = d.year() + static_cast<unsigned>(totale / 12);
    const unsigned mese = static_cast<unsigned>(totale % 12) + 1;
    // From 31 January, one month on gives 28 February, or 29 in a leap year.
    const unsigned giorno = std::min(d.day(), dbkit::TData::daysInMonth(mese, anno));
    const dbkit::TData n = dbkit::TData::fromDayMonthYear(giorno, mese, anno);
    return n.isValid() ? n.text() : std::string(data);
}

} // namespace

// Records the deposit and then NumRate instalments, each through `salva` when given, otherwise as
// a new row with Salva. With a first date of 31 January and MesiRata 1, they fall on 31 January,
// the last day of February and 31 March. The first failure stops the plan; movements recorded
// before it are not taken back here.
bool DatabaseContab::ContabilizzaRatei(std::string_view dataAcconto, std::string_view dataRata,
                                       const TPrezziStruct& prezzi, const SalvaMovimento& salva)
{
    const std::string valuta = prezzi.isEuro() ? "E" : "";
    auto registra = [&](std::string data, std::string descrizione, double importo) {
        TContabRec m;
        m.Tipo = Scadenza;
        m.Data = std::move(data);
        m.Descrizione = std::move(descrizione);
        m.Importo = dbkit::ltoaE(importo, valuta);
        m.Valuta = valuta;
        return salva ? salva(*this, m) : Salva(&m, true);
    };
    // A deposit of 0 makes no movement, and the instalments are recorded all the same.
    if (prezzi.Acconto != 0 && !registra(std::string(dataAcconto), "Acconto", prezzi.Acconto)) return false;
    // Each date from the first, so that a short month does not pull the later ones back.
    for (int i = 1; i <= prezzi.NumRate; ++i)
        if (!registra(PiuMesi(dataRata, (i - 1) * prezzi.MesiRata), "Rata n. " + std::to_string(i),
                      prezzi.ImportoRata))
            return false;
    return true;
}

} // namespace clinora::core
