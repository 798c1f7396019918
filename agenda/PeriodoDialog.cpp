// The period dialog (see PeriodoDialog.h).
#include "agenda/PeriodoDialog.h"

#include "agenda/FileDBAg.h"
#include "agenda/Globali.h"
#include "platform/ui/Dialogs.h"

namespace clinora::agenda {

// Edits a period as two texts and holds references to the caller's dates, which must outlive the
// dialog. SetupWindow fills the texts, and CanClose stores the dates once both checks pass, so
// refused input leaves them unchanged. SceltaECancellaPeriodo runs the dialog on its own two dates
// and passes them to the deletion.
TPeriodoDialog::TPeriodoDialog(dbkit::TData& da, dbkit::TData& a, ui::Owner owner)
    : da_(da), a_(a), owner_(owner)
{
}

void TPeriodoDialog::SetupWindow()
{
    TestoDal = da_.text();
    TestoAl = a_.text();
}

bool TPeriodoDialog::CanClose()
{
    if (!dbkit::ControllaData(TestoDal, owner_) || !dbkit::ControllaData(TestoAl, owner_)) return false;
    const dbkit::TData da(TestoDal, owner_), a(TestoAl, owner_);
    // Equal dates are accepted and make a period of one day.
    if (a < da) {
        ui::messageBox(kPeriodoRovesciato, kCaptionAgenda, ui::Icon::None, ui::Buttons::Ok, owner_);
        return false;
    }
    da_ = da;
    a_ = a;
    return true;
}

bool SceltaECancellaPeriodo(TFileDBAg& agende, ui::Owner owner)
{
    dbkit::TData da = dbkit::TData::today(), a = da;
    TPeriodoDialog dialogo(da, a, owner);
    if (!ui::dialogs().run(dialogo)) return false;
    return agende.CancellaPeriodo(da, a, owner);
}

} // namespace clinora::agenda
