// The standard price-list dialog (see ImpostaCodici.h).
#include "core/ImpostaCodici.h"

#include "dbkit/CreaTabelle.h"
#include "dbkit/FileIni.h"
#include "platform/path/Path.h"
#include "platform/profile/IniFile.h"

namespace clinora::core {

// The base gets a null TFileDB because a price list is not an open archive to be closed; deletion
// goes through db_ instead. The caption must be set here, as the base has already filled it with
// its own kCaption.
TImpostaCodici::TImpostaCodici(ui::Owner owner, const ui::FileRequest* datiFile, engine::Session* db)
    : TImpostaArchivi(owner, nullptr), datiFile_(datiFile), db_(db)
{
    caption = kCaption;
}

void TImpostaCodici::SetupWindow()
{
    Righe.clear();
    const std::string file = FileImpostazioniArchivi();
    if (!file.empty()) {
        // One fixed key is read, not a numbered list; an empty value counts as no price list.
        const std::string p = profile::IniFile(path::toNative(file)).readString("Codici", "File");
        if (!p.empty()) Righe.push_back(p);
    }
    Selezione = Righe.empty() ? -1 : 0;
}

void TImpostaCodici::Aggiungi()
{
    ui::FileRequest req = datiFile_ ? *datiFile_ : ui::FileRequest{};
    req.owner = owner_;
    req.fileName.clear();
    if (dbkit::CFileIni* ini = dbkit::cFileIni())
        req.folder = path::toNative(ini->ChangeCartella(dbkit::e_sec_type::ApriFile, "codici", false, true));
    const std::optional<ui::FileChoice> scelta = ui::current().openFile(req);
    if (!scelta) return;
    // Assignment replaces the old line, which keeps the list at one line at most and makes a
    // duplicate check needless.
    Righe = {path::toStored(scelta->path)};
    Selezione = 0;
}

void TImpostaCodici::Elimina()
{
    const std::string* scelta = rigaScelta();
    if (!scelta) return;
    const std::string riga = *scelta;
    // Cancel leaves all as it was. After OK the line goes whatever the answer about the disk is.
    if (!chiedi(kEliminaDallElenco, riga, ui::Buttons::OkCancel)) return;
    if (chiedi(kCancellaDalDisco, riga, ui::Buttons::YesNo)) {
        // A file that will not go has had its box; the line leaves the list all the same, as asked.
        (void)dbkit::CancellaFile(riga, db_);
        AnnullaAbilitato = false;
    }
    togliRiga();
}

bool TImpostaCodici::Ok()
{
    const std::string file = FileImpostazioniArchivi();
    if (file.empty()) return erroreScrittura("ordiva.ini", {});
    profile::IniFile ini(path::toNative(file));
    // An empty list removes the key, so the next SetupWindow finds nothing to show.
    const bool scritto =
        Righe.empty() ? ini.removeKey("Codici", "File") : ini.writeString("Codici", "File", Righe.front());
    return scritto || erroreScrittura(file, ini.error());
}

} // namespace clinora::core
