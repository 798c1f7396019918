// The core library's dialog views, registered with the dialog registry in this one place when the library
// loads: the chart and price-list logic runs its dialogs by logic class (ui::dialogs().run) and gets
// these windows.
#include "core/views/DialogViews.h"
#include "core/FileDBCod.h"
#include "core/TipsOpenWin.h"
#include "core/views/CodicDialogView.h"
#include "core/views/DentiMancantiDialogView.h"
#include "core/views/IncollaDialView.h"
#include "core/views/ModTerapieDialogView.h"
#include "core/views/OperatorDialogView.h"
#include "core/views/PercentualeDialView.h"
#include "core/views/RicercaDialogView.h"
#include "core/views/SchemaDentiDialogView.h"
#include "core/views/TerapieDialogView.h"
#include "platform/ui/Dialogs.h"

namespace clinora::core {

void RegistraViste()
{
    ui::Dialogs& d = ui::dialogs();
    d.add<TCodicDialog>(&CodicDialogView::esegui);
    d.add<TDentiMancantiDialog>(&DentiMancantiDialogView::esegui);
    d.add<TIncollaDial>(&IncollaDialView::esegui);
    d.add<TModTerapieDialog>(&ModTerapieDialogView::esegui);
    d.add<TDatiOperatorDialog>(&DatiOperatorDialogView::esegui);
    d.add<TPercentualeDial>(&PercentualeDialView::esegui);
    d.add<TRicercaDialog>([](TRicercaDialog& l) { return RicercaDialogView::esegui(l); });
    d.add<TSchemaDentiDialog>(&SchemaDentiDialogView::esegui);
    d.add<TTerapieDialog>(&TerapieDialogView::esegui);
    // The notice while a price list opens: the tip window, shown until the handle goes.
    d.add<AvvisoApertura>([](AvvisoApertura& a) {
        a.avviso = std::shared_ptr<TTipsOpenWin>(CreaTipsOpenWin({}, a.percorso));
        return true;
    });
}

} // namespace clinora::core
