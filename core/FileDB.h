// The patient archives of the process. An archive is four tables with one file name: the registry
// (<folder>\<name>.db) and, in the sub-folders "clinica", "cartelle" and "contab" of its folder, the
// clinical entries, the clinical folders and the ledger of movements. `TCursori` holds one open
// archive (its four cursors, their record buffers and the registry path); `TFileDB` is the list of the
// open archives with what works on all of them: the standard archives of the settings, the open and
// new commands, new patient and supplier codes, the clone set, the saved position, and the operations
// that write several tables of one archive, each in one engine transaction.
//
// An archive is shared: `Archivi` hands out shared pointers, and closing an archive closes its cursors
// but leaves the object alive for whoever still holds it, so such code finds a closed archive (no
// cursors, `Aperto()` false) rather than freed memory or, worse, another archive that moved into its
// place in the list. `Id()` names an archive for as long as the process lives; `NumeroArchivio` turns
// it back into the current position.
//
// The field helpers at the end are the typed reads and writes the accessors of the four tables share
// (amounts in the row's currency, dates as text, autoincrement numbers, memo texts).
#pragma once

#include "dbkit/CampiDB.h"

#include "dbkit/Tabelle.h"
#include "platform/engine/Cursor.h"
#include "platform/engine/Record.h"
#include "platform/engine/Session.h"
#include "platform/ui/Ui.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace clinora::core {

// An engine cursor as the archive holds it: empty when not open.
using Cursore = std::unique_ptr<engine::Cursor>;

class TCursori
{
public:
    TCursori();
    ~TCursori(); // Chiudi
    TCursori(const TCursori&) = delete;
    TCursori& operator=(const TCursori&) = delete;

    // Opens the four tables of the archive whose registry is `percorso` (stored or native text) on
    // `db`, upgrading old layouts, and makes the four buffers; with `indiciSecondari` non-zero it then
    // switches to the secondary indexes. On any failure everything opened is closed and the result is
    // false (the table-opening service has told the user why).
    [[nodiscard]] bool Apri(const std::string& percorso, int indiciSecondari, engine::Session* db,
                            ui::Owner owner = {});
    // Registry on index 3 (Codice Cliente) and movements on index 6 (Data), creating a missing index.
    bool ApriIndiciSecondari();
    // Registry rows with codes above 0 (`fornitori` 0) or below 0 (non-zero). The registry cursor is
    // left before its first row, on the primary index, with the buffer's code as it was.
    std::uint32_t RecCount(int fornitori);
    void SaveToDisk();
    // Closes the four cursors and drops the buffers; always true.
    bool Chiudi();
    // Makes this set hold only a clone of `origine`'s registry cursor, at its beginning.
    bool ClonaAn(TCursori* origine);

    bool Aperto() const { return CursoreAn && CursoreClinica && CursoreCartelle && CursoreContab; }
    // The archive's identity for the life of the process (never reused).
    std::uint64_t Id() const { return id_; }
    // The session the archive was opened on (null when closed).
    engine::Session* Sessione() const { return db_; }
    // The four cursors, for a transaction over the whole archive.
    std::vector<engine::Cursor*> Tutti() const;

    Cursore CursoreAn, CursoreClinica, CursoreCartelle, CursoreContab;
    engine::Record BufferAn, BufferClinica, BufferCartelle, BufferContab;
    std::string Percorso; // the registry table's path: the archive's identity when opened twice

private:
    std::uint64_t id_;
    engine::Session* db_ = nullptr;
};

class TFileDB
{
public:
    // What a dialog or a count works on: patients (codes above 0) or suppliers (below 0).
    enum Tipo : int
    {
        Pazienti = 0,
        Fornitori = 1,
    };

    // `phDb` is the address of the process's database handle (the one GetphDb gives), so that the
    // archives always use the session currently open; null or an empty handle: no database.
    explicit TFileDB(engine::Session** phDb = nullptr);
    ~TFileDB(); // closes whatever is still open
    TFileDB(const TFileDB&) = delete;
    TFileDB& operator=(const TFileDB&) = delete;

    engine::Session* Db() const { return phDb_ ? *phDb_ : nullptr; }

    // The open archives; an archive's number is its index here, shown to users as +1.
    std::vector<std::shared_ptr<TCursori>> Archivi;
    // One registry clone per archive between ApriCloniAn and ChiudiCloniAn, else null.
    std::unique_ptr<std::vector<std::unique_ptr<TCursori>>> Cloni;
    // The saved position of GetBookMarks (one for all archives).
    std::optional<engine::Bookmark> BookMark;
    bool FileAperti = false; // an archive is open: the archive commands are enabled
    int ModoIndici = 0;      // 1: archives open with their secondary indexes
    // The open and save dialogs' data: "File Pazienti|*.db|", extension "db".
    ui::FileRequest DatiFile;

    // The archive at `n`, or null when `n` is out of range.
    std::shared_ptr<TCursori> Archivio(short n) const;
    // The current number of the archive with identity `id`, or -1 when it is no longer in the list.
    short NumeroArchivio(std::uint64_t id) const;

    // Opens one archive and appends it; false (nothing added) when it cannot be opened.
    bool AggiungiFileDB(const std::string& percorso, ui::Owner owner = {});
    // Opens the archives named in [File] "0", "1", ... of the settings (see the .cpp for the rules).
    void ApriStandard(ui::Owner owner = {});
    // Lets the user choose an archive in the open dialog and opens it.
    void Apri(ui::Owner owner = {});
    // Lets the user name a new archive in the save dialog, creates and opens it.
    void Nuovo(ui::Owner owner = {});
    // Closes archive `n` and takes it out of the list (later archives move down); false when `n` is
    // out of range. Holders of the archive see it closed.
    bool ChiudiArchivio(short n);
    // Closes every archive and empties the list.
    void Chiudi();

    // The next free patient (supplier) code of archive `n`: one above the highest code (one below the
    // lowest) that any row of the four tables uses, at least 1 (at most -1). When the top of the
    // 16-bit range is taken, the lowest unused code on that side. False only when the archive is not
    // open or every code of that side is used.
    bool GetNuovoCodicePaz(short n, short& codice);
    bool GetNuovoCodiceForn(short n, short& codice);
    // Reserves a new code by appending its folder 0; true when the row was appended. A code another
    // workstation reserves at the same moment is never given twice: the next free one is taken.
    [[nodiscard]] bool NuovoCodice(short n, short& codice, bool fornitore);

    void ApriCloniAn();
    void ChiudiCloniAn();
    void GetBookMarks(short n);
    void SetBookMarks(short n);
    bool ApriIndiciSecondari();
    void ChiudiIndiciSecondari();

    // Copies folder `cartella` of patient `codice` (its row and notes, movements and clinical entries)
    // onto the existing folder `nuova`, in one transaction: on any failure nothing is changed.
    [[nodiscard]] bool DuplicaCartella(short n, short codice, short cartella, short nuova);
    // Deletes a patient from archive `n`: registry rows, clinical entries, folders and movements with
    // that code, in one transaction (all or nothing).
    [[nodiscard]] bool CancellaPaziente(short n, short codice);
    // Deletes one folder with its clinical entries and movements, in one transaction.
    [[nodiscard]] bool CancellaCartella(short n, short codice, short cartella);

    // A clone of archive `n`'s registry cursor for a caller that reads it alone; with `soloCorrente`
    // limited to the row whose key is in the archive's registry buffer. `dimRecord`, when given,
    // receives the record size. Empty on failure.
    Cursore ClonaAnagrafica(short n, int* dimRecord, bool soloCorrente);

private:
    bool codiceLibero(TCursori& a, short codice) const;
    bool nuovoCodice(short n, short& codice, bool fornitore);

    engine::Session** phDb_;
};

// Creates a new archive on disk: the sub-folders "contab", "clinica" and "cartelle" beside the
// registry path where missing, then the four tables (the registry with its search indexes). False at
// the first table that cannot be made.
[[nodiscard]] bool CreaFileDB(const std::string& percorso, engine::Session* db);

// The registry's indexes for the searches, beside those of its layout: the badge, so that a badge is
// found by a seek, and surname, name and code without regard to letter case, so that a criterion
// typed in any case finds the same patients. Rows and the layout's indexes stay as they are: an
// archive without them (an older one, or one in use elsewhere when it was opened) is searched the
// slower way.
inline constexpr const char* kIndiceBadge = "Badge";
inline constexpr const char* kIndiceRicerca = "Cog/Nom/Cod NoCase";
const std::vector<engine::IndexDesc>& IndiciRicerca();
// True when the registry of `an` has index `nome`.
bool HaIndice(const engine::Cursor& an, std::string_view nome);
// Adds to the registry table at `percorso` the search indexes it lacks. The table must not be open:
// when it is (here or on another workstation), or the session only reads, nothing is added and
// nothing is said; the next opening tries again.
void AggiungiIndiciRicerca(const std::string& percorso, engine::Session* db);

// Closes the cursor held in `*cursore` (when any) and leaves it empty.
void ChiudiCursore(Cursore* cursore);

// The whole memo `campo` of the current row of `*cursore` into `testo` (empty for an empty memo);
// false, with the failure reported, when it cannot be read. `riga`, when given, is the record the
// cursor delivered for that row and has not been changed since: a memo it brought with it is taken
// from it, without reading the table again.
bool CaricaMemo(std::string& testo, int campo, Cursore* cursore, const engine::Record* riga = nullptr);

// The path of an archive's table of kind `tipo`, made from the registry path.
std::string PercorsoTabella(const std::string& percorsoAn, dbkit::TblType tipo);

// The euro rule of new rows: [Valuta] "Euro" of the accounts settings (kind 1) is not 0.
bool ValutaEuro();

// ---- Field helpers (the toolkit's, named here for the archive's accessors) ----
using dbkit::GetAutoIncField;
using dbkit::GetDateField;
using dbkit::GetFloatField;
using dbkit::GetFloatFieldText;
using dbkit::GetInt32Field;
using dbkit::GetShortField;
using dbkit::GetTextField;
using dbkit::PutDateField;
using dbkit::PutFloatField;
using dbkit::SaveBlob;

// The first `caratteri` characters of the memo of the current row ("" when empty or unreadable);
// `riga` as for CaricaMemo.
std::string TestaMemo(engine::Cursor& cursore, int campo, std::size_t caratteri,
                      const engine::Record* riga = nullptr);

} // namespace clinora::core
