// The repair library's dialog view, registered with the dialog registry when the library loads.
#include "maintenance/repair/views/TUtility32View.h"
#include "platform/ui/Dialogs.h"

namespace clinora::tblfix {

namespace {

[[maybe_unused]] const bool kRegistrata = [] {
    ui::dialogs().add<TTUtility32>(&TUtility32View::esegui);
    return true;
}();

} // namespace

} // namespace clinora::tblfix
