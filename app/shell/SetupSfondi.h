// The desktop's background picture: `[Desktop]` "Sfondo" of the local settings (kind 0; a full path,
// empty for none), and the settings page "Sfondo" where the user picks it among the bitmaps of the
// system's backgrounds folder or any bitmap file, with a preview. Paths keep the case they have; a
// stored path is matched to a listed one without regard to case, as the old file names were.
// Also where the pictures sit: the preview's placement and the logo's corner.
#pragma once

#include "platform/gdi/Geometry.h"
#include "platform/ui/Ui.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace clinora::shell {

inline constexpr const char* kNessuno = "(nessuno)";
inline constexpr std::size_t kMaxSfondo = 259;

// The folder whose bitmaps the page lists first: the system's backgrounds folder.
std::filesystem::path CartellaSfondiSistema();

// The stored background (at most 259 characters); nothing when empty.
std::optional<std::string> SfondoDesktop();

// Where the preview draws a picture of size `immagine` in a control of size `controllo`: at its own size
// centred when it is narrower or lower than the control, else stretched over the whole control.
gdi::Rect PosizioneAnteprima(gdi::Size immagine, gdi::Size controllo);
// Where a logo of size `logo` sits in a window of size `finestra`: its bottom-right corner on the
// window's.
gdi::Point PosizioneLogo(gdi::Size logo, gdi::Size finestra);
// The logo file: "oem.lgo" in the default folder of the local settings.
std::filesystem::path FileLogo();

class TSetupSfondi
{
public:
    static constexpr const char* kCaption = "Sfondo";
    static constexpr int IdElenco = 101, IdSfoglia = 102, IdAnteprima = 103;

    // `impostaSfondo` gives the desktop its new picture (none: no picture) when the page applies.
    TSetupSfondi(ui::Owner owner, std::function<void(const std::optional<std::string>&)> impostaSfondo,
                 std::filesystem::path cartella = CartellaSfondiSistema());
    void setOwner(ui::Owner o) { owner_ = o; }
    ui::Owner owner() const { return owner_; }

    // The display names ("(nessuno)" first) and the paths, entry for entry.
    const std::vector<std::string>& Nomi() const { return nomi_; }
    const std::vector<std::string>& Percorsi() const { return percorsi_; }
    int Scelto() const { return scelto_; }
    bool Cambiata() const { return cambiata_; }
    // The picture the preview shows: the chosen path; none for "(nessuno)" or no choice.
    std::optional<std::string> Anteprima() const;

    // A list selection by its text: the first entry of that name is chosen.
    void Seleziona(std::string_view nome);
    // "Sfo&glia>>": a bitmap file chosen in the file dialog becomes the choice (added when new).
    // False on cancel.
    bool Sfoglia();
    // OK or Apply: when changed, writes the choice and gives it to the desktop.
    void Applica();

private:
    int aggiungi(const std::string& percorso);

    ui::Owner owner_;
    std::function<void(const std::optional<std::string>&)> impostaSfondo_;
    std::filesystem::path cartella_;
    std::vector<std::string> nomi_, percorsi_;
    int scelto_ = -1;
    bool cambiata_ = false;
};

} // namespace clinora::shell
