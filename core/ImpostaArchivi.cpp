// The standard-archives dialog (see ImpostaArchivi.h).
#include "core/ImpostaArchivi.h"

#include "dbkit/CreaTabelle.h"
#include "dbkit/FileIni.h"
#include "platform/path/Path.h"
#include "platform/profile/IniFile.h"

namespace clinora::core {

// The switch "Centralizza file" is read from the workstation's own file, so that file is consulted
// first even when the list lives in the other one. A missing key reads as 0 and keeps the list
// local.
std::string FileImpostazioniArchivi()
{
    dbkit::CFileIni* ini = dbkit::cFileIni();
    if (!ini) return {};
    profile::IniFile locale(path::toNative(ini->GetFileIni(dbkit::e_sec_type::Locale)));
    const int centralizza = locale.readInt("Risorse comuni", "Centralizza file", 0);
    return ini->GetFileIni(centralizza ? dbkit::e_sec_type::ApriFile : dbkit::e_sec_type::Locale);
}

bool StessoArchivio(const std::string& a, const std::string& b)
{
    return a == b || path::toNative(a) == path::toNative(b);
}

// With a default folder of "C:\Arch", the value "X.db" becomes "C:\Arch\dati\X.db". A value with a
// slash of either kind comes back untouched, and so does a bare name before the settings object
// exists.
std::string PercorsoArchivioStandard(const std::string& valore)
{
    if (valore.find('\\') != std::string::npos || valore.find('/') != std::string::npos) return valore;
    dbkit::CFileIni* ini = dbkit::cFileIni();
    if (!ini) return valore;
    std::string cartella = ini->GetDefaultDir(dbkit::e_sec_type::ApriFile);
    // An empty folder gets no separator, so the result is then the relative "dati\X.db" and not a
    // path from the root.
    if (!cartella.empty() && cartella.back() != '\\') cartella += '\\';
    return cartella + "dati\\" + valore;
}

TImpostaArchivi::TImpostaArchivi(ui::Owner owner, TFileDB* fileDB) : owner_(owner), fileDB_(fileDB) {}

void TImpostaArchivi::SetupWindow()
{
    Righe.clear();
    const std::string file = FileImpostazioniArchivi();
    if (!file.empty()) Righe = dbkit::numberedList(file, "File");
    // -1 stands for "no line"; rigaScelta, togliRiga and Aggiungi all keep to this.
    Selezione = Righe.empty() ? -1 : 0;
}

// The pointer goes into Righe and is good only until the list changes. Selezione is public, so its
// range is checked here at both ends.
const std::string* TImpostaArchivi::rigaScelta() const
{
    if (Selezione < 0 || static_cast<std::size_t>(Selezione) >= Righe.size()) return nullptr;
    return &Righe[static_cast<std::size_t>(Selezione)];
}

// Needs a valid Selezione, which the callers establish through rigaScelta. Removing the last of
// three lines moves the selection from 2 to 1; removing the sole line gives -1.
void TImpostaArchivi::togliRiga()
{
    Righe.erase(Righe.begin() + Selezione);
    if (static_cast<std::size_t>(Selezione) >= Righe.size()) Selezione = static_cast<int>(Righe.size()) - 1;
}

bool TImpostaArchivi::chiedi(const std::string& testo, const std::string& riga, ui::Buttons bottoni) const
{
    const ui::Answer a = ui::messageBox(testo, riga, ui::Icon::Question, bottoni, owner_);
    return a == ui::Answer::Ok || a == ui::Answer::Yes;
}

// The result is false in every case, so that Ok can return it directly as its own failure.
bool TImpostaArchivi::erroreScrittura(const std::string& file, const std::string& perche) const
{
    ui::messageBox("Impossibile salvare le impostazioni in " + file + (perche.empty() ? "" : ":\n" + perche),
                   "Errore", ui::Icon::Error, ui::Buttons::Ok, owner_);
    return false;
}

void TImpostaArchivi::Aggiungi()
{
    ui::FileRequest req = fileDB_ ? fileDB_->DatiFile : ui::FileRequest{};
    req.owner = owner_;
    req.fileName.clear();
    if (dbkit::CFileIni* ini = dbkit::cFileIni())
        req.folder = path::toNative(ini->ChangeCartella(dbkit::e_sec_type::ApriFile, "dati", false, false));
    const std::optional<ui::FileChoice> scelta = ui::current().openFile(req);
    if (!scelta) return;
    const std::string p = path::toStored(scelta->path);
    for (const std::string& r : Righe) {
        if (StessoArchivio(r, p)) {
            ui::messageBox(kGiaEsistente, p, ui::Icon::None, ui::Buttons::Ok, owner_);
            return;
        }
    }
    Righe.push_back(p);
    if (Selezione < 0) Selezione = 0;
}

void TImpostaArchivi::Elimina()
{
    const std::string* scelta = rigaScelta();
    if (!scelta || !fileDB_) return;
    // A copy, because togliRiga erases the string that scelta points to.
    const std::string riga = *scelta;
    if (!chiedi(kEliminaDallElenco, riga, ui::Buttons::OkCancel)) return;
    // A bare name in the list is the archive in "dati": the same one that was opened from it, and the
    // only one the disk deletion may touch (never a file of that name in the current folder).
    const std::string percorso = PercorsoArchivioStandard(riga);
    // The archive is closed before the disk question, so its tables are no longer in use by it
    // when they are deleted. The loop ends at the match, since closing may change the list it
    // walks.
    for (std::size_t i = 0; i < fileDB_->Archivi.size(); ++i) {
        if (StessoArchivio(fileDB_->Archivi[i]->Percorso, percorso)) {
            fileDB_->ChiudiArchivio(static_cast<short>(i));
            AnnullaAbilitato = false;
            break;
        }
    }
    if (chiedi(kCancellaDalDisco, riga, ui::Buttons::YesNo)) {
        // A table that will not go has had its box; the line leaves the list all the same, as asked.
        (void)dbkit::CancellaFileDB(percorso, fileDB_->Db());
        AnnullaAbilitato = false;
    }
    togliRiga();
}

bool TImpostaArchivi::Ok()
{
    const std::string file = FileImpostazioniArchivi();
    if (file.empty()) return erroreScrittura("ordiva.ini", {});
    profile::IniFile ini(path::toNative(file));
    const bool scritto = ini.update([this](profile::IniDocument& doc) -> profile::Error {
        // The whole section goes first: after a list of three lines shrinks to two, the old key
        // "2" would otherwise survive and be read again by SetupWindow.
        doc.removeSection("File");
        for (std::size_t i = 0; i < Righe.size(); ++i)
            if (profile::Error e = doc.set("File", std::to_string(i), Righe[i])) return e;
        return std::nullopt;
    });
    return scritto || erroreScrittura(file, ini.error());
}

} // namespace clinora::core
