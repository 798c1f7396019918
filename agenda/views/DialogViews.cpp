// The appointment book's dialog views, registered with the dialog registry in this one place when the
// library loads: the frame's logic runs its dialogs by logic class (ui::dialogs().run) and gets these
// windows.
#include "agenda/views/ChiudiView.h"
#include "agenda/views/ImpostaView.h"
#include "agenda/views/IntStampeView.h"
#include "agenda/views/PersColorView.h"
#include "platform/ui/Dialogs.h"

namespace clinora::agenda {

namespace {

[[maybe_unused]] const bool kRegistrate = [] {
    ui::Dialogs& d = ui::dialogs();
    d.add<TImposta>([](TImposta& l) { return ImpostaView::esegui(l); });
    d.add<TChiudi>([](TChiudi& l) { return ChiudiView::esegui(l); });
    d.add<TPersColor>([](TPersColor& l) { return PersColorView::esegui(l); });
    d.add<TIntStampe>([](TIntStampe& l) { return IntStampeView::esegui(l); });
    return true;
}();

} // namespace

} // namespace clinora::agenda
