// Layout of the treatment types dialog. Loading the library installs it as the window of the dialog.
#include "dbkit/views/TipoCodDialogView.h"
#include "platform/ui/qt/DialogSupport.h"
#include "platform/ui/qt/FormView.h"

#include "dbkit/views/CenterDialog.h"
#include "dbkit/views/FontSample.h"

#include <QApplication>
#include <QFontDatabase>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace clinora::dbkit {

// Shows the list of treatment types with a sample of the selected one's font, while the logic
// object keeps the types and carries out the commands. Moving through the list tells the logic the
// new row and refreshes the sample. The buttons and a double click go through comando, which runs
// a method of the logic and then rebuilds the list with mostra. mostrando_ separates rows the user
// picks from changes mostra makes itself.
TipoCodDialogView::TipoCodDialogView(TTipoCodDialog& logica, QWidget* parent)
    : QDialog(parent), logica_(logica), elenco_(new QListWidget(this)), campione_(new FontSample(this))
{
    setObjectName("154");
    setWindowTitle(QString::fromUtf8(TTipoCodDialog::kCaption));
    logica_.setOwner({this});
    elenco_->setObjectName(QString::number(TTipoCodDialog::IdElenco));
    elenco_->setFont(QFontDatabase::systemFont(QFontDatabase::GeneralFont));
    campione_->setObjectName(QString::number(TTipoCodDialog::IdCampione));

    auto pulsante = [this](int id, const char* testo) {
        auto* p = new QPushButton(QString::fromUtf8(testo), this);
        p->setObjectName(QString::number(id));
        // Keeps Enter on OK: an auto-default button would take over as the default when focused.
        p->setAutoDefault(false);
        return p;
    };
    auto* ok = pulsante(1, "&OK");
    ok->setDefault(true);
    auto* annulla = pulsante(2, "&Annulla");
    auto* modifica = pulsante(TTipoCodDialog::IdModifica, "&Modifica");
    auto* aggiungi = pulsante(TTipoCodDialog::IdAggiungi, "A&ggiungi");
    auto* elimina = pulsante(TTipoCodDialog::IdElimina, "&Elimina");
    auto* carattere = pulsante(TTipoCodDialog::IdCarattere, "&Carattere >>");
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(annulla, &QPushButton::clicked, this, &QDialog::reject);
    connect(modifica, &QPushButton::clicked, this, [this] { comando(&TTipoCodDialog::Modifica); });
    connect(aggiungi, &QPushButton::clicked, this, [this] { comando(&TTipoCodDialog::Aggiungi); });
    connect(elimina, &QPushButton::clicked, this, [this] { comando(&TTipoCodDialog::Elimina); });
    connect(carattere, &QPushButton::clicked, this, [this] { comando(&TTipoCodDialog::Carattere); });
    connect(elenco_, &QListWidget::itemDoubleClicked, this, [this] { comando(&TTipoCodDialog::Modifica); });
    connect(elenco_, &QListWidget::currentRowChanged, this, [this](int riga) {
        // Clearing and refilling the list moves the current row too. Passing those moves on would
        // replace the logic's selection before mostra has read it.
        if (mostrando_) return;
        logica_.Change(riga);
        campione_->setCampione(logica_.campione());
    });

    auto* sinistra = new QVBoxLayout;
    sinistra->addWidget(new QLabel("Tipologia", this));
    sinistra->addWidget(elenco_);
    auto* anteprima = new QGroupBox("Anteprima", this);
    auto* la = new QVBoxLayout(anteprima);
    la->addWidget(campione_);
    sinistra->addWidget(anteprima);
    auto* destra = new QVBoxLayout;
    for (auto* p : {ok, annulla, modifica, aggiungi, elimina, carattere})
        destra->addWidget(p);
    destra->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(sinistra, 1);
    layout->addLayout(destra);

    // The logic prepares its types and selection first, as mostra reads both.
    logica_.SetupWindow();
    mostra();
    ui::settleForm(this);
}

// Finds a button by the decimal id the constructor used as its object name; null if no push button
// has it.
QPushButton* TipoCodDialogView::pulsante(int id) const
{
    return findChild<QPushButton*>(QString::number(id));
}

void TipoCodDialogView::mostra()
{
    mostrando_ = true;
    elenco_->clear();
    const auto voci = logica_.voci();
    for (std::size_t i = 0; i < voci.size(); ++i) {
        // Passing the list as parent both appends the entry and gives it to the list, so clear
        // deletes it.
        auto* voce = new QListWidgetItem(QString::fromStdString(voci[i]), elenco_);
        // Entry i of voci and of tipi must be the same type, and tipi must be at least as long.
        // The font is stored under the user role as data; it does not change how the entry is
        // drawn.
        voce->setData(Qt::UserRole, QFontDi(logica_.tipi()[i].font));
    }
    elenco_->setCurrentRow(logica_.selezione());
    mostrando_ = false;
    // The guard has kept the row signal from updating the sample, so it is set here for the
    // restored selection.
    campione_->setCampione(logica_.campione());
}

// Nothing needs copying to the logic beforehand, since Change has already told it the current row.
// The redraw comes after the command because it may alter the types or the selection.
void TipoCodDialogView::comando(void (TTipoCodDialog::*azione)())
{
    (logica_.*azione)();
    mostra();
}

// Closing with OK depends on CanClose; on false the dialog stays open and unchanged.
void TipoCodDialogView::accept()
{
    if (logica_.CanClose()) QDialog::accept();
}

bool TipoCodDialogView::esegui(TTipoCodDialog& logica)
{
    return ui::runModal<TipoCodDialogView>(logica);
}

} // namespace clinora::dbkit
