// The camera chooser (see SelectDriverDlg.h).
#include "imaging/acquire/views/SelectDriverDlg.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QVBoxLayout>

namespace clinora::imaging {

// Lists the names in the order given, so the position picked in the drop-down is also the caller's
// index. Scegli runs the dialog modally and turns the outcome into that index or nothing.
TSelectDriverDlg::TSelectDriverDlg(QWidget* owner, const std::vector<std::string>& nomi, int corrente)
    : QDialog(owner), combo_(new QComboBox(this))
{
    setWindowTitle("Seleziona driver Vfw");
    auto* layout = new QVBoxLayout(this);
    for (const std::string& n : nomi)
        combo_->addItem(QString::fromStdString(n));
    // With three names, -1 or 5 fails this test and the combo box stays on the first entry, which
    // Qt selects when it is added.
    if (corrente >= 0 && corrente < combo_->count()) combo_->setCurrentIndex(corrente);
    layout->addWidget(combo_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    resize(313, 149);
}

std::optional<int> TSelectDriverDlg::Scegli(QWidget* owner, const std::vector<std::string>& nomi,
                                            int corrente)
{
    TSelectDriverDlg d(owner, nomi, corrente);
    // An empty list leaves the current index at -1, so even OK returns nothing then.
    if (d.exec() != QDialog::Accepted || d.combo_->currentIndex() < 0) return std::nullopt;
    return d.combo_->currentIndex();
}

} // namespace clinora::imaging
