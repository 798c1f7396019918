// Layout of the recall dialog. Loading the library installs it as the window of TRichDlg.
#include "lists/pick/views/RichDlgView.h"

#include "lists/pick/views/ViewSupport.h"
#include "platform/ui/qt/DialogSupport.h"
#include "platform/ui/qt/FormView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace clinora::pick {

namespace {

// Adds the texts in list order, so that a combo index is also an index into dati. The selection is
// set last and explicitly, because the first item added makes itself current, while a Selection of
// -1 must show nothing.
void riempi(QComboBox* combo, const core::TComboBoxData& dati)
{
    for (const std::string& testo : dati.Strings)
        combo->addItem(QString::fromStdString(testo));
    combo->setCurrentIndex(dati.Selection);
}

} // namespace

// Copies the logic's fields into the controls, so SetupWindow must have run before. The logic is
// held by reference and has to outlive the window.
RichDlgView::RichDlgView(TRichDlg& logica, QWidget* parent)
    : QDialog(parent), logica_(logica),
      inRichiamo_(conId(new QCheckBox("Attualmente in &richiamo", this), TRichDlg::IdInRichiamo)),
      venuto_(conId(new QCheckBox("&Venuto all'ultimo richiamo", this), TRichDlg::IdVenuto)),
      motivo_(conId(new QLineEdit(this), TRichDlg::IdMotivo)),
      mese_(conId(new QComboBox(this), TRichDlg::IdMese)), anno_(conId(new QComboBox(this), TRichDlg::IdAnno))
{
    setObjectName(QString::number(TRichDlg::Risorsa));
    setWindowTitle(QString::fromUtf8(TRichDlg::kCaption));
    logica_.setOwner({this});

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(inRichiamo_);
    auto* campi = new QFormLayout;
    // The typing limit uses the same kMaxMotivo as the logic, so a user cannot enter more than OK
    // will keep.
    motivo_->setMaxLength(static_cast<int>(TRichDlg::kMaxMotivo));
    motivo_->setMinimumWidth(ui::charactersWidth(motivo_, static_cast<int>(TRichDlg::kMaxMotivo)));
    campi->addRow("Motivo", motivo_);
    campi->addRow("Mese", mese_);
    campi->addRow("Anno", anno_);
    layout->addLayout(campi);

    auto* gruppo = new QGroupBox(QString::fromUtf8(TRichDlg::kGruppo), this);
    auto* griglia = new QGridLayout(gruppo);
    int n = 0;
    for (const TRichDlg::Ricorrenza& r : TRichDlg::kRicorrenze) {
        // The id carries the frequency: 101 plus 12 months is 113. Buttons fill two columns row by
        // row, so the fourth, with n = 3, goes to row 1, column 1.
        const int id = TRichDlg::IdNessuno + r.mesi;
        auto* radio = conId(new QRadioButton(QString::fromUtf8(r.testo), gruppo), id);
        griglia->addWidget(radio, n / 2, n % 2);
        radio_[id] = radio;
        ++n;
    }
    layout->addWidget(gruppo);
    layout->addWidget(venuto_);
    layout->addWidget(ui::okCancelButtons(this));

    inRichiamo_->setChecked(logica_.InRichiamo);
    venuto_->setChecked(logica_.Venuto);
    motivo_->setText(QString::fromStdString(logica_.Motivo));
    riempi(mese_, logica_.Mesi);
    riempi(anno_, logica_.Anni);
    // An id without a button leaves every radio unchecked.
    if (const auto r = radio_.find(logica_.Radio); r != radio_.end()) r->second->setChecked(true);
    ui::settleForm(this);
}

// Hands the controls back to the logic first and then lets CanClose store them. If that answers
// false the window stays open with what the user typed.
void RichDlgView::accept()
{
    logica_.InRichiamo = inRichiamo_->isChecked();
    logica_.Venuto = venuto_->isChecked();
    logica_.Motivo = motivo_->text().toStdString();
    logica_.Mesi.Select(mese_->currentIndex());
    logica_.Anni.Select(anno_->currentIndex());
    // Reset first so that no checked radio gives 0, on which the logic keeps the record's
    // frequency instead of storing a new one.
    logica_.Radio = 0;
    for (const auto& [id, radio] : radio_)
        if (radio->isChecked()) {
            logica_.Radio = id;
            break;
        }
    if (logica_.CanClose()) QDialog::accept();
}

bool RichDlgView::esegui(TRichDlg& logica)
{
    return ui::runModal<RichDlgView>(logica);
}

} // namespace clinora::pick
