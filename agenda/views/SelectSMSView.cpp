// Layout of the text-message dialog. The marks go to the logic as they are set, so each group keeps its
// own. Loading the library installs it as the window of the dialog.
#include "agenda/views/SelectSMSView.h"

#include "agenda/views/CampoData.h"
#include "platform/ui/qt/DialogSupport.h"
#include "platform/ui/qt/FormView.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalBlocker>

namespace clinora::agenda {

namespace {

// Lets the user choose a period, groups and agendas for text messages, with TSelectSMS holding the
// data. List rows correspond by position to the logic's vectors, so the lists must not be sorted
// or filtered on their own. Ticks are written back as they change, and moving to another group
// reloads the agenda list from the logic. The dates are copied in accept(), just before the logic
// is asked whether the dialog may close.
QListWidgetItem* voce(QListWidget* lista, const std::string& nome, bool scelta)
{
    // Passing the list adds the item at once, so the calls below already make the list emit
    // itemChanged.
    auto* v = new QListWidgetItem(QString::fromStdString(nome), lista);
    v->setFlags(v->flags() | Qt::ItemIsUserCheckable);
    v->setCheckState(scelta ? Qt::Checked : Qt::Unchecked);
    return v;
}

} // namespace

SelectSMSView::SelectSMSView(TSelectSMS& logica, QWidget* parent)
    : QDialog(parent), logica_(logica), dal_(nullptr), al_(nullptr), gruppi_(new QListWidget(this)),
      agende_(new QListWidget(this))
{
    using T = TSelectSMS;
    setObjectName(NomeId(T::Risorsa));
    setWindowTitle(T::kCaption);
    logica_.setOwner({this});
    logica_.SetupWindow();
    dal_ = CampoData(this, T::IdDal, logica_.TestoDal);
    al_ = CampoData(this, T::IdAl, logica_.TestoAl);
    gruppi_->setObjectName(NomeId(T::IdGruppi));
    agende_->setObjectName(NomeId(T::IdAgende));
    for (const GruppoSms& g : logica_.Gruppi)
        voce(gruppi_, g.Nome, g.Scelto);
    // Filling and selecting happen before the connections are made, so the starting state is not
    // sent back to the logic as a change.
    gruppi_->setCurrentRow(logica_.GruppoMostrato);
    gruppi_->setEnabled(logica_.GruppoAttivo);

    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel(T::kTesto, this), 0, 0, 1, 4);
    layout->addWidget(new QLabel(T::kEtichettaDal, this), 1, 0);
    layout->addWidget(dal_, 1, 1);
    layout->addWidget(new QLabel(T::kEtichettaAl, this), 1, 2);
    layout->addWidget(al_, 1, 3);
    layout->addWidget(new QLabel(T::kEtichettaGruppi, this), 2, 0, 1, 2);
    layout->addWidget(new QLabel(T::kEtichettaAgende, this), 2, 2, 1, 2);
    layout->addWidget(gruppi_, 3, 0, 1, 2);
    layout->addWidget(agende_, 3, 2, 1, 2);
    layout->addWidget(ui::okCancelButtons(this), 4, 0, 1, 4);
    mostraAgende();

    connect(gruppi_, &QListWidget::currentRowChanged, this, [this](int riga) {
        // The logic switches group first, because mostraAgende() reads the agendas it now shows.
        logica_.EvGruppo(riga);
        mostraAgende();
    });
    connect(gruppi_, &QListWidget::itemChanged, this, [this](QListWidgetItem* v) {
        // The row is the index: a tick on the third group, row 2, sets Gruppi[2].Scelto.
        logica_.Gruppi[static_cast<std::size_t>(gruppi_->row(v))].Scelto = v->checkState() == Qt::Checked;
    });
    connect(agende_, &QListWidget::itemChanged, this, [this](QListWidgetItem* v) {
        logica_.AgendeMostrate()[static_cast<std::size_t>(agende_->row(v))].Scelta =
            v->checkState() == Qt::Checked;
    });
    ui::settleForm(this);
}

void SelectSMSView::mostraAgende()
{
    // Without the blocker, adding rows would fire itemChanged and write half-built ticks into the
    // logic: a new item is still unticked when its flags are set.
    const QSignalBlocker fermo(agende_);
    agende_->clear();
    for (const VoceAgendaSms& a : logica_.AgendeMostrate())
        voce(agende_, a.Nome, a.Scelta);
}

void SelectSMSView::accept()
{
    logica_.TestoDal = dal_->text().toStdString();
    logica_.TestoAl = al_->text().toStdString();
    // The ticks are already in the logic, so the check sees the whole choice.
    if (logica_.CanClose()) QDialog::accept();
}

bool SelectSMSView::esegui(TSelectSMS& logica)
{
    return ui::runModal<SelectSMSView>(logica);
}

} // namespace clinora::agenda
