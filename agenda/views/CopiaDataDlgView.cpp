// Layout of the copy-of-a-day dialog. Loading the library installs it as the window of the dialog.
#include "agenda/views/CopiaDataDlgView.h"

#include "agenda/views/CampoData.h"
#include "platform/ui/qt/DialogSupport.h"
#include "platform/ui/qt/FormView.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace clinora::agenda {

namespace {

// Edits the two days, the two agendas and the way of copying in a TCopiaDataDlg. The constructor
// fills the controls from the logic after its SetupWindow, and nothing is written back until copia
// runs. That method stores every control's state in the logic and then calls CmCopia, so the user
// can copy repeatedly before leaving.
QComboBox* elencoAgende(QWidget* parent, int id, const std::vector<std::string>& nomi)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(NomeId(id));
    for (const std::string& n : nomi)
        c->addItem(QString::fromStdString(n));
    // With no names the index is -1, and copia passes that on to the logic as the chosen agenda.
    c->setCurrentIndex(nomi.empty() ? -1 : 0);
    return c;
}

} // namespace

CopiaDataDlgView::CopiaDataDlgView(TCopiaDataDlg& logica, QWidget* parent) : QDialog(parent), logica_(logica)
{
    using T = TCopiaDataDlg;
    setObjectName(T::Risorsa);
    logica_.setOwner({this});
    // Must come before the fields are built, since they take their dates, agenda names and copying
    // mode from the logic as it stands here.
    logica_.SetupWindow();
    origine_ = CampoData(this, T::IdDataOrigine, logica_.DataOrigine);
    destinazione_ = CampoData(this, T::IdDataDestinazione, logica_.DataDestinazione);
    agendaOrigine_ = elencoAgende(this, T::IdAgendaOrigine, logica_.Agende);
    agendaDestinazione_ = elencoAgende(this, T::IdAgendaDestinazione, logica_.Agende);
    elimina_ = new QRadioButton(T::kElimina, this);
    elimina_->setObjectName(NomeId(T::IdElimina));
    inserisci_ = new QRadioButton(T::kInserisci, this);
    inserisci_->setObjectName(NomeId(T::IdInserisci));
    (logica_.Sostituisci ? elimina_ : inserisci_)->setChecked(true);

    auto* layout = new QVBoxLayout(this);
    auto* campi = new QGridLayout;
    campi->addWidget(new QLabel(T::kEtichettaOrigine, this), 0, 0);
    campi->addWidget(origine_, 0, 1);
    campi->addWidget(new QLabel(T::kEtichettaAgenda, this), 0, 2);
    campi->addWidget(agendaOrigine_, 0, 3);
    campi->addWidget(new QLabel(T::kEtichettaDestinazione, this), 1, 0);
    campi->addWidget(destinazione_, 1, 1);
    campi->addWidget(new QLabel(T::kEtichettaAgenda, this), 1, 2);
    campi->addWidget(agendaDestinazione_, 1, 3);
    layout->addLayout(campi);
    layout->addWidget(elimina_);
    layout->addWidget(inserisci_);
    auto* pulsanti = new QDialogButtonBox(this);
    // A button with the action role does not make the button box emit accepted or rejected, so a
    // click runs copia and leaves the dialog open.
    QPushButton* copia = pulsanti->addButton("&Copia", QDialogButtonBox::ActionRole);
    copia->setObjectName(NomeId(T::IdCopia));
    copia->setDefault(true);
    QPushButton* esci = pulsanti->addButton("&Esci", QDialogButtonBox::RejectRole);
    esci->setObjectName(NomeId(T::IdEsci));
    connect(copia, &QPushButton::clicked, this, &CopiaDataDlgView::copia);
    connect(pulsanti, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(pulsanti);
    ui::settleForm(this);
}

void CopiaDataDlgView::copia()
{
    logica_.DataOrigine = origine_->text().toStdString();
    logica_.DataDestinazione = destinazione_->text().toStdString();
    // The combos are filled in the order of Agende, so a position in the box is also a position in
    // that vector: the third name gives 2.
    logica_.AgendaOrigine = agendaOrigine_->currentIndex();
    logica_.AgendaDestinazione = agendaDestinazione_->currentIndex();
    // The two radio buttons share a parent and exclude each other, so reading one of them is
    // enough: unchecked means inserisci_ is chosen.
    logica_.Sostituisci = elimina_->isChecked();
    logica_.CmCopia();
}

bool CopiaDataDlgView::esegui(TCopiaDataDlg& logica)
{
    return ui::runModal<CopiaDataDlgView>(logica);
}

} // namespace clinora::agenda
