// The open archives, their creation and the operations over a whole archive (see FileDB.h).
#include "core/FileDB.h"

#include "core/AnStruct.h"
#include "core/Database.h"
#include "core/DatabaseCartelle.h"
#include "core/DatabaseContab.h"
#include "core/Globali.h"
#include "core/TipsOpenWin.h"
#include "dbkit/ChkRslt.h"
#include "dbkit/CreaTabelle.h"
#include "dbkit/Data.h"
#include "dbkit/FileIni.h"
#include "dbkit/Money.h"
#include "dbkit/OpenCursor.h"
#include "platform/engine/Blob.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Session.h"
#include "platform/path/Path.h"
#include "platform/profile/IniFile.h"
#include "platform/text/Text.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <filesystem>
#include <limits>
#include <optional>
#include <system_error>

namespace clinora::core {

namespace fs = std::filesystem;
using engine::Result;
namespace rc = engine::rc;
using dbkit::ChkRslt;

namespace {

// Opens archives made of four tables (registry, clinic, folders, ledger), whose paths derive from
// the registry's path, and keeps them in a list addressed by position. Closing an archive shifts
// the later positions, while the id drawn from this counter stays with it. The cursors and record
// buffers of an archive are shared by its users, so the code searches work on clones and leave the
// shared position, index and range alone. A new code is sought across the four tables and reserved
// by appending a folder row. Duplications and deletions touch several tables and run in one
// transaction, so they apply whole or not at all.
std::atomic<std::uint64_t> prossimoId{1};

// The code field of each table of an archive.
constexpr int kCodiceAn = 3, kBadgeAn = 47;
constexpr int kCodiceAltre = 1;

// The whole BLOB `campo` of the current row as stored bytes (trailing zeros of old rows dropped).
bool leggiBlob(engine::Cursor& c, int campo, std::string& out, bool segnala)
{
    // Emptied before anything can fail, so a false return never leaves the text of a former row in
    // out.
    out.clear();
    std::unique_ptr<engine::Blob> blob;
    Result r = c.openBlob(campo, engine::BlobMode::ReadOnly, &blob);
    if (r) {
        if (segnala) ChkRslt(r, "OpenBlob");
        return false;
    }
    std::int64_t size = 0;
    r = blob->size(&size);
    if (r) {
        if (segnala) ChkRslt(r, "GetBlobSize");
        return false;
    }
    // An empty memo is a success: size 0 skips the read and the function answers true with out
    // empty.
    if (size > 0) {
        r = blob->read(0, size, &out);
        if (r) {
            if (segnala) ChkRslt(r, "GetBlob");
            out.clear();
            return false;
        }
    }
    // Only the tail is trimmed: the bytes "ab", zero, zero become "ab", while a zero between two
    // letters stays.
    while (!out.empty() && out.back() == '\0')
        out.pop_back();
    return true;
}

// The memo `campo` of the row the cursor delivered in `riga`, when the read brought it and nothing was
// put into it since: the same bytes leggiBlob would read from the table, without a second trip to it.
bool memoDellaRiga(const engine::Record* riga, int campo, std::string& out)
{
    // False is no error here, it sends the caller to leggiBlob. Fields count from 1 and cells from
    // 0, hence campo - 1. A dirty cell holds a value put by the program, not the stored one, so it
    // is passed over.
    if (!riga || !riga->isLoaded(campo) || riga->field(campo) == nullptr ||
        riga->field(campo)->type != engine::FieldType::Memo || riga->cells()[size_t(campo - 1)].dirty)
        return false;
    if (riga->getBytes(campo, &out) != rc::Ok) {
        out.clear();
        return false;
    }
    while (!out.empty() && out.back() == '\0')
        out.pop_back();
    return true;
}

// The text of the stored "Centralizza file" switch and of [File]: which settings file lists the
// standard archives.
std::string fileStandard()
{
    // The switch itself is read from the local settings file, whichever file it then selects; when
    // it is missing, 0 keeps the local file as the list. Without settings the path is empty.
    dbkit::CFileIni* ini = dbkit::cFileIni();
    if (!ini) return {};
    profile::IniFile locale(path::toNative(ini->GetFileIni(dbkit::e_sec_type::Locale)));
    const int centralizza = locale.readInt("Risorse comuni", "Centralizza file", 0);
    return ini->GetFileIni(centralizza ? dbkit::e_sec_type::ApriFile : dbkit::e_sec_type::Locale);
}

// True when a stored path names an existing drive root or needs none (absolute or relative paths).
bool radiceEsiste(const std::string& p)
{
    // Only the root is tested, not the file: "D:\dati\studio.db" asks for "D:\". A network path
    // starts with a backslash and passes untested, as does "D:studio.db", which has no separator
    // after the colon.
    if (p.empty() || p[0] == '\\' || p[0] == '/') return true;
    if (p.size() >= 3 && p[1] == ':' && (p[2] == '\\' || p[2] == '/')) {
        std::error_code ec;
        return fs::exists(path::toNative(p.substr(0, 3)), ec);
    }
    return true;
}

// The registry clone switched to the code index, or walking in its natural order when it has none.
Cursore cloneSuCodice(engine::Cursor& an, bool* suIndice)
{
    // A clone, so that changing index does not disturb the archive's own cursor. When cloning
    // fails, suIndice is not written: callers must test the returned cursor before they rely on
    // the flag.
    Cursore k;
    if (an.clone(&k)) return {};
    *suIndice = k->switchIndex(dbkit::kIndiceCodiceCliente) == rc::Ok;
    if (!*suIndice) (void)k->switchIndex(-1); // the natural order is always there
    return k;
}

// The highest (`alto`) or lowest code used in one table; nothing when no row has a code.
std::optional<std::int32_t> estremo(engine::Cursor& cursore, int campo, bool registro, bool alto)
{
    (void)cursore.reread(); // a cursor that cannot reread cannot be cloned either, just below
    Cursore k;
    // Stays true for the tables other than the registry: there the first or last row with a code,
    // in the cursor's own order, is taken as the extreme.
    bool ordinato = true;
    if (registro) {
        k = cloneSuCodice(cursore, &ordinato);
    } else if (cursore.clone(&k) == rc::Ok && k->resetRange() != rc::Ok) {
        k.reset(); // within the original's range it would miss codes
    }
    if (!k) return std::nullopt;
    engine::Record r = k->makeRecord();
    std::optional<std::int32_t> trovato;
    // With rows 5, -2, 3 and the lowest wanted, trovato goes 5, -2 and stays -2. Blank codes are
    // skipped, so they never count as 0.
    if (!ordinato) { // no index on the code: every row is looked at
        while (k->next(&r) == rc::Ok) {
            bool blank = true;
            std::int32_t v = 0;
            if (r.getInt(campo, &v, &blank) || blank) continue;
            if (!trovato || (alto ? v > *trovato : v < *trovato)) trovato = v;
        }
        return trovato;
    }
    // Starts from the end where the wanted code lies and steps inwards past rows whose code is
    // blank or unreadable. The first usable code is the answer, so normally a single row is read.
    Result res = alto ? k->last(&r) : k->first(&r);
    while (res == rc::Ok) {
        bool blank = true;
        std::int32_t v = 0;
        if (r.getInt(campo, &v, &blank) == rc::Ok && !blank) return v;
        res = alto ? k->prior(&r) : k->next(&r);
    }
    return std::nullopt;
}

// True when a row of the table has code `codice` in field `campo`.
bool codiceUsato(engine::Cursor& cursore, int campo, bool registro, std::int16_t codice)
{
    Cursore k;
    bool ordinato = true;
    if (registro) {
        k = cloneSuCodice(cursore, &ordinato);
    } else if (cursore.clone(&k) == rc::Ok && k->resetRange() != rc::Ok) {
        k.reset(); // within the original's range it would miss codes
    }
    if (!k) return true; // unreadable: never hand the code out
    engine::Record r = k->makeRecord();
    if (!ordinato) {
        while (k->next(&r) == rc::Ok) {
            std::int32_t v = 0;
            bool blank = true;
            if (r.getInt(campo, &v, &blank) == rc::Ok && !blank && v == codice) return true;
        }
        return false;
    }
    if (r.putInt(campo, codice) != rc::Ok) return true; // unsearchable: never hand the code out
    // One key field is compared, so a single row with this code is enough, whatever the other
    // fields of its key hold. The record serves only as the search key and is not written.
    return k->setToKey(engine::KeySearch::Exact, 1, r) == rc::Ok;
}

// Deletes the registry rows of a code; false when a row cannot be deleted.
bool cancellaAnagrafica(engine::Cursor& an, std::int16_t codice)
{
    bool ordinato = true;
    Cursore k = cloneSuCodice(an, &ordinato);
    if (!k) return false;
    engine::Record r = k->makeRecord();
    if (ordinato) {
        Result e = r.putInt(kCodiceAn, codice);
        // The same record is both ends of the range and both ends are included, which leaves
        // exactly the rows of this code for removeRange.
        if (e == rc::Ok) e = k->setRange(&r, 1, true, &r, 1, true);
        if (ChkRslt(e, "Range anag")) return false;
        return ChkRslt(k->removeRange(), "Delete") == rc::Ok;
    }
    // Without the index the whole registry is read, and the walk goes on after a match because
    // more than one row may carry the code.
    while (k->next(&r) == rc::Ok) {
        std::int32_t v = 0;
        bool blank = true;
        if (r.getInt(kCodiceAn, &v, &blank) || blank || v != codice) continue;
        if (ChkRslt(k->remove(), "Delete")) return false;
    }
    return true;
}

// Runs `lavoro` in one transaction over the archive's four tables: committed when it answers true,
// rolled back otherwise.
template <class F> bool inTransazione(TCursori& a, F&& lavoro)
{
    // The answer is false alike when the archive is not open, the transaction cannot begin, the
    // work declines or the commit fails. In the first two cases lavoro is never called, so it must
    // not hold steps the caller needs anyway.
    engine::Session* db = a.Sessione();
    if (!db || !a.Aperto()) return false;
    engine::Transaction t(*db, a.Tutti());
    if (ChkRslt(t.result(), "Begin")) return false;
    if (!lavoro()) return false; // the transaction rolls back as it goes
    return ChkRslt(t.commit(), "Commit") == rc::Ok;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// TCursori

TCursori::TCursori() : id_(prossimoId++) {}

TCursori::~TCursori()
{
    Chiudi();
}

// Closed cursors are left out, so the list can be shorter than four: a set filled by ClonaAn
// yields just its registry cursor.
std::vector<engine::Cursor*> TCursori::Tutti() const
{
    std::vector<engine::Cursor*> out;
    for (const Cursore* c : {&CursoreAn, &CursoreClinica, &CursoreCartelle, &CursoreContab})
        if (*c) out.push_back(c->get());
    return out;
}

// Whatever was open is closed first, even when the new opening then fails. On failure the cursors
// are closed again, so no archive stays half open, but Percorso keeps the path that was tried.
bool TCursori::Apri(const std::string& percorso, int indiciSecondari, engine::Session* db, ui::Owner)
{
    Chiudi();
    Percorso = percorso;
    if (!db) return false;
    db_ = db;
    struct Tabella
    {
        Cursore* cursore;
        engine::Record* buffer;
        dbkit::TblType tipo;
    };
    const Tabella tabelle[] = {{&CursoreAn, &BufferAn, dbkit::TblType::Anagrafica},
                               {&CursoreClinica, &BufferClinica, dbkit::TblType::Clinica},
                               {&CursoreCartelle, &BufferCartelle, dbkit::TblType::Cartelle},
                               {&CursoreContab, &BufferContab, dbkit::TblType::Contabilita}};
    for (const Tabella& t : tabelle) {
        if (!dbkit::openCursor(PercorsoTabella(percorso, t.tipo), db, t.cursore, t.tipo)) {
            Chiudi();
            return false;
        }
        // Just the registry carries the search indexes, and a read-only session could not add
        // them.
        if (t.tipo != dbkit::TblType::Anagrafica || db->isReadOnly()) continue;
        // An archive without the search indexes gets them while nothing else has it open.
        const auto& indici = IndiciRicerca();
        if (std::all_of(indici.begin(), indici.end(),
                        [&](const engine::IndexDesc& i) { return HaIndice(*CursoreAn, i.name); }))
            continue;
        // The cursor just opened would itself keep the table in use, so it is released before the
        // indexes are added. The table is reopened whether or not they could be added: an archive
        // without them still opens.
        CursoreAn.reset();
        AggiungiIndiciRicerca(PercorsoTabella(percorso, t.tipo), db);
        if (!dbkit::openCursor(PercorsoTabella(percorso, t.tipo), db, t.cursore, t.tipo)) {
            Chiudi();
            return false;
        }
    }
    for (const Tabella& t : tabelle)
        *t.buffer = (*t.cursore)->makeRecord();
    if (indiciSecondari && !ApriIndiciSecondari()) {
        Chiudi();
        return false;
    }
    return true;
}

// Puts the registry on its code index and the ledger on its date index, creating an index when the
// switch to it fails. Each table keeps its own cursor variable, but the cursor inside may be a new
// one afterwards, so a pointer taken from it earlier must not be kept.
bool TCursori::ApriIndiciSecondari()
{
    if (!Aperto()) return false;
    struct Passo
    {
        Cursore* cursore;
        dbkit::TblType tipo;
        int indice;
        const char* contesto;
    };
    const Passo passi[] = {
        {&CursoreAn, dbkit::TblType::Anagrafica, dbkit::kIndiceCodiceCliente, "Indice Sec An"},
        {&CursoreContab, dbkit::TblType::Contabilita, dbkit::kIndiceDataContabilita, "Indice Sec Cont"}};
    for (const Passo& p : passi) {
        if ((*p.cursore)->switchIndex(p.indice) == rc::Ok) continue;
        const std::string tabella = PercorsoTabella(Percorso, p.tipo);
        p.cursore->reset();
        // The cursor was released just before, so that the index is built with no cursor of this
        // archive on the table. The reopening comes before the outcome is looked at, so that a
        // failed creation still leaves the table open.
        Result creato = dbkit::CreaIndiceSecondario(tabella, db_, p.tipo);
        if (!dbkit::openCursor(tabella, db_, p.cursore, p.tipo)) return false;
        if (creato) {
            ChkRslt(creato, "Indice Sec Anag");
            return false;
        }
        if (ChkRslt((*p.cursore)->switchIndex(p.indice), p.contesto)) return false;
    }
    return true;
}

// Patients have codes from 0 up, suppliers below 0. With codes -3, 0, 4 and 9 the count is 3 for
// patients (0 included) and 1 for suppliers (0 excluded). Without the code index no range can be
// set and the rows of both kinds are counted together. The shared cursor is used directly, so its
// index and position change.
std::uint32_t TCursori::RecCount(int fornitori)
{
    if (!CursoreAn) return 0;
    engine::Cursor& c = *CursoreAn;
    const bool suIndice = c.switchIndex(dbkit::kIndiceCodiceCliente) == rc::Ok;
    if (suIndice) {
        engine::Record chiave = c.makeRecord();
        Result r = chiave.putInt(kCodiceAn, 0);
        if (r == rc::Ok)
            r = fornitori ? c.setRange(nullptr, 0, true, &chiave, 1, false)
                          : c.setRange(&chiave, 1, false, nullptr, 0, true);
        ChkRslt(r, "Set Range");
    }
    std::int64_t n = 0;
    if (c.recordCount(&n)) n = 0;
    if (suIndice) ChkRslt(c.switchIndex(0), "Index"); // back on the primary index, without the range
    return static_cast<std::uint32_t>(std::max<std::int64_t>(n, 0));
}

void TCursori::SaveToDisk()
{
    for (engine::Cursor* c : Tutti())
        (void)c->save(); // nothing is buffered: save only checks the cursor
}

// May be called on a set already closed, as Apri, ClonaAn and the destructor do without asking.
// Percorso and the id are kept; the session is just forgotten, since it is not owned here.
bool TCursori::Chiudi()
{
    for (Cursore* c : {&CursoreAn, &CursoreClinica, &CursoreCartelle, &CursoreContab})
        ChiudiCursore(c);
    BufferAn = BufferClinica = BufferCartelle = BufferContab = engine::Record{};
    db_ = nullptr;
    return true;
}

// Only the registry is cloned; the other three cursors stay empty. The path and the session are
// taken over from the origin, but not its id, so NumeroArchivio does not find a clone by its own
// id.
bool TCursori::ClonaAn(TCursori* origine)
{
    Chiudi();
    if (!origine || !origine->CursoreAn) return false;
    if (origine->CursoreAn->clone(&CursoreAn) != rc::Ok || CursoreAn->setToBegin() != rc::Ok) {
        CursoreAn.reset();
        return false;
    }
    BufferAn = CursoreAn->makeRecord();
    Percorso = origine->Percorso;
    db_ = origine->db_;
    return true;
}

// ---------------------------------------------------------------------------------------------
// TFileDB

TFileDB::TFileDB(engine::Session** phDb) : phDb_(phDb)
{
    Archivi.reserve(3);
    DatiFile.filters = {{"File Pazienti", {"*.db"}}};
    DatiFile.defaultSuffix = "db";
    DatiFile.confirmOverwrite = true;
}

// The clones go first, since they were made from the cursors of the archives closed next.
TFileDB::~TFileDB()
{
    ChiudiCloniAn();
    Chiudi();
}

// The shared pointer keeps the object alive while a caller works with it, even if the archive is
// closed meanwhile. Its cursors are then empty, so after anything that may close archives they
// must be tested again.
std::shared_ptr<TCursori> TFileDB::Archivio(short n) const
{
    if (n < 0 || static_cast<std::size_t>(n) >= Archivi.size()) return nullptr;
    return Archivi[static_cast<std::size_t>(n)];
}

// With ids 4, 5 and 6 in the list, closing number 0 moves id 6 from number 2 to number 1. Whoever
// must recognise an archive later should keep the id and ask for the number at the time of use.
short TFileDB::NumeroArchivio(std::uint64_t id) const
{
    for (std::size_t i = 0; i < Archivi.size(); ++i)
        if (Archivi[i]->Id() == id) return static_cast<short>(i);
    return -1;
}

bool TFileDB::AggiungiFileDB(const std::string& percorso, ui::Owner owner)
{
    // Archive numbers travel as short and -1 means not found, so the list stops at 32767 entries,
    // the last being number 32766.
    if (Archivi.size() >= static_cast<std::size_t>(std::numeric_limits<short>::max())) return false;
    auto a = std::make_shared<TCursori>();
    // ModoIndici makes a newly opened archive follow the index mode of the others. The archive
    // enters the list only once it is open, so a failure leaves the list and FileAperti as they
    // were.
    if (!a->Apri(percorso, ModoIndici, Db(), owner)) return false;
    FileAperti = true;
    Archivi.push_back(std::move(a));
    return true;
}

void TFileDB::ApriStandard(ui::Owner owner)
{
    engine::Session* db = Db();
    if (!db || !db->isDatabaseOpen()) return;
    FileAperti = false;
    dbkit::CFileIni* ini = dbkit::cFileIni();
    if (!ini) return;
    profile::IniFile elenco(path::toNative(fileStandard()));
    std::unique_ptr<TTipsOpenWin> suggerimento; // the file being opened, until the end of the command
    // The entries are named "0", "1", "2" and so on, and the first empty one ends the list: with
    // 0, 1 and 3 present, 3 is never read.
    for (int i = 0;; ++i) {
        std::string p = elenco.readString("File", std::to_string(i));
        if (p.empty()) break;
        // A bare name is looked for in the "dati" folder under the default one: "studio.db" with
        // default "C:\archivi" becomes "C:\archivi\dati\studio.db". A name with a separator is
        // used as written.
        if (p.find('\\') == std::string::npos && p.find('/') == std::string::npos) {
            std::string cartella = ini->GetDefaultDir(dbkit::e_sec_type::ApriFile);
            if (!cartella.empty() && cartella.back() != '\\') cartella += '\\';
            p = cartella + "dati\\" + p;
        }
        bool aperto = false;
        for (const auto& a : Archivi)
            aperto = aperto || a->Percorso == p;
        // The flag was lowered before the loop, so an archive that was already open has to raise
        // it again. The comparison is exact here, letter case included.
        if (aperto) {
            FileAperti = true;
            continue;
        }
        if (!radiceEsiste(p)) continue; // a drive that is not connected
        if (!suggerimento)
            suggerimento = CreaTipsOpenWin(owner, p);
        else
            suggerimento->SetTesto(p);
        std::error_code ec;
        if (fs::is_regular_file(path::toNative(p), ec)) {
            AggiungiFileDB(p, owner);
        } else {
            ui::Box box;
            box.text = "Impossibile aprire il file " + p;
            box.caption = "File non trovato";
            box.icon = ui::Icon::Information;
            box.beep = true;
            box.topmost = true;
            box.owner = owner;
            ui::current().messageBox(box);
        }
    }
}

void TFileDB::Apri(ui::Owner owner)
{
    ui::FileRequest req = DatiFile;
    req.owner = owner;
    req.fileName.clear();
    req.multiple = true; // several archives at once, in this dialog only
    if (dbkit::CFileIni* ini = dbkit::cFileIni())
        req.folder = path::toNative(ini->ChangeCartella(dbkit::e_sec_type::ApriFile, "dati", false, false));
    std::optional<ui::FileChoice> scelta = ui::current().openFile(req);
    if (!scelta) return;
    std::vector<fs::path> scelti = scelta->paths;
    // The list of paths may come back empty, with the choice in the single path; from here on
    // there is at least one entry, which front() below needs.
    if (scelti.empty()) scelti.push_back(scelta->path);
    const std::unique_ptr<TTipsOpenWin> suggerimento = CreaTipsOpenWin(owner, path::toStored(scelti.front()));
    for (const fs::path& nativo : scelti) {
        const std::string p = path::toStored(nativo);
        suggerimento->SetTesto(p);
        bool aperto = false;
        for (const auto& a : Archivi) {
            // Compared both in native and in stored form, ignoring case, so that another spelling
            // of the same path does not open the archive twice. Archivi grows during the outer
            // loop, so a file chosen twice is caught as well.
            if (text::equalsNoCase(path::toNative(a->Percorso).string(), nativo.string()) ||
                text::equalsNoCase(a->Percorso, p)) {
                aperto = true;
                break;
            }
        }
        if (aperto)
            ui::messageBox("File già aperto", p, ui::Icon::None, ui::Buttons::Ok, owner);
        else
            AggiungiFileDB(p, owner);
    }
}

void TFileDB::Nuovo(ui::Owner owner)
{
    ui::FileRequest req = DatiFile;
    req.owner = owner;
    req.caption = "New";
    req.fileName.clear();
    if (dbkit::CFileIni* ini = dbkit::cFileIni()) {
        for (const char* sotto : {"dati", "dati\\clinica", "dati\\contab", "dati\\cartelle"})
            ini->ChangeCartella(dbkit::e_sec_type::ApriFile, sotto, false, true);
        req.folder = path::toNative(ini->ChangeCartella(dbkit::e_sec_type::ApriFile, "dati", false, false));
    }
    std::optional<ui::FileChoice> scelta = ui::current().saveFile(req);
    if (!scelta) return;
    const std::string p = path::toStored(scelta->path);
    const std::unique_ptr<TTipsOpenWin> suggerimento = CreaTipsOpenWin(owner, p);
    if (CreaFileDB(p, Db())) AggiungiFileDB(p, owner);
}

bool TFileDB::ChiudiArchivio(short n)
{
    if (n < 0 || static_cast<std::size_t>(n) >= Archivi.size()) return false;
    // Closed explicitly, not just dropped from the list: another holder of the shared pointer
    // would otherwise keep the tables open.
    Archivi[static_cast<std::size_t>(n)]->Chiudi();
    Archivi.erase(Archivi.begin() + n);
    // The clone set follows the archive numbers: the clone of a closed archive goes with it.
    if (Cloni && static_cast<std::size_t>(n) < Cloni->size()) {
        if ((*Cloni)[static_cast<std::size_t>(n)]) (*Cloni)[static_cast<std::size_t>(n)]->Chiudi();
        Cloni->erase(Cloni->begin() + n);
    }
    if (Archivi.empty()) FileAperti = false;
    return true;
}

void TFileDB::Chiudi()
{
    for (auto& a : Archivi)
        a->Chiudi();
    Archivi.clear();
    FileAperti = false;
}

// All four tables must be free of the code, because NuovoCodice reserves one with a folder row
// alone, before the registry knows it. A table that cannot be searched counts as using it.
bool TFileDB::codiceLibero(TCursori& a, short codice) const
{
    return !codiceUsato(*a.CursoreAn, kCodiceAn, true, codice) &&
           !codiceUsato(*a.CursoreClinica, kCodiceAltre, false, codice) &&
           !codiceUsato(*a.CursoreCartelle, kCodiceAltre, false, codice) &&
           !codiceUsato(*a.CursoreContab, kCodiceAltre, false, codice);
}

// Patients get codes above 0 and suppliers codes below 0, so 0 is never given out. The code is
// only found, not reserved: NuovoCodice makes it taken. `codice` is written only on success.
bool TFileDB::nuovoCodice(short n, short& codice, bool fornitore)
{
    std::shared_ptr<TCursori> a = Archivio(n);
    if (!a || !a->Aperto()) return false;
    engine::Engine::idle();
    if (ChkRslt(a->CursoreCartelle->resetRange(), "Range cartel")) return false;
    struct Tabella
    {
        engine::Cursor* c;
        int campo;
        bool registro;
    };
    const Tabella tabelle[] = {{a->CursoreAn.get(), kCodiceAn, true},
                               {a->CursoreClinica.get(), kCodiceAltre, false},
                               {a->CursoreCartelle.get(), kCodiceAltre, false},
                               {a->CursoreContab.get(), kCodiceAltre, false}};
    std::int32_t limite = 0; // the highest patient code (lowest supplier code) in use; 0: none
    for (const Tabella& t : tabelle) {
        std::optional<std::int32_t> v = estremo(*t.c, t.campo, t.registro, !fornitore);
        // Starting from 0 keeps the two kinds apart: if the only codes are -4 and -2, the highest
        // is -2, limite stays 0 and the first patient gets 1. With 12 in the registry and 15 in
        // the folders, the next patient is 16.
        if (v && (fornitore ? *v < limite : *v > limite)) limite = *v;
    }
    const std::int32_t bordo =
        fornitore ? std::numeric_limits<short>::min() : std::numeric_limits<short>::max();
    if (limite != bordo) {
        codice = static_cast<short>(fornitore ? limite - 1 : limite + 1);
        return true;
    }
    // The end of the range is taken: the code nearest to 0 that no row uses.
    const int passo = fornitore ? -1 : 1;
    // The end is one step past the border, 32768 or -32769, so that the border itself is tried
    // too. The counter needs 32 bits for that: a short could not hold the end value. Each code may
    // cost a search in four tables, which is why this comes only after the quick way.
    for (std::int32_t c = passo; c != bordo + passo; c += passo) {
        if (codiceLibero(*a, static_cast<short>(c))) {
            codice = static_cast<short>(c);
            return true;
        }
    }
    return false;
}

// After a failure `codice` holds 1, which looks like a real code, so the result must be tested
// before it is used.
bool TFileDB::GetNuovoCodicePaz(short n, short& codice)
{
    codice = 1;
    return nuovoCodice(n, codice, false);
}

bool TFileDB::GetNuovoCodiceForn(short n, short& codice)
{
    codice = -1;
    return nuovoCodice(n, codice, true);
}

// Reserves the code by appending folder 0 of the new patient or supplier. The row is prepared in
// the archive's shared folder buffer, so what the buffer held before is lost.
bool TFileDB::NuovoCodice(short n, short& codice, bool fornitore)
{
    std::shared_ptr<TCursori> a = Archivio(n);
    if (!a || !a->Aperto()) return false;
    engine::Cursor& c = *a->CursoreCartelle;
    engine::Record& b = a->BufferCartelle;
    engine::Session* db = a->Sessione();
    // Another workstation may reserve the same code between the look and the append: the look and
    // the append are one transaction over the folders table, and a code that is taken all the same
    // (a caller's transaction, an older program on the folder) is looked for again, quietly.
    constexpr int kTentativi = 20;
    for (int tentativo = 0; tentativo < kTentativi; ++tentativo) {
        // Built anew at each attempt and destroyed at its end, which rolls back whatever was not
        // committed. When the caller already has a transaction open, this stays empty and the
        // append is committed or undone with the caller's.
        std::optional<engine::Transaction> t;
        if (db && !db->inTransaction()) {
            t.emplace(*db, std::vector<engine::Cursor*>{&c});
            if (ChkRslt(t->result(), "Append") != rc::Ok) return false;
        }
        // Looked for after the transaction begins, so that the look and the append belong
        // together. Leaving here undoes the attempt.
        if (!(fornitore ? GetNuovoCodiceForn(n, codice) : GetNuovoCodicePaz(n, codice))) return false;
        // Init comes first because it prepares the whole record; the fields put before it would be
        // lost. From here each step runs only if the one before succeeded, so r carries the first
        // error to the end.
        Result r = c.init(&b);
        if (r == rc::Ok) r = b.putInt(1, codice);
        if (r == rc::Ok) r = b.putInt(2, 0);
        if (r == rc::Ok) r = b.putString(3, "Conservativa");
        if (dbkit::TData oggi = dbkit::TData::today(); r == rc::Ok && oggi.isValid())
            r = b.putDate(4, oggi.toEngineDate());
        for (int campo : {6, 22, 7, 8, 10})
            if (r == rc::Ok) r = b.putDouble(campo, 0);
        for (int campo : {9, 11, 12, 13, 14, 17, 19})
            if (r == rc::Ok) r = b.putInt(campo, 0);
        if (r == rc::Ok && !fornitore && _AnStruct) {
            r = b.putString(20, _AnStruct->Prezziario);
            if (r == rc::Ok) r = b.putString(21, _AnStruct->Grafico);
        }
        if (r == rc::Ok && ValutaEuro()) r = b.putString(23, "E");
        if (r == rc::Ok) r = c.append(b);
        // If 16 was found free and another workstation has just stored it, the next round sees 16
        // as the highest and tries 17. After twenty such rounds the method gives up without a
        // message.
        if (r == rc::KeyViolation) continue; // taken meanwhile: the transaction goes with it
        if (r == rc::Ok && t) r = t->commit();
        return ChkRslt(r, "Append") == rc::Ok;
    }
    return false;
}

void TFileDB::ApriCloniAn()
{
    ChiudiCloniAn();
    Cloni = std::make_unique<std::vector<std::unique_ptr<TCursori>>>();
    Cloni->reserve(Archivi.size() + 1);
    for (const auto& a : Archivi) {
        auto clone = std::make_unique<TCursori>();
        // The result is not tested on purpose of position: a clone that failed is still added,
        // closed, so that clone number i goes with archive number i. Users must check its cursor.
        clone->ClonaAn(a.get());
        Cloni->push_back(std::move(clone));
    }
}

void TFileDB::ChiudiCloniAn()
{
    if (!Cloni) return;
    for (auto& c : *Cloni)
        c->Chiudi();
    Cloni.reset();
}

// One bookmark is kept, without the number of its archive: a second call replaces it, and
// SetBookMarks must be given the same archive. If the position cannot be read, the former bookmark
// stays.
void TFileDB::GetBookMarks(short n)
{
    std::shared_ptr<TCursori> a = Archivio(n);
    if (!a || !a->CursoreAn) return;
    engine::Bookmark b;
    if (a->CursoreAn->getBookmark(&b) == rc::Ok) BookMark = b;
}

void TFileDB::SetBookMarks(short n)
{
    std::shared_ptr<TCursori> a = Archivio(n);
    if (!a || !a->CursoreAn || !BookMark) return;
    (void)a->CursoreAn->setToBookmark(*BookMark); // a row deleted meanwhile leaves the cursor where it is
}

// ModoIndici becomes 1 only when every archive has answered true; archives opened later then get
// the same indexes through AggiungiFileDB.
bool TFileDB::ApriIndiciSecondari()
{
    for (auto& a : Archivi) {
        if (!a->ApriIndiciSecondari()) {
            FileAperti = false;
            return false;
        }
    }
    ModoIndici = 1;
    return true;
}

// The secondary indexes are left in the tables, only no longer used: the cursors go back to the
// primary one, and archives opened later do not ask for them.
void TFileDB::ChiudiIndiciSecondari()
{
    for (auto& a : Archivi) {
        // The primary index is always there.
        if (a->CursoreAn) (void)a->CursoreAn->switchIndex(0);
        if (a->CursoreContab) (void)a->CursoreContab->switchIndex(0);
    }
    ModoIndici = 0;
}

bool TFileDB::DuplicaCartella(short n, short codice, short cartella, short nuova)
{
    std::shared_ptr<TCursori> a = Archivio(n);
    if (!a) return false;
    return inTransazione(*a, [&] {
        // The helpers receive the addresses of the archive's own cursors and buffers, so the
        // shared positions may move.
        DatabaseCartelle cartelle;
        cartelle.SetDB(&a->CursoreCartelle, &a->BufferCartelle);
        // The patient is looked up before the copy, and a patient not found ends the work before
        // anything is duplicated. A refusal by the ledger or the clinic further down also undoes
        // the folder row already copied.
        if (!cartelle.Cerca(codice) || !cartelle.DuplicaCartella(cartella, nuova)) return false;
        DatabaseContab contab;
        contab.SetDB(&a->CursoreContab, &a->BufferContab, codice, cartella);
        if (!contab.DuplicaCartella(cartella, nuova)) return false;
        Database clinica;
        clinica.SetDB(&a->CursoreClinica, &a->BufferClinica);
        return clinica.DuplicaCartella(codice, cartella, nuova);
    });
}

bool TFileDB::CancellaPaziente(short n, short codice)
{
    std::shared_ptr<TCursori> a = Archivio(n);
    if (!a) return false;
    return inTransazione(*a, [&] {
        if (!cancellaAnagrafica(*a->CursoreAn, codice)) return false;
        Database clinica;
        clinica.SetDB(&a->CursoreClinica, &a->BufferClinica);
        DatabaseCartelle cartelle;
        cartelle.SetDB(&a->CursoreCartelle, &a->BufferCartelle);
        DatabaseContab contab;
        contab.SetDB(&a->CursoreContab, &a->BufferContab, codice, -1);
        // The chain stops at the first refusal, and the rollback then brings back the registry
        // rows deleted above as well.
        return clinica.Cancella(codice) && cartelle.Cancella(codice) && contab.Cancella(codice);
    });
}

bool TFileDB::CancellaCartella(short n, short codice, short cartella)
{
    std::shared_ptr<TCursori> a = Archivio(n);
    if (!a) return false;
    return inTransazione(*a, [&] {
        Database clinica;
        clinica.SetDB(&a->CursoreClinica, &a->BufferClinica);
        DatabaseCartelle cartelle;
        cartelle.SetDB(&a->CursoreCartelle, &a->BufferCartelle);
        DatabaseContab contab;
        contab.SetDB(&a->CursoreContab, &a->BufferContab, codice, cartella);
        // The registry is not touched, so the patient remains even when the last folder goes.
        return clinica.CancellaCartella(codice, cartella) && contab.CancellaCartella(codice, cartella) &&
               cartelle.CancellaCartella(codice, cartella);
    });
}

Cursore TFileDB::ClonaAnagrafica(short n, int* dimRecord, bool soloCorrente)
{
    std::shared_ptr<TCursori> a = Archivio(n);
    if (!a || !a->CursoreAn) return {};
    Cursore k;
    if (a->CursoreAn->clone(&k) != rc::Ok) return {};
    if (soloCorrente) {
        Result r = k->switchIndex(0);
        // The buffer gives both ends of the range on its first three key fields, so BufferAn must
        // already hold the current patient's row. Name fields alone could match several patients;
        // the third field, the code, tells them apart.
        if (r == rc::Ok) r = k->setRange(&a->BufferAn, 3, true, &a->BufferAn, 3, true);
        // Without its range the clone would hold every patient, not the current one.
        if (ChkRslt(r, "Set Range")) return {};
    }
    if (dimRecord) *dimRecord = a->CursoreAn->properties().recordSize;
    return k;
}

// ---------------------------------------------------------------------------------------------
// Free functions

bool CreaFileDB(const std::string& percorso, engine::Session* db)
{
    if (!db) return false;
    // "C:\dati\studio.db" is cut to "C:\dati"; a name without separators uses the current folder.
    const std::size_t taglio = percorso.find_last_of("\\/");
    const std::string cartella = taglio == std::string::npos ? std::string{} : percorso.substr(0, taglio);
    const fs::path base = cartella.empty() ? fs::current_path() : path::toNative(cartella);
    for (const char* sotto : {"contab", "clinica", "cartelle"}) {
        std::error_code ec;
        // The error is not looked at: a folder that already exists is fine, and one that could not
        // be made shows when its table is created.
        fs::create_directory(base / sotto, ec); // one level: the archive's folder must exist
    }
    // The registry must exist before its search indexes can be added. The other tables follow in
    // turn and the first failure stops the chain; the tables made before it stay on disk.
    if (!dbkit::CreaAnagrafica(percorso, db)) return false;
    AggiungiIndiciRicerca(percorso, db);
    return dbkit::CreaClinica(PercorsoTabella(percorso, dbkit::TblType::Clinica), db) &&
           dbkit::CreaCartelle(PercorsoTabella(percorso, dbkit::TblType::Cartelle), db) &&
           dbkit::CreaContabilita(PercorsoTabella(percorso, dbkit::TblType::Contabilita), db);
}

const std::vector<engine::IndexDesc>& IndiciRicerca()
{
    // Built once, at the first call, so the reference returned stays valid. Apri and
    // AggiungiIndiciRicerca both read this list, so an index added here reaches new archives and,
    // at their next writable opening, existing ones.
    static const std::vector<engine::IndexDesc> indici = [] {
        engine::IndexDesc badge;
        badge.name = kIndiceBadge;
        badge.fields = {kBadgeAn};
        engine::IndexDesc ricerca;
        ricerca.name = kIndiceRicerca;
        ricerca.fields = {1, 2, kCodiceAn};
        ricerca.caseInsensitive = true;
        return std::vector<engine::IndexDesc>{badge, ricerca};
    }();
    return indici;
}

bool HaIndice(const engine::Cursor& an, std::string_view nome)
{
    const std::vector<engine::IndexDesc>& indici = an.indexes();
    return std::any_of(indici.begin(), indici.end(),
                       [&](const engine::IndexDesc& i) { return text::equalsNoCase(i.name, nome); });
}

void AggiungiIndiciRicerca(const std::string& percorso, engine::Session* db)
{
    // Nothing is reported back: a read-only session, an unreadable index list or a failed addition
    // leaves the archive usable without the indexes. Callers that need one must ask HaIndice.
    if (!db || db->isReadOnly()) return;
    std::vector<engine::IndexDesc> presenti;
    if (db->indexDescriptors(percorso, &presenti) != rc::Ok) return;
    for (const engine::IndexDesc& i : IndiciRicerca()) {
        const bool presente = std::any_of(presenti.begin(), presenti.end(), [&](const engine::IndexDesc& p) {
            return text::equalsNoCase(p.name, i.name);
        });
        // In use elsewhere (TableInUse), it waits for the next opening.
        if (!presente && db->addIndex(percorso, i) != rc::Ok) return;
    }
}

void ChiudiCursore(Cursore* cursore)
{
    if (cursore) cursore->reset();
}

bool CaricaMemo(std::string& testo, int campo, Cursore* cursore, const engine::Record* riga)
{
    testo.clear();
    if (!cursore || !*cursore) return false;
    std::string bytes;
    // The row in memory is tried first, then the table, where the cursor must still be on the same
    // row. Failures are reported here, whereas TestaMemo keeps silent; an empty memo is a success
    // with an empty text.
    if (!memoDellaRiga(riga, campo, bytes) && !leggiBlob(**cursore, campo, bytes, true)) return false;
    testo = text::decode(bytes);
    return true;
}

std::string PercorsoTabella(const std::string& percorsoAn, dbkit::TblType tipo)
{
    // The names must match the subfolders CreaFileDB makes, or a new archive's tables would not be
    // found. The registry is the default case: its path is the archive's own.
    switch (tipo) {
    case dbkit::TblType::Clinica:
        return dbkit::PercorsoInSottocartella(percorsoAn, "clinica");
    case dbkit::TblType::Cartelle:
        return dbkit::PercorsoInSottocartella(percorsoAn, "cartelle");
    case dbkit::TblType::Contabilita:
        return dbkit::PercorsoInSottocartella(percorsoAn, "contab");
    default:
        return percorsoAn;
    }
}

bool ValutaEuro()
{
    // The settings are read at each call, so a change counts at once; without settings or without
    // the entry the answer is false. NuovoCodice writes "E" in the new folder row when it is true.
    dbkit::CFileIni* ini = dbkit::cFileIni();
    if (!ini) return false;
    profile::IniFile conti(path::toNative(ini->GetFileIni(dbkit::e_sec_type::Fatture)));
    return conti.readInt("Valuta", "Euro", 0) != 0;
}

std::string TestaMemo(engine::Cursor& cursore, int campo, std::size_t caratteri, const engine::Record* riga)
{
    std::string bytes;
    // An unreadable memo and an empty one both give an empty string, so this suits display and not
    // a decision whether a text exists.
    if (!memoDellaRiga(riga, campo, bytes) && !leggiBlob(cursore, campo, bytes, false)) return {};
    // The whole memo is decoded before it is cut, so that the limit applies to the decoded text
    // and not to the stored bytes. The result is a string of its own, since t ends with the call.
    const std::string t = text::decode(bytes);
    return std::string(primiCaratteri(t, caratteri));
}

} // namespace clinora::core
