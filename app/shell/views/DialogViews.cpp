// The main program's dialog views, registered with the dialog registry in this one place: the logic
// runs its dialogs by logic class (ui::dialogs().run) and gets these windows.
#include "app/shell/views/DialogViews.h"

#include "app/shell/views/OpzioniCartellaView.h"
#include "app/shell/views/ReteDialogView.h"
#include "platform/ui/Dialogs.h"

namespace clinora::shell {

void RegistraDialoghi()
{
    ui::Dialogs& d = ui::dialogs();
    d.add<TReteDialog>(&ReteDialogView::esegui);
    d.add<TReteDialogAdv>(&ReteDialogAdvView::esegui);
    d.add<TImpostazioniCartella>(&OpzioniCartellaView::esegui);
}

} // namespace clinora::shell
