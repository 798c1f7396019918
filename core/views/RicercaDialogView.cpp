// Layout of the search dialog (see RicercaDialogView.h).
#include "core/views/RicercaDialogView.h"
#include "platform/ui/qt/FormView.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace clinora::core {

namespace {

// Passes search criteria and selections to TRicercaDialog and shows the hits and totals it
// reports. A search copies the boxes to the logic, runs it and rebuilds the hit list; a change in
// the file selection goes to the logic and rebuilds that list too. Rows are matched by position:
// hit row n is element n of Risultati(), and file row n is flag n given to SelezioneFile, so
// neither list may be sorted on its own. The helper here gives a control its id and returns it,
// which lets the constructor's initialisers do both at once.
template <class W> W* conId(W* w, int id)
{
    w->setObjectName(QString::number(id));
    return w;
}

} // namespace

RicercaDialogView::RicercaDialogView(TRicercaDialog& logica, QWidget* parent)
    : QDialog(parent), logica_(logica), cognome_(conId(new QLineEdit(this), TRicercaDialog::IdCognome)),
      nome_(conId(new QLineEdit(this), TRicercaDialog::IdNome)),
      cf_(conId(new QLineEdit(this), TRicercaDialog::IdCF)),
      sottostringhe_(conId(new QCheckBox("Ricerca &Sottostringhe", this), TRicercaDialog::IdSottostringhe)),
      ricerca_(conId(new QPushButton("&Ricerca", this), TRicercaDialog::IdRicerca)),
      risultati_(conId(new QTreeWidget(this), TRicercaDialog::IdRisultati)),
      file_(conId(new QListWidget(this), TRicercaDialog::IdFile)),
      totRicercati_(conId(new QLabel("0", this), TRicercaDialog::IdTotRicercati)),
      totFile_(conId(new QLabel("0", this), TRicercaDialog::IdTotFile)),
      ok_(conId(new QPushButton("&OK", this), TRicercaDialog::IdOk)),
      annulla_(conId(new QPushButton("&Annulla", this), TRicercaDialog::IdAnnulla))
{
    setWindowTitle(QString::fromStdString(logica.Caption));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    logica_.setOwner({this});
    cognome_->setMaxLength(static_cast<int>(kLarghezzaCognomeRicerca));
    nome_->setMaxLength(static_cast<int>(kLarghezzaNomeRicerca));
    cf_->setMaxLength(static_cast<int>(kLarghezzaCFRicerca));

    // The display line's parts as columns, in place of the list's tab stops.
    risultati_->setColumnCount(4);
    risultati_->setHeaderLabels({"Cognome", "Nome", "CF", "File"});
    risultati_->setRootIsDecorated(false);
    risultati_->setSelectionMode(QAbstractItemView::SingleSelection);
    // Surname, name and tax code tell the hits apart: they get the room, the surname what is left.
    ui::setColumnWidths(risultati_, {20, 16, 17, 4});
    file_->setSelectionMode(QAbstractItemView::MultiSelection);
    ui::elideMiddle(file_);

    auto* griglia = new QGridLayout;
    griglia->addWidget(new QLabel("Cognome", this), 0, 0);
    griglia->addWidget(cognome_, 0, 1);
    griglia->addWidget(new QLabel("Nome", this), 1, 0);
    griglia->addWidget(nome_, 1, 1);
    griglia->addWidget(conId(new QLabel("CF", this), 109), 2, 0);
    griglia->addWidget(cf_, 2, 1);
    griglia->addWidget(sottostringhe_, 3, 1);
    // The button beside the criteria, reached after them.
    auto* colonna = new QVBoxLayout;
    colonna->addWidget(ricerca_);
    colonna->addStretch();
    auto* criteri = new QHBoxLayout;
    criteri->addLayout(griglia, 1);
    criteri->addLayout(colonna);

    auto* totali = new QHBoxLayout;
    totali->addWidget(new QLabel("Tot. ricercati:", this));
    totali->addWidget(totRicercati_);
    totali->addStretch();
    totali->addWidget(new QLabel("Tot. nei file:", this));
    totali->addWidget(totFile_);

    auto* bottoni = new QHBoxLayout;
    bottoni->addStretch();
    bottoni->addWidget(ok_);
    bottoni->addWidget(annulla_);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(criteri);
    layout->addWidget(new QLabel("Risultato Ricerca", this));
    layout->addWidget(risultati_, 2);
    layout->addWidget(new QLabel("File Aperti", this));
    layout->addWidget(file_, 1);
    layout->addLayout(totali);
    layout->addLayout(bottoni);

    // Comes before the connections below, so selecting every file at the start does not run
    // fileCambiati.
    logica_.SetupWindow();
    for (const std::string& r : logica_.RigheFile()) {
        auto* item = new QListWidgetItem(QString::fromStdString(r), file_);
        item->setSelected(true);
    }
    totFile_->setText(QString::number(logica_.TotFile()));

    // textEdited comes from typing alone. The logic is told which box changed before it is asked
    // again for the default button.
    connect(cognome_, &QLineEdit::textEdited, this, [this] {
        logica_.TestoCambiato(TRicercaDialog::IdCognome);
        aggiornaPredefinito();
    });
    connect(nome_, &QLineEdit::textEdited, this, [this] {
        logica_.TestoCambiato(TRicercaDialog::IdNome);
        aggiornaPredefinito();
    });
    connect(ricerca_, &QPushButton::clicked, this, &RicercaDialogView::cerca);
    connect(ok_, &QPushButton::clicked, this, &RicercaDialogView::accept);
    connect(annulla_, &QPushButton::clicked, this, &RicercaDialogView::reject);
    connect(file_, &QListWidget::itemSelectionChanged, this, &RicercaDialogView::fileCambiati);
    connect(file_, &QListWidget::itemDoubleClicked, this, &RicercaDialogView::cerca);
    // Reports the row of the hit, or -1 when the selection is emptied.
    connect(risultati_, &QTreeWidget::itemSelectionChanged, this, [this] {
        const QList<QTreeWidgetItem*> scelti = risultati_->selectedItems();
        logica_.SelezionaRisultato(scelti.isEmpty() ? -1 : risultati_->indexOfTopLevelItem(scelti.front()));
        aggiornaPredefinito();
    });
    connect(risultati_, &QTreeWidget::itemDoubleClicked, this, &RicercaDialogView::accept);
    aggiornaPredefinito();
    ui::settleForm(this);

    // Centred on the parent (or the screen).
    adjustSize();
    // rect() must have its final size here. With the parent's centre at (500, 400) and a window of
    // 300 by 200, whose own centre is (149, 99), the corner goes to (351, 301).
    const QRect fuori = parent ? parent->frameGeometry() : screen()->availableGeometry();
    move(fuori.center() - rect().center());
}

// Keeps one of the two buttons as default, the one Enter normally presses: OK when the logic names
// it, the search button for any other answer.
void RicercaDialogView::aggiornaPredefinito()
{
    const bool suOk = logica_.Predefinito() == TRicercaDialog::IdOk;
    ok_->setDefault(suOk);
    ricerca_->setDefault(!suOk);
}

void RicercaDialogView::fileCambiati()
{
    // One flag per row, selected or not: three files with the second deselected give true, false,
    // true.
    std::vector<bool> scelti;
    for (int i = 0; i < file_->count(); ++i)
        scelti.push_back(file_->item(i)->isSelected());
    logica_.SelezioneFile(scelti);
    mostraRisultati();
    totFile_->setText(QString::number(logica_.TotFile()));
}

void RicercaDialogView::cerca()
{
    // The text of the criteria reaches the logic only here, so later typing does not alter what
    // was searched.
    logica_.Cognome = cognome_->text().toStdString();
    logica_.Nome = nome_->text().toStdString();
    logica_.CF = cf_->text().toStdString();
    logica_.Sottostringhe = sottostringhe_->isChecked();
    logica_.Ricerca();
    mostraRisultati();
    // With hits, the keyboard moves to them for choosing one; with none, the focus stays where it
    // was.
    if (!logica_.Risultati().empty()) risultati_->setFocus();
    aggiornaPredefinito();
}

void RicercaDialogView::mostraRisultati()
{
    // Clearing a selected hit would otherwise emit itemSelectionChanged; the handler would send -1
    // to the logic and lose the selection restored below.
    QSignalBlocker blocco(risultati_);
    risultati_->clear();
    for (const auto& r : logica_.Risultati()) {
        auto* item = new QTreeWidgetItem(risultati_);
        const QStringList parti = QString::fromStdString(r.riga).split('\t');
        // A line of two parts leaves the last two columns blank; parts beyond the fourth are
        // dropped.
        for (int c = 0; c < parti.size() && c < 4; ++c)
            item->setText(c, parti[c]);
    }
    // topLevelItem gives null past the last row, so Selezione() must stay below the number of
    // hits.
    if (logica_.Selezione() >= 0) risultati_->topLevelItem(logica_.Selezione())->setSelected(true);
    totRicercati_->setText(QString::number(logica_.TotRicercati()));
}

void RicercaDialogView::accept()
{
    if (logica_.CanClose()) QDialog::accept();
}

// The function registered in RegistraViste calls this without a parent, which centres the window
// on the screen.
bool RicercaDialogView::esegui(TRicercaDialog& logica, QWidget* parent)
{
    RicercaDialogView v(logica, parent);
    return v.exec() == QDialog::Accepted;
}

} // namespace clinora::core
