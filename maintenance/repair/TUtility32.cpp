// The table repair dialog's logic and the library's engine connection.
#include "maintenance/repair/TUtility32.h"

#include "platform/path/Path.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <map>

namespace clinora::tblfix {

namespace fs = std::filesystem;

// An id that is not in the table gives an empty text, so a new result needs its entry here before
// a caller uses its number, or the dialog shows a blank message.
std::string Messaggio(int id)
{
    static const std::map<int, std::string> testi = {
        {2890, "Ristrutturazione effettuata con successo"},
        {2891, "Ristrutturazione non terminata con successo."},
        {2892, "Errore riempendo la struttura del database"},
        {2893, "Errore contando gli elementi di descrizione"},
        {2894, "Azione Terminata. La tabella non ha errori."},
        {2895, "Azione Terminata. Verifica completata."},
        {2896, "Azione Terminata. La verifica non puo' essere completata."},
        {2897, "Azione Terminata. La tabella deve essere ricostruita manualmente."},
        {2898, "Azione Terminata. La tabella non puo' essere ristrutturata."},
        {2899, "La verifica non puo' essere terminata con successo."},
    };
    const auto it = testi.find(id);
    return it == testi.end() ? std::string() : it->second;
}

// Opens the engine, then a session, then the session's standard database. A failure at any step
// leaves the session null and its reason in `errore_`. `aperto_` is kept apart from the session
// because the engine can be open while the session failed, and the destructor must close it then
// too.
TBDE::TBDE()
{
    errore_ = engine::Engine::open();
    if (errore_) return;
    aperto_ = true;
    engine::SessionOptions o; // lock and private folder: the system's temporary folder
    sessione_ = engine::Session::start(o, &errore_);
    if (sessione_) {
        errore_ = sessione_->openDatabase();
        // A session without its database is dropped at once, so callers need to test only the
        // pointer.
        if (errore_) sessione_.reset();
    }
}

TBDE::~TBDE()
{
    // The session ends before the engine it runs on. Left to the member's own destructor, it would
    // end after the engine's close.
    sessione_.reset();
    if (aperto_) engine::Engine::close();
}

std::string NomeBackup(const std::string& tabella)
{
    const std::size_t taglio = tabella.find_last_of("\\/");
    const std::size_t punto = tabella.find_last_of('.');
    // A dot counts as the start of an extension only after the last separator. "dati/ROSSI.db" has
    // its slash at 4 and its dot at 10, and is cut to "dati/ROSSI"; "arch.1/ROSSI" has its dot at
    // 4 and its slash at 6, and stays whole.
    const std::string base = punto != std::string::npos && (taglio == std::string::npos || punto > taglio)
                                 ? tabella.substr(0, punto)
                                 : tabella;
    const std::time_t ora = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm t{};
    localtime_r(&ora, &t);
    char quando[32];
    std::strftime(quando, sizeof quando, "%Y%m%d-%H%M%S", &t);
    std::string nome = base + "~" + quando + ".bak";
    std::error_code ec;
    // The time goes down to the second only, so two rebuilds of a table within one second would
    // get the same name; the later one gets "-2", then "-3" and so on. An error while looking
    // counts as "does not exist" and ends the loop without an exception.
    for (int n = 2; fs::exists(path::toNative(nome), ec); ++n)
        nome = base + "~" + quando + "-" + std::to_string(n) + ".bak";
    return nome;
}

// Only stores its arguments: `file` stays empty until SetupWindow copies the path into it. The
// connection is held by reference and must outlive the dialog.
TTUtility32::TTUtility32(TBDE& bde, std::string percorso, bool interattivo, ui::Owner parent)
    : bde_(bde), iniziale_(std::move(percorso)), interattivo_(interattivo), parent_(parent)
{
}

void TTUtility32::SetupWindow()
{
    file.clear();
    PulisciMessaggi();
    proprieta.fill({});
    if (!iniziale_.empty()) {
        file = iniziale_;
        if (interattivo_) MostraTabella(); // a rebuild without questions reads the table once, later
    }
}

// Leaves `fallito` as it is: once set, the flag stays until a caller clears it, as Ristruttura
// does before its rebuild.
void TTUtility32::PulisciMessaggi()
{
    messaggio.clear();
    indicatori.fill(0);
    note.clear();
}

// The properties come from a full verify of the table. Without a session or a file, or on any
// result but Ok, all ten texts are blanked together, so that values of an earlier table do not
// stay beside the new name.
void TTUtility32::MostraTabella()
{
    engine::TableCheck c;
    engine::Session* s = bde_.Sessione();
    if (!s || file.empty() || s->verifyTable(file, &c) != engine::rc::Ok) {
        proprieta.fill({});
        PulisciMessaggi();
        return;
    }
    proprieta[Campi] = std::to_string(c.fieldCount);
    proprieta[DimRecord] = std::to_string(c.recordSize);
    proprieta[Indici] = std::to_string(c.indexCount);
    proprieta[Validita] = "0";
    proprieta[Referenze] = "0";
    proprieta[RestructureVersion] = std::to_string(c.tableLevel);
    proprieta[PasswordAusil] = "0";
    // The code page is taken from the check only for a table of the old engine; other tables show
    // a fixed text.
    proprieta[CodePage] = c.oldEngine ? std::to_string(c.codePage) : "UTF-8";
    proprieta[DimBlocchi] = std::to_string(c.blockSize);
    proprieta[LivelloTabella] = std::to_string(c.tableLevel);
}

void TTUtility32::Sfoglia()
{
    ui::FileRequest r;
    r.filters = {{"Paradox Tables (*.db)", {"*.DB", "*.db"}}};
    r.owner = parent_;
    if (!file.empty()) r.folder = path::toNative(file).parent_path();
    const std::optional<ui::FileChoice> scelta = ui::current().openFile(r);
    // A cancelled choice leaves the file, its properties and the last messages untouched.
    if (!scelta) return;
    file = scelta->path.string();
    MostraTabella();
    // Message, gauges and notes belong to the table shown before, so they go even when the new one
    // was read well.
    PulisciMessaggi();
}

// Builds two texts from the engine's last error: one line for the notes, written in both modes,
// and a longer one for the box. Where the engine left no text of its own, the general message of
// the result code stands in.
void TTUtility32::erroreMotore(engine::Result r, std::string_view dove)
{
    fallito = true;
    const engine::ErrorInfo& e = engine::lastError();
    std::string riga = e.text.empty() ? engine::message(r) : e.text;
    for (const auto& c : e.contexts)
        if (!c.empty()) riga += " - " + c;
    note.push_back(riga);
    // A rebuild without questions ends here; its caller reads the reason in the notes.
    if (!interattivo_) return;
    char testa[96];
    // Category and subcode are printed in hexadecimal: category 33 with subcode 2 reads
    // "[21h:2h]".
    std::snprintf(testa, sizeof testa, "  ERROR %i - Cat:Code = [%xh:%xh]\r\n    ", int(r),
                  engine::category(r), engine::subcode(r));
    std::string testo = testa + (e.text.empty() ? engine::message(r) : e.text);
    for (const auto& c : e.contexts)
        if (!c.empty()) testo += "\r\n    " + c;
    testo += "\r\n    FileName: '" + file + "'  Line Number: 0 (" + std::string(dove) + ")";
    ui::Box b;
    b.text = testo;
    b.caption = "TUtility -- BDE Error";
    b.icon = ui::Icon::Warning;
    b.owner = parent_;
    b.beep = true;
    (void)ui::current().messageBox(b); // an Ok box: the answer tells nothing
}

// The verify of Verifica and of the first step of a rebuild. False when it could not run; `danneggiata`
// tells what it found.
bool TTUtility32::verifica(bool* danneggiata)
{
    *danneggiata = false;
    engine::Session* s = bde_.Sessione();
    if (!s) {
        erroreMotore(bde_.Errore(), "TBDE");
        messaggio = Messaggio(2899);
        return false;
    }
    std::error_code ec;
    // Tested before the engine is asked, so that a missing file gets its own note and no error
    // box.
    if (!fs::exists(path::toNative(file), ec)) {
        fallito = true;
        messaggio = Messaggio(2899);
        note.push_back("Il file " + file + " non esiste.");
        return false;
    }
    engine::TableCheck c;
    const engine::Result r = s->verifyTable(file, &c);
    indicatori[Header] = 100;
    // The only outcome that returns false with `danneggiata` true: the file exists but cannot be
    // read as a table. Ricostruisci recognises the case by this pair and stops there.
    if (r == engine::rc::HeaderCorrupt || r == engine::rc::DataCorrupt) {
        messaggio = Messaggio(2898);
        note.push_back("Il file " + file +
                       " non e' una tabella leggibile: " + engine::lastError().contexts[1]);
        *danneggiata = true;
        return false;
    }
    if (r) {
        erroreMotore(r, "verifyTable");
        messaggio = Messaggio(2899);
        return false;
    }
    indicatori[IndiciFase] = 100;
    indicatori[Data] = 100;
    if (c.sound) {
        messaggio = Messaggio(2894);
        return true;
    }
    *danneggiata = true;
    // Damage found is still a completed verify: the answer is true, `fallito` is not set, and the
    // problems go into the notes.
    messaggio = Messaggio(2895);
    note.push_back("La tabella " + file + " e' danneggiata:");
    for (const auto& p : c.problems)
        note.push_back("  " + p);
    return true;
}

void TTUtility32::Verifica()
{
    ui::current().beginWait();
    PulisciMessaggi();
    bool danneggiata = false;
    (void)verifica(&danneggiata); // the outcome is in the message, the notes and the flag
    ui::current().endWait();
}

// Verifies first, then rebuilds, and words the outcome from both. Its messages replace those of
// the verify, while the verify's notes stay in front of its own. Every return after beginWait must
// call endWait.
void TTUtility32::Ricostruisci()
{
    ui::current().beginWait();
    PulisciMessaggi();
    bool danneggiata = false;
    const bool verificata = verifica(&danneggiata);
    std::error_code ec;
    engine::Session* s = bde_.Sessione();
    // These are the two conditions on which `verifica` gave up earlier, tested again because its
    // false answer does not tell them from an engine error. After such an error the rebuild is
    // still tried.
    if (!s || !fs::exists(path::toNative(file), ec)) {
        fallito = true; // reported by the verify
        messaggio = s ? "File non trovato" : Messaggio(2891);
        ui::current().endWait();
        return;
    }
    if (!verificata && danneggiata) { // not even described
        fallito = true;
        messaggio = Messaggio(2893);
        ui::current().endWait();
        return;
    }
    engine::RebuildOptions o;
    o.backupPath = NomeBackup(file);
    // Drops the four characters of ".bak" and adds the new ending: "ROSSI~<time>.bak" gives
    // "ROSSI~<time>-scarti.bak", so both files of one rebuild share their stem.
    if (backupErrori) o.problemsPath = o.backupPath.substr(0, o.backupPath.size() - 4) + "-scarti.bak";
    engine::RebuildReport rep;
    const engine::Result r = s->rebuildTable(file, o, &rep);
    indicatori[Rebuild] = 100;
    if (r == engine::rc::HeaderCorrupt || r == engine::rc::DataCorrupt) {
        fallito = true;
        messaggio = Messaggio(2892);
        note.push_back("La tabella non si puo' leggere: " + engine::lastError().contexts[1]);
    } else if (r == engine::rc::TableInUse) {
        // A busy table is an expected refusal, so it is told in a note and opens no engine error
        // box.
        fallito = true;
        messaggio = Messaggio(2891);
        note.push_back("La tabella " + file + " e' aperta da un altro utente: ricostruzione non fatta.");
    } else if (r) {
        erroreMotore(r, "rebuildTable");
        messaggio = Messaggio(2891);
    } else {
        messaggio = Messaggio(2890);
        // The originals of a converted table are kept whatever was found. Otherwise the backup
        // stays if there was damage, the backup box is set, rows were lost or refused, or the
        // engine left notes; only when none of these holds is it deleted.
        if (rep.oldEngine)
            note.push_back("Tabella del vecchio formato convertita; i file originali sono in " + rep.backup);
        else if (danneggiata || backupErrori || rep.rowsLost || rep.rowsRefused || !rep.notes.empty())
            note.push_back("Copia della tabella prima della ricostruzione: " + rep.backup);
        else
            fs::remove(rep.backup, ec); // a sound table: nothing to keep
        if (rep.rowsLost || rep.rowsRefused || !rep.notes.empty()) {
            note.push_back("Righe recuperate: " + std::to_string(rep.rowsSaved) + "; non recuperate: " +
                           std::to_string(rep.rowsLost) + "; scartate: " + std::to_string(rep.rowsRefused));
            for (const auto& n : rep.notes)
                note.push_back("  " + n);
        }
        // The problems table is announced only when rows were refused; otherwise its path is
        // removed, and a file that was never made is no error there.
        if (!o.problemsPath.empty() && rep.rowsRefused)
            note.push_back("Righe scartate nella tabella " + o.problemsPath);
        else if (!o.problemsPath.empty())
            fs::remove(path::toNative(o.problemsPath), ec);
    }
    ui::current().endWait();
}

} // namespace clinora::tblfix
