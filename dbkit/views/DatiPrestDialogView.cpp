// Layout of the treatment-type dialog. Loading the library installs it as the window of the dialog.
#include "dbkit/views/DatiPrestDialogView.h"
#include "platform/ui/qt/DialogSupport.h"
#include "platform/ui/qt/FormView.h"

#include "dbkit/views/CenterDialog.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

namespace clinora::dbkit {

// Shows the two texts of a TDatiPrestDialog in edit fields and, on OK, copies them back before its
// CanClose decides whether the window closes. The logic object is held by reference, so it must
// outlive the window.
DatiPrestDialogView::DatiPrestDialogView(TDatiPrestDialog& logica, QWidget* parent)
    : QDialog(parent), logica_(logica), sigla_(new QLineEdit(QString::fromStdString(logica.sigla), this)),
      tipologia_(new QLineEdit(QString::fromStdString(logica.tipologia), this))
{
    setObjectName("155");
    setWindowTitle(QString::fromUtf8(TDatiPrestDialog::kCaption));
    logica_.setOwner({this});
    sigla_->setObjectName(QString::number(TDatiPrestDialog::IdSigla));
    // The field already has its text here, and QLineEdit cuts a longer one to the limit.
    sigla_->setMaxLength(static_cast<int>(TDatiPrestDialog::kMaxSigla));
    tipologia_->setObjectName(QString::number(TDatiPrestDialog::IdTipologia));
    tipologia_->setMaxLength(static_cast<int>(TDatiPrestDialog::kMaxTipologia));
    auto* layout = new QFormLayout(this);
    layout->addRow("Sigla", sigla_);
    layout->addRow("Tipologia", tipologia_);
    auto* pulsanti = ui::okCancelButtons(this);
    layout->addRow(pulsanti);
    ui::settleForm(this);
}

void DatiPrestDialogView::accept()
{
    // Copied first because CanClose judges the logic's own values. If it refuses, they keep what
    // was typed and the window stays open.
    logica_.sigla = sigla_->text().toStdString();
    logica_.tipologia = tipologia_->text().toStdString();
    if (logica_.CanClose()) QDialog::accept();
}

bool DatiPrestDialogView::esegui(TDatiPrestDialog& logica)
{
    return ui::runModal<DatiPrestDialogView>(logica);
}

} // namespace clinora::dbkit
