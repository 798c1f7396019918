// The open price list of the process: one codes table with its cursor and record buffer and, in memory,
// the tree of its codes. The main program holds one for the whole run: at start it opens the standard
// list named in the settings, the price-list window opens, creates, copies and converts lists through
// it, a patient's folder switches to the list it names, and the treatment dialogs read codes from it.
// It also holds the record-level operations on the codes table that saving the tree uses.
//
// Paths are kept as the text they were given or built with (stored paths such as "C:\Dati\codici\X.db"
// included) and converted only to touch the file system.
#pragma once

#include "core/CodiciRec.h"
#include "core/ItemCod.h"
#include "platform/engine/Cursor.h"
#include "platform/engine/Record.h"
#include "platform/engine/Session.h"
#include "platform/ui/Ui.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace clinora::core {

class TFileDBCod
{
public:
    static constexpr const char* kTipoRiserva = "CO"; // the kind of blank records while no kinds are set
    static constexpr const char* kSottocartella = "codici";

    // `phDb` is the address of the process's database handle (what GetphDb gives), so the list always
    // uses the session currently open; null or an empty handle: no database, nothing opens.
    explicit TFileDBCod(engine::Session** phDb = nullptr);
    ~TFileDBCod();
    TFileDBCod(const TFileDBCod&) = delete;
    TFileDBCod& operator=(const TFileDBCod&) = delete;

    engine::Session* Db() const { return phDb_ ? *phDb_ : nullptr; }
    bool Aperto() const { return aperto_; }
    engine::Cursor* Cursore() const { return cursore_.get(); }
    const std::string& FileCorrente() const { return fileCorrente_; }
    const std::string& FileStandard() const { return fileStandard_; }
    const std::string& CartellaBase() const { return cartellaBase_; }

    // The codes of the treatment kinds (not owned; the main program points it at the clinical kinds
    // before any list is opened). The first is the kind of records with a blank kind.
    const std::vector<std::string>* Tipi = nullptr;
    // The first of Tipi, or "CO" while none is set.
    std::string TipoPredefinito() const;
    // The data of the open and save dialogs: "File Codici|*.db|", extension "db".
    ui::FileRequest DatiFile;
    // The tree of the open table.
    ArrayOfItemCod Codici;

    // Opens the standard list of [Codici] "File"; true when a list was opened. A bare file name is
    // looked for in the "codici" folder of the archives folder; an empty setting or an unreachable
    // drive opens nothing, silently.
    bool ApriStandard();
    // Opens the list a patient's folder names: empty for the standard list; a bare name (unless
    // `percorsoCompleto`) in the "codici" folder, `nome` then becoming the full path. A list already
    // open is not reopened. A name that is not a plain file name is refused with a box.
    bool ApriFileDBCod(std::string& nome, bool percorsoCompleto);
    // Closes the current list and opens the table at `percorso`; with no path it only closes. A missing
    // file is told in a box and the current list stays open. True when a table is open afterwards.
    bool ApriFileDBCod(std::optional<std::string> percorso);
    // Lets the user pick a list in the open dialog and opens it.
    bool Apri(ui::Owner owner = {});
    // Lets the user name a new list in the save dialog, creates it (replacing a file of that name the
    // user agreed to overwrite) and opens it. The open list itself is refused with a box.
    bool Nuovo(ui::Owner owner = {});
    // Runs the standard price-list dialog; true when it was closed with OK (the caller then calls
    // ApriStandard). False when no such dialog is registered.
    bool Imposta(ui::Owner owner = {});
    // Copies the open table under a name chosen in the save dialog and opens the copy; the open list
    // itself is refused with a box. A failed copy reopens the list that was open.
    bool SaveAs(ui::Owner owner = {});
    // Converts every lire record of the open table to euro in place, in one transaction; records with a
    // blank kind get the default kind. The tree is not touched: the caller saves it before and reloads
    // it after. False when nothing is open or the conversion failed (nothing is then changed).
    [[nodiscard]] bool Conv2Euro();

    // ---- record operations on the open table ----
    bool gotoBegin();
    // Reads the next record into `rec` (cleared first); false at the end or on any engine error, not
    // reported. A blank kind reads as `tipoPredefinito`.
    bool IsRecord(TCodiciRec& rec, std::string_view tipoPredefinito);
    // Appends `rec`; an engine error is reported ("Append") and gives false.
    [[nodiscard]] bool NuovoRecord(const TCodiciRec& rec);
    // Makes the record with this key current: Ok, RecordNotFound when there is none (not reported), or
    // the engine's failure of the search (reported, "Set codice").
    engine::Result Trova(const ChiaveCodice& chiave);
    // The record Trova (or IsRecord) made current, read as IsRecord reads it.
    void LeggiCorrente(TCodiciRec& rec, std::string_view tipoPredefinito) const
    {
        leggiRecord(rec, tipoPredefinito);
    }
    // Trova, true only when the record was found.
    bool Posiziona(const ChiaveCodice& chiave);
    bool Posiziona(const TCodiciRec& rec) { return Posiziona(ChiaveCodice{rec.Terapia, rec.Progressivo}); }
    // Rewrites the current record with `rec`; an engine error is reported ("Modify") and gives false.
    [[nodiscard]] bool Salva(const TCodiciRec& rec);
    // Posiziona on `chiave` (by default the record's own key), then Salva.
    [[nodiscard]] bool ModificaRecord(const TCodiciRec& rec,
                                      const std::optional<ChiaveCodice>& chiave = std::nullopt);
    // Posiziona, then deletes the current record. True when it was deleted or was not there; an engine
    // error is reported ("Delete") and gives false.
    [[nodiscard]] bool CancellaRecord(const ChiaveCodice& chiave);

    // The path of a bare list name in the "codici" folder of `cartella`: folder, a backslash unless it
    // ends in one, "codici\" and the name.
    static std::string PercorsoInCodici(const std::string& cartella, const std::string& nome);

private:
    // Closes the cursor and marks the list closed (the tree stays).
    void chiudi();
    // Opens the table at `percorso` as the current list, without the missing-file box.
    bool apri(const std::string& percorso);
    void leggiRecord(TCodiciRec& rec, std::string_view tipoPredefinito) const;
    engine::Result scriviRecord(const TCodiciRec& rec);
    // True when `a` names the open list.
    bool eCorrente(const std::string& a) const;

    engine::Session** phDb_;
    bool aperto_ = false;
    std::unique_ptr<engine::Cursor> cursore_;
    engine::Record buffer_;
    std::string fileCorrente_;
    std::string fileStandard_;
    std::string cartellaBase_;
};

// The standard price-list dialog that Imposta runs through ui::dialogs(), on the list and with the
// window that owns it: true when closed with OK. Registered by the library that holds the dialog.
struct RichiestaImpostaCodici
{
    TFileDBCod& codici;
    ui::Owner owner;
};

// The notice shown while a list opens, run through ui::dialogs(): it shows the notice for `percorso` and
// leaves in `avviso` a handle that keeps it shown until dropped. Registered by the library that holds the
// notice window; none by default.
struct AvvisoApertura
{
    std::string percorso;
    std::shared_ptr<void> avviso;
};

} // namespace clinora::core
