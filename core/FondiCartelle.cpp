// Merging and renumbering a patient's clinical folders (see FondiCartelle.h).
#include "core/FondiCartelle.h"

#include "core/Database.h"
#include "core/DatabaseCartelle.h"
#include "core/DatabaseContab.h"
#include "dbkit/ChkRslt.h"
#include "dbkit/Data.h"
#include "dbkit/Money.h"
#include "platform/engine/Blob.h"
#include "platform/engine/Engine.h"
#include "rtfedit/Rtf.h"

#include <QImage>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextImageFormat>
#include <QUrl>
#include <QVariant>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <utility>

namespace clinora::core {

using dbkit::ChkRslt;
using engine::Result;
namespace rc = engine::rc;
namespace cc = campoCartella;
namespace cl = campoClinica;

namespace {

// Moves a patient's rows from one folder number to another in the clinical, ledger and folder
// tables, which hold the patient in field 1 and the folder in field 2. Both public operations
// check the list against the patient's folders, open one transaction, change the three tables step
// by step and commit last; a failed step returns before the commit. Rows are moved by one pattern:
// clone a cursor onto a range, note the bookmarks, drop the range, then revisit the rows by
// bookmark. A merge moves entries and movements before it deletes the emptied folder rows.
constexpr int kCodice = 1;
constexpr int kCartella = 2;
constexpr std::size_t kBlocco = 10; // rows read at a time by the link search

// A clone of `c` limited to the rows of `codice` (and of `cartella` when it is 0 or more).
Cursore cloneSu(engine::Cursor& c, short codice, short cartella)
{
    Cursore k;
    if (ChkRslt(c.clone(&k), "Clona")) return {};
    engine::Record chiave = k->makeRecord();
    Result r = chiave.putInt(kCodice, codice);
    int campi = 1;
    // A negative folder leaves the key at one field, so the range covers the patient's rows in
    // whatever folder; callers pass -1 for that. Folder 0 is a real folder and gets the two-field
    // key.
    if (cartella >= 0) {
        if (r == rc::Ok) r = chiave.putInt(kCartella, cartella);
        campi = 2;
    }
    // The same key at both ends limits the range to the rows that equal it in the first `campi`
    // fields.
    if (r == rc::Ok) r = k->setRange(&chiave, campi, true, &chiave, campi, true);
    if (ChkRslt(r, "SetRange")) return {};
    return k;
}

// The positions of every row of a range, read before any of them is changed: a row whose key changes
// leaves the range, and the walk must neither skip nor meet a row twice.
bool posizioni(engine::Cursor& k, std::vector<engine::Bookmark>& out,
               std::vector<engine::Record>* righe = nullptr)
{
    out.clear();
    engine::Record r = k.makeRecord();
    Result res;
    while ((res = k.next(&r)) == rc::Ok) {
        engine::Bookmark b;
        if (ChkRslt(k.getBookmark(&b), "Bookmark")) return false;
        out.push_back(b);
        // Copies go in step with the bookmarks, so righe[i] is the row at out[i]; fondiClinica
        // relies on these matching indexes.
        if (righe) righe->push_back(r);
    }
    // EndOfTable is the normal end, also for an empty range, which gives an empty list and true.
    // Any other result is reported and makes the list unusable.
    return res == rc::EndOfTable || ChkRslt(res, "Next") == rc::Ok;
}

// The folder numbers of the list, in list order; false for an empty list or a repeated folder.
bool numeriLista(const TListBoxData& lista, std::vector<short>& numeri)
{
    numeri.clear();
    for (int i = 0; i < lista.GetCount(); ++i) {
        const short n = NumeroCorrente(lista.GetItemData(i));
        // The low 16 bits are read as signed, so 0xFFFF arrives as -1, which cloneSu would take as
        // the whole patient; negatives are therefore refused. A repeated folder would have its
        // amounts summed twice in a merge, and a repeat of the first one would delete the
        // receiving folder.
        if (n < 0 || std::find(numeri.begin(), numeri.end(), n) != numeri.end()) return false;
        numeri.push_back(n);
    }
    return !numeri.empty();
}

// Every folder number of the patient; false when the folders cannot be read.
bool cartellePaziente(engine::Cursor& cartelle, short codice, std::set<short>& numeri)
{
    numeri.clear();
    Cursore k = cloneSu(cartelle, codice, -1);
    if (!k) return false;
    engine::Record r = k->makeRecord();
    Result res;
    while ((res = k->next(&r)) == rc::Ok)
        numeri.insert(GetShortField(r, kCartella));
    return res == rc::EndOfTable || ChkRslt(res, "Next") == rc::Ok;
}

// The whole notes memo of the current row.
bool leggiNote(engine::Cursor& c, std::string& out)
{
    out.clear();
    std::unique_ptr<engine::Blob> blob;
    // The memo belongs to the row the cursor stands on, so the caller must have positioned it
    // first, as posiziona does in fondiRighe.
    if (ChkRslt(c.openBlob(cc::NoteCliniche, engine::BlobMode::ReadOnly, &blob), "Open Blob")) return false;
    std::int64_t size = 0;
    if (ChkRslt(blob->size(&size), "GetBlobSize")) return false;
    if (size > 0 && ChkRslt(blob->read(0, size, &out), "GetBlob")) return false;
    // Zero bytes at the end of the stored memo are dropped, so that the RTF reader gets text
    // alone. A memo of size 0 gives an empty string and still counts as read.
    while (!out.empty() && out.back() == '\0')
        out.pop_back();
    return true;
}

// Gives the pictures of `parte` names of `unito`'s own, with their images stored there, so that the
// part can be inserted without its pictures clashing with (or missing from) the joined document.
void portaImmagini(QTextDocument& parte, QTextDocument& unito)
{
    struct Immagine
    {
        // Neighbouring pictures with an identical format share one text fragment, so the length
        // can be more than 1.
        int inizio, lunghezza;
        QTextImageFormat formato;
    };
    // The pictures are collected before any is changed, because setting a format can rebuild the
    // fragments being walked. The noted positions stay good afterwards, since a format change
    // neither adds nor removes characters.
    std::vector<Immagine> trovate;
    for (QTextBlock b = parte.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            if (f.isValid() && f.charFormat().isImageFormat())
                trovate.push_back({f.position(), f.length(), f.charFormat().toImageFormat()});
        }
    for (Immagine& i : trovate) {
        const QVariant v = parte.resource(QTextDocument::ImageResource, QUrl(i.formato.name()));
        const QImage img = v.value<QImage>();
        // A picture whose image is not among the part's resources keeps its old name and format.
        if (img.isNull()) continue;
        i.formato.setName(rtf::addImageResource(unito, img));
        QTextCursor sel(&parte);
        sel.setPosition(i.inizio);
        sel.setPosition(i.inizio + i.lunghezza, QTextCursor::KeepAnchor);
        sel.setCharFormat(i.formato);
    }
}

} // namespace

std::optional<short> CercaLink(engine::Cursor& cursore, std::string_view dente, std::string_view terapia)
{
    Result r = cursore.setToBegin();
    if (ChkRslt(r, "ReadBlock")) return std::nullopt;
    // Starting from -1 makes the result 0 when no main entry matches.
    int alto = -1;
    std::vector<engine::Record> blocco;
    do {
        r = cursore.readBlock(static_cast<int>(kBlocco), &blocco);
        // EndOfTable is let through because the rows of that last block still have to be looked
        // at; the loop condition then ends the reading.
        if (r != rc::Ok && r != rc::EndOfTable) {
            ChkRslt(r, "ReadBlock");
            return std::nullopt;
        }
        for (const engine::Record& riga : blocco) {
            // Sub-entries carry the link of their main entry, so the main entries are enough to
            // find the highest number.
            if (GetShortField(riga, cl::Progressivo) != 0) continue;
            if (GetTextField(riga, cl::Terapia) != terapia || GetTextField(riga, cl::Dente) != dente)
                continue;
            alto = std::max<int>(alto, GetShortField(riga, cl::Link));
        }
    } while (r == rc::Ok && blocco.size() == kBlocco);
    // Links are shorts: a highest of 32766 still gives 32767, while 32767 leaves no number above
    // it and the search fails with a report.
    if (alto >= std::numeric_limits<short>::max()) {
        ChkRslt(engine::fail(rc::RequiredField, "Link", std::to_string(alto)), "Link");
        return std::nullopt;
    }
    return static_cast<short>(alto + 1);
}

FondiCartelle::FondiCartelle(TCursori& archivio, short codice) : archivio_(archivio), codice_(codice) {}

bool FondiCartelle::spostaRighe(engine::Cursor& cursore, short da, short a)
{
    Cursore k = cloneSu(cursore, codice_, da);
    if (!k) return false;
    std::vector<engine::Bookmark> righe;
    if (!posizioni(*k, righe)) return false;
    // The rows leave the range as they move.
    if (ChkRslt(k->resetRange(), "SetRange")) return false;
    engine::Record r = k->makeRecord();
    for (const engine::Bookmark& b : righe) {
        // The row is read again at its bookmark, so that the modification changes the folder
        // number and writes the other fields back as they are now.
        if (ChkRslt(k->setToBookmark(b), "Bookmark") || ChkRslt(k->getRecord(&r), "GetRecord")) return false;
        if (ChkRslt(r.putInt(kCartella, a), "Modify") || ChkRslt(k->modify(r, true), "Modify")) return false;
        passo("riga");
    }
    return true;
}

bool FondiCartelle::fondiClinica(short destinazione, const std::vector<short>& altre)
{
    engine::Cursor& c = *archivio_.CursoreClinica;
    Cursore bersaglio = cloneSu(c, codice_, destinazione);
    if (!bersaglio) return false;
    // The next link number of each treatment code and teeth in the receiving folder, found once and
    // then kept up to date as treatments arrive.
    std::map<std::pair<std::string, std::string>, short> prossimo;
    // Folders are taken in list order, which decides the numbering. If the receiving folder's
    // highest link for a code and teeth is 2, and the next folder has two such main entries with
    // links 0 and 1, they become 3 and 4, and a sub-entry with old link 0 follows to 3.
    for (short cartella : altre) {
        Cursore k = cloneSu(c, codice_, cartella);
        if (!k) return false;
        std::vector<engine::Bookmark> pos;
        std::vector<engine::Record> righe;
        // Links are worked out on these copies before any row of this folder moves, so the search
        // in the receiving folder does not meet rows with their old links.
        if (!posizioni(*k, pos, &righe)) return false;
        // New link of each main entry of this folder, by (teeth, code, old link), for its sub-entries.
        std::map<std::tuple<std::string, std::string, short>, short> nuovi;
        std::vector<short> link(righe.size(), 0);
        short ultimo = 0;
        // Two passes are needed because a sub-entry may come before its main entry in the range,
        // and its new link is known only once the main entry has one.
        for (int giro = 0; giro < 2; ++giro) { // main entries first, then the entries that belong to them
            for (std::size_t i = 0; i < righe.size(); ++i) {
                const engine::Record& r = righe[i];
                const bool principale = GetShortField(r, cl::Progressivo) == 0;
                if (principale != (giro == 0)) continue;
                const std::string dente = GetTextField(r, cl::Dente), terapia = GetTextField(r, cl::Terapia);
                const short vecchio = GetShortField(r, cl::Link);
                if (principale) {
                    auto chiave = std::make_pair(dente, terapia);
                    auto it = prossimo.find(chiave);
                    if (it == prossimo.end()) {
                        // The receiving folder is searched once for a given pair of teeth and
                        // code; later main entries, also those of the following folders, take
                        // their number from the map.
                        const std::optional<short> l = CercaLink(*bersaglio, dente, terapia);
                        if (!l) return false;
                        it = prossimo.emplace(chiave, *l).first;
                    }
                    if (it->second < 0) { // the previous one took the largest link number
                        ChkRslt(engine::fail(rc::RequiredField, "Link", terapia), "Link");
                        return false;
                    }
                    link[i] = ultimo = it->second;
                    // Adding 1 to 32767 would not fit a short, so -1 marks the pair as used up.
                    // That fails the merge only if another main entry of the same pair turns up.
                    it->second =
                        it->second == std::numeric_limits<short>::max() ? short(-1) : short(it->second + 1);
                    nuovi[{dente, terapia, vecchio}] = link[i];
                } else {
                    auto it = nuovi.find({dente, terapia, vecchio});
                    // A sub-entry without a main entry of the same teeth, code and old link takes
                    // the last link given in the first pass over this folder, or 0 if none was
                    // given.
                    link[i] = it != nuovi.end() ? it->second : ultimo;
                }
            }
        }
        if (ChkRslt(k->resetRange(), "SetRange")) return false; // the rows leave the range as they move
        engine::Record r = k->makeRecord();
        for (std::size_t i = 0; i < pos.size(); ++i) {
            if (ChkRslt(k->setToBookmark(pos[i]), "Bookmark") || ChkRslt(k->getRecord(&r), "GetRecord"))
                return false;
            // Folder and link change in a single modification, so the row does not pass through
            // the receiving folder with its old link.
            Result e = r.putInt(kCartella, destinazione);
            if (e == rc::Ok) e = r.putInt(cl::Link, link[i]);
            if (e == rc::Ok) e = k->modify(r, true);
            if (ChkRslt(e, "Modify")) return false;
            passo("riga");
        }
    }
    return true;
}

bool FondiCartelle::fondiRighe(const std::vector<short>& cartelle, int senzaImporti, QTextDocument& note)
{
    engine::Cursor& c = *archivio_.CursoreCartelle;
    Cursore k = cloneSu(c, codice_, -1);
    if (!k) return false;
    engine::Record r = k->makeRecord();
    // Finds the row of folder `n` and reads it into `r` with next(). The cursor is then on that
    // row, which leggiNote, modify and remove work on.
    auto posiziona = [&](short n) {
        Result res = r.putInt(kCodice, codice_);
        if (res == rc::Ok) res = r.putInt(kCartella, n);
        if (res == rc::Ok) res = k->setToKey(engine::KeySearch::Exact, 2, r);
        if (res != rc::Ok) {
            ChkRslt(res, "Set Cartella");
            return false;
        }
        return ChkRslt(k->next(&r), "GetRecord") == rc::Ok;
    };

    const int campiImporto[] = {cc::Preventivo, cc::Acconti, cc::CureFatte, cc::ScontoImporto};
    double somme[4] = {0, 0, 0, 0};
    std::string valutaDest;
    rtf::resetDocument(note);
    QTextCursor scrivi(&note);
    for (std::size_t i = 0; i < cartelle.size(); ++i) {
        if (!posiziona(cartelle[i])) return false;
        const std::string valuta = GetTextField(r, cc::Valuta);
        // The first folder's currency is the one the sums are kept in, so it must be known before
        // the first conversion.
        if (i == 0) valutaDest = valuta;
        if (!senzaImporti) {
            for (int j = 0; j < 4; ++j) {
                double v = GetFloatField(r, campiImporto[j], valuta);
                // Converts from the folder's own currency into the receiving folder's, so that
                // lire and euro are not added together as bare figures.
                dbkit::ConvertiPrezzo(v, valutaDest, valuta);
                somme[j] += v;
            }
        }
        // Each folder's heading on a line of its own, then its notes, then a line break.
        std::string testa = "<-- Cartella di " + GetTextField(r, cc::Tipo);
        std::int32_t giorno = 0;
        bool blank = true;
        // The date is left out of the heading when the field is blank or cannot be read.
        if (r.getDate(cc::DataApertura, &giorno, &blank) == rc::Ok && !blank)
            testa += " del " + dbkit::FormatDate(giorno);
        std::string bytes;
        if (!leggiNote(*k, bytes)) return false;
        QTextDocument parte;
        rtf::load(bytes, parte);
        // This has to come before the fragment is inserted, because the fragment carries picture
        // names only and they must already mean something in the joined document.
        portaImmagini(parte, note);
        scrivi.insertText(QString::fromStdString(testa));
        scrivi.insertBlock();
        if (!parte.isEmpty()) {
            scrivi.insertFragment(QTextDocumentFragment(&parte));
            scrivi.insertBlock();
        }
    }
    // The loop left both the cursor and `r` on the last folder, so the first is read again;
    // otherwise the totals would be written into the wrong row.
    if (!posiziona(cartelle.front())) return false;
    for (int j = 0; j < 4; ++j) {
        const double v = senzaImporti ? 0 : somme[j];
        // Sums in lire are stored as whole numbers, halves away from zero: 1500.5 becomes 1501.
        // Euro sums are stored as added.
        if (ChkRslt(r.putDouble(campiImporto[j], dbkit::isEuro(valutaDest) ? v : std::round(v)), "Modify"))
            return false;
    }
    if (ChkRslt(r.putInt(cc::Sconto, 0), "Modify") || ChkRslt(r.putInt(cc::Disattiva, 1), "Modify"))
        return false;
    if (ChkRslt(r.putBytes(cc::NoteCliniche, rtf::write(note)), "Modify")) return false;
    if (ChkRslt(k->modify(r, true), "Modify")) return false;
    passo("riga");
    // Starts at 1 to spare the receiving folder. The entries and movements of the others have
    // already been moved by Fondi, so their folder rows can go.
    for (std::size_t i = 1; i < cartelle.size(); ++i) {
        if (!posiziona(cartelle[i]) || ChkRslt(k->remove(), "Delete")) return false;
        passo("riga");
    }
    return true;
}

bool FondiCartelle::Fondi(const TListBoxData& lista, int senzaImporti, QTextDocument* note)
{
    std::vector<short> cartelle;
    if (!numeriLista(lista, cartelle) || !archivio_.Aperto() || !archivio_.Sessione()) return false;
    engine::Engine::idle();
    std::set<short> esistenti;
    if (!cartellePaziente(*archivio_.CursoreCartelle, codice_, esistenti)) return false;
    // The check comes before the transaction begins, so the message box does not wait for the user
    // with the three tables held in it.
    for (short n : cartelle)
        if (!esistenti.count(n)) {
            ui::messageBox("Cartella " + std::to_string(n) + " non trovata", "Errore", ui::Icon::Error);
            return false;
        }
    engine::Transaction t(
        *archivio_.Sessione(),
        {archivio_.CursoreClinica.get(), archivio_.CursoreContab.get(), archivio_.CursoreCartelle.get()});
    if (ChkRslt(t.result(), "Begin")) return false;
    // The list has at least one folder here, so begin() + 1 is valid. With just one, `altre` is
    // empty, but the folder row is still rewritten with its heading, its amounts and the closed
    // mark.
    const std::vector<short> altre(cartelle.begin() + 1, cartelle.end());
    passo("clinica");
    if (!fondiClinica(cartelle.front(), altre)) return false;
    passo("contabilita");
    for (short n : altre)
        if (!spostaRighe(*archivio_.CursoreContab, n, cartelle.front())) return false;
    passo("cartelle");
    QTextDocument proprio;
    // The caller's document is emptied and filled before the commit, so its content stands for the
    // stored notes only when Fondi returns true.
    if (!fondiRighe(cartelle, senzaImporti, note ? *note : proprio)) return false;
    passo("commit");
    return ChkRslt(t.commit(), "Commit") == rc::Ok;
}

bool FondiCartelle::Riordina(TListBoxData& lista, TIntArray&)
{
    std::vector<short> cartelle;
    if (!numeriLista(lista, cartelle) || !archivio_.Aperto() || !archivio_.Sessione()) return false;
    engine::Engine::idle();
    std::set<short> usati;
    if (!cartellePaziente(*archivio_.CursoreCartelle, codice_, usati)) return false;
    for (short n : cartelle)
        if (!usati.count(n)) {
            ui::messageBox("Cartella " + std::to_string(n) + " non trovata", "Errore", ui::Icon::Error);
            return false;
        }
    // The lowest numbers that no folder of the patient has, in list order.
    std::vector<short> nuovi;
    int n = 0;
    for (std::size_t i = 0; i < cartelle.size(); ++i) {
        // Numbers of the listed folders count as used too, so no folder lands on one that is still
        // waiting to move. With folders 0, 1 and 3 and the list 3, 0, the new numbers are 2 and 4.
        while (usati.count(static_cast<short>(n)) && n <= std::numeric_limits<short>::max())
            ++n;
        // Past 32767 no folder number is left; this returns before any row is touched.
        if (n > std::numeric_limits<short>::max()) return false;
        nuovi.push_back(static_cast<short>(n++));
    }

    engine::Transaction t(
        *archivio_.Sessione(),
        {archivio_.CursoreCartelle.get(), archivio_.CursoreClinica.get(), archivio_.CursoreContab.get()});
    if (ChkRslt(t.result(), "Begin")) return false;
    passo("cartelle");
    // The same index links old and new number in all three tables, so entries and movements follow
    // their folder row.
    for (std::size_t i = 0; i < cartelle.size(); ++i)
        if (!spostaRighe(*archivio_.CursoreCartelle, cartelle[i], nuovi[i])) return false;
    passo("clinica");
    for (std::size_t i = 0; i < cartelle.size(); ++i)
        if (!spostaRighe(*archivio_.CursoreClinica, cartelle[i], nuovi[i])) return false;
    passo("contabilita");
    for (std::size_t i = 0; i < cartelle.size(); ++i)
        if (!spostaRighe(*archivio_.CursoreContab, cartelle[i], nuovi[i])) return false;
    passo("commit");
    if (ChkRslt(t.commit(), "Commit")) return false;
    // The list changes only after the commit, so a failure leaves its item data as they were.
    // Entry i matches cartelle[i], because numeriLista took one number per item; folder 3
    // renumbered to 2 becomes 0x00020003.
    for (int i = 0; i < lista.GetCount(); ++i)
        lista.ItemDatas[static_cast<std::size_t>(i)] =
            DatoCartella(cartelle[static_cast<std::size_t>(i)], nuovi[static_cast<std::size_t>(i)]);
    return true;
}

} // namespace clinora::core
