/*
 * Carries a supplier and its accounting rows from the window's archive to another, and deletes a
 * supplier's rows between two dates. For each job an entry function runs the dialog and hands its
 * answers to a worker that touches the tables. The worker first gathers records and bookmarks in
 * memory, then writes inside one transaction, where `esito` carries the first failure past the
 * remaining steps to the end. The ledger's own cursors are moved on the way, so once a transaction
 * has been tried the suppliers are read again, whatever the outcome.
 */
#include "plugins/suppliers/CopiaSposta.h"

#include "dbkit/ChkRslt.h"
#include "dbkit/CreaTabelle.h"
#include "platform/engine/Blob.h"
#include "platform/path/Path.h"
#include "platform/text/Text.h"
#include "platform/ui/Dialogs.h"
#include "plugins/common/PagamentoFornitore.h"
#include "plugins/suppliers/AnagraficaDlg.h"

#include <algorithm>
#include <map>
#include <set>

namespace clinora::suppliers {

namespace {

using report::FieldDef;
using report::FieldType;
namespace rc = engine::rc;

// The registry and the accounting table both have a field of this name, and it ties a supplier to
// its rows, so a copy must write the same value in both.
constexpr std::string_view kCodice = "Codice Cliente";
constexpr std::string_view kAuto = "Auto";
// The names serve both to build the columns of the choice dialog and to fill them from the
// registry, so one list keeps the two in step.
constexpr const char* kCampiOmonimi[] = {"Cognome", "Nome", "Indirizzo", "Citta", "CAP", "Provincia", "CF"};

std::string testoData(Date d)
{
    return report::MemTable::format(FieldDef("Data", FieldType::Date), d);
}

// The pictures that a read leaves in the table, read into `r` from the row of `c` at `b`.
engine::Result caricaImmagini(engine::Cursor& c, const engine::Bookmark& b, engine::Record& r)
{
    // The cursor is moved only when a picture is really lacking, and once per record, since every
    // blob of the row is opened from that same position.
    bool posizionato = false;
    for (int f = 1; f <= r.fieldCount(); ++f) {
        if (!engine::isBlob(r.field(f)->type) || r.isLoaded(f) || r.isBlank(f)) continue;
        if (!posizionato) {
            if (const engine::Result e = c.setToBookmark(b)) return e;
            posizionato = true;
        }
        std::unique_ptr<engine::Blob> blob;
        std::int64_t size = 0;
        std::string dati;
        engine::Result e = c.openBlob(f, engine::BlobMode::ReadOnly, &blob);
        if (e == rc::Ok) e = blob->size(&size);
        // An empty blob is not read: `dati` stays empty and is put as it is.
        if (e == rc::Ok && size > 0) e = blob->read(0, size, &dati);
        if (e == rc::Ok) e = r.putBytes(f, dati);
        if (e != rc::Ok) return e;
    }
    return rc::Ok;
}

// The registry rows of `an` that are suppliers named exactly `cognome` `nome`.
struct Omonimo
{
    engine::Record record;
    // Comes from the target's registry cursor, which finds the row again by it when the namesake
    // is deleted.
    engine::Bookmark bookmark;
};
// Walks the whole table from its start and keeps the order of the rows, on which the choice among
// several namesakes relies.
std::vector<Omonimo> omonimi(engine::Cursor& an, const std::string& cognome, const std::string& nome)
{
    std::vector<Omonimo> trovati;
    engine::Record r = an.makeRecord();
    (void)an.setToBegin();
    while (an.next(&r) == rc::Ok) {
        // Suppliers are the rows with a code below zero: a row coded 12 is passed over even with
        // the same names, while one coded -3 goes on to the comparison.
        if (plugins::InteroCampo(r, kCodice) >= 0 || plugins::TestoCampo(r, "Cognome") != cognome ||
            plugins::TestoCampo(r, "Nome") != nome)
            continue;
        engine::Bookmark b;
        if (an.getBookmark(&b) == rc::Ok) trovati.push_back({r, b});
    }
    return trovati;
}

// The same file, whatever the stored text looked like.
bool stessoFile(const std::string& a, const std::string& b)
{
    std::error_code ec;
    // Compares the files that the paths lead to, so two spellings of one path match. With `ec` a
    // file that cannot be reached gives false instead of an exception, and opening the table then
    // reports it.
    return std::filesystem::equivalent(path::toNative(a), path::toNative(b), ec);
}

} // namespace

// ---- TCopiaSpostaDlg ----

TCopiaSpostaDlg::TCopiaSpostaDlg(TClFornMain& finestra) : f_(finestra)
{
    const auto& tutti = f_.Archivi();
    for (int i = 0; i < static_cast<int>(tutti.size()); ++i)
        if (i != f_.ArchivioScelto()) Archivi.push_back(tutti[static_cast<std::size_t>(i)]);
    // With no other archive the choice is -1, which Destinazione() turns into an empty text and
    // FormCloseQuery() refuses.
    Scelto = Archivi.empty() ? -1 : 0;
}

bool TCopiaSpostaDlg::AggiungiFile(ui::Owner owner)
{
    return AggiungiFileElenco(Archivi, Scelto, f_.CartellaDati(), owner);
}

// Cancel closes in any case; the destination matters only for an OK.
bool TCopiaSpostaDlg::FormCloseQuery(bool ok) const
{
    if (!ok || !Destinazione().empty()) return true;
    ui::messageBox("File su cui effettuare l'operazione non selezionato", "Errore introduzione dati",
                   ui::Icon::None, ui::Buttons::Ok);
    return false;
}

// An index outside the list gives an empty text, which stands for no archive chosen, so callers
// need no range check of their own.
std::string TCopiaSpostaDlg::Destinazione() const
{
    if (Scelto < 0 || Scelto >= static_cast<int>(Archivi.size())) return {};
    return Archivi[static_cast<std::size_t>(Scelto)];
}

// ---- TSceltaFornDlg ----

TSceltaFornDlg::TSceltaFornDlg()
{
    for (const char* c : kCampiOmonimi)
        Omonimi.addField(FieldDef(c, FieldType::Text));
}

// ---- the copy ----

void CopiaRecord(const engine::Record& sorgente, engine::Record& destinazione)
{
    // Engine fields are numbered from 1, and fieldNumber() below gives 0 for a name the target
    // lacks.
    for (int f = 1; f <= sorgente.fieldCount(); ++f) {
        const engine::FieldDesc* campo = sorgente.field(f);
        // A picture not yet loaded is skipped like a blank, so caricaImmagini() must have run on
        // the source record or the picture is silently lost.
        if (!campo || sorgente.isBlank(f) || !sorgente.isLoaded(f)) continue;
        const int n = destinazione.fieldNumber(campo->name);
        // Auto-increment fields are left to the target, whose numbers would otherwise clash with
        // those of the source.
        if (n == 0 || destinazione.field(n)->type == engine::FieldType::Autoinc) continue;
        (void)destinazione.put(n, sorgente.value(f)); // a value the target refuses is left out
    }
}

// Checks, reads and asks everything before the transaction starts, so none is open while a box
// waits for the user. A return before that point has written nothing.
bool CopiaSpostaFornitore(TClFornMain& finestra, const std::string& riga, bool sposta,
                          const std::function<void(std::string_view)>& passo)
{
    TLibroFornitori& libro = finestra.Libro;
    engine::Session* s = libro.Sessione();
    engine::Cursor* an = libro.Anagrafica();
    engine::Cursor* contab = libro.Contab();
    const auto bFornitore = libro.BookmarkFornitore();
    // The registry must not be in the middle of an edit, because the copy is made from the stored
    // row and would miss what is still being typed.
    if (!s || !an || !contab || !bFornitore || !finestra.Anagrafica.Browsing()) return false;
    const auto dire = [&](std::string_view p) {
        if (passo) passo(p);
    };
    const ui::WaitCursor attesa;
    const std::string destinazione = finestra.PercorsoDi(riga);
    // On its own file the supplier would turn up as its own namesake and be deleted as the one to
    // replace.
    if (stessoFile(destinazione, libro.Percorso())) {
        ui::messageBox("Il fornitore si trova già sul file scelto", "Errore introduzione dati",
                       ui::Icon::Warning);
        return false;
    }
    std::unique_ptr<engine::Cursor> anDest, contabDest;
    if (dbkit::ChkRslt(s->openTable(destinazione, &anDest), destinazione) != 0) return false;
    const std::string tabellaContab = dbkit::PercorsoInSottocartella(destinazione, "contab");
    if (dbkit::ChkRslt(s->openTable(tabellaContab, &contabDest), tabellaContab) != 0) return false;

    // the supplier as stored now, with its picture
    engine::Record fornitore = an->makeRecord();
    engine::Result esito = an->setToBookmark(*bFornitore);
    if (esito == rc::Ok) esito = an->getRecord(&fornitore);
    // Must follow getRecord(), since it fills only the pictures that the read left out of this
    // record.
    if (esito == rc::Ok) esito = caricaImmagini(*an, *bFornitore, fornitore);
    if (dbkit::ChkRslt(esito, libro.Percorso()) != 0) return false;
    const std::string cognome = plugins::TestoCampo(fornitore, "Cognome");
    const std::string nome = plugins::TestoCampo(fornitore, "Nome");

    // the namesake to replace: chosen among several, confirmed when alone
    std::optional<Omonimo> sostituito;
    const std::vector<Omonimo> trovati = omonimi(*anDest, cognome, nome);
    if (trovati.size() > 1) {
        TSceltaFornDlg scelta;
        for (const Omonimo& o : trovati) {
            scelta.Omonimi.append();
            for (const char* c : kCampiOmonimi)
                scelta.Omonimi.set(c, plugins::TestoCampo(o.record, c));
            scelta.Omonimi.post();
        }
        scelta.Omonimi.first();
        if (!ui::dialogs().run(scelta) || scelta.Omonimi.recNo() < 0) return false;
        // The rows were appended in the order of `trovati`, so the record number is also the
        // index: the second row shown has number 1 and is trovati[1].
        sostituito = trovati[static_cast<std::size_t>(scelta.Omonimi.recNo())];
    } else if (trovati.size() == 1) {
        const std::string domanda = "Sul file scelto c'è già il fornitore " +
                                    text::trimmed(cognome + " " + nome) +
                                    ": i suoi dati e i suoi record contabili saranno sostituiti da quelli "
                                    "copiati.\n\nProseguire?";
        if (ui::messageBox(domanda, "Conferma", ui::Icon::Question, ui::Buttons::OkCancel) != ui::Answer::Ok)
            return false;
        sostituito = trovati.front();
    }

    // the rows in view, every kind, with their pictures; documents before the instalments
    std::vector<TLibroFornitori::RigaContab> righe = libro.RigheNelPeriodo();
    // Pictures are fetched for every row now, while the source is still whole; a failure here ends
    // the job before anything is written.
    for (auto& r : righe)
        if (const engine::Result e = caricaImmagini(*contab, r.bookmark, r.record)) {
            dbkit::ChkRslt(e, libro.Percorso());
            return false;
        }
    // An instalment is written with its document's new number, so every document must have been
    // inserted before it. Rows in the order instalment, document A, document B become A, B,
    // instalment; the stable form keeps the order within each group.
    std::stable_partition(righe.begin(), righe.end(), [](const TLibroFornitori::RigaContab& r) {
        return plugins::InteroCampo(r.record, "Tipo", -1) != plugins::contab::Rata;
    });

    int codice = 0;
    {
        // All four cursors take part, so that the deletions in the source and the insertions in
        // the target stand or fall together.
        engine::Transaction t(*s, {an, contab, anDest.get(), contabDest.get()});
        esito = t.result();
        if (esito == rc::Ok && sostituito) {
            engine::Record k = contabDest->makeRecord();
            esito = k.putInt(k.fieldNumber(kCodice), plugins::InteroCampo(sostituito->record, kCodice));
            // Both ends of the range are the same key, so just the accounting rows with the
            // namesake's code fall in it. The range is lifted after the removal because the same
            // cursor then serves the insertions.
            if (esito == rc::Ok) esito = contabDest->setRange(&k, 1, true, &k, 1, true);
            if (esito == rc::Ok) esito = contabDest->removeRange();
            if (esito == rc::Ok) esito = contabDest->resetRange();
            if (esito == rc::Ok) esito = anDest->setToBookmark(sostituito->bookmark);
            if (esito == rc::Ok) esito = anDest->remove();
            dire("omonimo");
        }
        // Asked for once the namesake is gone and before anything is inserted, so the code is
        // worked out on the tables as they will receive the supplier.
        if (esito == rc::Ok) esito = CodiceNuovo(*anDest, *contabDest, &codice);
        if (esito == rc::Ok) {
            engine::Record nuovo = anDest->makeRecord();
            (void)anDest->init(&nuovo);
            CopiaRecord(fornitore, nuovo);
            // CopiaRecord() has just brought over the source's code too, so the new one must be
            // put after it.
            esito = nuovo.putInt(nuovo.fieldNumber(kCodice), codice);
            // the new-code rule: the first cash or bank and the first account
            if (esito == rc::Ok) esito = PrimeSigle(nuovo, &finestra.dxMemDataCasse, &finestra.dxMemConti);
            if (esito == rc::Ok) esito = anDest->insert(nuovo);
            dire("fornitore");
        }
        // Say a document has 41 in the source and is given 7 by the target: the map holds 41 to 7,
        // and an instalment whose document is 41 is stored with "7" in Numero.
        std::map<std::int64_t, std::int64_t> nuovi; // the documents' Auto: source, target
        std::vector<const TLibroFornitori::RigaContab*> copiate;
        for (const auto& r : righe) {
            if (esito != rc::Ok) break;
            engine::Record copia = contabDest->makeRecord();
            (void)contabDest->init(&copia);
            CopiaRecord(r.record, copia);
            if (plugins::InteroCampo(r.record, "Tipo", -1) == plugins::contab::Rata) {
                // An instalment with no document, or with document 0, skips the lookup and is
                // copied with its Numero as it was.
                if (const auto doc = plugins::DocumentoDellaRata(r.record); doc && *doc != 0) {
                    const auto it = nuovi.find(*doc);
                    if (it == nuovi.end()) continue; // its document stays behind: it would point at nothing
                    esito = copia.putString(copia.fieldNumber("Numero"), std::to_string(it->second));
                }
            }
            if (esito == rc::Ok) esito = copia.putInt(copia.fieldNumber(kCodice), codice);
            if (esito == rc::Ok) esito = contabDest->insert(copia);
            // The target assigns Auto during the insertion, so the row is read back to learn the
            // number that later instalments must carry.
            engine::Record scritta = contabDest->makeRecord();
            if (esito == rc::Ok) esito = contabDest->getRecord(&scritta);
            if (esito == rc::Ok)
                nuovi[plugins::InteroCampo(r.record, kAuto)] = plugins::InteroCampo(scritta, kAuto);
            // Holds pointers into `righe`, which must therefore not be resized or reordered from
            // here on.
            copiate.push_back(&r);
            dire("riga");
        }
        // Deletion waits until every copy has been written, and follows `copiate` rather than
        // `righe`.
        if (sposta) {
            // an instalment left out stays with its document
            for (const auto* r : copiate) {
                if (esito == rc::Ok) esito = contab->setToBookmark(r->bookmark);
                if (esito == rc::Ok) esito = contab->remove();
                dire("riga");
            }
            if (esito == rc::Ok) esito = an->setToBookmark(*bFornitore);
            if (esito == rc::Ok) esito = an->remove();
        }
        // Told before the commit is tried, so this step does not mean that it succeeded.
        dire("commit");
        if (esito == rc::Ok) esito = t.commit();
    }
    // A row held by another workstation is an ordinary event and gets a message of its own; other
    // failures go through ChkRslt() below.
    if (esito == rc::LockedByOther) {
        ui::messageBox("Operazione non effettuata: un dato del fornitore è in uso da un'altra postazione.",
                       "Attenzione", ui::Icon::Warning);
        libro.RileggiFornitori(libro.Codice());
        return false;
    }
    if (dbkit::ChkRslt(esito, destinazione) != 0) {
        libro.RileggiFornitori(libro.Codice());
        return false;
    }
    // the target joins the window's list
    std::vector<std::string> archivi = finestra.Archivi();
    if (std::find(archivi.begin(), archivi.end(), riga) == archivi.end()) {
        archivi.push_back(riga);
        finestra.ImpostaArchivi(std::move(archivi));
    }
    // After a move the old code is no longer in this archive, so 0 is passed in its place; after a
    // copy the same supplier stays current.
    libro.RileggiFornitori(sposta ? 0 : libro.Codice());
    ui::messageBox(kSuccesso, "", ui::Icon::Information);
    return true;
}

bool ApriCopiaSposta(TClFornMain& finestra)
{
    TCopiaSpostaDlg dialogo(finestra);
    if (!ui::dialogs().run(dialogo)) return false;
    return CopiaSpostaFornitore(finestra, dialogo.Destinazione(), dialogo.Sposta());
}

// ---- the period deletion ----

bool EliminaPeriodo(TLibroFornitori& libro, Date dal, Date al, bool tieniDaPagare)
{
    engine::Session* s = libro.Sessione();
    engine::Cursor* contab = libro.Contab();
    if (!s || !contab || libro.FornitoreCorrente() < 0) return false;
    struct Voce
    {
        engine::Bookmark bookmark;
        int tipo;
        std::int64_t id;
        std::optional<std::int64_t> documento;
        bool nelPeriodo;
    };
    // The rows are all collected before any is deleted, because an instalment may be met before
    // its document and its fate depends on it.
    std::vector<Voce> voci;
    // Both days are included: a row dated exactly `dal` or `al` is within the period.
    const std::int32_t da = GiornoMotore(dal), a = GiornoMotore(al);
    engine::Record r = contab->makeRecord();
    (void)contab->setToBegin();
    while (contab->next(&r) == rc::Ok) {
        std::int32_t g = 0;
        bool vuoto = true;
        // A row without a readable date is never in the period and so is never deleted.
        const bool dentro =
            r.getDate(r.fieldNumber("Data"), &g, &vuoto) == rc::Ok && !vuoto && g >= da && g <= a;
        engine::Bookmark b;
        if (contab->getBookmark(&b) != rc::Ok) continue;
        voci.push_back({b, static_cast<int>(plugins::InteroCampo(r, "Tipo", -1)),
                        plugins::InteroCampo(r, kAuto), plugins::DocumentoDellaRata(r), dentro});
    }
    // what goes: the rows of the dates, but (with the box) the documents to pay, and the instalments
    // of every document that stays
    std::set<std::int64_t> documentiTolti;
    for (const Voce& v : voci)
        if (v.nelPeriodo && v.tipo != plugins::contab::Rata &&
            !(tieniDaPagare && v.tipo == plugins::contab::DaPagare))
            documentiTolti.insert(v.id);
    // Holds the documents of any date, to tell one that stays from one that does not exist.
    std::set<std::int64_t> documenti;
    for (const Voce& v : voci)
        if (v.tipo != plugins::contab::Rata) documenti.insert(v.id);
    // Suppose the box is ticked and the period holds document 5 to pay and document 6 paid, so
    // `documentiTolti` is {6}. Instalments of 6 go and those of 5 stay. One of document 4, dated
    // before the period, stays too, while one naming an absent 99 goes.
    const auto va = [&](const Voce& v) {
        if (!v.nelPeriodo) return false;
        if (!tieniDaPagare) return true;
        if (v.tipo != plugins::contab::Rata) return documentiTolti.count(v.id) > 0;
        // an instalment of no document, or of one that is not there, has nothing to stay for
        if (!v.documento || *v.documento == 0 || documenti.count(*v.documento) == 0) return true;
        return documentiTolti.count(*v.documento) > 0;
    };
    engine::Result esito = rc::Ok;
    {
        engine::Transaction t(*s, {contab});
        esito = t.result();
        for (const Voce& v : voci) {
            if (esito != rc::Ok) break;
            if (!va(v)) continue;
            esito = contab->setToBookmark(v.bookmark);
            if (esito == rc::Ok) esito = contab->remove();
        }
        if (esito == rc::Ok) esito = t.commit();
    }
    const bool ok = dbkit::ChkRslt(esito, libro.Percorso()) == 0;
    // Done after a failure as well, since the scan and the deletions have moved the ledger's
    // cursor.
    libro.RileggiFornitori(libro.Codice());
    return ok;
}

bool ApriCancPeriodo(TClFornMain& finestra, Date oggi)
{
    TLibroFornitori& libro = finestra.Libro;
    if (libro.FornitoreCorrente() < 0) return false;
    TCanPeriodoDlg dialogo(oggi);
    if (!ui::dialogs().run(dialogo)) return false;
    // Checked here because EliminaPeriodo() does not: with the dates reversed no row would match,
    // and it would report success with nothing deleted.
    if (dialogo.Al < dialogo.Dal) {
        ui::messageBox("La data finale precede quella iniziale", "Errore introduzione dati",
                       ui::Icon::Warning);
        return false;
    }
    const std::string chi =
        text::trimmed(libro.CampoFornitore("Cognome") + " " + libro.CampoFornitore("Nome"));
    std::string domanda = "Eliminare i record contabili del fornitore " + chi + " dal " +
                          testoData(dialogo.Dal) + " al " + testoData(dialogo.Al);
    domanda += dialogo.NonEliminareDaPagare ? ", tranne le fatture da pagare e le loro scadenze?" : "?";
    if (ui::messageBox(domanda, "Conferma", ui::Icon::Question, ui::Buttons::OkCancel) != ui::Answer::Ok)
        return false;
    return EliminaPeriodo(libro, dialogo.Dal, dialogo.Al, dialogo.NonEliminareDaPagare);
}

} // namespace clinora::suppliers
