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

} // namespace clinora::letters
