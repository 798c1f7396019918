// Layout of the operators' fees dialog and of the dialog of the fees' date. Loading the library installs
// them as the windows of their dialogs.
#include "accounting/views/CompDialogView.h"

#include "accounting/views/ViewSupport.h"
#include "platform/ui/qt/DialogSupport.h"
#include "platform/ui/qt/FormView.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QVBoxLayout>

namespace clinora::accounting {

namespace {

// Puts windows on two logic objects that own the state. In the fees dialog a click goes to a
// handler of TCompDialog, and aggiorna then copies the whole state back into the controls, so the
// screen follows the logic and not the click. The dialog of the date reads Base when it opens and
// writes it back in accept. A date radio carries its BaseData value as its numeric object name,
// which the click handler turns back into the enum.
QRadioButton* radio(const char* testo, BaseData base, QWidget* padre)
{
    return conId(new QRadioButton(QString::fromUtf8(testo), padre), static_cast<int>(base));
}

} // namespace

CompDialogView::CompDialogView(TCompDialog& logica, QWidget* parent)
    : QDialog(parent), logica_(logica), lista_(conId(new QListWidget(this), TCompDialog::IdCompetenze))
{
    setObjectName(QString::number(TCompDialog::Risorsa));
    setWindowTitle(QString::fromUtf8(TCompDialog::kCaption));
    setSizeGripEnabled(true);
    logica_.setOwner({this});

    auto* layout = new QVBoxLayout(this);
    auto* etichetta = new QLabel("Competenze calcolate", this);
    etichetta->setBuddy(lista_);
    layout->addWidget(etichetta);
    lista_->setMinimumWidth(ui::charactersWidth(lista_, 60));
    layout->addWidget(lista_);

    auto* date = new QGroupBox(this);
    auto* colonnaDate = new QVBoxLayout(date);
    prestazione_ = radio("Data della prestazione", BaseData::Prestazione, date);
    pagamento_ = radio("Data del pagamento", BaseData::Pagamento, date);
    odierna_ = radio("Data odierna", BaseData::Odierna, date);
    // clicked comes from the user and not from setChecked, so the refresh that ends a handler
    // can't start the handler again.
    for (QRadioButton* r : {prestazione_, pagamento_, odierna_}) {
        colonnaDate->addWidget(r);
        connect(r, &QRadioButton::clicked, this, [this, r] {
            logica_.CmCambioData(static_cast<BaseData>(r->objectName().toInt()));
            aggiorna();
        });
    }
    auto* modi = new QGroupBox(this);
    auto* colonnaModi = new QVBoxLayout(modi);
    // Turned on and off by the dialog itself.
    pagamenti_ = conId(new QRadioButton("Rispetto ai pagamenti", modi), TCompDialog::IdPagamenti);
    cartella_ = conId(new QRadioButton("Rispetto alla cartella clinica", modi), TCompDialog::IdCartella);
    for (QRadioButton* r : {pagamenti_, cartella_}) {
        // Left auto-exclusive, the checked one of the two would refuse to be unchecked by code;
        // aggiorna sets both from one flag.
        r->setAutoExclusive(false);
        colonnaModi->addWidget(r);
    }
    connect(pagamenti_, &QRadioButton::clicked, this, [this] {
        logica_.CmRispettoPagamenti();
        aggiorna();
    });
    connect(cartella_, &QRadioButton::clicked, this, [this] {
        logica_.CmRispettoCartella();
        aggiorna();
    });
    auto* scelte = new QHBoxLayout;
    scelte->addWidget(date);
    scelte->addWidget(modi);
    layout->addLayout(scelte);
    layout->addWidget(ui::okCancelButtons(this));

    // The first aggiorna shows the state as SetupWindow leaves it, and it needs the radios and the
    // list created above.
    logica_.SetupWindow();
    aggiorna();
    ui::settleForm(this);
}

void CompDialogView::aggiorna()
{
    lista_->clear();
    for (const std::string& r : logica_.Righe)
        lista_->addItem(QString::fromStdString(r));
    // These three stay auto-exclusive, so Qt ignores the unchecking of the current one: going from
    // Prestazione to Odierna, the third call makes the change and clears prestazione_.
    prestazione_->setChecked(logica_.Base == BaseData::Prestazione);
    pagamento_->setChecked(logica_.Base == BaseData::Pagamento);
    odierna_->setChecked(logica_.Base == BaseData::Odierna);
    for (QRadioButton* r : {prestazione_, pagamento_, odierna_})
        r->setEnabled(logica_.DateAbilitate);
    // One flag drives both modes: with RispettoPagamenti true, pagamenti_ is checked and cartella_
    // is not.
    pagamenti_->setChecked(logica_.RispettoPagamenti);
    pagamenti_->setEnabled(logica_.PagamentiAbilitato);
    cartella_->setChecked(!logica_.RispettoPagamenti);
}

void CompDialogView::accept()
{
    // When CanClose refuses, the window stays open.
    if (logica_.CanClose()) QDialog::accept();
}

bool CompDialogView::esegui(TCompDialog& logica)
{
    return ui::runModal<CompDialogView>(logica);
}

DataCompDialView::DataCompDialView(TDataCompDial& logica, QWidget* parent) : QDialog(parent), logica_(logica)
{
    setObjectName(QString::number(TDataCompDial::Risorsa));
    setWindowTitle(QString::fromUtf8(TDataCompDial::kCaption));
    logica_.setOwner({this});
    auto* layout = new QVBoxLayout(this);
    prestazione_ = radio("Data della prestazione effettuata", BaseData::Prestazione, this);
    auto* incasso = radio("Data dell'incasso paziente", BaseData::Pagamento, this);
    layout->addWidget(prestazione_);
    // A Base other than Prestazione, Odierna included, starts on the second radio.
    layout->addWidget(incasso);
    (logica_.Base == BaseData::Prestazione ? prestazione_ : incasso)->setChecked(true);
    layout->addWidget(ui::okCancelButtons(this));
    ui::settleForm(this);
}

void DataCompDialView::accept()
{
    // Base is written before CanClose, so the check sees the new choice; it stays written if the
    // check refuses.
    logica_.Base = prestazione_->isChecked() ? BaseData::Prestazione : BaseData::Pagamento;
    if (logica_.CanClose()) QDialog::accept();
}

bool DataCompDialView::esegui(TDataCompDial& logica)
{
    return ui::runModal<DataCompDialView>(logica);
}

} // namespace clinora::accounting
