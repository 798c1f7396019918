// The suppliers window's dialog views, registered with the dialog registry in this one place when the
// library loads.
#include "platform/ui/Dialogs.h"
#include "plugins/common/views/ReportoElencoDlgView.h"
#include "plugins/suppliers/ReportFornitori.h"
#include "plugins/suppliers/views/AnagraficaDlgView.h"
#include "plugins/suppliers/views/CopiaSpostaView.h"
#include "plugins/suppliers/views/DocumentoDlgView.h"
#include "plugins/suppliers/views/MostraScadDlgView.h"

namespace clinora::suppliers {

namespace {

[[maybe_unused]] const bool kRegistrate = [] {
    ui::dialogs().add<TNewDocDlg>(&NewDocDlgView::esegui);
    ui::dialogs().add<TPagaDocDlg>(&PagaDocDlgView::esegui);
    ui::dialogs().add<TScadDocDlg>(&ScadDocDlgView::esegui);
    ui::dialogs().add<TRiassociaContiDlg>(&RiassociaContiDlgView::esegui);
    ui::dialogs().add<TMostraScadDlg>(&MostraScadDlgView::esegui);
    ui::dialogs().add<TReportoElencoDlg>([](TReportoElencoDlg& l) {
        plugins::ReportoElencoDlgView v(l, static_cast<QWidget*>(l.Proprietario().widget));
        return v.exec() == QDialog::Accepted;
    });
    ui::dialogs().add<TAnagraficaDlg>(&AnagraficaDlgView::esegui);
    ui::dialogs().add<TricFornDlg>(&RicFornDlgView::esegui);
    ui::dialogs().add<TCopiaSpostaDlg>(&CopiaSpostaDlgView::esegui);
    ui::dialogs().add<TSceltaFornDlg>(&SceltaFornDlgView::esegui);
    ui::dialogs().add<TCanPeriodoDlg>(&CanPeriodoDlgView::esegui);
    return true;
}();

} // namespace

} // namespace clinora::suppliers
