// The repair library's dialog view, registered with the dialog registry when the library loads.
#include "maintenance/repair/views/DialogViews.h"
#include "maintenance/repair/views/TUtility32View.h"
#include "platform/ui/Dialogs.h"

namespace clinora::tblfix {

void RegistraViste()
{
    ui::dialogs().add<TTUtility32>(&TUtility32View::esegui);
}

} // namespace clinora::tblfix
