#include "plugins/summaries/views/DialogViews.h"

#include "platform/ui/Dialogs.h"
#include "plugins/summaries/views/CambiaTipolgiaDlgView.h"

namespace clinora::summaries {

void RegistraDialoghi()
{
    ui::dialogs().add<TCambiaTipolgiaDlg>(&CambiaTipolgiaDlgView::esegui);
}

} // namespace clinora::summaries
