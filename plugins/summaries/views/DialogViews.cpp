/*
 * Ties each dialog logic class of the summaries to the code that shows its view, through the
 * shared registry returned by ui::dialogs(). Four logic classes go through the local template,
 * which builds the view over an owner window; the others name a static function of their view. One
 * flag tells whether the runners are in place, so adding and removing work as a pair and can be
 * repeated in turn.
 */
#include "plugins/summaries/views/DialogViews.h"

#include "platform/ui/Dialogs.h"
#include "plugins/summaries/views/AppuntamentiDlgView.h"
#include "plugins/summaries/views/CambiaTipolgiaDlgView.h"
#include "plugins/summaries/views/CopiaSpostaMovDlgView.h"
#include "plugins/summaries/views/DetContoDlgView.h"
#include "plugins/summaries/views/ExportDlgView.h"
#include "plugins/summaries/views/ModFatturaDlgView.h"
#include "plugins/summaries/views/RegMovDlgView.h"
#include "plugins/summaries/views/ReportoElencoDlgView.h"
#include "plugins/summaries/views/SaldiInizialiView.h"

namespace clinora::summaries {

namespace {

// Runs a view modally and reduces its result to a bool: true only for Accepted. The view is a
// local object, so it is gone before the caller reads the logic again, and what the user chose
// must be in the logic by then.
template <class Logica, class Vista> bool esegui(Logica& logica, ui::Owner proprietario)
{
    Vista vista(logica, static_cast<QWidget*>(proprietario.widget));
    return vista.exec() == QDialog::Accepted;
}

// True from RegistraDialoghi() until TogliDialoghi(); it makes a second call of either one in a
// row do nothing.
bool registrate = false;

} // namespace

void RegistraDialoghi()
{
    if (registrate) return;
    registrate = true;
    ui::dialogs().add<TExportDlg>(
        [](TExportDlg& l) { return esegui<TExportDlg, ExportDlgView>(l, l.Proprietario()); });
    ui::dialogs().add<TReportoElencoDlg>([](TReportoElencoDlg& l) {
        return esegui<TReportoElencoDlg, ReportoElencoDlgView>(l, l.Proprietario());
    });
    ui::dialogs().add<TSaldiInizialiDlg>([](TSaldiInizialiDlg& l) {
        return esegui<TSaldiInizialiDlg, SaldiInizialiDlgView>(l, l.Proprietario());
    });
    ui::dialogs().add<TMsgSaldiDlg1>(
        [](TMsgSaldiDlg1& l) { return esegui<TMsgSaldiDlg1, MsgSaldiDlg1View>(l, ui::Owner{}); });
    ui::dialogs().add<TCambiaTipolgiaDlg>(&CambiaTipolgiaDlgView::esegui);
    ui::dialogs().add<TDetContoDlg>(&DetContoDlgView::esegui);
    ui::dialogs().add<TContiFuoriRedditoDlg>(&ContiFuoriRedditoDlgView::esegui);
    // Movements and payments share one view class, with a separate entry function for each logic
    // type.
    ui::dialogs().add<TRegMovDlg>(&RegistrazioneDlgView::eseguiMovimento);
    ui::dialogs().add<TRegPagDlg>(&RegistrazioneDlgView::eseguiPagamento);
    ui::dialogs().add<TCopiaSpostaMovDlg>(&CopiaSpostaMovDlgView::esegui);
    ui::dialogs().add<TModFatturaDlg>(&ModFatturaDlgView::esegui);
    ui::dialogs().add<TNumFattureDlg>(&NumFattureDlgView::esegui);
    ui::dialogs().add<TProvaAppDlg>(&ProvaAppDlgView::esegui);
    ui::dialogs().add<TNoteSospesiDlg>(&NoteSospesiDlgView::esegui);
}

void TogliDialoghi()
{
    // Clearing the flag lets a later RegistraDialoghi() add everything again. A dialog added above
    // needs its line here too.
    if (!registrate) return;
    registrate = false;
    ui::dialogs().remove<TExportDlg>();
    ui::dialogs().remove<TReportoElencoDlg>();
    ui::dialogs().remove<TSaldiInizialiDlg>();
    ui::dialogs().remove<TMsgSaldiDlg1>();
    ui::dialogs().remove<TCambiaTipolgiaDlg>();
    ui::dialogs().remove<TDetContoDlg>();
    ui::dialogs().remove<TContiFuoriRedditoDlg>();
    ui::dialogs().remove<TRegMovDlg>();
    ui::dialogs().remove<TRegPagDlg>();
    ui::dialogs().remove<TCopiaSpostaMovDlg>();
    ui::dialogs().remove<TModFatturaDlg>();
    ui::dialogs().remove<TNumFattureDlg>();
    ui::dialogs().remove<TProvaAppDlg>();
    ui::dialogs().remove<TNoteSospesiDlg>();
}

} // namespace clinora::summaries
