// The main program's dialog views, registered with the dialog registry in this one place: the logic
// runs its dialogs by logic class (ui::dialogs().run) and gets these windows.
#include "app/shell/views/DialogViews.h"

#include "app/shell/views/AboutDlgView.h"
#include "app/shell/views/OpzioniCartellaView.h"
#include "app/shell/views/ReteDialogView.h"
#include "app/shell/views/SetupSfondiView.h"
#include "platform/ui/Dialogs.h"

namespace clinora::shell {

void RegistraDialoghi()
{
    ui::Dialogs& d = ui::dialogs();
    d.add<TReteDialog>(&ReteDialogView::esegui);
    d.add<TReteDialogAdv>(&ReteDialogAdvView::esegui);
    d.add<TImpostazioniCartella>(&OpzioniCartellaView::esegui);
    d.add<TSetupSfondi>(&SetupSfondiView::esegui);
    d.add<AboutDlg>(&AboutDlgView::esegui);
}

} // namespace clinora::shell
