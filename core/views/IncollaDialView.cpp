// Layout of the paste dialog. Loading the library installs it as the window of the dialog.
#include "core/views/IncollaDialView.h"
#include "platform/ui/qt/DialogSupport.h"
#include "platform/ui/qt/FormView.h"

#include "core/CodiciRec.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

namespace clinora::core {

// Edits one code: the box starts with the logic's Sigla, and accept writes the text back before
// asking CanClose. Cancelling leaves Sigla as it was, since nothing is written before accept.
IncollaDialView::IncollaDialView(TIncollaDial& logica, QWidget* parent)
    : QDialog(parent), logica_(logica), sigla_(new QLineEdit(QString::fromStdString(logica.Sigla), this))
{
    setObjectName(QString::number(TIncollaDial::Risorsa));
    setWindowTitle(QString::fromUtf8(TIncollaDial::kCaption));
    logica_.setOwner({this});
    sigla_->setObjectName(QString::number(TIncollaDial::IdSigla));
    // Qt also cuts text already in the box to this length, so a longer initial Sigla is shown
    // shortened.
    sigla_->setMaxLength(static_cast<int>(TCodiciRec::kMaxTerapia));
    auto* layout = new QFormLayout(this);
    layout->addRow(QString::fromUtf8(TIncollaDial::kEtichetta), sigla_);
    auto* pulsanti = ui::okCancelButtons(this);
    layout->addRow(pulsanti);
    ui::settleForm(this);
}

void IncollaDialView::accept()
{
    logica_.Sigla = sigla_->text().toStdString();
    // A refusal keeps the window open, with the typed code already in Sigla.
    if (logica_.CanClose()) QDialog::accept();
}

bool IncollaDialView::esegui(TIncollaDial& logica)
{
    return ui::runModal<IncollaDialView>(logica);
}

} // namespace clinora::core
