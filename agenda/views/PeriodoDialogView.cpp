// Layout of the period dialog. Loading the library installs it as the window of the dialog.
#include "agenda/views/PeriodoDialogView.h"

#include "agenda/views/CampoData.h"
#include "platform/ui/qt/DialogSupport.h"
#include "platform/ui/qt/FormView.h"

#include <QFormLayout>
#include <QLineEdit>

namespace clinora::agenda {

// Asks for a period through two date fields whose texts belong to TPeriodoDialog. The fields are
// made after SetupWindow(), because they start from the texts the logic holds by then. On
// confirmation the texts go back first and the logic then decides whether the window may close.
PeriodoDialogView::PeriodoDialogView(TPeriodoDialog& logica, QWidget* parent)
    : QDialog(parent), logica_(logica), dal_(nullptr), al_(nullptr)
{
    using T = TPeriodoDialog;
    setObjectName(NomeId(T::Risorsa));
    setWindowTitle(T::kCaption);
    logica_.setOwner({this});
    logica_.SetupWindow();
    dal_ = CampoData(this, T::IdDal, logica_.TestoDal);
    al_ = CampoData(this, T::IdAl, logica_.TestoAl);
    auto* layout = new QFormLayout(this);
    layout->addRow(T::kEtichettaDal, dal_);
    layout->addRow(T::kEtichettaAl, al_);
    layout->addRow(ui::okCancelButtons(this));
    ui::settleForm(this);
}

void PeriodoDialogView::accept()
{
    logica_.TestoDal = dal_->text().toStdString();
    logica_.TestoAl = al_->text().toStdString();
    // CanClose() judges the texts just copied; a refusal leaves the dialog open with the user's
    // input in place.
    if (logica_.CanClose()) QDialog::accept();
}

bool PeriodoDialogView::esegui(TPeriodoDialog& logica)
{
    return ui::runModal<PeriodoDialogView>(logica);
}

} // namespace clinora::agenda
