/*
 * Edits one supplier row through three states. In Browse the card reads the current record of
 * libro_; in Insert and Edit it reads buffer_, and nothing reaches the archive until Registra.
 * QueryAnNewRecord, Modifica or a first Imposta leave Browse, and Registra or Annulla return to
 * it. The cursors belong to libro_ and are shared, so the row is found again by its bookmark
 * before it is changed, unlocked or removed. Storing a new supplier and deleting one each run in a
 * transaction over the registry and the accounting table.
 */
#include "plugins/suppliers/Anagrafica.h"

#include "dbkit/ChkRslt.h"
#include "platform/process/Process.h"
#include "platform/text/Text.h"
#include "platform/ui/Ui.h"

#include <algorithm>
#include <cctype>

namespace clinora::suppliers {

namespace {

constexpr std::string_view kCodice = "Codice Cliente";
constexpr std::string_view kConferma = "Conferma";

// The lowest code of `c`'s table: the first row of the index whose first field is the code.
engine::Result codiceMinimo(engine::Cursor& c, std::string_view indice, std::optional<std::int64_t>* minimo)
{
    // The search runs on a clone, so the caller's cursor keeps its own index and position.
    std::unique_ptr<engine::Cursor> k;
    engine::Result esito = c.clone(&k);
    // An empty index name stands for index number 0.
    if (esito == engine::rc::Ok) esito = indice.empty() ? k->switchIndex(0) : k->switchIndex(indice);
    if (esito != engine::rc::Ok) return esito;
    engine::Record r = k->makeRecord();
    const int n = r.fieldNumber(kCodice);
    // The index runs upwards, so the first code that is not blank is the lowest: with blank, -7,
    // -3, 12 the loop stops at -7.
    for (esito = k->first(&r); esito == engine::rc::Ok; esito = k->next(&r)) {
        std::int64_t v = 0;
        bool vuoto = true;
        if (r.getInt64(n, &v, &vuoto) == engine::rc::Ok && !vuoto) {
            *minimo = v;
            return engine::rc::Ok;
        }
    }
    // A table without codes is no failure: `minimo` stays unset and CodiceNuovo passes over it.
    return esito == engine::rc::EndOfTable ? engine::rc::Ok : esito;
}

} // namespace

engine::Result PrimeSigle(engine::Record& riga, const report::MemTable* casse, const report::MemTable* conti)
{
    engine::Result esito = engine::rc::Ok;
    for (const auto& [lista, campo] : {std::pair{casse, "Grafico"}, std::pair{conti, "Conto"}}) {
        if (!lista || lista->recordCount() == 0) continue;
        const report::Value v = lista->valueAt(0, lista->fieldIndex("Sigla"));
        const auto* t = std::get_if<std::string>(&v);
        // Only the first row counts: when its `Sigla` is blank the field is left alone and no
        // later row is tried.
        if (!t || t->empty()) continue;
        // each field on its own: one the archive refuses leaves the other set
        if (const engine::Result r = riga.putString(riga.fieldNumber(campo), *t); esito == engine::rc::Ok)
            esito = r;
    }
    return esito;
}

engine::Result CodiceNuovo(engine::Cursor& an, engine::Cursor& contab, int* codice)
{
    std::optional<std::int64_t> inAnagrafica, inContab;
    engine::Result esito = codiceMinimo(an, kCodice, &inAnagrafica);
    if (esito == engine::rc::Ok) esito = codiceMinimo(contab, {}, &inContab);
    if (esito != engine::rc::Ok) return esito;
    // Starting from 0 keeps positive codes out of the reckoning. Lowest codes of -7 and -9 give
    // -10; 5 and an empty table give -1.
    std::int64_t minimo = 0;
    for (const auto& v : {inAnagrafica, inContab})
        if (v && *v < minimo) minimo = *v;
    // The last code given is -32768: a lowest code of -32767 still yields it, one of -32768 fails
    // and leaves `codice` untouched.
    if (minimo - 1 < -32768)
        return engine::fail(engine::rc::InvalidParameter, "Nuovo fornitore",
                            "i codici dei fornitori sono esauriti");
    *codice = static_cast<int>(minimo - 1);
    return engine::rc::Ok;
}

std::string IndirizzoMail(std::string_view email)
{
    static constexpr char kCifre[] = "0123456789ABCDEF";
    std::string url = "mailto:";
    // The bytes are taken as unsigned because isalnum is undefined for negative values and the
    // shift below must give an index from 0 to 15. A '?' is 0x3F, so it becomes %3F; a '%' is
    // escaped too, as %25.
    for (const unsigned char c : text::trim(email)) {
        if (std::isalnum(c) ||
            std::string_view("@.-_+~!$'*").find(static_cast<char>(c)) != std::string_view::npos) {
            url += static_cast<char>(c);
        } else {
            url += '%';
            url += kCifre[c >> 4];
            url += kCifre[c & 15];
        }
    }
    return url;
}

// Nothing is copied: the book and the lists must outlive this object, and the lists are read
// afresh for each new supplier.
TAnagraficaFornitori::TAnagraficaFornitori(TLibroFornitori& libro, const report::MemTable* casse,
                                           const report::MemTable* conti)
    : libro_(libro), casse_(casse), conti_(conti)
{
}

void TAnagraficaFornitori::cambiato()
{
    if (onCambio) onCambio();
}

// Testo and Logico both read through here, so they follow the state. The reference is good only
// until the state or the current supplier changes.
const engine::Record& TAnagraficaFornitori::riga() const
{
    return stato_ == Stato::Browse ? libro_.RecordFornitore() : buffer_;
}

bool TAnagraficaFornitori::QueryAnNewRecord()
{
    engine::Cursor* an = libro_.Anagrafica();
    engine::Cursor* contab = libro_.Contab();
    // Checked before Annulla, so that a row in progress is not lost when no archive is open.
    if (!an || !contab) return false;
    // Drops a pending row and frees its lock. If no code can be found afterwards, the card is left
    // in Browse.
    Annulla();
    int codice = -1;
    if (dbkit::ChkRslt(CodiceNuovo(*an, *contab, &codice), libro_.Percorso()) != 0) return false;
    buffer_ = an->makeRecord();
    (void)an->init(&buffer_);
    // A provisional code, to be shown during the entry; Registra looks for it again.
    NuovoCodice = codice;
    (void)buffer_.putInt(buffer_.fieldNumber(kCodice), codice);
    (void)PrimeSigle(buffer_, casse_, conti_);
    stato_ = Stato::Insert;
    cambiato();
    return true;
}

// Announces the change, which the private modifica() does not: Imposta calls that one and
// announces only once the value is in. A row already being entered or edited is left as it is.
bool TAnagraficaFornitori::Modifica()
{
    if (stato_ != Stato::Browse) return true;
    if (!modifica()) return false;
    cambiato();
    return true;
}

bool TAnagraficaFornitori::modifica()
{
    engine::Cursor* an = libro_.Anagrafica();
    const auto b = libro_.BookmarkFornitore();
    if (!an || !b) return false;
    // Read into a local record, so a refused lock leaves buffer_ and the state as they were.
    engine::Record fresca = an->makeRecord();
    engine::Result esito = an->setToBookmark(*b);
    // The row is read again together with the write lock, so the edit starts from what the archive
    // holds now and not from the copy on view.
    if (esito == engine::rc::Ok) esito = an->getRecord(&fresca, engine::LockType::Write);
    if (esito == engine::rc::LockedByOther) {
        ui::messageBox("Il fornitore è in uso da " + ChiLoTiene() +
                           ".\nRiprovare quando sarà stato liberato.",
                       "Fornitore in uso", ui::Icon::Warning);
        return false;
    }
    if (esito != engine::rc::Ok && esito != engine::rc::AlreadyLocked) {
        dbkit::ChkRslt(esito, libro_.Percorso());
        // The row is gone from the archive, so the list on view is out of date and is read again.
        // 0 is not a supplier's code: those start at -1 and go down.
        if (esito == engine::rc::RecordNotFound) libro_.RileggiFornitori(0);
        return false;
    }
    buffer_ = std::move(fresca);
    inModifica_ = b;
    stato_ = Stato::Edit;
    return true;
}

bool TAnagraficaFornitori::Imposta(std::string_view campo, const engine::Value& valore)
{
    // the field's own view is told once the value is in, so that what is typed stays as typed
    if (stato_ == Stato::Browse && !modifica()) return false;
    const int n = buffer_.fieldNumber(campo);
    // No value and an empty string are both stored as blank, so clearing a text leaves the field
    // blank.
    const bool vuoto = std::holds_alternative<std::monostate>(valore) ||
                       (std::holds_alternative<std::string>(valore) && std::get<std::string>(valore).empty());
    const bool ok = n != 0 && (vuoto ? buffer_.putBlank(n) : buffer_.put(n, valore)) == engine::rc::Ok;
    // Told even when the value is refused, since modifica() may just have moved the card from
    // Browse to Edit.
    cambiato();
    return ok;
}

std::string TAnagraficaFornitori::Testo(std::string_view campo) const
{
    const engine::Record& r = riga();
    const int n = r.fieldNumber(campo);
    // An absent field, a failed read and a blank all come back as an empty text.
    if (n == 0) return {};
    std::string v;
    bool vuoto = true;
    if (r.getString(n, &v, &vuoto) != engine::rc::Ok || vuoto) return {};
    return v;
}

bool TAnagraficaFornitori::Logico(std::string_view campo) const
{
    const engine::Record& r = riga();
    return r.fieldNumber(campo) != 0 && plugins::LogicoCampo(r, campo);
}

bool TAnagraficaFornitori::Registra()
{
    // With nothing pending there is nothing to store, and that counts as success.
    if (stato_ == Stato::Browse) return true;
    engine::Cursor* an = libro_.Anagrafica();
    engine::Cursor* contab = libro_.Contab();
    engine::Session* s = libro_.Sessione();
    if (!an || !contab || !s) return false;
    if (stato_ == Stato::Edit) {
        if (ui::messageBox(kConfermaModifica, kConferma, ui::Icon::Question, ui::Buttons::OkCancel) !=
            ui::Answer::Ok) {
            Annulla();
            return false;
        }
        // The shared cursor may have moved since the edit began, so it is put back on the edited
        // row first.
        engine::Result esito = an->setToBookmark(*inModifica_);
        if (esito == engine::rc::Ok) esito = an->modify(buffer_, true);
        if (dbkit::ChkRslt(esito, libro_.Percorso()) != 0) return false;
        const int codice = static_cast<int>(plugins::InteroCampo(buffer_, kCodice));
        // Browse is set before the reread and the notice, so that whoever is told reads the stored
        // record and not the buffer.
        stato_ = Stato::Browse;
        inModifica_.reset();
        libro_.RileggiFornitori(codice);
        cambiato();
        return true;
    }
    // the code is looked for again under the transaction: another workstation may have added a
    // supplier since the row was begun
    int codice = NuovoCodice;
    engine::Result esito = engine::rc::Ok;
    {
        // The first failure skips the remaining steps, the commit included. The block closes the
        // transaction before a message can wait for the user.
        engine::Transaction t(*s, {an, contab});
        esito = t.result();
        if (esito == engine::rc::Ok) esito = CodiceNuovo(*an, *contab, &codice);
        // Replaces the provisional code in the row: if -12 was shown and another workstation has
        // stored -12 meanwhile, the row goes in as -13.
        if (esito == engine::rc::Ok) esito = buffer_.putInt(buffer_.fieldNumber(kCodice), codice);
        if (esito == engine::rc::Ok) esito = an->insert(buffer_);
        if (esito == engine::rc::Ok) esito = t.commit();
    }
    if (dbkit::ChkRslt(esito, libro_.Percorso()) != 0) return false;
    NuovoCodice = codice;
    stato_ = Stato::Browse;
    libro_.RileggiFornitori(codice);
    cambiato();
    return true;
}

void TAnagraficaFornitori::Annulla()
{
    // Only an edit holds a record lock, and releaseLock works on the cursor's current row, so the
    // cursor goes back there first.
    if (stato_ == Stato::Edit && inModifica_) {
        engine::Cursor* an = libro_.Anagrafica();
        if (an && an->setToBookmark(*inModifica_) == engine::rc::Ok) (void)an->releaseLock();
    }
    // A call while browsing gives no notice, as nothing on the card changes.
    const bool cera = stato_ != Stato::Browse;
    stato_ = Stato::Browse;
    inModifica_.reset();
    buffer_ = engine::Record();
    if (cera) cambiato();
}

bool TAnagraficaFornitori::ActionDeleteForn()
{
    engine::Cursor* an = libro_.Anagrafica();
    engine::Cursor* contab = libro_.Contab();
    engine::Session* s = libro_.Sessione();
    const auto b = libro_.BookmarkFornitore();
    // Deleting is refused while a row is being entered or edited.
    if (!an || !contab || !s || !b || stato_ != Stato::Browse) return false;
    if (ui::messageBox(kConfermaCancellazione, kConferma, ui::Icon::Question, ui::Buttons::OkCancel) !=
        ui::Answer::Ok)
        return false;
    const std::vector<TLibroFornitori::RigaContab> righe = libro_.RigheNelPeriodo();
    engine::Result esito = engine::rc::Ok;
    {
        engine::Transaction t(*s, {an, contab});
        esito = t.result();
        // The accounting rows go first and the supplier last. After a failure the loop runs on
        // without touching anything, and the commit is skipped.
        for (const auto& r : righe) {
            if (esito == engine::rc::Ok) esito = contab->setToBookmark(r.bookmark);
            if (esito == engine::rc::Ok) esito = contab->remove();
        }
        if (esito == engine::rc::Ok) esito = an->setToBookmark(*b);
        if (esito == engine::rc::Ok) esito = an->remove();
        if (esito == engine::rc::Ok) esito = t.commit();
    }
    if (esito == engine::rc::LockedByOther) {
        ui::messageBox("Il fornitore non è stato eliminato: un suo dato è in uso da " + ChiLoTiene() + ".",
                       "Fornitore in uso", ui::Icon::Warning);
        return false;
    }
    if (dbkit::ChkRslt(esito, libro_.Percorso()) != 0) return false;
    libro_.RileggiFornitori(0);
    cambiato();
    return true;
}

bool TAnagraficaFornitori::edEmailStartClick()
{
    const std::string email = Testo("Email");
    // A blank address returns false without a message.
    if (text::trim(email).empty()) return false;
    try {
        process::Process p = process::openWithDesktop(IndirizzoMail(email));
        p.release();
        return true;
    } catch (const process::ProcessError& e) {
        ui::messageBox(std::string("Impossibile aprire il programma di posta: ") + e.what(), "Attenzione",
                       ui::Icon::Warning);
        return false;
    }
}

bool TAnagraficaFornitori::ActionSms(const plugins::OpzioniAvvio& opzioni)
{
    // While a new supplier is being entered no current one is needed, since the texts come from
    // the buffer.
    if (libro_.FornitoreCorrente() < 0 && stato_ == Stato::Browse) return false;
    // The supplier's consent is checked before the number, so a refusal is the reason told when
    // both are lacking.
    if (!Logico("SMS")) {
        ui::messageBox(kNoSms, "Attenzione", ui::Icon::Information, ui::Buttons::Ok, opzioni.owner);
        return false;
    }
    const std::string cell = Testo("TelCell");
    if (text::trim(cell).empty()) {
        ui::messageBox(kNoCellulare, "Attenzione", ui::Icon::Information, ui::Buttons::Ok, opzioni.owner);
        return false;
    }
    // one line, as the hand-off of a summary's list builds it
    using report::FieldDef;
    using report::FieldType;
    report::MemTable uno({FieldDef("Cognome", FieldType::Text, 25), FieldDef("Nome", FieldType::Text, 25),
                          FieldDef("TelCell", FieldType::Text, 30), FieldDef("Sms", FieldType::Logical)});
    uno.append();
    uno.set("Cognome", Testo("Cognome"));
    uno.set("Nome", Testo("Nome"));
    uno.set("TelCell", cell);
    uno.set("Sms", true);
    uno.post();
    return plugins::InviaListaSms(&uno, opzioni);
}

} // namespace clinora::suppliers
