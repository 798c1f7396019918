// The general settings' commands of the frame.
#include "app/shell/ComandiImpostazioni.h"

#include "app/shell/AboutDlg.h"
#include "app/shell/Password.h"
#include "app/shell/ReteDialog.h"

namespace clinora::shell {

void AggiungiComandiImpostazioni(rtfedit::CommandTable& comandi, std::function<ui::Owner()> owner)
{
    for (const auto& [id, area] : kComandiPassword)
        comandi.add(id, [owner, a = area] { (void)CambiaPassword(owner(), a); }); // told in its boxes
    comandi.add(CmMultiutenzaSistema, [owner] { CmMultiutenza(owner()); });
    comandi.add(CmInformazioni, [owner] { CmAbout(owner()); });
}

} // namespace clinora::shell
