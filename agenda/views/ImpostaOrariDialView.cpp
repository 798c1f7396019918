// Layout of the working-hours dialog. Loading the library installs it as the window of the dialog.
#include "agenda/views/ImpostaOrariDialView.h"

#include "agenda/views/CampoData.h"
#include "platform/ui/qt/DialogSupport.h"
#include "platform/ui/qt/FormView.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollBar>

#include <functional>

namespace clinora::agenda {

namespace {

using T = TImpostaOrariDial;

// A pair of arrows: up advances, down moves back; the bar itself never moves.
QScrollBar* frecce(QWidget* parent, int id, const std::function<void(bool)>& premuta)
{
    auto* barra = new QScrollBar(Qt::Vertical, parent);
    barra->setObjectName(NomeId(id));
    // The value rests in the middle of 0 to 2, which leaves one step free in each direction.
    barra->setRange(0, 2);
    barra->setValue(1);
    barra->setPageStep(1);
    barra->setFixedHeight(barra->sizeHint().width() * 2);
    // actionTriggered is emitted before the bar takes over its new slider position, so setting the
    // position back to 1 cancels the move. An up click puts the position at 0, calls premuta with
    // true and returns to 1. Page steps and drags call nothing but are reset too.
    QObject::connect(barra, &QAbstractSlider::actionTriggered, barra, [barra, premuta](int azione) {
        if (azione == QAbstractSlider::SliderSingleStepSub) premuta(true);
        if (azione == QAbstractSlider::SliderSingleStepAdd) premuta(false);
        barra->setSliderPosition(1);
    });
    return barra;
}

QLabel* numero(QWidget* parent, int id)
{
    auto* l = new QLabel(parent);
    l->setObjectName(NomeId(id));
    // Room for two characters, so the row does not shift when the text changes, for example from 9
    // to 10.
    l->setMinimumWidth(ui::charactersWidth(l, 2));
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

QHBoxLayout* ora(QLabel* ore, QLabel* minuti, QScrollBar* barra)
{
    auto* riga = new QHBoxLayout;
    riga->addWidget(ore);
    // Created without a parent; the label gets the dialog as parent once this row is part of the
    // dialog's layout.
    riga->addWidget(new QLabel(":"));
    riga->addWidget(minuti);
    riga->addWidget(barra);
    riga->addStretch();
    return riga;
}

} // namespace

// The labels and arrow bars are built in the initializer list by free functions that need only the
// parent. The arrow callbacks capture this but run only on user action, when all members are set.
ImpostaOrariDialView::ImpostaOrariDialView(TImpostaOrariDial& logica, QWidget* parent)
    : QDialog(parent), logica_(logica), gruppo_(new QComboBox(this)),
      oreInizio_(numero(this, T::IdOreInizio)), minutiInizio_(numero(this, T::IdMinutiInizio)),
      oreFine_(numero(this, T::IdOreFine)), minutiFine_(numero(this, T::IdMinutiFine)),
      scorriInizio_(frecce(this, T::IdScorriInizio,
                           [this](bool su) {
                               // An arrow changes the time in the logic at once and the labels are
                               // then redrawn from it, so the start and end times need no storing
                               // in accept.
                               logica_.EvInizio(su);
                               mostra();
                           })),
      scorriFine_(frecce(this, T::IdScorriFine,
                         [this](bool su) {
                             logica_.EvFine(su);
                             mostra();
                         })),
      intervallo_(new QComboBox(this))
{
    setObjectName(NomeId(T::Risorsa));
    setWindowTitle(T::kCaption);
    logica_.setOwner({this});
    // Has to run before the combos and labels are filled, because Gruppi, GruppoAttivo, the times
    // and Intervallo are read from the logic below.
    logica_.SetupWindow();
    gruppo_->setObjectName(NomeId(T::IdGruppo));
    for (const std::string& g : logica_.Gruppi)
        gruppo_->addItem(QString::fromStdString(g));
    gruppo_->setEnabled(logica_.GruppoAttivo);
    intervallo_->setObjectName(NomeId(T::IdIntervallo));
    for (const char* voce : T::kIntervalli)
        intervallo_->addItem(voce);
    auto* layout = new QFormLayout(this);
    layout->addRow("Gruppo", gruppo_);
    layout->addRow("Ora iniziale", ora(oreInizio_, minutiInizio_, scorriInizio_));
    layout->addRow("Ora finale", ora(oreFine_, minutiFine_, scorriFine_));
    layout->addRow("Intervallo (minuti)", intervallo_);
    layout->addRow(ui::okCancelButtons(this));
    mostra();
    // Connected after the filling, so adding the groups does not call EvGruppo.
    connect(gruppo_, &QComboBox::currentIndexChanged, this, [this](int i) {
        // The slot length lives only in the combo until it is stored here or in accept. Without
        // this line mostra would put the old choice back after a change of group.
        logica_.Intervallo = intervallo_->currentIndex();
        logica_.EvGruppo(i);
        mostra();
    });
    ui::settleForm(this);
}

// Redraws the times and the slot length from the logic, which holds each time as one value; the
// hour and minute texts are both derived from it. The group combo is left alone.
void ImpostaOrariDialView::mostra()
{
    oreInizio_->setText(QString::fromStdString(T::TestoOre(logica_.Inizio)));
    minutiInizio_->setText(QString::fromStdString(T::TestoMinuti(logica_.Inizio)));
    oreFine_->setText(QString::fromStdString(T::TestoOre(logica_.Fine)));
    minutiFine_->setText(QString::fromStdString(T::TestoMinuti(logica_.Fine)));
    // Intervallo is a position in kIntervalli and not a number of minutes, as the combo is filled
    // from that table in order.
    intervallo_->setCurrentIndex(logica_.Intervallo);
}

void ImpostaOrariDialView::accept()
{
    // Stored before CanClose is asked, so the logic decides on the length now shown; if it
    // refuses, the dialog stays open with the choice kept.
    logica_.Intervallo = intervallo_->currentIndex();
    if (logica_.CanClose()) QDialog::accept();
}

bool ImpostaOrariDialView::esegui(TImpostaOrariDial& logica)
{
    return ui::runModal<ImpostaOrariDialView>(logica);
}

} // namespace clinora::agenda
