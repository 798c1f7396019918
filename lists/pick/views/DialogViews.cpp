// The patient list dialogs' views, registered with the dialog registry in this one place when the
// library loads.
#include "lists/pick/views/RichDlgView.h"
#include "lists/pick/views/TabDialogView.h"
#include "platform/ui/Dialogs.h"

namespace clinora::pick {

namespace {

[[maybe_unused]] const bool kRegistrate = [] {
    ui::dialogs().add<TRichDlg>(&RichDlgView::esegui);
    ui::dialogs().add<TTabDialog>(&TabDialogView::esegui);
    return true;
}();

} // namespace

} // namespace clinora::pick
