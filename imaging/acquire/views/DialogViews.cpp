// The imaging library's dialog views, registered with the dialog registry in this one place when the
// library loads.
#include "imaging/acquire/views/SelectsfondoView.h"
#include "platform/ui/Dialogs.h"

namespace clinora::imaging {

namespace {

[[maybe_unused]] const bool kRegistrate = [] {
    ui::dialogs().add<TForm2>(&SelectsfondoView::esegui);
    return true;
}();

} // namespace

} // namespace clinora::imaging
