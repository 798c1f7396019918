// Dialog 209, the print header and fonts (see IntStampe.h).
#include "agenda/IntStampe.h"

#include "agenda/AgendaIni.h"
#include "agenda/TestoFont.h"
#include "core/AnStruct.h"
#include "platform/path/Path.h"
#include "platform/profile/IniFile.h"

namespace clinora::agenda {

namespace {

// Keeps the print header and the print fonts in step with two settings files: the header text
// waits in Testo until Ok writes it to the common file, while a font goes through scegli to the
// local one. scegli notes the font section in copia_ first, which Annulla restores and Ok drops.
constexpr const char* kSezioneStampe = "Stampe";
constexpr const char* kChiaveIntest = "Intest";

} // namespace

void TIntStampe::SetupWindow()
{
    const std::string t =
        profile::IniFile(path::toNative(FileAgendaIni(true))).readString(kSezioneStampe, kChiaveIntest);
    // The cut is made on loading too, so a longer line edited by hand is stored shortened on the
    // next Ok.
    Testo = std::string(core::primiCaratteri(t, kLunghezzaTesto));
}

void TIntStampe::scegli(const char* chiave)
{
    const std::string file = FileAgendaIni(false);
    // Must come before ScegliFont, or the copy would hold the new font.
    copia_.Annota(file, kSezioneFont);
    (void)ScegliFont(file, chiave, owner_);
}

void TIntStampe::FontIntestazione()
{
    scegli(kFontIntestazione);
}

void TIntStampe::FontMemo()
{
    scegli(kFontMemo);
}

bool TIntStampe::Ok()
{
    (void)profile::IniFile(path::toNative(FileAgendaIni(true))) // a failed write is not reported
        .writeString(kSezioneStampe, kChiaveIntest, core::primiCaratteri(Testo, kLunghezzaTesto));
    copia_.Dimentica();
    return true;
}

void TIntStampe::Annulla()
{
    (void)copia_.Ripristina(); // not reported
}

} // namespace clinora::agenda
