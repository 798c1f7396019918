// The zone names dialog's logic.
#include "tools/zones/NomiZoneDlg.h"

#include "tools/zones/FileZone.h"

namespace clinora::zones {

// Loads a background's zone names into editable fields and writes them back. FormShow must run
// before OKBtnClick, because it also records the file's encoding, which the save reuses.
TOKBottomDlg1::TOKBottomDlg1(const std::filesystem::path& fileZone, ui::Owner owner)
    : file_(PercorsoNomi(fileZone)), owner_(owner)
{
}

void TOKBottomDlg1::FormShow()
{
    const FileNomiZone f = LeggiNomiZone(file_);
    Edit = f.nomi;
    codifica_ = f.codifica;
}

bool TOKBottomDlg1::OKBtnClick()
{
    // Every name is checked before the disk is touched, so a refusal leaves both the file and its
    // backup as they were.
    for (std::size_t i = 0; i < Edit.size(); ++i)
        if (const auto errore = NomeNonValido(Edit[i], kMaxNome)) {
            ui::messageBox("Campo " + std::to_string(i + 1) + ": " + *errore, "Attenzione", ui::Icon::Warning,
                           ui::Buttons::Ok, owner_);
            return false;
        }
    (void)CopiaRiserva(file_, ".~ncz"); // the file itself is replaced whole or not at all
    if (!ScriviTesto(file_, TestoNomiZone(Edit), codifica_)) {
        ui::messageBox("Errore nella creazione del file", "Errore", ui::Icon::Error, ui::Buttons::Ok, owner_);
        return false;
    }
    return true;
}

} // namespace clinora::zones
