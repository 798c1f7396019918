// Layout of the percentage dialog. Loading the library installs it as the window of the dialog.
#include "core/views/PercentualeDialView.h"
#include "platform/ui/qt/DialogSupport.h"
#include "platform/ui/qt/FormView.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

namespace clinora::core {

// Edits a percentage as text and a rounding step as a position in a fixed list. The controls start
// from the logic's values, and accept writes both back before CanClose judges them, so cancelling
// changes neither.
PercentualeDialView::PercentualeDialView(TPercentualeDial& logica, QWidget* parent)
    : QDialog(parent), logica_(logica),
      percentuale_(new QLineEdit(QString::fromStdString(logica.Percentuale), this)),
      arrotondamento_(new QComboBox(this))
{
    setObjectName(QString::number(TPercentualeDial::Risorsa));
    setWindowTitle(QString::fromUtf8(TPercentualeDial::kCaption));
    logica_.setOwner({this});
    percentuale_->setObjectName(QString::number(TPercentualeDial::IdPercentuale));
    percentuale_->setMaxLength(static_cast<int>(TPercentualeDial::kMaxPercentuale));
    // Limits the characters, not their order: "-10" and "1-0" both fit the pattern, a comma does
    // not. The empty box fits too, as the count starts at 0.
    percentuale_->setValidator(new QRegularExpressionValidator(
        QRegularExpression("[0-9\\-]{0," + QString::number(TPercentualeDial::kMaxPercentuale) + "}"),
        percentuale_));
    arrotondamento_->setObjectName(QString::number(TPercentualeDial::IdArrotondamento));
    // Entries keep the order of kArrotondamenti, so a combo position is the value of
    // Arrotondamento: 2 selects the third entry. The list is filled before setCurrentIndex, which
    // needs the entry to exist.
    for (const auto& voce : TPercentualeDial::kArrotondamenti)
        arrotondamento_->addItem(QString::fromStdString(voce));
    arrotondamento_->setCurrentIndex(logica.Arrotondamento);
    auto* layout = new QFormLayout(this);
    layout->addRow(QString::fromUtf8(TPercentualeDial::kEtichettaPercentuale), percentuale_);
    layout->addRow(QString::fromUtf8(TPercentualeDial::kEtichettaArrotondamento), arrotondamento_);
    auto* pulsanti = ui::okCancelButtons(this);
    layout->addRow(pulsanti);
    ui::settleForm(this);
}

void PercentualeDialView::accept()
{
    logica_.Percentuale = percentuale_->text().toStdString();
    logica_.Arrotondamento = arrotondamento_->currentIndex();
    // On refusal the window stays open for another try.
    if (logica_.CanClose()) QDialog::accept();
}

bool PercentualeDialView::esegui(TPercentualeDial& logica)
{
    return ui::runModal<PercentualeDialView>(logica);
}

} // namespace clinora::core
