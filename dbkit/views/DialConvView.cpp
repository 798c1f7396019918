// The conversion dialog's window. Loading the library installs it as the one that runs the dialog, so
// the programs need nothing more; without a QApplication (a headless run) the dialog is refused.
#include "dbkit/views/DialConvView.h"
#include "platform/ui/qt/DialogSupport.h"
#include "platform/ui/qt/FormView.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace clinora::dbkit {

// Shows a TDialConv as a path, a question and two radio buttons, with the logic's current choice
// checked. The choice goes back to the logic only on OK, so cancelling leaves it as it was.
DialConvView::DialConvView(TDialConv& logica, QWidget* parent)
    : QDialog(parent), logica_(logica), percorso_(new QLabel(this)), lire_(new QRadioButton(this)),
      euro_(new QRadioButton(this))
{
    setObjectName("IDD_CONVERTDIALOG");
    setWindowTitle(QString::fromUtf8(TDialConv::kCaption));
    // Set before the window is shown, because changing a window flag hides a visible widget.
    setWindowFlag(Qt::WindowStaysOnTopHint, true);

    percorso_->setObjectName(QString::number(TDialConv::IdPercorso));
    percorso_->setText(QString::fromStdString(logica.percorso()));
    percorso_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    percorso_->setWordWrap(true);
    auto* domanda = new QLabel(QString::fromUtf8(TDialConv::kTesto), this);
    domanda->setWordWrap(true);
    lire_->setObjectName(QString::number(TDialConv::IdLire));
    lire_->setText(QString::fromUtf8(TDialConv::kTestoLire));
    euro_->setObjectName(QString::number(TDialConv::IdEuro));
    euro_->setText(QString::fromUtf8(TDialConv::kTestoEuro));
    (logica.lire() ? lire_ : euro_)->setChecked(true);

    auto* pulsanti = ui::okCancelButtons(this);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(percorso_);
    layout->addWidget(domanda);
    layout->addWidget(lire_);
    layout->addWidget(euro_);
    layout->addWidget(pulsanti);
    ui::settleForm(this);
}

void DialConvView::accept()
{
    // Radio buttons with the same parent exclude each other, so testing one is enough: whatever is
    // not euro counts as lire.
    if (euro_->isChecked())
        logica_.scegliEuro();
    else
        logica_.scegliLire();
    QDialog::accept();
}

bool DialConvView::esegui(TDialConv& logica)
{
    // The cast gives null both when there is no application object and when it is a plain
    // QCoreApplication; widgets need a QApplication. The caller gets the same false as for a
    // cancelled dialog.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return false;
    DialConvView dialogo(logica, QApplication::activeWindow());
    return dialogo.exec() == QDialog::Accepted;
}

} // namespace clinora::dbkit
