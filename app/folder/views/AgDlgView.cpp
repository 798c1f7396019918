// The "Vai alla cartella" dialog.
#include "app/folder/views/AgDlgView.h"

#include "dbkit/views/CenterDialog.h"
#include "platform/ui/qt/FormView.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace clinora::folder {

// Puts a caller-owned TAgDlg on screen as a modal form and carries the answer back. The
// constructor copies text, check state and minutes from the record into the widgets; accept,
// reached from OK, copies the last two back before the dialog closes. Annulla goes to QDialog's
// reject and leaves the record as it was. The view holds a reference to the record, which must
// therefore outlive it.
AgDlgView::AgDlgView(TAgDlg& logica, QWidget* parent)
    : QDialog(parent), logica_(logica), timer_(new QCheckBox(TAgDlg::kEtichettaTimer, this)),
      minuti_(new QLineEdit(this))
{
    setWindowTitle(TAgDlg::kCaption);
    auto* testo = new QLabel(QString::fromStdString(logica.Testo), this);
    testo->setObjectName(QString::number(TAgDlg::IdTesto));
    testo->setWordWrap(true);
    timer_->setObjectName(QString::number(TAgDlg::IdTimer));
    timer_->setChecked(logica.AttivaTimer);
    minuti_->setObjectName(QString::number(TAgDlg::IdMinuti));
    minuti_->setMaxLength(static_cast<int>(TAgDlg::kMaxMinuti));
    minuti_->setText(QString::fromStdString(logica.Minuti));
    auto* etichetta = new QLabel(TAgDlg::kEtichettaMinuti, this);
    etichetta->setBuddy(minuti_);
    auto* bottoni = new QDialogButtonBox(this);
    bottoni->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole)->setDefault(true);
    bottoni->addButton(QStringLiteral("&Annulla"), QDialogButtonBox::RejectRole);
    connect(bottoni, &QDialogButtonBox::accepted, this, &AgDlgView::accept);
    connect(bottoni, &QDialogButtonBox::rejected, this, &AgDlgView::reject);
    auto* l = new QGridLayout(this);
    l->addWidget(testo, 0, 0, 1, 3);
    l->addWidget(timer_, 1, 0);
    l->addWidget(etichetta, 1, 1, Qt::AlignRight);
    l->addWidget(minuti_, 1, 2);
    l->addWidget(bottoni, 2, 0, 1, 3);
    ui::settleForm(this);
    dbkit::CenterDialog(this);
}

void AgDlgView::accept()
{
    // Written before QDialog::accept ends the exec loop, so the caller reads the new values; the
    // minutes stay raw text, limited here in length alone.
    logica_.AttivaTimer = timer_->isChecked();
    logica_.Minuti = minuti_->text().toStdString();
    QDialog::accept();
}

bool AgDlgView::esegui(TAgDlg& logica)
{
    AgDlgView v(logica, static_cast<QWidget*>(logica.owner().widget));
    // Escape and the window's close button count as a rejection too and give false.
    return v.exec() == QDialog::Accepted;
}

} // namespace clinora::folder
