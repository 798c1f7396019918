// The timer library's dialog views, registered with the dialog registry in this one place when the
// library loads.
#include "platform/ui/Dialogs.h"
#include "timer/views/OKBottomDlgView.h"

namespace clinora::timer {

namespace {

[[maybe_unused]] const bool kRegistrate = [] {
    ui::dialogs().add<TOKBottomDlg>(&OKBottomDlgView::esegui);
    return true;
}();

} // namespace

} // namespace clinora::timer
