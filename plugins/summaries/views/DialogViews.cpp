#include "plugins/summaries/views/DialogViews.h"

#include "platform/ui/Dialogs.h"
#include "plugins/summaries/views/CambiaTipolgiaDlgView.h"
#include "plugins/summaries/views/DetContoDlgView.h"

namespace clinora::summaries {

void RegistraDialoghi()
{
    ui::dialogs().add<TCambiaTipolgiaDlg>(&CambiaTipolgiaDlgView::esegui);
    ui::dialogs().add<TDetContoDlg>(&DetContoDlgView::esegui);
    ui::dialogs().add<TContiFuoriRedditoDlg>(&ContiFuoriRedditoDlgView::esegui);
}

} // namespace clinora::summaries
