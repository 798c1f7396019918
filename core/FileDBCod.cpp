// Opening, creating, copying and converting price lists, and the record operations on the codes table.
#include "core/FileDBCod.h"

#include "dbkit/ChkRslt.h"
#include "dbkit/CreaTabelle.h"
#include "dbkit/FileIni.h"
#include "dbkit/Money.h"
#include "dbkit/OpenCursor.h"
#include "platform/path/Path.h"
#include "platform/profile/IniFile.h"
#include "platform/ui/Dialogs.h"

#include <cmath>
#include <filesystem>
#include <limits>
#include <utility>

namespace clinora::core {

namespace fs = std::filesystem;
namespace rc = engine::rc;

namespace {

// Field numbers of the codes table.
constexpr int kTerapia = 1, kProgressivo = 2, kDescrizione = 3, kPrezzo = 4, kTempo = 5, kTipo = 6,
              kConvenzione = 7, kValuta = 8;

// The `error_code` overload turns a failed check, such as an unreachable drive or a denied folder,
// into false instead of an exception. An empty path and a path that names a folder are also false.
bool esiste(const std::string& percorso)
{
    std::error_code ec;
    return !percorso.empty() && fs::is_regular_file(path::toNative(percorso), ec);
}

// Stops at one character, so a lone "\" survives. "C:\Dati\" gives "C:\Dati", and callers can then
// add their own separator without doubling it.
std::string senzaBarraFinale(std::string s)
{
    while (s.size() > 1 && (s.back() == '\\' || s.back() == '/'))
        s.pop_back();
    return s;
}

// A failed read and a blank field both give an empty string, so callers cannot tell them apart.
std::string testo(const engine::Record& r, int campo)
{
    std::string s;
    bool blank = true;
    if (r.getString(campo, &s, &blank) || blank) return {};
    return s;
}

void erroreBox(const std::string& t, ui::Owner owner)
{
    ui::messageBox(t, "Errore", ui::Icon::Error, ui::Buttons::Ok, owner);
}

// The chosen file with the list extension when the user typed none.
std::string conEstensione(const fs::path& scelto)
{
    fs::path p = scelto;
    if (!p.has_extension()) p += ".db";
    return p.string();
}

} // namespace

// Only the address of the handle is kept. `Db()` reads through it at each call, so no method
// should hold a session from one operation to the next.
TFileDBCod::TFileDBCod(engine::Session** phDb) : phDb_(phDb)
{
    DatiFile.filters = {ui::FileFilter{"File Codici", {"*.db"}}};
    DatiFile.defaultSuffix = "db";
    DatiFile.confirmOverwrite = true;
}

TFileDBCod::~TFileDBCod()
{
    chiudi();
    Codici.Flush();
}

std::string TFileDBCod::TipoPredefinito() const
{
    if (Tipi && !Tipi->empty()) return TagliaCaratteri(Tipi->front(), TCodiciRec::kMaxTipo);
    return kTipoRiserva;
}

// "C:\Dati" and "X.db" give "C:\Dati\codici\X.db". An empty folder gets no leading separator, so
// the result is the relative "codici\X.db".
std::string TFileDBCod::PercorsoInCodici(const std::string& cartella, const std::string& nome)
{
    std::string p = cartella;
    if (!p.empty() && p.back() != '\\' && p.back() != '/') p += '\\';
    return p + kSottocartella + "\\" + nome;
}

// `fileCorrente_`, `buffer_` and the tree keep their last contents, which is why `eCorrente` must
// be paired with a test of `aperto_`: alone it would still match a list that has been closed.
void TFileDBCod::chiudi()
{
    cursore_.reset();
    aperto_ = false;
}

bool TFileDBCod::eCorrente(const std::string& a) const
{
    if (a.empty() || fileCorrente_.empty()) return false;
    if (a == fileCorrente_) return true;
    std::error_code ec;
    // Catches one file spelled in two ways, such as other separators or a relative path. When
    // either file cannot be examined the answer is false.
    return fs::equivalent(path::toNative(a), path::toNative(fileCorrente_), ec);
}

// ---- opening ----

bool TFileDBCod::ApriStandard()
{
    dbkit::CFileIni* ini = dbkit::cFileIni();
    if (!ini) return false;
    profile::IniFile locale(path::toNative(ini->GetFileIni(dbkit::e_sec_type::Locale)));
    // The local settings decide where the list name is read: non-zero takes it from the settings
    // of the `ApriFile` section type, zero from the local ones. The folder comes from `ApriFile`
    // in both cases.
    const int centralizza = locale.readInt("Risorse comuni", "Centralizza file", 0);
    const std::string fileIni =
        ini->GetFileIni(centralizza ? dbkit::e_sec_type::ApriFile : dbkit::e_sec_type::Locale);
    const std::string cartella = ini->GetDefaultDir(dbkit::e_sec_type::ApriFile);
    // Set before the database is checked, so bare list names can still be resolved later when this
    // call ends early.
    cartellaBase_ = senzaBarraFinale(cartella);

    engine::Session* db = Db();
    if (!db || !db->isDatabaseOpen()) return false;
    const std::string valore = profile::IniFile(path::toNative(fileIni)).readString("Codici", "File", "");
    if (valore.empty()) return false;
    const bool soloNome = valore.find('\\') == std::string::npos && valore.find('/') == std::string::npos;
    const std::string percorso = soloNome ? PercorsoInCodici(cartella, valore) : valore;
    // A drive of another workstation that is not there: nothing to open, and nothing to say.
    if (percorso.size() >= 3 && percorso[1] == ':' && (percorso[2] == '\\' || percorso[2] == '/')) {
        std::error_code ec;
        if (!fs::exists(path::toNative(percorso.substr(0, 3)), ec)) return false;
    }
    // Remembered before the file is checked. A missing standard list is passed over silently here,
    // but a later request with an empty name tries this path again and then tells the user.
    fileStandard_ = percorso;
    if (!esiste(percorso)) return false;
    return ApriFileDBCod(std::optional<std::string>(percorso));
}

// `nome` is both input and output: a bare name is replaced by its full path even if the opening
// then fails. Passing the same string again needs `percorsoCompleto` true, because its backslashes
// would now be refused.
bool TFileDBCod::ApriFileDBCod(std::string& nome, bool percorsoCompleto)
{
    if (nome.empty()) {
        if (fileStandard_.empty()) return aperto_; // no standard list: the open one serves
        if (aperto_ && eCorrente(fileStandard_)) return true;
        return ApriFileDBCod(std::optional<std::string>(fileStandard_));
    }
    if (!percorsoCompleto) {
        // The backslash is tested separately, so a stored path such as "..\X.db" is refused
        // whatever `isPlainName` makes of that character.
        if (!path::isPlainName(nome) || nome.find('\\') != std::string::npos) {
            erroreBox("Il nome del listino non è valido: " + nome, {});
            return false;
        }
        // Filled on demand, for a call that comes before `ApriStandard` has set the folder.
        if (cartellaBase_.empty())
            if (dbkit::CFileIni* ini = dbkit::cFileIni())
                cartellaBase_ = senzaBarraFinale(ini->GetDefaultDir(dbkit::e_sec_type::ApriFile));
        nome = cartellaBase_ + "\\" + kSottocartella + "\\" + nome;
    }
    if (aperto_ && eCorrente(nome)) return true;
    return ApriFileDBCod(std::optional<std::string>(nome));
}

bool TFileDBCod::ApriFileDBCod(std::optional<std::string> percorso)
{
    engine::Session* db = Db();
    if (!db || !db->isDatabaseOpen()) return false;
    // This check must precede `chiudi`: a wrong path then costs the user nothing, because the list
    // in use is still open.
    if (percorso && !esiste(*percorso)) {
        ui::Box b;
        b.text = "Impossibile aprire il file " + *percorso;
        b.caption = "File non trovato";
        b.icon = ui::Icon::Information;
        b.beep = true;
        b.topmost = true;
        ui::current().messageBox(b);
        return false;
    }
    // From here the old list is gone. The tree is emptied with the cursor since its items describe
    // the old table, and if the new table cannot be opened no list is open at all.
    chiudi();
    Codici.Flush();
    if (!percorso) return false;
    return apri(*percorso);
}

bool TFileDBCod::apri(const std::string& percorso)
{
    // Assigned before the attempt, so after a failure `FileCorrente()` names the list that could
    // not be opened. `Aperto()` tells whether it is in use.
    fileCorrente_ = percorso;
    AvvisoApertura avviso{percorso, nullptr}; // shown until the list is loaded
    // a notice, not a question: a program without its window (the folder preparer) opens the list silently
    if (ui::dialogs().has<AvvisoApertura>()) ui::dialogs().run(avviso);
    aperto_ = dbkit::openCursor(percorso, Db(), &cursore_, dbkit::TblType::Codici);
    if (!aperto_) {
        cursore_.reset();
        return false;
    }
    // Each table gets a buffer of its own cursor: a buffer belongs to the layout that made it.
    buffer_ = cursore_->makeRecord();
    // Must come last: the loader receives this object, and its record methods need both the open
    // cursor and the buffer made from it.
    Codici.CaricaItem(*this, TipoPredefinito());
    return true;
}

bool TFileDBCod::Apri(ui::Owner owner)
{
    dbkit::CFileIni* ini = dbkit::cFileIni();
    // A copy, so the caption, folder and owner set here do not leak into the next dialog that
    // starts from `DatiFile`.
    ui::FileRequest req = DatiFile;
    req.caption = "Apri";
    req.fileName.clear();
    req.owner = owner;
    if (ini && !ini->GetDefaultDir(dbkit::e_sec_type::ApriFile).empty())
        req.folder =
            path::toNative(ini->ChangeCartella(dbkit::e_sec_type::ApriFile, kSottocartella, false, true));
    const auto scelto = ui::current().openFile(req);
    if (!scelto) return false;
    return ApriFileDBCod(std::optional<std::string>(scelto->path.string()));
}

bool TFileDBCod::Nuovo(ui::Owner owner)
{
    engine::Session* db = Db();
    if (!db || !db->isDatabaseOpen()) return false;
    dbkit::CFileIni* ini = dbkit::cFileIni();
    ui::FileRequest req = DatiFile;
    req.caption = "New";
    req.fileName.clear();
    req.owner = owner;
    if (ini)
        req.folder =
            path::toNative(ini->ChangeCartella(dbkit::e_sec_type::ApriFile, kSottocartella, false, true));
    const auto scelto = ui::current().saveFile(req);
    if (!scelto) return false;
    const std::string percorso = conEstensione(scelto->path);
    // Checked before anything is created, because `CreaCodici` would otherwise be asked to replace
    // the table under the open cursor.
    if (aperto_ && eCorrente(percorso)) {
        erroreBox("Il listino " + percorso +
                      " è aperto e non può essere sostituito.\nScegliere un altro nome.",
                  owner);
        return false;
    }
    // The save dialog has asked before a file of that name is replaced.
    const auto sovrascrivi = esiste(percorso) ? dbkit::Sovrascrivi::Si : dbkit::Sovrascrivi::No;
    // The current list is still open at this point and stays so if creation fails; only the
    // opening below closes it.
    if (!dbkit::CreaCodici(percorso, db, sovrascrivi)) return false;
    return ApriFileDBCod(std::optional<std::string>(percorso));
}

bool TFileDBCod::Imposta(ui::Owner owner)
{
    RichiestaImpostaCodici richiesta{*this, owner};
    return ui::dialogs().run(richiesta);
}

bool TFileDBCod::SaveAs(ui::Owner owner)
{
    engine::Session* db = Db();
    if (!aperto_ || !db || !db->isDatabaseOpen()) return false;
    const fs::path corrente = path::toNative(fileCorrente_);
    ui::FileRequest req = DatiFile;
    req.caption = "Salva come";
    req.folder = corrente.parent_path();
    req.fileName = corrente.filename().string();
    req.owner = owner;
    const auto scelto = ui::current().saveFile(req);
    if (!scelto) return false;
    const std::string percorso = conEstensione(scelto->path);
    if (eCorrente(percorso)) {
        erroreBox("Il listino " + percorso + " è quello aperto.\nScegliere un altro nome.", owner);
        return false;
    }
    // A copy of the path, because reopening goes through `apri`, which assigns `fileCorrente_`.
    const std::string vecchio = fileCorrente_;
    // The cursor is released before the table is copied. Both ways out reopen a list and reload
    // the tree from disk, so tree changes not yet saved to the table are lost even when the copy
    // fails.
    chiudi();
    if (dbkit::ChkRslt(db->copyTable(vecchio, percorso, true), "Copy") != 0) {
        ApriFileDBCod(std::optional<std::string>(vecchio));
        return false;
    }
    return ApriFileDBCod(std::optional<std::string>(percorso));
}

bool TFileDBCod::Conv2Euro()
{
    engine::Session* db = Db();
    if (!aperto_ || !cursore_ || !db) return false;
    bool ok = false;
    {
        // The inner block sets the lifetime of the transaction: leaving it without a commit undoes
        // every row already rewritten, and this happens before the error box is shown.
        engine::Transaction t(*db, {cursore_.get()});
        if (dbkit::ChkRslt(t.result(), "Transaction") == 0) {
            const std::string tipo = TipoPredefinito();
            // A walk that does not start at the top would leave rows in lire.
            engine::Result r = cursore_->setToBegin();
            ok = dbkit::ChkRslt(r, "Conv2Euro") == 0;
            while (ok && (r = cursore_->next(&buffer_)) == rc::Ok) {
                TCodiciRec rec;
                leggiRecord(rec, tipo);
                // Any currency mark means the row is already done, so running the conversion twice
                // does not convert a price twice.
                if (!rec.Valuta.empty()) continue;
                rec.Valuta = "E";
                // Lire amounts are taken as whole numbers. At the legal rate of 1936.27, 20000
                // lire become about 10.33 euro. A price that truncates to zero skips the
                // conversion and only receives the mark.
                double prezzo = std::trunc(dbkit::atolE(rec.Prezzo));
                if (prezzo != 0) {
                    dbkit::ConvertiPrezzo(prezzo, "E", "L");
                    rec.Prezzo = dbkit::ltoaE(prezzo, "E");
                }
                // `next` has just filled `buffer_` with this row, so `Salva` rewrites the row
                // being visited without a search. The default kind that `leggiRecord` put in place
                // of a blank one is stored too.
                if (!Salva(rec)) {
                    ok = false;
                    break;
                }
            }
            // Only `EndOfTable` is a complete walk. Any other result means rows were left unread,
            // and committing then would leave a list half in lire and half in euro. An empty table
            // ends here at once and commits successfully.
            if (ok && r != rc::EndOfTable) ok = dbkit::ChkRslt(r, "Next") == 0;
            if (ok) ok = dbkit::ChkRslt(t.commit(), "Commit") == 0;
        }
    } // an uncommitted transaction rolls back here
    if (!ok) erroreBox("La conversione in euro non è riuscita: il listino non è stato modificato.", {});
    return ok;
}

// ---- records ----

bool TFileDBCod::gotoBegin()
{
    return cursore_ && cursore_->setToBegin() == rc::Ok;
}

// Works on `buffer_` alone and does not move the cursor, so it describes whichever row was last
// read into the buffer.
void TFileDBCod::leggiRecord(TCodiciRec& rec, std::string_view tipoPredefinito) const
{
    rec = TCodiciRec{};
    rec.Terapia = testo(buffer_, kTerapia);
    std::int32_t n = 0;
    bool blank = true;
    // The field is read as 32 bits but held in 16. A blank or out-of-range number is not narrowed;
    // the member keeps its initial value.
    if (buffer_.getInt(kProgressivo, &n, &blank) == rc::Ok && !blank &&
        n >= std::numeric_limits<std::int16_t>::min() && n <= std::numeric_limits<std::int16_t>::max())
        rec.Progressivo = static_cast<std::int16_t>(n);
    rec.Descrizione = testo(buffer_, kDescrizione);
    // The currency first: the price text is written in it.
    rec.Valuta = testo(buffer_, kValuta);
    double prezzo = 0;
    // Blank, unreadable and non-finite prices all become 0, so the text conversion below receives
    // an ordinary number.
    if (buffer_.getDouble(kPrezzo, &prezzo, &blank) != rc::Ok || blank || !std::isfinite(prezzo)) prezzo = 0;
    rec.Prezzo = dbkit::ltoaE(prezzo, rec.Valuta);
    rec.Tempo = testo(buffer_, kTempo);
    rec.Tipo = testo(buffer_, kTipo);
    if (rec.Tipo.empty()) rec.Tipo = std::string(tipoPredefinito);
    bool convenzione = false;
    if (buffer_.getBool(kConvenzione, &convenzione, &blank) == rc::Ok && !blank && convenzione)
        rec.Convenzione = 1;
}

bool TFileDBCod::IsRecord(TCodiciRec& rec, std::string_view tipoPredefinito)
{
    rec = TCodiciRec{};
    // Besides reading, `next` makes the row current, so a following `Salva` rewrites it. Call
    // `gotoBegin` first to read the table from its start.
    if (!cursore_ || cursore_->next(&buffer_) != rc::Ok) return false;
    leggiRecord(rec, tipoPredefinito);
    return true;
}

engine::Result TFileDBCod::scriviRecord(const TCodiciRec& rec)
{
    engine::Result r = rc::Ok;
    // Keeps the first failure while the remaining fields are still put. Callers check the result
    // before they append or modify, so a partly filled buffer does not reach the table.
    auto put = [&](engine::Result x) {
        if (r == rc::Ok) r = x;
    };
    put(buffer_.putString(kTerapia, rec.Terapia));
    put(buffer_.putInt(kProgressivo, rec.Progressivo));
    put(buffer_.putString(kDescrizione, rec.Descrizione));
    put(buffer_.putDouble(kPrezzo, dbkit::atolE(rec.Prezzo)));
    put(buffer_.putString(kTempo, rec.Tempo));
    put(buffer_.putString(kTipo, rec.Tipo));
    put(buffer_.putBool(kConvenzione, rec.Convenzione != 0));
    // Only two states are stored: "E" for any text that starts with it, and blank for everything
    // else, which `Conv2Euro` takes as lire.
    put(rec.Valuta.starts_with("E") ? buffer_.putString(kValuta, "E") : buffer_.putBlank(kValuta));
    return r;
}

bool TFileDBCod::NuovoRecord(const TCodiciRec& rec)
{
    if (!cursore_) return false;
    // Clears what the last read or search left in the buffer, so no value of another row passes
    // into the new one.
    engine::Result r = cursore_->init(&buffer_);
    if (r == rc::Ok) r = scriviRecord(rec);
    if (r == rc::Ok) r = cursore_->append(buffer_);
    return dbkit::ChkRslt(r, "Append") == rc::Ok;
}

engine::Result TFileDBCod::Trova(const ChiaveCodice& chiave)
{
    if (!cursore_) return rc::InvalidHandle;
    engine::Result r = cursore_->init(&buffer_);
    if (r == rc::Ok) r = buffer_.putString(kTerapia, chiave.Terapia);
    if (r == rc::Ok) r = buffer_.putInt(kProgressivo, chiave.Progressivo);
    // The search compares two key fields, the ones just put in the buffer. It leaves the cursor
    // before the match, so the `next` below is what makes the row current and loads it.
    if (r == rc::Ok) r = cursore_->setToKey(engine::KeySearch::Exact, 2, buffer_);
    if (r == rc::RecordNotFound) return r;
    if (dbkit::ChkRslt(r, "Set codice") != rc::Ok) return r;
    if (cursore_->next(&buffer_) != rc::Ok) return rc::RecordNotFound;
    std::int32_t progressivo = 0;
    // The row is compared again with the requested key, so a text that the index treats as equal
    // but that differs, for example in letter case, is not accepted. The cursor then stands on
    // that other row, so nothing may be saved or removed after `RecordNotFound`.
    const bool uguale = testo(buffer_, kTerapia) == chiave.Terapia &&
                        buffer_.getInt(kProgressivo, &progressivo) == rc::Ok &&
                        progressivo == chiave.Progressivo;
    return uguale ? rc::Ok : rc::RecordNotFound;
}

bool TFileDBCod::Posiziona(const ChiaveCodice& chiave)
{
    return Trova(chiave) == rc::Ok;
}

// Needs a current row whose contents are in `buffer_`, as left by `Trova` or `IsRecord`. The
// buffer is not cleared here, unlike in `NuovoRecord`.
bool TFileDBCod::Salva(const TCodiciRec& rec)
{
    if (!cursore_) return false;
    engine::Result r = scriviRecord(rec);
    if (r == rc::Ok) r = cursore_->modify(buffer_, true);
    return dbkit::ChkRslt(r, "Modify") == rc::Ok;
}

bool TFileDBCod::ModificaRecord(const TCodiciRec& rec, const std::optional<ChiaveCodice>& chiave)
{
    // Pass the old key when the key itself changes: to renumber a code from 3 to 4, `chiave` holds
    // 3 and `rec` holds 4. Without it the search would look for 4. When the search fails nothing
    // is written.
    return Posiziona(chiave ? *chiave : ChiaveCodice{rec.Terapia, rec.Progressivo}) && Salva(rec);
}

bool TFileDBCod::CancellaRecord(const ChiaveCodice& chiave)
{
    const engine::Result r = Trova(chiave);
    // A row that is already gone counts as success, so a deletion can be repeated. This return
    // also keeps `remove` away from the different row on which `Trova` may have left the cursor.
    if (r == rc::RecordNotFound) return true;
    if (r != rc::Ok) return false;
    return dbkit::ChkRslt(cursore_->remove(), "Delete") == rc::Ok;
}

} // namespace clinora::core
