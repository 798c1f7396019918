// The "Cancella tutto" dialog.
#include "app/folder/views/CancDialView.h"

#include "platform/ui/qt/FormView.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace clinora::folder {

// Offers the two flags of a TCancDial as check boxes, starting from the values the caller set. OK
// runs accept, which writes both flags back before closing; Annulla, Escape or closing the window
// leave them untouched. The view itself deletes nothing: the caller acts on the flags once esegui
// returns true.
CancDialView::CancDialView(TCancDial& logica, QWidget* parent)
    : QDialog(parent), logica_(logica), clinica_(new QCheckBox(TCancDial::kClinica, this)),
      contabile_(new QCheckBox(TCancDial::kContabile, this))
{
    setWindowTitle(TCancDial::kCaption);
    clinica_->setObjectName(QString::number(TCancDial::IdClinica));
    contabile_->setObjectName(QString::number(TCancDial::IdContabile));
    clinica_->setChecked(logica.Clinica);
    contabile_->setChecked(logica.Contabile);
    auto* bottoni = new QDialogButtonBox(this);
    bottoni->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole)->setDefault(true);
    bottoni->addButton(QStringLiteral("&Annulla"), QDialogButtonBox::RejectRole);
    connect(bottoni, &QDialogButtonBox::accepted, this, &CancDialView::accept);
    connect(bottoni, &QDialogButtonBox::rejected, this, &CancDialView::reject);
    auto* l = new QVBoxLayout(this);
    l->addWidget(clinica_);
    l->addWidget(contabile_);
    l->addWidget(bottoni);
    ui::settleForm(this);
}

void CancDialView::accept()
{
    // Both boxes may be clear on OK: that is accepted as an answer and esegui still returns true.
    logica_.Clinica = clinica_->isChecked();
    logica_.Contabile = contabile_->isChecked();
    QDialog::accept();
}

bool CancDialView::esegui(TCancDial& logica)
{
    CancDialView v(logica, static_cast<QWidget*>(logica.owner().widget));
    return v.exec() == QDialog::Accepted;
}

} // namespace clinora::folder
