/*
 * Builds three modal dialogs over logic objects that belong to the caller. Each esegui() creates a
 * view on the stack with FinestraFornitori() as parent, runs it and returns true on acceptance;
 * the results stay in the logic object. The dialogs differ in when they write back: the copy/move
 * one stores each choice as it is made, the supplier one moves the table's current record along
 * with the grid, and the period one copies its fields when it is accepted.
 */
#include "plugins/suppliers/views/CopiaSpostaView.h"

#include "platform/report/views/QtDate.h"
#include "platform/report/views/SummaryGrid.h"
#include "platform/ui/qt/DialogSupport.h"
#include "platform/ui/qt/FormView.h"
#include "plugins/suppliers/Exports.h"
#include "plugins/suppliers/views/AnagraficaDlgView.h"
#include "plugins/suppliers/views/ClFornMainView.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace clinora::suppliers {

namespace {

// The editor is returned without a parent. Adding it to a form layout installed in the dialog
// gives it to the dialog, which then deletes it.
QDateEdit* editoreData(Date d)
{
    auto* e = new QDateEdit(report::toQDate(d));
    e->setCalendarPopup(true);
    e->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    return e;
}

} // namespace

// ---- "Copia / Sposta" ----

CopiaSpostaDlgView::CopiaSpostaDlgView(TCopiaSpostaDlg& logica, QWidget* parent)
    : QDialog(parent), logica_(logica)
{
    setObjectName(QStringLiteral("CopiaSpostaDlg"));
    setWindowTitle(QString::fromUtf8(TCopiaSpostaDlg::kCaption));
    auto* colonna = new QVBoxLayout(this);
    colonna->addWidget(new QLabel(QString::fromUtf8(TCopiaSpostaDlg::kEtichetta)));
    auto* riga = new QHBoxLayout;
    colonna->addLayout(riga);
    archivi_ = new QComboBox;
    archivi_->setObjectName(QStringLiteral("dxPickEdit1"));
    ui::elideMiddle(archivi_);
    riga->addWidget(archivi_, 1);
    QToolButton* aggiungi = PulsanteAggiungiFile(this);
    riga->addWidget(aggiungi);
    auto* avviso = new QLabel(QString::fromUtf8(TCopiaSpostaDlg::kAvviso));
    avviso->setWordWrap(true);
    colonna->addWidget(avviso);
    auto* gruppo = new QGroupBox;
    auto* radio = new QHBoxLayout(gruppo);
    copia_ = new QRadioButton(QStringLiteral("&Copia"));
    sposta_ = new QRadioButton(QStringLiteral("&Sposta"));
    radio->addWidget(copia_);
    radio->addWidget(sposta_);
    (logica.Sposta() ? sposta_ : copia_)->setChecked(true);
    colonna->addWidget(gruppo);
    colonna->addWidget(ui::okCancelButtons(this));

    // activated fires when the user picks an entry, not when code changes the index, so mostra()
    // can refill the box without overwriting Scelto.
    QObject::connect(archivi_, &QComboBox::activated, this, [this](int i) { logica_.Scelto = i; });
    // The two radio buttons share a parent and exclude each other, so listening to sposta_ alone
    // covers both directions: choosing Sposta stores 1, choosing Copia unchecks Sposta and stores
    // 0. The connection comes after the initial setChecked, so opening the window does not write
    // RadioGroup1.
    QObject::connect(sposta_, &QRadioButton::toggled, this,
                     [this](bool v) { logica_.RadioGroup1 = v ? 1 : 0; });
    QObject::connect(aggiungi, &QToolButton::clicked, this, [this] {
        // AggiungiFile works on the logic's list, not on the combo box, so the box has to be
        // refilled afterwards to show the list and selection as they now stand.
        logica_.AggiungiFile(ui::Owner{this});
        mostra();
    });
    mostra();
    ui::settleForm(this);
}

void CopiaSpostaDlgView::mostra()
{
    RiempiArchivi(archivi_, logica_.Archivi, logica_.Scelto);
}

// accept(), reject() and closing the window all end in done(), which makes this the one place
// where the logic can refuse. FormCloseQuery is told whether the close is an acceptance; if it
// returns false, QDialog::done() is skipped, the window stays open and exec() keeps running.
void CopiaSpostaDlgView::done(int esito)
{
    if (!logica_.FormCloseQuery(esito == QDialog::Accepted)) return;
    QDialog::done(esito);
}

bool CopiaSpostaDlgView::esegui(TCopiaSpostaDlg& logica)
{
    CopiaSpostaDlgView v(logica, FinestraFornitori());
    return v.exec() == QDialog::Accepted;
}

// ---- "Scelta fornitore" ----

SceltaFornDlgView::SceltaFornDlgView(TSceltaFornDlg& logica, QWidget* parent)
    : QDialog(parent), logica_(logica)
{
    setObjectName(QStringLiteral("SceltaFornDlg"));
    setWindowTitle(QString::fromUtf8(TSceltaFornDlg::kCaption));
    auto* colonna = new QVBoxLayout(this);
    colonna->addWidget(new QLabel(QString::fromUtf8(TSceltaFornDlg::kTesto)));
    griglia_ = new report::SummaryGrid;
    // The grid gets the address of the caller's table, not a copy. Each pair is a field name and
    // its column heading, so "Provincia" is shown under "Pr.".
    griglia_->setTable(&logica.Omonimi, {{"Cognome", "Cognome"},
                                         {"Nome", "Nome"},
                                         {"Indirizzo", "Indirizzo"},
                                         {"Citta", "Citta"},
                                         {"CAP", "CAP"},
                                         {"Provincia", "Pr."},
                                         {"CF", "CF"}});
    // The table's current record follows the highlighted row, so plain OK needs no copying. Cancel
    // does not move the record back.
    griglia_->onCurrentPosChanged = [this](int pos) { logica_.Omonimi.moveTo(pos); };
    // Activating a row both chooses and confirms it. The move comes first so that the record is
    // already right when exec() returns to the caller.
    griglia_->onRowActivated = [this](int pos) {
        logica_.Omonimi.moveTo(pos);
        accept();
    };
    // A negative record number means there is no current record, and the grid then keeps its own
    // initial position.
    if (logica.Omonimi.recNo() >= 0) griglia_->setCurrentPos(logica.Omonimi.recNo());
    colonna->addWidget(griglia_, 1);
    auto* tasti = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QObject::connect(tasti, &QDialogButtonBox::accepted, this, &QDialog::accept);
    QObject::connect(tasti, &QDialogButtonBox::rejected, this, &QDialog::reject);
    colonna->addWidget(tasti);
    ui::settleForm(this);
}

SceltaFornDlgView::~SceltaFornDlgView()
{
    // The grid is a child widget and is destroyed later, in the base class destructor, while the
    // table belongs to the caller and lives on. Detaching here ends the link between them while
    // both still exist.
    griglia_->setTable(nullptr, {});
}

bool SceltaFornDlgView::esegui(TSceltaFornDlg& logica)
{
    SceltaFornDlgView v(logica, FinestraFornitori());
    return v.exec() == QDialog::Accepted;
}

// ---- "Elimina periodo contabile del fornitore" ----

CanPeriodoDlgView::CanPeriodoDlgView(TCanPeriodoDlg& logica, QWidget* parent)
    : QDialog(parent), logica_(logica)
{
    setObjectName(QStringLiteral("CanPeriodoDlg"));
    setWindowTitle(QString::fromUtf8(TCanPeriodoDlg::kCaption));
    auto* colonna = new QVBoxLayout(this);
    auto* forma = new QFormLayout;
    colonna->addLayout(forma);
    dal_ = editoreData(logica.Dal);
    al_ = editoreData(logica.Al);
    forma->addRow(QStringLiteral("Dal"), dal_);
    forma->addRow(QStringLiteral("Al"), al_);
    nonEliminare_ = new QCheckBox(QString::fromUtf8(TCanPeriodoDlg::kNonEliminare));
    nonEliminare_->setChecked(logica.NonEliminareDaPagare);
    colonna->addWidget(nonEliminare_);
    colonna->addWidget(ui::okCancelButtons(this));
    ui::settleForm(this);
}

void CanPeriodoDlgView::done(int esito)
{
    // The logic object is written on acceptance alone, so cancelling leaves Dal, Al and
    // NonEliminareDaPagare exactly as they were when the dialog opened.
    if (esito == QDialog::Accepted) {
        logica_.Dal = report::fromQDate(dal_->date());
        logica_.Al = report::fromQDate(al_->date());
        logica_.NonEliminareDaPagare = nonEliminare_->isChecked();
    }
    QDialog::done(esito);
}

bool CanPeriodoDlgView::esegui(TCanPeriodoDlg& logica)
{
    CanPeriodoDlgView v(logica, FinestraFornitori());
    return v.exec() == QDialog::Accepted;
}

} // namespace clinora::suppliers
