// The summaries' dialog views, registered with the dialog registry in this one place.
#include "plugins/summaries/views/DialogViews.h"

#include "platform/ui/Dialogs.h"
#include "plugins/summaries/views/CambiaTipolgiaDlgView.h"
#include "plugins/summaries/views/CopiaSpostaMovDlgView.h"
#include "plugins/summaries/views/DetContoDlgView.h"
#include "plugins/summaries/views/ModFatturaDlgView.h"
#include "plugins/summaries/views/RegMovDlgView.h"

namespace clinora::summaries {

void RegistraDialoghi()
{
    ui::dialogs().add<TCambiaTipolgiaDlg>(&CambiaTipolgiaDlgView::esegui);
    ui::dialogs().add<TDetContoDlg>(&DetContoDlgView::esegui);
    ui::dialogs().add<TContiFuoriRedditoDlg>(&ContiFuoriRedditoDlgView::esegui);
    ui::dialogs().add<TRegMovDlg>(&RegistrazioneDlgView::eseguiMovimento);
    ui::dialogs().add<TRegPagDlg>(&RegistrazioneDlgView::eseguiPagamento);
    ui::dialogs().add<TCopiaSpostaMovDlg>(&CopiaSpostaMovDlgView::esegui);
    ui::dialogs().add<TModFatturaDlg>(&ModFatturaDlgView::esegui);
    ui::dialogs().add<TNumFattureDlg>(&NumFattureDlgView::esegui);
}

} // namespace clinora::summaries
