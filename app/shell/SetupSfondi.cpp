// The desktop's background choice.
#include "app/shell/SetupSfondi.h"

#include "app/shell/Programma.h"
#include "core/AnStruct.h"
#include "platform/path/Path.h"
#include "platform/text/Text.h"

#include <algorithm>

namespace clinora::shell {

using dbkit::e_sec_type;

namespace {

// Lists the bitmaps of a folder, tracks which one is chosen and stores the choice in the local
// settings. The page keeps `nomi_` and `percorsi_` entry for entry, with `scelto_` as the index
// into both, so anything added to one must be added to the other. Seleziona and Sfoglia only
// change the choice and mark it; Applica writes it and then passes it to the desktop.
std::string nomeFile(std::string_view percorso)
{
    const std::size_t taglio = percorso.find_last_of("\\/");
    return std::string(taglio == std::string_view::npos ? percorso : percorso.substr(taglio + 1));
}

std::vector<std::filesystem::path> bitmap(const std::filesystem::path& cartella, std::string_view estensione)
{
    std::vector<std::filesystem::path> v;
    // A folder that cannot be opened gives an empty list through the error code, not an exception.
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(cartella, ec))
        if (e.is_regular_file(ec) && text::equalsNoCase(e.path().extension().string(), estensione))
            v.push_back(e.path());
    // Directory order is unspecified; sorting keeps the list the same from one opening to the
    // next.
    std::sort(v.begin(), v.end());
    return v;
}

} // namespace

std::filesystem::path CartellaSfondiSistema()
{
    return "/usr/share/backgrounds";
}

std::optional<std::string> SfondoDesktop()
{
    std::string s(
        core::primiCaratteri(Impostazioni(e_sec_type::Locale).readString("Desktop", "Sfondo"), kMaxSfondo));
    if (s.empty()) return std::nullopt;
    return s;
}

gdi::Rect PosizioneAnteprima(gdi::Size immagine, gdi::Size controllo)
{
    // One smaller side is enough to keep the picture's own size: 100x300 in a 200x200 control
    // gives {50, -50, 150, 250}, beyond the control above and below. 400x300 is stretched to
    // 200x200 without keeping its proportions.
    if (immagine.cx < controllo.cx || immagine.cy < controllo.cy) {
        const int x = (controllo.cx - immagine.cx) / 2, y = (controllo.cy - immagine.cy) / 2;
        return {x, y, x + immagine.cx, y + immagine.cy};
    }
    return {0, 0, controllo.cx, controllo.cy};
}

gdi::Point PosizioneLogo(gdi::Size logo, gdi::Size finestra)
{
    return {finestra.cx - logo.cx, finestra.cy - logo.cy};
}

std::filesystem::path FileLogo()
{
    const dbkit::CFileIni* ini = dbkit::cFileIni();
    // Without the settings object the path is empty, and callers must expect that.
    if (!ini) return {};
    return path::toNative(path::join(ini->GetDefaultDir(e_sec_type::Locale), "oem.lgo"));
}

TSetupSfondi::TSetupSfondi(ui::Owner owner,
                           std::function<void(const std::optional<std::string>&)> impostaSfondo,
                           std::filesystem::path cartella)
    : owner_(owner), impostaSfondo_(std::move(impostaSfondo)), cartella_(std::move(cartella))
{
    // Entry 0 is "(nessuno)" in both lists; aggiungi and Anteprima rely on it.
    nomi_ = {kNessuno};
    percorsi_ = {kNessuno};
    for (const char* estensione : {".bmp", ".dib"})
        for (const std::filesystem::path& p : bitmap(cartella_, estensione)) {
            percorsi_.push_back(p.string());
            nomi_.push_back(p.filename().string());
        }
    // A stored picture from outside the folder is appended, so it can still be shown as chosen.
    // `cambiata_` stays false, as loading is no change.
    if (const std::optional<std::string> attuale = SfondoDesktop()) scelto_ = aggiungi(*attuale);
}

int TSetupSfondi::aggiungi(const std::string& percorso)
{
    // Starts at 1 to skip "(nessuno)", which is no path.
    for (std::size_t i = 1; i < percorsi_.size(); ++i)
        if (text::equalsNoCase(percorsi_[i], percorso)) return static_cast<int>(i);
    percorsi_.push_back(percorso);
    nomi_.push_back(nomeFile(percorso));
    return static_cast<int>(percorsi_.size()) - 1;
}

std::optional<std::string> TSetupSfondi::Anteprima() const
{
    // Covers both -1, no choice yet, and 0, "(nessuno)".
    if (scelto_ <= 0 || scelto_ >= static_cast<int>(percorsi_.size())) return std::nullopt;
    return percorsi_[static_cast<std::size_t>(scelto_)];
}

void TSetupSfondi::Seleziona(std::string_view nome)
{
    const auto i = std::find(nomi_.begin(), nomi_.end(), nome);
    if (i == nomi_.end()) return;
    scelto_ = static_cast<int>(i - nomi_.begin());
    cambiata_ = true;
}

bool TSetupSfondi::Sfoglia()
{
    ui::FileRequest richiesta;
    richiesta.folder = cartella_;
    richiesta.filters = {{"Bitmap", {"*.bmp", "*.dib"}}};
    richiesta.defaultSuffix = "bmp";
    richiesta.owner = owner_;
    const std::optional<ui::FileChoice> scelta = ui::current().openFile(richiesta);
    if (!scelta) return false;
    scelto_ = aggiungi(scelta->path.string());
    cambiata_ = true;
    return true;
}

void TSetupSfondi::Applica()
{
    if (!cambiata_) return;
    // Cleared here so that OK after Apply does not write the same choice twice.
    cambiata_ = false;
    if (scelto_ < 0) return;
    const std::optional<std::string> sfondo = Anteprima();
    profile::IniFile locale = Impostazioni(e_sec_type::Locale);
    // "(nessuno)" is stored as an empty value, which SfondoDesktop reads back as no background.
    if (!locale.writeString("Desktop", "Sfondo", sfondo.value_or(""))) {
        ui::messageBox("Impossibile salvare lo sfondo in " + locale.path().string() + ":\n" + locale.error(),
                       "Errore", ui::Icon::Error, ui::Buttons::Ok, owner_);
        // Leaves before the callback, so the desktop does not show a picture that was not saved.
        return;
    }
    if (impostaSfondo_) impostaSfondo_(sfondo);
}

} // namespace clinora::shell
