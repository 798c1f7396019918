// The appointment book's dialog views, registered with the dialog registry in this one place when the
// library loads: the book's logic runs its dialogs by logic class (ui::dialogs().run) and gets these
// windows.
#include "agenda/views/DialogViews.h"
#include "agenda/views/AppDlgView.h"
#include "agenda/views/ChiudiView.h"
#include "agenda/views/CopiaDataDlgView.h"
#include "agenda/views/GeneraOrariDialView.h"
#include "agenda/views/GiorniDialView.h"
#include "agenda/views/ImpostaOrariDialView.h"
#include "agenda/views/ImpostaView.h"
#include "agenda/views/IntStampeView.h"
#include "agenda/views/PeriodoDialogView.h"
#include "agenda/views/PersColorView.h"
#include "agenda/views/RicercaAppView.h"
#include "agenda/views/SelectSMSView.h"
#include "platform/ui/Dialogs.h"

namespace clinora::agenda {

void RegistraViste()
{
    ui::Dialogs& d = ui::dialogs();
    d.add<TImpostaOrariDial>(&ImpostaOrariDialView::esegui);
    d.add<TGiorniDial>(&GiorniDialView::esegui);
    d.add<TGeneraOrariDial>(&GeneraOrariDialView::esegui);
    d.add<TPeriodoDialog>(&PeriodoDialogView::esegui);
    d.add<TRicercaApp>(&RicercaAppView::esegui);
    d.add<TCopiaDataDlg>(&CopiaDataDlgView::esegui);
    d.add<TSelectSMS>(&SelectSMSView::esegui);
    d.add<TImposta>([](TImposta& l) { return ImpostaView::esegui(l); });
    d.add<TChiudi>([](TChiudi& l) { return ChiudiView::esegui(l); });
    d.add<TPersColor>([](TPersColor& l) { return PersColorView::esegui(l); });
    d.add<TIntStampe>([](TIntStampe& l) { return IntStampeView::esegui(l); });
    d.add<TAppDlg>(&AppDlgView::esegui);
}

} // namespace clinora::agenda
