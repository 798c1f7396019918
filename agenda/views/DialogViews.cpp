// The appointment book's dialog views, registered with the dialog registry in this one place when the
// library loads: the book's logic runs its dialogs by logic class (ui::dialogs().run) and gets these
// windows.
#include "agenda/views/AppDlgView.h"
#include "platform/ui/Dialogs.h"

namespace clinora::agenda {

namespace {

[[maybe_unused]] const bool kRegistrate = [] {
    ui::Dialogs& d = ui::dialogs();
    d.add<TAppDlg>(&AppDlgView::esegui);
    return true;
}();

} // namespace

} // namespace clinora::agenda
