// The accounting library's dialog views, registered with the dialog registry in this one place when the
// library loads: the invoice logic runs its dialogs by logic class (ui::dialogs().run) and gets these
// windows.
#include "accounting/views/FatPagineView.h"
#include "platform/ui/Dialogs.h"

namespace clinora::accounting {

namespace {

[[maybe_unused]] const bool kRegistrate = [] {
    ui::Dialogs& d = ui::dialogs();
    d.add<TSceltaFatDial>(&SceltaFatDialView::esegui);
    return true;
}();

} // namespace

} // namespace clinora::accounting
