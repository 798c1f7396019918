// Layout of the search dialog. Loading the library installs it as the window of the dialog.
#include "agenda/views/RicercaAppView.h"

#include "agenda/views/CampoData.h"
#include "platform/ui/qt/DialogSupport.h"
#include "platform/ui/qt/FormView.h"

#include <QApplication>
#include <QFormLayout>
#include <QLineEdit>

namespace clinora::agenda {

// Asks for a search text and a date on behalf of TRicercaApp. The logic is set up first and the
// fields start from its values. Confirming copies both fields back and lets CanClose() decide
// whether the dialog ends.
RicercaAppView::RicercaAppView(TRicercaApp& logica, QWidget* parent)
    : QDialog(parent), logica_(logica), testo_(new QLineEdit(this)), data_(nullptr)
{
    using T = TRicercaApp;
    setObjectName(NomeId(T::Risorsa));
    setWindowTitle(T::kCaption);
    logica_.setOwner({this});
    // Gives the logic a way to sound the bell without depending on Qt. It is set before
    // SetupWindow(), so it is in place from the first call on.
    logica_.Beep = [] { QApplication::beep(); };
    logica_.SetupWindow();
    testo_->setObjectName(NomeId(T::IdTesto));
    testo_->setMaxLength(static_cast<int>(T::kLunghezzaTesto));
    testo_->setMinimumWidth(ui::charactersWidth(testo_, 30));
    ui::setFieldText(testo_, QString::fromStdString(logica_.Testo));
    data_ = CampoData(this, T::IdData, logica_.Data);
    auto* layout = new QFormLayout(this);
    layout->addRow(T::kEtichettaTesto, testo_);
    layout->addRow(T::kEtichettaData, data_);
    layout->addRow(ui::okCancelButtons(this));
    ui::settleForm(this);
}

void RicercaAppView::accept()
{
    logica_.Testo = testo_->text().toStdString();
    logica_.Data = data_->text().toStdString();
    // Both values are already in the logic here, even when it refuses and the dialog stays open.
    if (logica_.CanClose()) QDialog::accept();
}

bool RicercaAppView::esegui(TRicercaApp& logica)
{
    return ui::runModal<RicercaAppView>(logica);
}

} // namespace clinora::agenda
