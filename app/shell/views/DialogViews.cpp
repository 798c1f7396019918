// The main program's dialog views, registered with the dialog registry in this one place: the logic
// runs its dialogs by logic class (ui::dialogs().run) and gets these windows.
#include "app/shell/views/DialogViews.h"

#include "app/shell/views/AboutDlgView.h"
#include "app/shell/views/OpzioniCartellaView.h"
#include "app/shell/views/ReteDialogView.h"
#include "app/shell/views/SetupSfondiView.h"
#include "core/FileDBCod.h"
#include "core/ImpostaCodici.h"
#include "core/views/ImpostaArchiviView.h"
#include "platform/ui/Dialogs.h"

#include <QWidget>

namespace clinora::shell {

void RegistraDialoghi()
{
    ui::Dialogs& d = ui::dialogs();
    d.add<TReteDialog>(&ReteDialogView::esegui);
    d.add<TReteDialogAdv>(&ReteDialogAdvView::esegui);
    d.add<TImpostazioniCartella>(&OpzioniCartellaView::esegui);
    d.add<TSetupSfondi>(&SetupSfondiView::esegui);
    d.add<AboutDlg>(&AboutDlgView::esegui);
    // The standard archives (command 24333) and the standard price list (the price list's 303).
    d.add<core::TImpostaArchivi>(
        [](core::TImpostaArchivi& l) { return core::ImpostaArchiviView::esegui(l, nullptr); });
    d.add<core::RichiestaImpostaCodici>([](core::RichiestaImpostaCodici& r) {
        core::TImpostaCodici l(r.owner, &r.codici.DatiFile, r.codici.Db());
        return core::ImpostaArchiviView::esegui(l, static_cast<QWidget*>(r.owner.widget));
    });
}

} // namespace clinora::shell
