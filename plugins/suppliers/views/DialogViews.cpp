// The suppliers window's dialog views, registered with the dialog registry in this one place when the
// library loads.
#include "platform/ui/Dialogs.h"
#include "plugins/suppliers/views/DocumentoDlgView.h"
#include "plugins/suppliers/views/MostraScadDlgView.h"

namespace clinora::suppliers {

namespace {

[[maybe_unused]] const bool kRegistrate = [] {
    ui::dialogs().add<TNewDocDlg>(&NewDocDlgView::esegui);
    ui::dialogs().add<TPagaDocDlg>(&PagaDocDlgView::esegui);
    ui::dialogs().add<TScadDocDlg>(&ScadDocDlgView::esegui);
    ui::dialogs().add<TRiassociaContiDlg>(&RiassociaContiDlgView::esegui);
    ui::dialogs().add<TMostraScadDlg>(&MostraScadDlgView::esegui);
    return true;
}();

} // namespace

} // namespace clinora::suppliers
