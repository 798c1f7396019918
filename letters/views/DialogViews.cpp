// The letters library's dialog views, registered with the dialog registry in this one place when the
// library loads.
#include "letters/views/DialogViews.h"
#include "letters/views/LettereDialogView.h"
#include "platform/ui/Dialogs.h"

namespace clinora::letters {

void RegistraViste()
{
    ui::dialogs().add<TLettereDialog>(&LettereDialogView::esegui);
}

namespace {

// Also as the library loads, for the programs and tests that link it without calling it.
[[maybe_unused]] const bool kRegistrate = (RegistraViste(), true);

} // namespace

} // namespace clinora::letters
