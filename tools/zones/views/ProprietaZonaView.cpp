// The zone properties dialog.
#include "tools/zones/views/ProprietaZonaView.h"

#include "platform/ui/qt/DialogSupport.h"
#include "platform/ui/qt/FormView.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace clinora::zones {

// Edits one zone's properties as text fields and a direction list over a TOKBottomDlg. The
// constructor fills the widgets from the logic, and accept copies them back and closes only if
// OKBtnClick agrees. Numbers travel as plain text in both directions, so judging them is left to
// the logic.
ProprietaZonaView::ProprietaZonaView(TOKBottomDlg& dlg, QWidget* parent) : QDialog(parent), dlg_(dlg)
{
    setWindowTitle(QString::fromUtf8(kCaptionProprieta));
    auto* forma = new QFormLayout;
    EditNome = new QLineEdit(QString::fromStdString(dlg.EditNome), this);
    forma->addRow(QStringLiteral("Nome"), EditNome);
    // The same index picks the field, its text in the logic and its label, so the three arrays
    // must keep one order.
    for (std::size_t i = 0; i < numeri.size(); ++i) {
        numeri[i] = new QLineEdit(QString::fromStdString(dlg.numeri[i]), this);
        forma->addRow(QString::fromUtf8(TOKBottomDlg::kEtichette[i]), numeri[i]);
    }
    direzione = new QComboBox(this);
    // Entries are added in the order of their numbers, which makes the list index the direction
    // itself.
    for (int d = 0; d < 4; ++d)
        direzione->addItem(QString::fromUtf8(std::string(ParolaDirezione(d)).c_str()));
    // A direction outside 0 to 3, such as 7, selects nothing; accept then hands back -1 unless the
    // user picks one.
    direzione->setCurrentIndex(dlg.direzione >= 0 && dlg.direzione <= 3 ? dlg.direzione : -1);
    forma->addRow(QStringLiteral("Direzione"), direzione);
    auto* colonna = new QVBoxLayout(this);
    colonna->addLayout(forma);
    colonna->addWidget(ui::okCancelButtons(this));
    ui::settleForm(this);
}

void ProprietaZonaView::accept()
{
    dlg_.EditNome = EditNome->text().toStdString();
    for (std::size_t i = 0; i < numeri.size(); ++i)
        dlg_.numeri[i] = numeri[i]->text().toStdString();
    dlg_.direzione = direzione->currentIndex();
    if (dlg_.OKBtnClick()) QDialog::accept();
}

bool ProprietaZonaView::esegui(TOKBottomDlg& dlg)
{
    return ui::runModal<ProprietaZonaView>(dlg);
}

} // namespace clinora::zones
