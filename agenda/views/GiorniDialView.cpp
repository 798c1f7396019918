// Layout of the working-days dialog. Loading the library installs it as the window of the dialog.
#include "agenda/views/GiorniDialView.h"

#include "agenda/views/CampoData.h"
#include "platform/ui/qt/DialogSupport.h"
#include "platform/ui/qt/FormView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace clinora::agenda {

// Edits the working weekdays of a group, keeping the check boxes and the logic's Giorni in step.
// prendi stores the boxes and mostra redraws them; a change of group runs the first, asks
// EvGruppo, and then runs the second. accept stores the boxes once more and closes only if
// CanClose agrees.
GiorniDialView::GiorniDialView(TGiorniDial& logica, QWidget* parent)
    : QDialog(parent), logica_(logica), gruppo_(new QComboBox(this))
{
    setObjectName(NomeId(TGiorniDial::Risorsa));
    setWindowTitle(TGiorniDial::kCaption);
    logica_.setOwner({this});
    logica_.SetupWindow();
    gruppo_->setObjectName(NomeId(TGiorniDial::IdGruppo));
    for (const std::string& g : logica_.Gruppi)
        gruppo_->addItem(QString::fromStdString(g));
    gruppo_->setEnabled(logica_.GruppoAttivo);
    auto* layout = new QFormLayout(this);
    layout->addRow("Gruppo", gruppo_);
    auto* colonna = new QVBoxLayout;
    for (std::size_t d = 0; d < giorni_.size(); ++d) {
        giorni_[d] = new QCheckBox(TGiorniDial::kEtichette[d], this);
        giorni_[d]->setObjectName(NomeId(TGiorniDial::IdLunedi + static_cast<int>(d)));
        colonna->addWidget(giorni_[d]);
    }
    layout->addRow(colonna);
    layout->addRow(ui::okCancelButtons(this));
    mostra();
    // Connected after the combo is filled: the first item added to an empty combo moves its index
    // from -1 to 0, which would otherwise already count as a change of group.
    connect(gruppo_, &QComboBox::currentIndexChanged, this, [this](int i) {
        // EvGruppo must find the current ticks in Giorni, since mostra overwrites the boxes
        // afterwards.
        prendi();
        if (!logica_.EvGruppo(i)) {
            // When the change is refused the combo goes back to GruppoScelto; with its signals
            // blocked, this does not call the handler again.
            const QSignalBlocker fermo(gruppo_);
            gruppo_->setCurrentIndex(logica_.GruppoScelto);
        }
        mostra();
    });
    ui::settleForm(this);
}

void GiorniDialView::prendi()
{
    for (std::size_t d = 0; d < giorni_.size(); ++d)
        logica_.Giorni[d] = giorni_[d]->isChecked();
}

void GiorniDialView::mostra()
{
    for (std::size_t d = 0; d < giorni_.size(); ++d)
        giorni_[d]->setChecked(logica_.Giorni[d]);
}

void GiorniDialView::accept()
{
    prendi();
    if (logica_.CanClose()) QDialog::accept();
}

bool GiorniDialView::esegui(TGiorniDial& logica)
{
    return ui::runModal<GiorniDialView>(logica);
}

} // namespace clinora::agenda
