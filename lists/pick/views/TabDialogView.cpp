// Layout of the treatment chronology. Loading the library installs it as the window of TTabDialog.
#include "lists/pick/views/TabDialogView.h"

#include "dbkit/views/CenterDialog.h"
#include "lists/grid/views/GridListBox.h"
#include "lists/pick/views/ViewSupport.h"
#include "platform/ui/qt/DialogSupport.h"
#include "platform/ui/qt/FormView.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidgetItem>
#include <QPushButton>
#include <QTabBar>
#include <QVBoxLayout>

namespace clinora::pick {

// Copies rows and times from the logic once, so SetupWindow must have run before. From then on
// line n of a list widget has to stay row n of the logic's list, because modifica() uses one index
// for both.
TabDialogView::TabDialogView(TTabDialog& logica, QWidget* parent)
    : QDialog(parent), logica_(logica), schede_(conId(new QTabBar(this), TTabDialog::IdTab))
{
    setObjectName(QString::number(TTabDialog::Risorsa));
    setWindowTitle(QString::fromUtf8(TTabDialog::kCaption));
    setSizeGripEnabled(true);
    logica_.setOwner({this});

    auto* layout = new QVBoxLayout(this);
    for (const char* titolo : TTabDialog::kTitoli)
        schede_->addTab(QString::fromUtf8(titolo));
    layout->addWidget(schede_);
    const std::vector<int> posizioni(TTabDialog::kPosizioni.begin(), TTabDialog::kPosizioni.end());
    for (int s = 0; s < TTabDialog::kSchede; ++s) {
        auto* lista = conId(new grid::TGridListBox(this), TTabDialog::IdFatte + s);
        lista->InitTabs(posizioni, std::nullopt, std::string(TTabDialog::kTestata));
        for (const std::string& riga : logica_.Lista(s).Righe)
            lista->AggiungiRiga(riga);
        // The width reaches a little past the last column position: with 690 it is 714.
        lista->setMinimumSize(TTabDialog::kPosizioni.back() + 24, 260);
        liste_[static_cast<std::size_t>(s)] = lista;
        // The three lists sit one below the other in the layout. A hidden widget takes no room
        // there, so the visible one gets the whole space.
        layout->addWidget(lista, 1);
    }

    auto* tempi = new QGridLayout;
    for (std::size_t i = 0; i < TTabDialog::kEtichetteTempi.size(); ++i) {
        auto* campo = conId(new QLineEdit(this), TTabDialog::IdTempoTotFatto + static_cast<int>(i));
        campo->setReadOnly(true);
        campo->setMaxLength(5);
        campo->setMaximumWidth(ui::charactersWidth(campo, 7));
        ui::setFieldText(campo, QString::fromStdString(logica_.Tempi()[i]));
        auto* etichetta = new QLabel(QString::fromUtf8(TTabDialog::kEtichetteTempi[i]), this);
        etichetta->setBuddy(campo);
        // Fills two rows downwards, with a label and a field for each time: i = 3 gives row 1,
        // label in column 2 and field in column 3.
        const int riga = static_cast<int>(i % 2), colonna = static_cast<int>(i / 2) * 2;
        tempi->addWidget(etichetta, riga, colonna);
        tempi->addWidget(campo, riga, colonna + 1);
    }
    layout->addLayout(tempi);

    auto* bottoni = new QHBoxLayout;
    auto* modificaB = conId(new QPushButton("&Modifica", this), TTabDialog::IdModifica);
    auto* stampaB = conId(new QPushButton("&Stampa", this), TTabDialog::IdStampa);
    auto* anteprimaB = conId(new QPushButton("&Anteprima", this), TTabDialog::IdAnteprima);
    auto* okB = conId(new QPushButton("&Ok", this), 1);
    okB->setDefault(true);
    stampaB->setEnabled(logica_.StampaAttiva());
    anteprimaB->setEnabled(logica_.StampaAttiva());
    bottoni->addStretch();
    for (QPushButton* b : {modificaB, stampaB, anteprimaB, okB})
        bottoni->addWidget(b);
    layout->addLayout(bottoni);

    // Connected after the tabs are added, because adding the first tab already emits
    // currentChanged, and at that moment liste_ is not filled.
    connect(schede_, &QTabBar::currentChanged, this, [this](int s) { cambiaScheda(s); });
    connect(modificaB, &QPushButton::clicked, this, [this] { modifica(); });
    connect(stampaB, &QPushButton::clicked, this, [this] { logica_.CmStampa(); });
    connect(anteprimaB, &QPushButton::clicked, this, [this] { logica_.CmAnteprima(); });
    connect(okB, &QPushButton::clicked, this, &QDialog::accept);

    // Hides the other two lists before the focus is set and the size is computed, so the window is
    // measured with one list and not three.
    cambiaScheda(logica_.Scheda());
    // The rows are what the dialog is for: it opens on the current tab's list, not on a time.
    lista(logica_.Scheda())->setFocus();
    ui::settleForm(this);
    // The size must be final before centring, since the centred position depends on it.
    adjustSize();
    dbkit::CenterDialog(this);
}

// The logic decides which tab is current and the widgets follow it. A click arrives here through
// the tab bar's signal, and the constructor calls it directly for the first tab.
void TabDialogView::cambiaScheda(int scheda)
{
    logica_.CambiaScheda(scheda);
    // Moves the tab bar only when the logic chose another tab than the one shown. That emits
    // currentChanged and enters this method again, but by then the two agree and it goes no
    // deeper.
    if (schede_->currentIndex() != logica_.Scheda()) schede_->setCurrentIndex(logica_.Scheda());
    for (int s = 0; s < TTabDialog::kSchede; ++s) {
        grid::TGridListBox* lista = liste_[static_cast<std::size_t>(s)];
        lista->setVisible(logica_.ListaAttiva(s));
        lista->setEnabled(logica_.ListaAttiva(s));
    }
}

// Passes the selection to the logic, lets it open the treatment, and refreshes the one line that
// changed.
void TabDialogView::modifica()
{
    const int s = logica_.Scheda();
    grid::TGridListBox* lista = liste_[static_cast<std::size_t>(s)];
    const QListWidgetItem* corrente = lista->currentItem();
    // In a list widget the current item can be unselected, so both are checked. -1 tells the logic
    // that there is nothing to edit.
    logica_.Lista(s).Selezione = corrente && corrente->isSelected() ? lista->currentRow() : -1;
    const int indice = logica_.CmModifica();
    if (indice < 0) return;
    // Changes the text of the existing item instead of replacing the item, so the number and order
    // of the lines stay equal to the logic's.
    lista->item(indice)->setText(
        QString::fromStdString(logica_.Lista(s).Righe[static_cast<std::size_t>(indice)]));
    lista->setCurrentRow(indice);
}

bool TabDialogView::esegui(TTabDialog& logica)
{
    return ui::runModal<TabDialogView>(logica);
}

} // namespace clinora::pick
