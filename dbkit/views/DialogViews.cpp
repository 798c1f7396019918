// The toolkit's dialog views, registered with the dialog registry in this one place when the library
// loads: the toolkit's logic runs its dialogs by logic class (ui::dialogs().run) and gets these windows.
#include "dbkit/views/DialogViews.h"
#include "dbkit/views/DatiPrestDialogView.h"
#include "dbkit/views/DialConvView.h"
#include "dbkit/views/IntestazioneDialView.h"
#include "dbkit/views/MarginiDialogView.h"
#include "dbkit/views/PreviewWindow.h"
#include "dbkit/views/TipoCodDialogView.h"
#include "platform/ui/Dialogs.h"

namespace clinora::dbkit {

void RegistraViste()
{
    ui::Dialogs& d = ui::dialogs();
    d.add<TDatiPrestDialog>(&DatiPrestDialogView::esegui);
    d.add<TDialConv>(&DialConvView::esegui);
    d.add<TIntestazioneDial>(&IntestazioneDialView::esegui);
    d.add<TMarginiDialog>(&MarginiDialogView::esegui);
    d.add<TTipoCodDialog>(&TipoCodDialogView::esegui);
    d.add<RichiestaAnteprima>([](RichiestaAnteprima& r) {
        PreviewWindow::esegui(r);
        return true;
    });
}

} // namespace clinora::dbkit
