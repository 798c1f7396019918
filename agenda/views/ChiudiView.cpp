// Layout of dialog 206 (see ChiudiView.h).
#include "agenda/views/ChiudiView.h"

#include "platform/ui/qt/FormView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace clinora::agenda {

// Lets the user pick one open agenda and hands the choice to the logic object. The constructor
// first runs its SetupWindow, then shows the resulting Righe and starting Selezione in the list.
// From then on the list's current row is written back to Selezione at each change, so Ok needs no
// argument. OK and a double click both end in accept, and esegui runs the whole exchange modally.
ChiudiView::ChiudiView(TChiudi& logica, QWidget* parent)
    : QDialog(parent), logica_(logica), lista_(new QListWidget(this))
{
    setObjectName(QString::number(TChiudi::Risorsa));
    setWindowTitle(TChiudi::kCaption);
    logica_.setOwner({this});
    lista_->setObjectName(QString::number(TChiudi::IdLista));
    lista_->setSelectionMode(QAbstractItemView::SingleSelection);
    lista_->setMinimumWidth(ui::charactersWidth(lista_, 40));
    ui::elideMiddle(lista_);
    auto* etichetta = new QLabel("Seleziona l'agenda da chiudere", this);
    etichetta->setBuddy(lista_);
    auto* ok = new QPushButton("&OK", this);
    auto* annulla = new QPushButton("&Annulla", this);
    ok->setObjectName(QString::number(TChiudi::IdOk));
    annulla->setObjectName(QString::number(TChiudi::IdAnnulla));
    ok->setDefault(true);
    auto* bottoni = new QHBoxLayout;
    bottoni->addStretch();
    bottoni->addWidget(ok);
    bottoni->addWidget(annulla);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(etichetta);
    layout->addWidget(lista_, 1);
    layout->addLayout(bottoni);
    connect(ok, &QPushButton::clicked, this, &ChiudiView::accept);
    connect(annulla, &QPushButton::clicked, this, &ChiudiView::reject);
    connect(lista_, &QListWidget::itemDoubleClicked, this, &ChiudiView::accept);
    connect(lista_, &QListWidget::currentRowChanged, this, [this](int riga) { logica_.Selezione = riga; });

    logica_.SetupWindow();
    // The handler connected above writes row changes into Selezione, so the starting row is copied
    // before filling the list could disturb it.
    const int selezione = logica_.Selezione;
    for (const std::string& r : logica_.Righe) {
        // The line's name and path, shown with the tab as a gap.
        QString testo = QString::fromStdString(r);
        testo.replace('\t', "    ");
        lista_->addItem(testo);
    }
    lista_->setCurrentRow(selezione);
    ui::settleForm(this);
}

// The dialog closes either way; the answer of Ok only decides the result. When Ok returns false
// the dialog ends as rejected, so esegui returns false just as after Annulla.
void ChiudiView::accept()
{
    if (logica_.Ok())
        QDialog::accept();
    else
        QDialog::reject();
}

bool ChiudiView::esegui(TChiudi& logica, QWidget* parent)
{
    ChiudiView v(logica, parent);
    return v.exec() == QDialog::Accepted;
}

} // namespace clinora::agenda
