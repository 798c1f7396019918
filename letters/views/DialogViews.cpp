// The letters library's dialog views, registered with the dialog registry in this one place when the
// library loads.
#include "letters/views/LettereDialogView.h"
#include "platform/ui/Dialogs.h"

namespace clinora::letters {

namespace {

[[maybe_unused]] const bool kRegistrate = [] {
    ui::dialogs().add<TLettereDialog>(&LettereDialogView::esegui);
    return true;
}();

} // namespace

} // namespace clinora::letters
