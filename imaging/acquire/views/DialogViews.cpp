// The imaging library's dialog views, registered with the dialog registry in this one place when the
// library loads.
#include "imaging/acquire/views/Form1.h"
#include "imaging/acquire/views/OKBottomDlg1View.h"
#include "imaging/acquire/views/SelectsfondoView.h"
#include "platform/ui/Dialogs.h"

namespace clinora::imaging {

namespace {

[[maybe_unused]] const bool kRegistrate = [] {
    ui::dialogs().add<FotoPaziente>(&TForm1::esegui);
    ui::dialogs().add<TOKBottomDlg1>(&OKBottomDlg1View::esegui);
    ui::dialogs().add<TForm2>(&SelectsfondoView::esegui);
    return true;
}();

} // namespace

} // namespace clinora::imaging
