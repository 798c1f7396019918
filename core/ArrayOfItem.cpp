// The chart of a clinical folder: loading, inserting, deleting, pasting, storing, the printout text and
// the price totals.
#include "core/ArrayOfItem.h"

#include "core/DentiMancantiDialog.h"
#include "core/FileDBCod.h"
#include "core/Globali.h"
#include "core/SchemaDentiDialog.h"
#include "core/TerapieDialog.h"
#include "core/TestiPaziente.h"
#include "dbkit/ChkRslt.h"
#include "dbkit/Data.h"
#include "dbkit/FileIni.h"
#include "dbkit/Money.h"
#include "dbkit/RaccoltaErrori.h"
#include "platform/engine/Session.h"
#include "platform/path/Path.h"
#include "platform/profile/IniFile.h"
#include "platform/ui/Dialogs.h"

#include <algorithm>
#include <functional>
#include <new>
#include <sstream>

namespace clinora::core {

namespace rc = engine::rc;

// The value -1 means "not read yet". The three options are static, so all charts share what the
// first load finds.
std::int16_t ArrayOfItem::conferma_cambio_op = -1;
std::int16_t ArrayOfItem::in_diario_clinico = -1;
std::int16_t ArrayOfItem::riporta_descrizione = -1;

namespace {

// Nothing is returned when the program has no settings object; the callers then use their
// defaults.
std::optional<profile::IniFile> fileImpostazioni(dbkit::e_sec_type tipo)
{
    const dbkit::CFileIni* ini = dbkit::cFileIni();
    if (!ini) return std::nullopt;
    return profile::IniFile(path::toNative(ini->GetFileIni(tipo)));
}

// Walks every node below `item` (not itself) depth first.
void perOgniDiscendente(const Item& item, const std::function<void(const Item&)>& f)
{
    for (const auto& c : item.Figli()) {
        f(*c);
        perOgniDiscendente(*c, f);
    }
}

} // namespace

// Each option is read at most once while it holds a value other than -1, so one that has already
// been set is not overwritten from the file.
void ArrayOfItem::LeggiOpzioni()
{
    if (conferma_cambio_op != -1 && in_diario_clinico != -1 && riporta_descrizione != -1) return;
    const auto file = fileImpostazioni(dbkit::e_sec_type::Locale);
    auto leggi = [&](std::int16_t& opzione, std::string_view chiave) {
        if (opzione != -1) return;
        // The default 1 is stored even when there is no settings file, so later loads do not look
        // for it again.
        opzione = static_cast<std::int16_t>(file ? file->readInt("DeskTop", chiave, 1) : 1);
    };
    leggi(conferma_cambio_op, "Conferma camio op");
    leggi(in_diario_clinico, "Riporta prest");
    leggi(riporta_descrizione, "Descrivi");
}

// clinica_ receives the addresses of members inside the archive object. The shared pointer kept
// here holds that object alive while they are in use, and both must be changed together.
void ArrayOfItem::SetDB(std::shared_ptr<TCursori> archivio)
{
    archivio_ = std::move(archivio);
    if (archivio_)
        clinica_.SetDB(&archivio_->CursoreClinica, &archivio_->BufferClinica);
    else
        clinica_.SetDB(nullptr, nullptr);
}

// ---- Loading ----

bool ArrayOfItem::Carica(short codice, short cartella, std::string_view tipo)
{
    // The folder's identity is stored before loading, because CaricaItem compares its arguments
    // with it and leggiRighe later searches with it.
    codice_ = codice;
    cartella_ = cartella;
    tipo_ = std::string(tipo);
    const bool ok = CaricaItem(codice, cartella, tipo);
    LeggiOpzioni();
    return ok;
}

// Builds the tree of teeth, treatments and sub-entries in one pass over the rows, relying on their
// order: the rows of a tooth must be adjacent, and a treatment must come before its sub-entries.
// In parallel it keeps a copy of each row read, by its Auto number, for the comparisons made by
// Aggiorna and SalvaItem.
bool ArrayOfItem::CaricaItem(short codice, short cartella, std::string_view tipo)
{
    Flush();
    // Dropped first, so that a load that fails leaves no rows of the earlier folder to compare
    // with.
    letti_.reset();
    if (!archivio_ || !archivio_->Aperto() || !clinica_.Cerca(codice, cartella)) return false;
    try {
        TClinicaRec rec;
        Item* dente = nullptr;
        std::string codiceCorrente;
        std::map<std::uint32_t, TClinicaRec> letti;
        // Places one entry under its tooth; the entry is kept afterwards (moved, not copied: a long
        // history has thousands).
        auto colloca = [&](const TClinicaRec& voce) {
            if (voce.Dente.empty()) return;
            // Only the last tooth is compared, so a change of tooth name opens a new node. The row
            // that opens it is also its first treatment.
            if (!dente || dente->Rec.Dente != voce.Dente) {
                denti_.push_back(std::make_unique<Item>(voce, nullptr));
                dente = denti_.back().get();
                dente->Rec.Fatto = voce.Fatto;
                dente->AggiungiDato(voce);
                codiceCorrente = voce.Terapia;
                return;
            }
            // A new code or a progressive of 0 starts a treatment. For code and progressive A/0,
            // A/1, A/0, B/0 the tooth gets three treatments, the first with one sub-entry. The
            // tooth takes the state of its first treatment and turns to 2 (mixed) when another
            // differs: states 1, 1, 0 give 2.
            if (voce.Terapia != codiceCorrente || voce.Progressivo == 0) {
                dente->AggiungiDato(voce);
                if (dente->Rec.Fatto != voce.Fatto) dente->Rec.Fatto = 2;
                codiceCorrente = voce.Terapia;
                return;
            }
            // A sub-entry: under the treatment of the current code with its link.
            Item* terapia = nullptr;
            // The code alone is not enough, because a tooth can hold the same treatment several
            // times; Link tells the repetitions apart.
            for (const auto& t : dente->Figli())
                if (t->Rec.Link == voce.Link && t->Rec.Terapia == codiceCorrente) terapia = t.get();
            if (terapia) terapia->AggiungiDato(voce);
        };
        while (clinica_.IsCliente(&rec, tipo)) {
            // The row must be placed before it is moved into the map, and its key copied out
            // first, since the move leaves the texts of `rec` unspecified. The next IsCliente
            // fills it again.
            colloca(rec);
            const std::uint32_t chiave = rec.Auto;
            letti.insert_or_assign(chiave, std::move(rec));
        }
        // The rows are kept only when they belong to the folder this chart stands for. Otherwise
        // letti_ stays empty and a save has nothing to compare.
        if (codice == codice_ && cartella == cartella_) letti_ = std::move(letti);
    } catch (const std::bad_alloc&) {
        ui::messageBox("Memoria insufficiente", "");
    }
    return true;
}

// ---- Inserting ----

bool ArrayOfItem::NuovoItem(FinestraCartella* finestra, std::unique_ptr<Item> nuovo, bool chiedi)
{
    // The answer tells a caller inserting several treatments whether to go on: false for a null
    // item or a Cancel, true otherwise, even when the user declined this one.
    if (!nuovo) return false;
    Item* trovato = nullptr;
    for (const auto& d : denti_)
        if (d->IsEqualDente(*nuovo)) {
            trovato = d.get();
            break;
        }
    if (!trovato) {
        // The tooth is not in the chart yet, so the whole node is adopted. The window is given the
        // pointer from the list, because `nuovo` is empty after the move.
        nuovo->SetAzione(Item::Nuovo);
        denti_.push_back(std::move(nuovo));
        if (finestra) finestra->DenteAggiunto(denti_.back().get());
        return true;
    }
    if (trovato->Rec.Fatto != nuovo->Rec.Fatto) trovato->Rec.Fatto = 2;
    // Only the code of the first treatment is looked at, so a call should bring treatments of a
    // single code, as Incolla does.
    const std::string terapia = nuovo->Figli().empty() ? std::string() : nuovo->Figli().front()->Rec.Terapia;
    std::int16_t n = 0;
    for (const auto& t : trovato->Figli()) {
        if (t->Rec.Terapia != terapia) continue;
        // Treatments marked deleted are counted too, so their links are not given out again, but
        // they raise no question. With one live and one deleted treatment of the code, the user is
        // asked once and the new one gets link 2.
        ++n;
        if (t->Azione() == Item::Cancellato || !chiedi) continue;
        ui::Box b;
        b.text = "La terapia " + terapia + " sul dente " + nuovo->Rec.Dente +
                 " è già inserita\n\nConfermare un nuovo inserimento";
        b.caption = "Attenzione";
        b.icon = ui::Icon::Information;
        b.buttons = ui::Buttons::YesNoCancel;
        b.beep = true;
        b.owner = finestra ? finestra->owner() : ui::Owner{};
        const ui::Answer a = ui::current().messageBox(b);
        // Cancel stops the whole insertion, while No skips just this treatment and lets a paste
        // continue with the next.
        if (a == ui::Answer::Cancel) return false;
        if (a == ui::Answer::No) return true;
    }
    if (n != 0) {
        // Repeated treatments of one code on one tooth carry 0, 1, 2, ...
        for (const auto& t : nuovo->Figli()) {
            // The sub-entries must carry the same link as their treatment, or the next load could
            // not find their parent.
            t->Rec.Link = n;
            for (const auto& s : t->Figli())
                s->Rec.Link = n;
        }
    }
    trovato->CopiaArray(nuovo->Figli(), finestra);
    return true;
}

bool ArrayOfItem::NuovaTerapia(FinestraCartella* finestra, TFileDBCod& codici, const TListBoxData* operatori,
                               const std::vector<std::string>& tipi, std::string_view denti)
{
    Item modello;
    // Without a list or a selected line the index is -1, and the operator code comes from
    // GetSiglaOp instead of the list.
    const int sel = operatori ? operatori->GetSelIndex() : -1;
    modello.Rec.Dottore =
        sel >= 0 ? SiglaOperatore(operatori->Strings[static_cast<std::size_t>(sel)]) : GetSiglaOp();
    modello.Rec.Data = dbkit::TData::today().text();
    modello.Rec.Dente = std::string(denti);
    TTerapieDialog dialogo(finestra, &codici, operatori, tipi, this, NomiDenti, modello);
    ui::dialogs().run(dialogo);
    return false;
}

// ---- Deleting ----

std::unique_ptr<Item> ArrayOfItem::staccaDente(const Item* dente)
{
    // The tooth is searched by address, and ownership passes to the caller: ignoring the result
    // destroys the tooth with all its treatments. Null means that the item is not a tooth of this
    // chart.
    auto it = std::find_if(denti_.begin(), denti_.end(), [&](const auto& d) { return d.get() == dente; });
    if (it == denti_.end()) return nullptr;
    std::unique_ptr<Item> fuori = std::move(*it);
    denti_.erase(it);
    return fuori;
}

// `fatto` chooses which part goes, entries to be done (0) or done (1), so a mixed treatment can
// lose one half and keep the other. The amounts are taken off first, because the later steps
// change or destroy the nodes they are computed from.
void ArrayOfItem::Cancella(Item* item, short fatto, FinestraCartella* finestra, TPrezziStruct* prezzi)
{
    if (!item) return;
    // 1. Money: what the deleted part was worth leaves the summary.
    if (prezzi) {
        const bool scad = prezzi->Clin_Scad != 0;
        auto togli = [&](const Item& n) {
            // Entries already marked deleted are skipped, so their price is not taken off twice.
            // Teeth, which have no parent, carry no amount. Deleting a done entry worth 100 under
            // an agreement lowers Preventivo, PrevConv and, unless Clin_Scad is set, CureFatte by
            // 100 each.
            if (n.Azione() == Item::Cancellato || !n.Padre() || n.Rec.Fatto != fatto) return;
            const double x = GetPrezzo(&n, prezzi->Valuta);
            prezzi->Preventivo -= x;
            if (n.Rec.Convenzione) prezzi->PrevConv -= x;
            if (n.Rec.Fatto == 1 && !scad) prezzi->CureFatte -= x;
        };
        // The walk below leaves out its starting node, so the item itself is handled here.
        togli(*item);
        perOgniDiscendente(*item, togli);
        prezzi->Cambiato = true;
        // The message bar belongs to the current summary; a caller's own structure changes without
        // redrawing it.
        if (prezzi == _PrezziStruct.get()) prezzi->SetMessageBar();
    }

    Item* padre = item->Padre();
    if (item->Azione() == Item::Nuovo) {
        // 2. Never saved: gone at once.
        if (!padre) {
            // The treatments are listed beforehand because Distruggi can remove them from the very
            // list being walked.
            std::vector<Item*> terapie;
            for (const auto& t : item->Figli())
                terapie.push_back(t.get());
            for (Item* t : terapie)
                item->Distruggi(t, fatto);
            if (item->Figli().empty()) {
                // The returned owner is dropped, so `item` is destroyed here and must not be
                // touched afterwards.
                staccaDente(item);
                return;
            }
            // Part of the tooth survived. Going backwards by index stays valid if the entry being
            // checked disappears.
            for (std::size_t i = item->Figli().size(); i-- > 0;)
                item->Figli()[i]->VerificaParzialeItem(finestra);
            return;
        }
        // `item` may no longer exist after this call, which is why its parent was fetched at the
        // start.
        padre->Distruggi(item, fatto);
        if (padre->Rec.Fatto == 2) padre->VerificaParzialeItem(finestra);
        return;
    }
    // 3. Saved: marked deleted, stored at the next save.
    short altro = fatto;
    // `altro` starts equal to `fatto`; a different value afterwards means that the item also has
    // entries in another state, and its partial state has to be worked out again.
    item->Cancella(fatto, altro);
    if (altro != fatto) item->VerificaParziale(altro, fatto, finestra);
    if (padre && padre->Rec.Fatto == 2) padre->VerificaParzialeItem(finestra);
}

// A null item means the whole chart. Saved nodes stay, but are searched for new ones below them.
void ArrayOfItem::EliminaNuovi(Item* item)
{
    if (!item) {
        // Backwards, because the recursive call may erase the very element at `i`; the elements
        // still to visit keep their positions.
        for (std::size_t i = denti_.size(); i-- > 0;)
            EliminaNuovi(denti_[i].get());
        return;
    }
    // Removing a new node takes its whole subtree along, so there is nothing left to search below
    // it.
    if (item->Azione() == Item::Nuovo) {
        if (Item* padre = item->Padre())
            padre->Stacca(item);
        else
            staccaDente(item);
        return;
    }
    for (std::size_t i = item->Figli().size(); i-- > 0;)
        EliminaNuovi(item->Figli()[i].get());
}

void ArrayOfItem::AnnullaPrezzi(Item* item)
{
    // With an item only its branch is zeroed and the summary stays as it is; without one the whole
    // chart and the current summary are cleared. A deleted node ends the descent, so nothing below
    // it is changed.
    if (item) {
        if (item->Azione() == Item::Cancellato) return;
        item->Rec.Prezzo = 0;
        item->SetAzione(Item::Modificato);
        for (const auto& f : item->Figli())
            AnnullaPrezzi(f.get());
        return;
    }
    for (const auto& d : denti_)
        AnnullaPrezzi(d.get());
    if (TPrezziStruct* p = _PrezziStruct.get()) {
        p->Preventivo = p->PrevConv = p->CureFatte = 0;
        p->Sconto = 0;
        p->Acconti = 0;
        p->ScontoImporto = 0;
        p->Cambiato = true;
        p->SetMessageBar();
    }
}

void ArrayOfItem::Conv2Euro(Item* item)
{
    if (!item) {
        for (const auto& d : denti_)
            Conv2Euro(d.get());
        return;
    }
    if (item->Azione() == Item::Cancellato) return;
    // Entries already in euro are left alone, so a second run does not convert them again. An
    // entry without a price keeps its old currency, as there is no amount to convert.
    if (item->Rec.Prezzo != 0 && !dbkit::isEuro(item->Rec.Valuta)) {
        dbkit::ConvertiPrezzo(item->Rec.Prezzo, "E", "L");
        item->Rec.Valuta = "E";
        item->segnaModificato();
    }
    for (const auto& f : item->Figli())
        Conv2Euro(f.get());
}

// ---- Storing ----

namespace {

// What a save changes on a node, to put back when the transaction is rolled back.
struct StatoNodo
{
    // A plain pointer: the snapshot is valid only while no node is added to or removed from the
    // chart.
    Item* nodo;
    Item::azione azione;
    std::uint32_t autoNum;
};

// Records teeth as well as entries, parents before children, since the save may change the state
// of any of them.
void fotografa(Item& n, std::vector<StatoNodo>& out)
{
    out.push_back({&n, n.Azione(), n.Rec.Auto});
    for (const auto& f : n.Figli())
        fotografa(*f, out);
}

// The rows among those of `scritti` that the table (`ora`) no longer holds as the chart read them
// (`letti`), one line each ("tooth code - description"); empty when none.
std::string righeCambiate(const std::vector<const StatoNodo*>& scritti,
                          const std::map<std::uint32_t, TClinicaRec>& letti,
                          const std::map<std::uint32_t, TClinicaRec>& ora)
{
    std::string righe;
    for (const StatoNodo* s : scritti) {
        // The comparison covers the whole row as it was read, not the edited node, which differs
        // on purpose. The message takes code and description from that earlier row, so the user
        // recognises what was on screen.
        const auto letta = letti.find(s->autoNum);
        if (letta == letti.end()) continue; // not read by the chart: nothing to compare with
        const auto adesso = ora.find(s->autoNum);
        if (adesso == ora.end() || adesso->second != letta->second)
            righe +=
                "\n" + s->nodo->Rec.Dente + " " + letta->second.Terapia + " - " + letta->second.Descrizione;
    }
    return righe;
}

} // namespace

// Reads the table again without touching the nodes, with the same folder and type as the load, so
// that the two maps can be compared directly. On failure `righe` is left empty.
bool ArrayOfItem::leggiRighe(std::map<std::uint32_t, TClinicaRec>& righe)
{
    righe.clear();
    if (!archivio_ || !archivio_->Aperto() || !clinica_.Cerca(codice_, cartella_)) return false;
    TClinicaRec r;
    while (clinica_.IsCliente(&r, tipo_))
        righe[r.Auto] = r;
    return true;
}

bool ArrayOfItem::Aggiorna(ui::Owner owner)
{
    std::map<std::uint32_t, TClinicaRec> ora;
    // Nothing is reloaded when the chart has no rows to compare with, when the table cannot be
    // read, or when both maps are equal. Rows added or removed elsewhere count as a difference
    // just like changed ones.
    if (!letti_ || !leggiRighe(ora) || ora == *letti_) return false;
    CaricaItem(codice_, cartella_, tipo_);
    ui::messageBox("La cartella clinica è stata modificata da un'altra postazione.\n"
                   "Vengono mostrati i dati aggiornati.",
                   "Attenzione", ui::Icon::Information, ui::Buttons::Ok, owner);
    return true;
}

// Chart and caller's data are saved together or not at all: `insieme` lists the further cursors
// that join the transaction, and `poi` does the caller's own writes inside it. A false from any
// step skips the rest and leads to the rollback.
EsitoSalvataggio ArrayOfItem::SalvaItem(const std::vector<engine::Cursor*>& insieme,
                                        const std::function<bool()>& poi)
{
    EsitoSalvataggio esito;
    if (!archivio_ || !archivio_->Aperto() || !archivio_->Sessione()) return esito;
    // The engine's reports of a refused write go into the message, not into boxes of their own.
    const dbkit::RaccoltaErrori raccolta;
    // Taken before any write, because Salva changes the state of the nodes and gives new rows
    // their Auto number.
    std::vector<StatoNodo> prima;
    for (const auto& d : denti_)
        fotografa(*d, prima);
    const std::uint32_t etaSesso = GetEtaSesso();
    std::vector<engine::Cursor*> cursori{archivio_->CursoreClinica.get()};
    cursori.insert(cursori.end(), insieme.begin(), insieme.end());
    engine::Transaction t(*archivio_->Sessione(), cursori);
    bool ok = t.result() == rc::Ok;
    // The rows this save rewrites or deletes must be as the chart read them: the transaction keeps
    // other writers off from this look to the commit.
    std::vector<const StatoNodo*> scritti;
    // Teeth are not rows of their own, new entries have no earlier row to compare, and a deleted
    // entry with Auto 0 was never stored, so none of these is checked.
    for (const StatoNodo& s : prima)
        if (s.nodo->Padre() && (s.azione == Item::Modificato || (s.azione == Item::Cancellato && s.autoNum)))
            scritti.push_back(&s);
    std::map<std::uint32_t, TClinicaRec> ora;
    // When the save only adds rows this second reading is skipped, as nobody else's change could
    // be overwritten.
    if (ok && letti_ && !scritti.empty() && leggiRighe(ora)) {
        const std::string cambiate = righeCambiate(scritti, *letti_, ora);
        if (!cambiate.empty()) {
            // From here on `ok` stays false, so nothing is written and the transaction ends
            // without a commit.
            ok = false;
            esito.messaggio =
                "Le modifiche della cartella clinica non sono state salvate: un'altra postazione "
                "ha modificato o eliminato" +
                cambiate;
            esito.titolo = "Attenzione";
        }
    }
    for (const auto& d : denti_)
        if (ok) ok = d->Salva(clinica_, etaSesso);
    // Runs after the chart's rows and before the commit, so a refusal by the caller also undoes
    // the chart.
    if (ok && poi) ok = poi();
    if (ok) ok = dbkit::ChkRslt(t.commit(), "Commit") == rc::Ok;
    if (ok && letti_) {
        // The rows written are what the next save must find; the others stay as the chart read them.
        for (const StatoNodo* s : scritti)
            letti_->erase(s->autoNum);
        if (leggiRighe(ora))
            for (const StatoNodo& s : prima)
                if (s.nodo->Padre() && s.azione != Item::Salvato && s.nodo->Azione() == Item::Salvato)
                    if (const auto it = ora.find(s.nodo->Rec.Auto); it != ora.end())
                        (*letti_)[it->first] = it->second;
    }
    if (!ok) {
        // The rollback (at the end of this scope) undoes the rows; the nodes go back with them.
        for (const StatoNodo& s : prima) {
            // State and number go back exactly as photographed, so the same changes are still
            // pending and can be saved again.
            s.nodo->azione_ = s.azione;
            s.nodo->Rec.Auto = s.autoNum;
        }
    }
    esito.salvato = ok;
    // The list of changed rows has precedence over the engine's reports, which are used only when
    // no message is set yet.
    if (esito.messaggio.empty() && !raccolta.Testi().empty()) {
        esito.messaggio = raccolta.Testo();
        esito.titolo = dbkit::kCaptionErrori;
    }
    return esito;
}

bool ArrayOfItem::CancellaCartella(short codice, short cartella)
{
    return archivio_ && archivio_->Aperto() && clinica_.CancellaCartella(codice, cartella);
}

// Deletes the registry row and all the patient's chart rows in one transaction. The caller must
// already hold the patient's lock in this same archive; a lock on the same code in another archive
// does not count.
bool ArrayOfItem::CancellaCliente(const TRicercaStruct& paziente, const TLockPaziente& blocco)
{
    if (!archivio_ || !archivio_->Aperto() || !archivio_->Sessione()) return false;
    if (!blocco.Tiene(archivio_->CursoreAn->fileName(), paziente.Codice)) {
        ui::messageBox("Il paziente non è bloccato per la modifica: impossibile cancellarlo", "Attenzione",
                       ui::Icon::Warning);
        return false;
    }
    Cursore an;
    // A clone is used for the search, so the index and position of the archive's own cursor are
    // not changed.
    if (dbkit::ChkRslt(archivio_->CursoreAn->clone(&an), "Clone") != rc::Ok) return false;
    if (dbkit::ChkRslt(an->switchIndex(0), "Index") != rc::Ok) return false;
    engine::Record r = an->makeRecord();
    // The key is surname, name and code together, so two patients with the same name are told
    // apart.
    if (r.putString(1, paziente.Cognome) != rc::Ok || r.putString(2, paziente.Nome) != rc::Ok ||
        r.putInt(3, paziente.Codice) != rc::Ok || an->setToKey(engine::KeySearch::Exact, 3, r) != rc::Ok ||
        an->next(&r) != rc::Ok) {
        ui::messageBox("Paziente non trovato in archivio", "Errore", ui::Icon::Error);
        return false;
    }
    // The result is kept because rc::Ok means that this call took a lock of its own, to be
    // released at the end.
    const engine::Result presa = an->getRecord(&r, engine::LockType::Write);
    if (presa == rc::LockedByOther) {
        dbkit::ChkRslt(presa, "Lock");
        return false;
    }
    bool ok = false;
    {
        // The chart rows go before the registry row, and the first failure stops the chain before
        // the commit. The inner block ends the transaction, with its rollback if needed, before
        // the lock is released.
        engine::Transaction t(*archivio_->Sessione(),
                              {archivio_->CursoreAn.get(), archivio_->CursoreClinica.get()});
        ok = t.result() == rc::Ok && clinica_.Cancella(paziente.Codice) &&
             dbkit::ChkRslt(an->remove(), "Delete") == rc::Ok &&
             dbkit::ChkRslt(t.commit(), "Commit") == rc::Ok;
    }
    // A lock taken here (not the caller's) goes with the clone, whose close would free it too.
    if (presa == rc::Ok) (void)an->releaseAllLocks();
    // The chart on screen may be the deleted patient's, whose rows no longer exist.
    if (ok && paziente.Codice == codice_) Flush();
    return ok;
}

bool ArrayOfItem::DentiMancanti(ui::Owner owner, std::string& mancanti)
{
    TDentiMancantiDialog dialogo(owner, mancanti);
    return ui::dialogs().run(dialogo);
}

// ---- Printout text ----

void ArrayOfItem::bloccoComponi(const Item& dente, short s, std::vector<std::string>& righe) const
{
    // A mixed entry matches when at least one of its live children has the wanted state. A
    // treatment with one sub-entry done and one to do is therefore printed in both lists, each
    // time with only the sub-entry that belongs there.
    auto corrisponde = [&](const Item& n) {
        if (n.Azione() == Item::Cancellato) return false;
        if (n.Rec.Fatto == s) return true;
        if (n.Rec.Fatto != 2) return false;
        return std::any_of(n.Figli().begin(), n.Figli().end(), [&](const auto& f) {
            return f->Azione() != Item::Cancellato && f->Rec.Fatto == s;
        });
    };
    auto riga = [](const char* segno, const TClinicaRec& r) {
        return std::string(segno) + r.Data + "\t" + r.DataFatto + "\t" + r.Descrizione + "\t" + r.Dottore +
               "\t" + r.Tempo;
    };
    // The heading waits for the first matching treatment, so a tooth with nothing to print leaves
    // no empty title.
    bool testata = false;
    for (const auto& t : dente.Figli()) {
        if (!corrisponde(*t)) continue;
        if (!testata) {
            // A name starting with '0' stands for the whole mouth rather than a tooth.
            righe.push_back(!dente.Rec.Dente.empty() && dente.Rec.Dente[0] == '0' ? "Globale"
                                                                                  : dente.Rec.Dente);
            testata = true;
        }
        righe.push_back(riga("- ", t->Rec));
        for (const auto& f : t->Figli())
            if (corrisponde(*f)) righe.push_back(riga("* ", f->Rec));
    }
}

SceltaStampaClinica LeggiStampaClinica()
{
    std::string impostazione = "1 1 1";
    if (const auto file = fileImpostazioni(dbkit::e_sec_type::Utente))
        impostazione = file->readString("Impostazioni", "Stampa Clinica", "1 1 1");
    // Three whole numbers: chart picture, treatment list, clinical diary; one missing or unreadable
    // keeps its default.
    int parti[3] = {1, 1, 1};
    std::istringstream in(impostazione);
    // Reading stops at the first bad part, so the ones after it keep 1 as well: "0 x 0" gives 0,
    // 1, 1. The local `v` is needed because a failed extraction writes 0 into its target.
    for (int& p : parti) {
        int v = 0;
        if (!(in >> v)) break;
        p = v;
    }
    return {parti[0] != 0, parti[1] != 0, parti[2] != 0};
}

void ArrayOfItem::Componi(std::vector<std::string>& righe, bool conNote) const
{
    const SceltaStampaClinica scelta = LeggiStampaClinica();
    // The picture choice is not used here, as this method produces only text. The diary section
    // needs both the user's setting and the caller's `conNote`.
    const bool elenco = scelta.elenco, diario = scelta.diario;
    if (elenco) {
        righe.push_back("PRESTAZIONI DA ESEGUIRE");
        for (const auto& d : denti_)
            bloccoComponi(*d, 0, righe);
        righe.push_back("");
        righe.push_back("PRESTAZIONI FATTE");
        for (const auto& d : denti_)
            bloccoComponi(*d, 1, righe);
    }
    if (diario && conNote) {
        righe.push_back("");
        righe.push_back("DIARIO CLINICO");
        righe.push_back("^L");
    }
}

// ---- Pasting ----

Item* ArrayOfItem::FromClipboard(FinestraCartella* finestra, Item* selezionato)
{
    // Having no data in the chart's format is not an error and gives no message; data that cannot
    // be decoded does.
    const std::optional<ui::Bytes> dati = ui::current().clipboardData(kFormatoCartella);
    if (!dati) return nullptr;
    std::string errore;
    const std::optional<BloccoCartella> blocco = LeggiBloccoCartella(*dati, &errore);
    if (!blocco) {
        ui::messageBox("Dati degli appunti non validi (" + errore + ")", "Incolla", ui::Icon::Warning,
                       ui::Buttons::Ok, finestra ? finestra->owner() : ui::Owner{});
        return nullptr;
    }
    return Incolla(*blocco, finestra, selezionato);
}

// `livello` tells what was copied: 0 a tooth, 1 treatments, 2 a sub-entry. Only a pasted sub-entry
// is returned; for the other two the result is null even on success, since NuovoItem does the
// insertion and informs the window.
Item* ArrayOfItem::Incolla(const BloccoCartella& blocco, FinestraCartella* finestra, Item* selezionato)
{
    const ui::Owner owner = finestra ? finestra->owner() : ui::Owner{};
    if (blocco.record.empty()) return nullptr;
    if (blocco.livello == 0 || blocco.livello == 1) {
        std::string denti;
        if (selezionato) {
            // The copied tooth name is not used: the entries go to the selected item's tooth, or
            // to the one chosen in the dialog.
            denti = selezionato->Rec.Dente;
        } else {
            static const std::vector<std::string> nessuno;
            TSchemaDentiDialog scelta(owner, denti, NomiDenti ? *NomiDenti : nessuno);
            if (!ui::dialogs().run(scelta)) return nullptr;
        }
        const auto& rec = blocco.record;
        // At level 0 the first record is the tooth itself. It supplies just the state and is not
        // pasted as a treatment.
        std::size_t i = blocco.livello == 0 ? 1 : 0;
        const std::int16_t fattoDente = rec[0].Fatto;
        // Each turn builds a temporary tooth with one treatment, the form NuovoItem can check for
        // repetitions. Records tooth, A/0, A/1, A/0, B/0 give three insertions, the first with a
        // sub-entry.
        while (i < rec.size()) {
            TClinicaRec terapia = rec[i++];
            terapia.Dente = denti;
            // The number belongs to the row that was copied; 0 marks the entry as having no row
            // yet.
            terapia.Auto = 0;
            TClinicaRec perDente;
            perDente.Dente = denti;
            auto dente = std::make_unique<Item>(perDente, nullptr);
            dente->Rec.Fatto = blocco.livello == 1 ? terapia.Fatto : fattoDente;
            Item* t = dente->AggiungiDato(terapia);
            // Only the sub-entries of this treatment follow it: a second treatment of the same code
            // (progressive 0) starts a treatment of its own.
            while (i < rec.size() && rec[i].Terapia == terapia.Terapia && rec[i].Progressivo != 0) {
                TClinicaRec sotto = rec[i++];
                sotto.Dente = denti;
                sotto.Auto = 0;
                t->AggiungiDato(sotto);
            }
            // A Cancel ends the paste, but the treatments inserted before it remain.
            if (!NuovoItem(finestra, std::move(dente), true)) break;
        }
        return nullptr;
    }
    if (blocco.livello == 2) {
        // A selected sub-entry stands for its treatment, so the new one becomes its sibling.
        Item* terapia = selezionato && selezionato->Livello() == 2 ? selezionato->Padre() : selezionato;
        if (!terapia || terapia->Livello() != 1) {
            ui::messageBox("Terapia non selezionata", "", ui::Icon::None, ui::Buttons::Ok, owner);
            return nullptr;
        }
        TClinicaRec sotto = blocco.record[0];
        sotto.Dente = terapia->Rec.Dente;
        // Code and link must be those of the new parent, as the next load uses them to put the
        // entry back under it.
        sotto.Terapia = terapia->Rec.Terapia;
        sotto.Link = terapia->Rec.Link;
        // A treatment wholly done or wholly to do imposes its state on the new entry; under a
        // mixed one the entry keeps the state it was copied with.
        if (terapia->Rec.Fatto != 2) sotto.Fatto = terapia->Rec.Fatto;
        // Asked before the entry is added. A progressive of 0 would make the next load take it for
        // a treatment.
        sotto.Progressivo = terapia->ProssimoProgressivo();
        sotto.Auto = 0;
        Item* nuovo = terapia->AggiungiDato(sotto);
        // Marks the entry as never saved, so Cancella and EliminaNuovi remove it at once.
        nuovo->azione_ = Item::Nuovo;
        return nuovo;
    }
    return nullptr;
}

// ---- Totals ----

void ArrayOfItem::RicalcolaPrezzi(TPrezziStruct* prezzi) const
{
    if (!prezzi) return;
    double tutto = 0, conv = 0, fatte = 0;
    // Teeth are not counted, only what lies below them. Each node is tested on its own, so a
    // deleted one does not exclude its children. With a done treatment of 100 under an agreement
    // and one of 50 to do, the sums are 150, 100 and 100.
    for (const auto& d : denti_)
        perOgniDiscendente(*d, [&](const Item& n) {
            if (n.Azione() == Item::Cancellato || n.Rec.Stato != 0) return;
            const double x = GetPrezzo(&n, prezzi->Valuta);
            tutto += x;
            if (n.Rec.Convenzione) conv += x;
            if (n.Rec.Fatto == 1) fatte += x;
        });
    // Rounding is done once on the finished sums, not on each price, so small differences do not
    // add up.
    auto arrotonda = [&](double v) {
        return dbkit::isEuro(prezzi->Valuta) ? dbkit::RoundTo(v) : dbkit::RoundToWhole(v);
    };
    tutto = arrotonda(tutto);
    conv = arrotonda(conv);
    fatte = arrotonda(fatte);
    // The comparison comes after the rounding, so that the noise of floating-point sums does not
    // mark the summary as changed.
    if (tutto != prezzi->Preventivo || conv != prezzi->PrevConv) {
        prezzi->Preventivo = tutto;
        prezzi->PrevConv = conv;
        prezzi->Cambiato = true;
    }
    // With Clin_Scad set, the amount of the work done is left as it stands, in agreement with
    // Cancella.
    if (fatte != prezzi->CureFatte && prezzi->Clin_Scad == 0) {
        prezzi->CureFatte = fatte;
        prezzi->Cambiato = true;
    }
}

} // namespace clinora::core
