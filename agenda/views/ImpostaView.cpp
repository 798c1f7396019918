// Layout of dialog 152 (see ImpostaView.h).
#include "agenda/views/ImpostaView.h"

#include "platform/ui/qt/FormView.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <functional>

namespace clinora::agenda {

// Shows the groups and the agendas of the selected one, and leaves every change to the TImposta
// logic. Each action button calls one method of the logic and then mostra, which rebuilds the
// combo and the list from Gruppi and Righe. The selected row travels the other way, into
// Selezione, where the next action can find it. Closing calls Ok or Annulla on the logic before
// the dialog ends.
ImpostaView::ImpostaView(TImposta& logica, QWidget* parent)
    : QDialog(parent), logica_(logica), gruppi_(new QComboBox(this)), lista_(new QTreeWidget(this))
{
    setObjectName(QString::number(TImposta::Risorsa));
    setWindowTitle(TImposta::kCaption);
    logica_.setOwner({this});
    gruppi_->setObjectName(QString::number(TImposta::IdGruppo));
    lista_->setObjectName(QString::number(TImposta::IdLista));
    lista_->setColumnCount(3);
    lista_->setHeaderLabels({"Agenda", "Medico", "File"});
    lista_->setRootIsDecorated(false);
    lista_->setSelectionMode(QAbstractItemView::SingleSelection);
    ui::setColumnWidths(lista_, {11, 7, 40}, 2);
    ui::elideMiddle(lista_);

    auto* gruppo = new QHBoxLayout;
    auto* etichetta = new QLabel("Gruppo", this);
    etichetta->setBuddy(gruppi_);
    gruppo->addWidget(etichetta);
    gruppo->addWidget(gruppi_, 1);
    gruppo->addWidget(bottone("Nuovo gruppo", TImposta::IdNuovoGruppo, &TImposta::NuovoGruppo));
    gruppo->addWidget(bottone("Elim. gruppo", TImposta::IdEliminaGruppo, &TImposta::EliminaGruppo));

    auto* ok = new QPushButton("&OK", this);
    auto* annulla = new QPushButton("&Annulla", this);
    ok->setObjectName(QString::number(TImposta::IdOk));
    annulla->setObjectName(QString::number(TImposta::IdAnnulla));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &ImpostaView::accept);
    connect(annulla, &QPushButton::clicked, this, &ImpostaView::reject);
    auto* colonna = new QVBoxLayout;
    colonna->addWidget(ok);
    colonna->addWidget(annulla);
    colonna->addSpacing(8);
    colonna->addWidget(bottone("A&ggiungi", TImposta::IdAggiungi, &TImposta::Aggiungi));
    colonna->addWidget(bottone("&Inserisci", TImposta::IdInserisci, &TImposta::Inserisci));
    colonna->addWidget(bottone("N&uovo file", TImposta::IdNuovoFile, &TImposta::NuovoFile));
    colonna->addWidget(bottone("&Elimina", TImposta::IdElimina, &TImposta::Elimina));
    colonna->addWidget(bottone("&Nome Agenda", TImposta::IdNomeAgenda, &TImposta::Rinomina));
    colonna->addWidget(bottone("&Medico", TImposta::IdMedico, &TImposta::Medico));
    QPushButton* orari = bottone("O&rari Agenda", TImposta::IdOrari, &TImposta::OrariAgenda);
    // Asked once, while the window is built; mostra does not update the button later.
    orari->setEnabled(TImposta::OrariDisponibili());
    colonna->addWidget(orari);
    colonna->addStretch();

    auto* corpo = new QHBoxLayout;
    corpo->addWidget(lista_, 1);
    corpo->addLayout(colonna);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(gruppo);
    layout->addLayout(corpo, 1);

    // activated is emitted only for a choice by the user, so the clearing and refilling in mostra
    // does not call CambiaGruppo.
    connect(gruppi_, &QComboBox::activated, this, [this](int i) {
        logica_.CambiaGruppo(i);
        mostra();
    });
    connect(lista_, &QTreeWidget::currentItemChanged, this, [this] {
        // With no current item the index is -1, which mostra takes as no selection. While mostra
        // rebuilds the list the flag keeps Selezione untouched.
        if (!mostrando_) logica_.Selezione = lista_->indexOfTopLevelItem(lista_->currentItem());
    });

    // The logic must be set up before the first mostra, which has nothing else to fill the window
    // from.
    logica_.SetupWindow();
    mostra();
    ui::settleForm(this);
}

// Makes a button that runs one method of the logic and then redraws everything, since the action
// may have changed groups, rows or selection. The method gets no arguments and must find what it
// needs in the logic, such as Selezione.
QPushButton* ImpostaView::bottone(const char* testo, int id, void (TImposta::*azione)())
{
    auto* b = new QPushButton(testo, this);
    b->setObjectName(QString::number(id));
    // In a dialog a focused auto-default button would take over the Enter key; switched off here,
    // Enter stays with OK.
    b->setAutoDefault(false);
    // The action is bound before it is captured: a pointer to member held in the slot's closure was
    // read outside the closure's frame in the address-sanitized build.
    connect(b, &QPushButton::clicked, this, [this, esegui = std::bind(azione, &logica_)] {
        esegui();
        mostra();
    });
    return b;
}

void ImpostaView::mostra()
{
    // Clearing the list changes its current item. Without the flag the handler would write that
    // into Selezione before it is read below.
    mostrando_ = true;
    gruppi_->clear();
    for (const std::string& g : logica_.Gruppi)
        gruppi_->addItem(QString::fromStdString(g));
    gruppi_->setCurrentIndex(logica_.GruppoSelezionato);
    lista_->clear();
    // Rows are added in the order of Righe, so a row's index in the list is its index in that
    // vector.
    for (const RigaImposta& r : logica_.Righe) {
        auto* riga = new QTreeWidgetItem(lista_);
        riga->setText(0, QString::fromStdString(r.Nome));
        riga->setText(1, QString::fromStdString(r.Sigla));
        riga->setText(2, QString::fromStdString(r.Percorso));
        // The tooltip gives the full path, as the list may shorten it in the middle.
        riga->setToolTip(2, riga->text(2));
    }
    // A negative Selezione leaves the list with no current item.
    if (logica_.Selezione >= 0) lista_->setCurrentItem(lista_->topLevelItem(logica_.Selezione));
    mostrando_ = false;
}

void ImpostaView::accept()
{
    logica_.Ok();
    QDialog::accept();
}

// Escape and the window's close button also arrive here, so Annulla runs for every way of leaving
// without OK.
void ImpostaView::reject()
{
    logica_.Annulla();
    QDialog::reject();
}

bool ImpostaView::esegui(TImposta& logica, QWidget* parent)
{
    ImpostaView v(logica, parent);
    return v.exec() == QDialog::Accepted;
}

} // namespace clinora::agenda
