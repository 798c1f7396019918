// Layout of the desktop's background page.
#include "app/shell/views/SetupSfondiView.h"

#include "app/shell/views/Immagini.h"
#include "platform/ui/qt/DialogSupport.h"
#include "platform/ui/qt/FormView.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace clinora::shell {

// Lays out the list of bitmaps beside a preview and keeps both in step with the logic object.
// Picking a row passes its text to Seleziona and then shows what Anteprima returns; a successful
// browse rebuilds the list through riempi. The logic holds the names and the choice, while the
// widgets just mirror them.
SetupSfondiView::SetupSfondiView(TSetupSfondi& logica, QWidget* parent)
    : QDialog(parent), logica_(logica), elenco_(new QListWidget), anteprima_(nullptr)
{
    setWindowTitle("Impostazioni");
    logica_.setOwner({this});
    auto* schede = new QTabWidget(this);
    auto* pagina = new QWidget;
    pagina->setObjectName("Idd_desktop");
    auto* h = new QHBoxLayout(pagina);
    auto* gruppo = new QGroupBox("File bitmap", pagina);
    auto* g = new QVBoxLayout(gruppo);
    // The list was created without a parent in the initialisers and gets one here.
    elenco_->setParent(gruppo);
    elenco_->setObjectName(QString::number(TSetupSfondi::IdElenco));
    g->addWidget(elenco_);
    auto* sfoglia = new QPushButton("Sfo&glia>>", gruppo);
    sfoglia->setObjectName(QString::number(TSetupSfondi::IdSfoglia));
    g->addWidget(sfoglia);
    h->addWidget(gruppo, 1);
    anteprima_ = new AnteprimaBmp(pagina);
    h->addWidget(anteprima_, 1);
    schede->addTab(pagina, TSetupSfondi::kCaption);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(schede);
    auto* pulsanti = ui::okCancelButtons(this);
    auto* applica = pulsanti->addButton("Appl&ica", QDialogButtonBox::ApplyRole);
    layout->addWidget(pulsanti);
    // Filled before the selection is connected, so the opening fill does not call Seleziona.
    riempi();
    connect(elenco_, &QListWidget::itemSelectionChanged, this, [this] {
        const QList<QListWidgetItem*> scelti = elenco_->selectedItems();
        // An emptied selection leaves the logic's choice and the preview as they are.
        if (scelti.isEmpty()) return;
        logica_.Seleziona(scelti.front()->text().toStdString());
        anteprima_->ImpostaImmagine(logica_.Anteprima());
    });
    connect(sfoglia, &QPushButton::clicked, this, [this] {
        if (!logica_.Sfoglia()) return;
        // Clearing and refilling the list changes its selection; blocked, this does not reach
        // Seleziona. riempi updates the preview itself.
        const QSignalBlocker blocco(elenco_);
        riempi();
    });
    connect(applica, &QPushButton::clicked, this, [this] { logica_.Applica(); });
    ui::settleForm(this);
}

void SetupSfondiView::riempi()
{
    elenco_->clear();
    for (const std::string& n : logica_.Nomi())
        elenco_->addItem(QString::fromStdString(n));
    // A negative index means nothing is chosen, and no row is made current.
    if (logica_.Scelto() >= 0) elenco_->setCurrentRow(logica_.Scelto());
    anteprima_->ImpostaImmagine(logica_.Anteprima());
}

void SetupSfondiView::accept()
{
    // OK applies the choice even if Apply was pressed before.
    logica_.Applica();
    QDialog::accept();
}

bool SetupSfondiView::esegui(TSetupSfondi& logica)
{
    return ui::runModal<SetupSfondiView>(logica);
}

} // namespace clinora::shell
