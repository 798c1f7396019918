// Layout of the inactive-slots dialog: the slots in columns of ten, read top to bottom. Loading the
// library installs it as the window of the dialog.
#include "agenda/views/GeneraOrariDialView.h"

#include "agenda/views/CampoData.h"
#include "platform/ui/qt/DialogSupport.h"
#include "platform/ui/qt/FormView.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

namespace clinora::agenda {

namespace {
// Shows one weekday's slots at a time as check boxes and moves their state to and from the logic.
// prendi copies the boxes into NonAttivi and mostra copies NonAttivi back into the boxes. A change
// of day runs prendi, then CmGiorno, then mostra, and accept runs prendi before asking CanClose.
// This constant is the number of slots in a grid column.
constexpr int kRighe = 10;
} // namespace

GeneraOrariDialView::GeneraOrariDialView(TGeneraOrariDial& logica, QWidget* parent)
    : QDialog(parent), logica_(logica)
{
    using T = TGeneraOrariDial;
    setObjectName(NomeId(T::Risorsa));
    setWindowTitle(T::kCaption);
    logica_.setOwner({this});
    logica_.SetupWindow();
    auto* layout = new QVBoxLayout(this);
    auto* nome = new QLabel(QString::fromStdString(logica_.NomeAgenda), this);
    nome->setObjectName(NomeId(T::IdNomeAgenda));
    layout->addWidget(nome);
    auto* corpo = new QHBoxLayout;
    auto* settimana = new QVBoxLayout;
    for (std::size_t d = 0; d < giorni_.size(); ++d) {
        giorni_[d] = new QRadioButton(T::kEtichette[d], this);
        giorni_[d]->setObjectName(NomeId(T::IdLunedi + static_cast<int>(d)));
        // A day that is not offered is hidden, not left out, so the index in giorni_ stays equal
        // to the weekday number that CmGiorno and mostra use.
        giorni_[d]->setVisible(logica_.GiornoVisibile[d]);
        settimana->addWidget(giorni_[d]);
        // The clicked signal comes from the user and not from setChecked, so mostra can check a
        // button without starting another change of day.
        connect(giorni_[d], &QRadioButton::clicked, this, [this, d] {
            // The boxes must be stored before CmGiorno handles the change; otherwise the edits
            // made for the day being left would be lost when mostra redraws them.
            prendi();
            logica_.CmGiorno(static_cast<int>(d));
            mostra();
        });
    }
    settimana->addStretch();
    corpo->addLayout(settimana);
    auto* griglia = new QGridLayout;
    for (std::size_t k = 0; k < logica_.Etichette.size();
         ++k) { // the boxes after the last slot are not shown
        auto* posto = new QCheckBox(QString::fromStdString(logica_.Etichette[k]), this);
        posto->setObjectName(NomeId(T::IdPrimoPosto + static_cast<int>(k)));
        // The remainder gives the row and the quotient the column: slot 23 goes to row 3 of column
        // 2, both counted from 0.
        griglia->addWidget(posto, static_cast<int>(k) % kRighe, static_cast<int>(k) / kRighe);
        posti_.push_back(posto);
    }
    corpo->addLayout(griglia);
    layout->addLayout(corpo);
    layout->addWidget(ui::okCancelButtons(this));
    mostra();
    ui::settleForm(this);
}

void GeneraOrariDialView::prendi()
{
    // Both sizes bound the loop because there is a box per entry of Etichette, whose count need
    // not match NonAttivi.
    for (std::size_t k = 0; k < posti_.size() && k < logica_.NonAttivi.size(); ++k)
        logica_.NonAttivi[k] = posti_[k]->isChecked();
}

void GeneraOrariDialView::mostra()
{
    // Giorno is used as an index without a check, so the logic must hold a value from 0 to 6 here.
    giorni_[static_cast<std::size_t>(logica_.Giorno)]->setChecked(true);
    for (std::size_t k = 0; k < posti_.size() && k < logica_.NonAttivi.size(); ++k)
        posti_[k]->setChecked(logica_.NonAttivi[k]);
}

void GeneraOrariDialView::accept()
{
    prendi();
    if (logica_.CanClose()) QDialog::accept();
}

bool GeneraOrariDialView::esegui(TGeneraOrariDial& logica)
{
    return ui::runModal<GeneraOrariDialView>(logica);
}

} // namespace clinora::agenda
