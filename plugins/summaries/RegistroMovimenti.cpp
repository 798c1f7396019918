/*
 * Fills an in-memory register from the accounting tables of the ticked archives and carries the
 * user's changes back to those tables. Each register row keeps nFile, the archive's position in
 * the period's list, and ID, the movement's Auto; edit and delete find the table row again through
 * this pair. New and edited movements pass through the entry dialog, and its saved row enters the
 * register through the same ReadRecord that the full reading uses. The bulk operations collect the
 * keys first and then handle the rows one by one inside a transaction. A bulk delete, and a move
 * that succeeded, end with a fresh reading by Avvia.
 */
#include "plugins/summaries/RegistroMovimenti.h"

#include "platform/engine/Blob.h"
#include "platform/engine/Cursor.h"
#include "platform/engine/Record.h"
#include "platform/path/Path.h"
#include "platform/ui/Dialogs.h"
#include "plugins/summaries/CopiaSpostaMovDlg.h"
#include "plugins/summaries/RegMovDlg.h"

#include <system_error>

namespace clinora::summaries {

namespace {

using report::FieldDef;
using report::FieldType;
using report::MemTable;

void dici(const std::string& testo, ui::Owner owner)
{
    ui::messageBox(testo, "Errore", ui::Icon::Error, ui::Buttons::Ok, owner);
}

// The same table file, whatever text names it.
bool stessaTabella(const std::string& a, const std::string& b)
{
    // weakly_canonical resolves links and dot segments in the part of the path that exists, so two
    // spellings of one file compare equal even when the file is not there. If either path cannot
    // be resolved, the plain native paths are compared instead.
    std::error_code e1, e2;
    const auto pa = std::filesystem::weakly_canonical(path::toNative(a), e1);
    const auto pb = std::filesystem::weakly_canonical(path::toNative(b), e2);
    if (e1 || e2) return path::toNative(a) == path::toNative(b);
    return pa == pb;
}

// The three values CercaRiga needs to find one movement again. They are gathered in a list before
// anything is changed, so that rows are not removed or appended while the query that lists them is
// still being read.
struct Chiave
{
    int codiceCliente = 0, numeroCartella = 0;
    std::int32_t id = 0;
};

// The keys of the general movements of `tabella` dated from `inizio` to `fine`, in date order.
engine::Result chiaviDelPeriodo(engine::Session& sessione, const std::string& tabella, report::Date inizio,
                                report::Date fine, std::vector<Chiave>* out)
{
    out->clear();
    std::unique_ptr<engine::Cursor> righe;
    // BETWEEN takes in both end days, bound here as the engine's day numbers. Auto as the second
    // sort key gives movements of the same day a fixed order, which is also the order in which a
    // copy appends them.
    const engine::Result r = sessione.executeDirect(
        "SELECT \"Codice Cliente\", \"Numero Cartella\", Auto FROM " + TraVirgolette(tabella) +
            " WHERE Data BETWEEN ? AND ? AND " + kSoloGenerici + " ORDER BY Data, Auto",
        {engine::Value{std::int64_t{GiornoMotore(inizio)}}, engine::Value{std::int64_t{GiornoMotore(fine)}}},
        &righe);
    if (r != 0) return r;
    // A query that succeeds without giving a cursor counts as an empty list, not as an error.
    if (!righe) return engine::rc::Ok;
    engine::Record rec = righe->makeRecord();
    while (righe->next(&rec) == 0) {
        std::int32_t cc = 0, nc = 0, id = 0;
        if (rec.getInt(1, &cc) == 0 && rec.getInt(2, &nc) == 0 && rec.getInt(3, &id) == 0)
            out->push_back({cc, nc, id});
    }
    return engine::rc::Ok;
}

// Copies the BLOB `campoDa` of `da`'s current row into `campoA` of `a`'s current row, in pieces.
engine::Result copiaBlob(engine::Cursor& da, int campoDa, engine::Cursor& a, int campoA)
{
    // Both cursors must already stand on their rows. The target is resized before the first write,
    // so that its length is the source's from the start. A BLOB of 600 KiB goes over in pieces
    // starting at 0, 256 and 512 KiB; an empty one only sets the length to zero and skips the
    // loop.
    std::unique_ptr<engine::Blob> sorgente, destinazione;
    if (engine::Result r = da.openBlob(campoDa, engine::BlobMode::ReadOnly, &sorgente)) return r;
    if (engine::Result r = a.openBlob(campoA, engine::BlobMode::ReadWrite, &destinazione)) return r;
    std::int64_t dimensione = 0;
    if (engine::Result r = sorgente->size(&dimensione)) return r;
    if (engine::Result r = destinazione->resize(dimensione)) return r;
    constexpr std::int64_t kPezzo = 256 * 1024;
    std::string pezzo;
    for (std::int64_t at = 0; at < dimensione; at += kPezzo) {
        if (engine::Result r = sorgente->read(at, kPezzo, &pezzo)) return r;
        if (engine::Result r = destinazione->write(at, pezzo)) return r;
    }
    return engine::rc::Ok;
}

// Appends the current row of `da` to `a` with an Auto of its own: every column of `a` takes the column
// of the same name.
engine::Result copiaRiga(engine::Cursor& da, const engine::Record& riga, engine::Cursor& a)
{
    // Columns are matched by name, so the two tables may order them differently. A column of the
    // target that the source lacks keeps what makeRecord gave it, and the Autoinc column is
    // skipped so that the target numbers the new row itself.
    engine::Record nuova = a.makeRecord();
    std::vector<std::pair<int, int>> blob; // (field of `da`, field of `a`) left in the table by the read
    for (int f = 1; f <= nuova.fieldCount(); ++f) {
        const engine::FieldDesc* desc = nuova.field(f);
        if (!desc || desc->type == engine::FieldType::Autoinc) continue;
        const int n = riga.fieldNumber(desc->name);
        if (n <= 0) continue;
        // A value the read left in the table cannot be put into the record. Its pair of field
        // numbers is kept until the row exists.
        if (!riga.isLoaded(n)) {
            blob.emplace_back(n, f);
            continue;
        }
        if (engine::Result r = nuova.put(f, riga.value(n))) return r;
    }
    // The append must come before the BLOB copies: copiaBlob writes to the current row of `a`,
    // which has to be the new one by then.
    if (engine::Result r = a.append(nuova)) return r;
    for (const auto& [n, f] : blob)
        if (engine::Result r = copiaBlob(da, n, a, f)) return r;
    return engine::rc::Ok;
}

} // namespace

TRegistroMovimenti::TRegistroMovimenti(engine::Session& sessione, const TDatiGenForm& periodo)
    : sessione_(sessione), periodo_(periodo)
{
    Registro.addField(FieldDef("Data", FieldType::Date));
    Registro.addField(FieldDef("Descrizione", FieldType::Text, 60));
    Registro.addField(FieldDef("Entrata", FieldType::Money));
    Registro.addField(FieldDef("Uscita", FieldType::Money));
    Registro.addField(FieldDef("CB", FieldType::Text, 20));
    Registro.addField(FieldDef("BancaGiro", FieldType::Text, 20));
    Registro.addField(FieldDef("Conto", FieldType::Text, 30));
    Registro.addField(FieldDef("Medico", FieldType::Text, 5));
    Registro.addField(FieldDef("nFile", FieldType::Integer));
    Registro.addField(FieldDef("ID", FieldType::Integer));
    Registro.addField(FieldDef("Valuta", FieldType::Text, 1));
    // Banca1 and Banca2 look in the same list, one by CB and the other by BancaGiro, so that a
    // transfer shows the descriptions of both its accounts.
    Registro.addLookup(FieldDef("Banca1", FieldType::Text, 30), {&Casse, "CB", "Sigla", "Descrizione"});
    Registro.addLookup(FieldDef("Banca2", FieldType::Text, 30),
                       {&Casse, "BancaGiro", "Sigla", "Descrizione"});
    Registro.addLookup(FieldDef("LKConto", FieldType::Text, 60), {&Conti, "Conto", "Sigla", "Descrizione"});
    Registro.addLookup(FieldDef("LkMedico", FieldType::Text, 60),
                       {&Operatori, "Medico", "Sigla", "Descrizione"});
}

void TRegistroMovimenti::CaricaListe(const plugins::TClIniSetup& impostazioni)
{
    // The blank rows let an account be left empty.
    Sigle.Carica(impostazioni, true);
}

bool TRegistroMovimenti::Avvia()
{
    ui::WaitCursor attesa;
    // There is no return between here and EnableControls: a failed archive only ends the loop, and
    // the sort and the release of the controls still follow.
    Registro.DisableControls();
    Registro.emptyTable();
    bool ok = true;
    const auto& archivi = periodo_.Archivi();
    for (std::size_t i = 0; i < archivi.size() && ok; ++i)
        if (archivi[i].spuntato) ok = leggiArchivio(static_cast<int>(i));
    // Whatever was read, in date order.
    Registro.clearSort();
    // Each archive's query is ordered by itself, but the archives are appended one after the
    // other, so the whole needs a sort of its own.
    Registro.sortBy("Data");
    Registro.first();
    Registro.EnableControls();
    return ok;
}

// `indice` must be a valid position in Archivi(), as it is not checked here. ReadRecord stores it
// as nFile, the row's only way back to its archive.
bool TRegistroMovimenti::leggiArchivio(int indice)
{
    const std::string tabella =
        TabellaContab(periodo_.Archivi()[static_cast<std::size_t>(indice)].percorso());
    std::unique_ptr<engine::Cursor> righe;
    // The period's first day is a whole day of it: the rows dated on it are listed, not those before.
    const engine::Result r =
        sessione_.executeDirect("SELECT * FROM " + TraVirgolette(tabella) +
                                    " WHERE Data BETWEEN ? AND ? AND " + kSoloGenerici + " ORDER BY Data",
                                {engine::Value{std::int64_t{GiornoMotore(periodo_.Inizio())}},
                                 engine::Value{std::int64_t{GiornoMotore(periodo_.Fine())}}},
                                &righe);
    if (r != 0) {
        dici("Impossibile leggere i movimenti di " + tabella + "\n" + ErroreMotore(r), owner);
        return false;
    }
    if (!righe) return true;
    engine::Record rec = righe->makeRecord();
    while (righe->next(&rec) == 0) {
        Registro.append();
        ReadRecord(indice, LeggiMovimento(rec));
        Registro.post();
    }
    return true;
}

void TRegistroMovimenti::ReadRecord(int indice, const Movimento& m)
{
    Registro.set("Data", m.Data ? report::Value{*m.Data} : report::Value{});
    Registro.set("Conto", m.Conto);
    Registro.set("Descrizione", m.Descrizione);
    Registro.set("nFile", std::int64_t{indice});
    Registro.set("ID", std::int64_t{m.Auto});
    Registro.set("Medico", m.Dottore);
    // A movement with an empty currency is shown as "L".
    Registro.set("Valuta", m.Valuta.empty() ? std::string("L") : m.Valuta);
    // ReadRecord also rewrites rows that already hold values, and the branches below set only some
    // of these four fields. Without the clearing, a transfer of 100 edited into an income of 100
    // would keep its old Uscita and BancaGiro.
    Registro.set("Entrata", report::Value{});
    Registro.set("Uscita", report::Value{});
    Registro.set("CB", std::string());
    Registro.set("BancaGiro", std::string());
    const Money totale = m.Totale();
    const int tipo = m.Tipo.value_or(0);
    // A transfer leaves one account and enters the other, so the same amount stands in both
    // columns.
    if (tipo == kGiroconto) {
        Registro.set("Uscita", totale);
        Registro.set("Entrata", totale);
        Registro.set("CB", SiglaDi(m.CassaBanca));
        Registro.set("BancaGiro", SiglaDi(m.BancaGiro));
    } else if (tipo == kEntrata || tipo == kNoCassa) {
        // The kNoCassa kind shares the sign rule of income but leaves CB empty. A total of 50 goes
        // to Entrata as 50, and one of -50 to Uscita as 50; a zero total lands in Uscita.
        if (tipo == kEntrata) Registro.set("CB", SiglaDi(m.CassaBanca));
        if (totale > Money{})
            Registro.set("Entrata", totale);
        else
            Registro.set("Uscita", -totale);
    } else {
        // For the remaining kinds the columns are swapped: a total of 80 is an Uscita of 80, one
        // of -80 an Entrata of 80. A movement without a kind counts as kind 0.
        Registro.set("CB", SiglaDi(m.CassaBanca));
        if (totale > Money{})
            Registro.set("Uscita", totale);
        else
            Registro.set("Entrata", -totale);
    }
}

bool TRegistroMovimenti::Nuovo()
{
    const auto& archivi = periodo_.Archivi();
    if (archivi.empty()) return false;
    TRegMovDlg dlg(sessione_, orologio);
    Sigle.Associa(dlg);
    dlg.setOwner(owner);
    // A new movement takes the first cash or bank account and the first (cost) account.
    Casse.first();
    Conti.first();
    Operatori.first();
    // The order matters: the archive has to be open before a row is made in its table, and the
    // lists have to be rewound before that, because the new row takes its defaults from their
    // current rows.
    if (!dlg.ApriArchivio(archivi.front().percorso()) || !dlg.Nuovo()) return false;
    dlg.CaricaFile(archivi, 0, archivi.size() > 1);
    // Registra runs only after an OK close. A cancel and a failed save both end in Annulla, which
    // gives up the row and frees its lock, and the register stays as it was.
    if (!ui::dialogs().run(dlg) || !dlg.Registra()) {
        dlg.Annulla();
        return false;
    }
    // Listed whatever its archive and date, until the next computation.
    Registro.append();
    // The position comes from FileScelto and not from the 0 passed above, because the user may
    // have ended on another archive in the dialog.
    ReadRecord(dlg.FileScelto, dlg.Riga());
    Registro.post();
    return true;
}

// InteroCorrente answers -1 for a missing number, which the tests below reject. The position is
// also compared with the present length of the archive list, since the list may have become
// shorter after the register was filled.
std::optional<TRegistroMovimenti::Selezionato> TRegistroMovimenti::selezionato() const
{
    if (Registro.isEmpty()) return std::nullopt;
    const std::int64_t nFile = InteroCorrente(Registro, "nFile"), id = InteroCorrente(Registro, "ID");
    if (nFile < 0 || static_cast<std::size_t>(nFile) >= periodo_.Archivi().size() || id < 0)
        return std::nullopt;
    return Selezionato{static_cast<int>(nFile), static_cast<std::int32_t>(id)};
}

bool TRegistroMovimenti::ModificaMovimento()
{
    const auto riga = selezionato();
    if (!riga) return false;
    const auto& archivi = periodo_.Archivi();
    TRegMovDlg dlg(sessione_, orologio);
    Sigle.Associa(dlg);
    dlg.setOwner(owner);
    // The movement is read from its table by its Auto, not taken from the register row, so the
    // dialog starts from what the archive holds now.
    if (!dlg.ApriArchivio(archivi[static_cast<std::size_t>(riga->nFile)].percorso()) || !dlg.Leggi(riga->id))
        return false;
    dlg.CaricaFile(archivi, riga->nFile, false);
    if (!ui::dialogs().run(dlg) || !dlg.Registra()) {
        dlg.Annulla();
        return false;
    }
    // edit acts on the register's current row, which must still be the one selezionato read before
    // the dialog ran.
    Registro.edit();
    ReadRecord(riga->nFile, dlg.Riga());
    Registro.post();
    return true;
}

bool TRegistroMovimenti::Elimina()
{
    const auto riga = selezionato();
    if (!riga) return false;
    const std::int32_t id = riga->id;
    const std::string tabella =
        TabellaContab(periodo_.Archivi()[static_cast<std::size_t>(riga->nFile)].percorso());
    std::unique_ptr<engine::Cursor> c;
    if (const engine::Result r = sessione_.openTable(tabella, &c); r != 0 || !c) {
        dici("Impossibile aprire la tabella dei movimenti " + tabella + "\n" + ErroreMotore(r), owner);
        return false;
    }
    // The register keeps only the Auto, while CercaRiga also wants the client code and the folder
    // number. ChiaveDi supplies that pair, among general movements only, and finding none ends the
    // call before the user is asked anything.
    const auto chiave = ChiaveDi(sessione_, c->fileName(), id, kSoloGenerici);
    if (!chiave) return false; // no longer there: nothing to delete
    if (ui::messageBox("Eliminare il movimento selezionato", "Conferma eliminazione", ui::Icon::Question,
                       ui::Buttons::OkCancel, owner) != ui::Answer::Ok)
        return false;
    // The row is searched for only after the answer, because another workstation may delete it
    // while the question is open. That case ends without a message.
    engine::Result r = CercaRiga(*c, chiave->first, chiave->second, id);
    if (r == engine::rc::RecordNotFound) return false; // deleted meanwhile
    if (r == 0) r = c->remove();
    if (r != 0) {
        dici("Il movimento non è stato eliminato\n" + ErroreMotore(r), owner);
        return false;
    }
    Registro.remove();
    return true;
}

bool TRegistroMovimenti::ChiediEliminaPeriodo()
{
    if (ui::messageBox("Eliminare tutti i movimenti visualizzati?", "Conferma eliminazione",
                       ui::Icon::Question, ui::Buttons::OkCancel, owner) != ui::Answer::Ok)
        return false;
    return EliminaPeriodo();
}

// The movements to delete come from a fresh query on the current period and ticks, not from the
// rows in the register.
bool TRegistroMovimenti::EliminaPeriodo()
{
    bool ok = true;
    const auto& archivi = periodo_.Archivi();
    for (std::size_t i = 0; i < archivi.size() && ok; ++i) {
        if (!archivi[i].spuntato) continue;
        const std::string tabella = TabellaContab(archivi[i].percorso());
        std::unique_ptr<engine::Cursor> c;
        engine::Result r = sessione_.openTable(tabella, &c);
        if (r == 0) {
            // There is one transaction for each archive, so archives already committed stay
            // deleted when a later one fails. In this loop a row that has vanished counts as an
            // error and stops the commit, whereas Elimina passes over it.
            engine::Transaction t(sessione_, {c.get()});
            r = t.result();
            std::vector<Chiave> chiavi;
            if (r == 0)
                r = chiaviDelPeriodo(sessione_, c->fileName(), periodo_.Inizio(), periodo_.Fine(), &chiavi);
            for (std::size_t k = 0; r == 0 && k < chiavi.size(); ++k) {
                r = CercaRiga(*c, chiavi[k].codiceCliente, chiavi[k].numeroCartella, chiavi[k].id);
                if (r == 0) r = c->remove();
            }
            if (r == 0) r = t.commit();
        }
        if (r != 0) {
            dici("I movimenti di " + tabella + " non sono stati eliminati\n" + ErroreMotore(r), owner);
            ok = false;
        }
    }
    // What the tables hold now.
    Avvia();
    // The answer speaks of the deletion alone. The reading above also follows a failure, as
    // earlier archives may have changed, and it tells its own errors.
    return ok;
}

bool TRegistroMovimenti::CopiaSposta()
{
    TCopiaSpostaMovDlg dlg(cartellaDati, owner);
    if (!ui::dialogs().run(dlg)) return false;
    return CopiaSpostaMovimenti(dlg.Edit1, dlg.Sposta());
}

bool TRegistroMovimenti::CopiaSpostaMovimenti(const std::string& archivio, bool sposta)
{
    const std::string destinazione = TabellaContab(archivio);
    const auto& archivi = periodo_.Archivi();
    std::vector<std::size_t> sorgenti;
    for (std::size_t i = 0; i < archivi.size(); ++i)
        if (archivi[i].spuntato) sorgenti.push_back(i);
    // With no archive ticked there is nothing to do, which counts as success before any table is
    // opened.
    if (sorgenti.empty()) return true;
    for (const std::size_t i : sorgenti)
        if (stessaTabella(TabellaContab(archivi[i].percorso()), destinazione)) {
            // Its own movements would be appended to it again, and a move would then delete them all.
            dici("Il file su cui effettuare l'operazione è tra i file selezionati: sceglierne un altro.",
                 owner);
            return false;
        }

    std::unique_ptr<engine::Cursor> a;
    if (const engine::Result r = sessione_.openTable(destinazione, &a); r != 0 || !a) {
        dici("Impossibile aprire la tabella dei movimenti " + destinazione + "\n" + ErroreMotore(r), owner);
        return false;
    }
    std::vector<std::unique_ptr<engine::Cursor>> da(sorgenti.size());
    // The transaction needs the cursors of all the tables it covers, so every table is opened
    // before it starts. These are plain pointers: `a` and `da` own the cursors and outlive the
    // block that uses them.
    std::vector<engine::Cursor*> tutte{a.get()};
    for (std::size_t s = 0; s < sorgenti.size(); ++s) {
        const std::string tabella = TabellaContab(archivi[sorgenti[s]].percorso());
        if (const engine::Result r = sessione_.openTable(tabella, &da[s]); r != 0 || !da[s]) {
            dici("Impossibile aprire la tabella dei movimenti " + tabella + "\n" + ErroreMotore(r), owner);
            return false;
        }
        tutte.push_back(da[s].get());
    }

    ui::WaitCursor attesa;
    engine::Result r = 0;
    // The table named in the error message: the target while the transaction starts, then the
    // source being worked on, and the target again for the commit.
    std::string dove = destinazione;
    {
        // Sources and target change together or not at all.
        engine::Transaction t(sessione_, tutte);
        r = t.result();
        for (std::size_t s = 0; r == 0 && s < sorgenti.size(); ++s) {
            engine::Cursor& c = *da[s];
            dove = c.fileName();
            ui::current().setStatus(ui::StatusField::Message, std::string(sposta ? "Spostamento" : "Copia") +
                                                                  " dei movimenti di " + dove);
            std::vector<Chiave> chiavi;
            r = chiaviDelPeriodo(sessione_, c.fileName(), periodo_.Inizio(), periodo_.Fine(), &chiavi);
            engine::Record riga = c.makeRecord();
            for (std::size_t k = 0; r == 0 && k < chiavi.size(); ++k) {
                // The order is find, read, copy, remove. The removal has to be last because
                // copiaRiga still reads BLOBs from the source's current row.
                r = CercaRiga(c, chiavi[k].codiceCliente, chiavi[k].numeroCartella, chiavi[k].id);
                if (r == 0) r = c.getRecord(&riga);
                if (r == 0) r = copiaRiga(c, riga, *a);
                if (r == 0 && sposta) r = c.remove();
            }
        }
        if (r == 0) {
            dove = destinazione;
            r = t.commit();
        }
    }
    ui::current().setStatus(ui::StatusField::Message, "");
    // The transaction's block has ended by now, so none stays open while the message box waits for
    // the user.
    if (r != 0) {
        dici(std::string("I movimenti non sono stati ") + (sposta ? "spostati" : "copiati") + " (" + dove +
                 ")\n" + ErroreMotore(r),
             owner);
        return false;
    }
    // A copy leaves the ticked archives as they were, since the target cannot be one of them; only
    // a move makes the register out of date.
    if (sposta) Avvia();
    return true;
}

} // namespace clinora::summaries
