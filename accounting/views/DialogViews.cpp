// The accounting library's dialog views, registered with the dialog registry in this one place when the
// library loads.
#include "accounting/views/CompDialogView.h"
#include "accounting/views/FatDialogView.h"
#include "accounting/views/FatPagineView.h"
#include "accounting/views/LettereDialogView.h"
#include "accounting/views/PagDialogView.h"
#include "accounting/views/PrevDlgView.h"
#include "platform/ui/Dialogs.h"

namespace clinora::accounting {

namespace {

[[maybe_unused]] const bool kRegistrate = [] {
    ui::dialogs().add<TPagDialog>(&PagDialogView::esegui);
    ui::dialogs().add<TCompDialog>(&CompDialogView::esegui);
    ui::dialogs().add<TDataCompDial>(&DataCompDialView::esegui);
    ui::dialogs().add<TLettereDialog>(&LettereDialogView::esegui);
    ui::dialogs().add<TSceltaFatDial>(&SceltaFatDialView::esegui);
    ui::dialogs().add<TPrevDlg>(&PrevDlgView::esegui);
    ui::dialogs().add<TFatDialog>(&FatDialogView::esegui);
    ui::dialogs().add<TScontoDialog>(&ScontoDialogView::esegui);
    return true;
}();

} // namespace

} // namespace clinora::accounting
