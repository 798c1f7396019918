// Layout of the new-treatment dialog. Loading the library installs it as the dialog's window.
#include "core/views/TerapieDialogView.h"

#include "core/SchemaDentiDialog.h"
#include "core/views/CampiTerapia.h"
#include "core/views/CaselleDenti.h"
#include "platform/ui/qt/FormView.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace clinora::core {

namespace {
namespace cd = caselleDenti;
}

// Builds the dialog around a TTerapieDialog and keeps the two in step. A user event usually first
// copies the edited fields into logica_.Dati, then calls one method of the logic, then redraws
// from the logic through daLogica. Skipping the first step would lose typed text, because daLogica
// overwrites the fields. While it redraws, the signals of the codes list, the search box and the
// check box are blocked, so showing a state does not count as a new event. OK and a double click
// on a code both end in accept.
TerapieDialogView::TerapieDialogView(TTerapieDialog& logica, QWidget* parent)
    : QDialog(parent), logica_(logica), codici_(new QListWidget(this)), allegati_(new QListWidget(this)),
      cerca_(new QLineEdit(this)), totale_(new QLabel(this)), cumula_(new QCheckBox("&Cumula", this))
{
    setObjectName(QString::number(TTerapieDialog::Risorsa));
    setWindowTitle(TTerapieDialog::kCaption);
    logica_.setOwner({this});
    logica_.Beep = [] { QApplication::beep(); };
    // Owner and Beep are set before SetupWindow so that it can already use them, and it runs
    // before the code below asks the logic for labels, operators and types.
    logica_.SetupWindow();

    codici_->setObjectName(QString::number(TTerapieDialog::IdCodici));
    allegati_->setObjectName(QString::number(TTerapieDialog::IdAllegati));
    cerca_->setObjectName(QString::number(TTerapieDialog::IdCerca));
    totale_->setObjectName(QString::number(TTerapieDialog::IdTotale));
    cumula_->setObjectName(QString::number(TTerapieDialog::IdCumula));

    dettagli_ = new QWidget(this);
    denti_ =
        new CaselleDentiView(dettagli_, [this](int id) { return logica_.Etichetta(id); }, false,
                             {{cd::Globale, "Globale"}, {cd::ArcSup, "Arc.Sup."}, {cd::ArcInf, "Arc.Inf."}});
    // Visibility is asked once, here; daLogica later refreshes only the ticks. An id without a box
    // gives null and is passed over.
    for (int id = cd::Globale; id <= cd::ArcInf; ++id)
        if (auto* b = denti_->casella(id)) b->setVisible(logica_.CasellaVisibile(id));
    campi_ = new CampiTerapiaView(dettagli_, logica.operatori(), logica.tipi(), false);
    auto* dl = new QVBoxLayout(dettagli_);
    dl->addWidget(denti_);
    dl->addWidget(campi_);
    dl->addWidget(cumula_);

    auto* bottoni = new QDialogButtonBox(this);
    ok_ = bottoni->addButton(QDialogButtonBox::Ok);
    auto* aggiungi = bottoni->addButton("A&ggiungi", QDialogButtonBox::ActionRole);
    aggiungi->setObjectName(QString::number(TTerapieDialog::IdAggiungi));
    auto* expert = bottoni->addButton("&Expert", QDialogButtonBox::ActionRole);
    expert->setObjectName(QString::number(TTerapieDialog::IdExpert));
    auto* altri = bottoni->addButton("Co&dici >>", QDialogButtonBox::ActionRole);
    altri->setObjectName(QString::number(TTerapieDialog::IdAltriCodici));
    bottoni->addButton("&Annulla", QDialogButtonBox::RejectRole);

    auto* sinistra = new QVBoxLayout;
    sinistra->addWidget(cerca_);
    sinistra->addWidget(codici_);
    sinistra->addWidget(allegati_);
    sinistra->addWidget(totale_);
    // The codes list keeps room for a code and its description beside the teeth, and takes the width
    // the window gains.
    codici_->setMinimumWidth(ui::charactersWidth(codici_, 36));
    auto* corpo = new QHBoxLayout;
    corpo->addLayout(sinistra, 1);
    corpo->addWidget(dettagli_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(corpo);
    layout->addWidget(bottoni);

    // Every event goes to the logic with the controls' texts, then the logic's state is shown back.
    auto prima = [this] { campi_->Leggi(logica_.Dati); };
    // The handlers hold a copy of prima, which captures only this, so they stay usable after the
    // constructor returns.
    denti_->onClick = [this, prima](int id) {
        prima();
        logica_.ClickDente(id);
        daLogica();
        // Focus moves last, once daLogica has put the new tooth into the field, so the user can go
        // on typing there.
        if (auto* e = campi_->casella(TTrasferimentoTerapia::IdDente)) e->setFocus();
    };
    // Qt sends row -1 when the list has no current row, so the logic can receive that value too.
    connect(codici_, &QListWidget::currentRowChanged, this, [this, prima](int r) {
        prima();
        logica_.SelezionaCodice(r);
        daLogica();
    });
    connect(codici_, &QListWidget::itemDoubleClicked, this, [this] { accept(); });
    // textEdited fires for typing only, not for setText, so the logic hears only of searches the
    // user typed.
    connect(cerca_, &QLineEdit::textEdited, this, [this, prima](const QString& t) {
        prima();
        logica_.CambiaCerca(t.toStdString());
        daLogica();
    });
    campi_->onOperatore = [this, prima](int i) {
        prima();
        logica_.CambiaOperatore(i);
        daLogica();
    };
    campi_->onTipo = [this, prima](int i) {
        prima();
        logica_.CambiaTipo(i);
        daLogica();
    };
    connect(cumula_, &QCheckBox::toggled, this, [this](bool c) { logica_.Cumula = c; });
    connect(aggiungi, &QPushButton::clicked, this, [this, prima] {
        prima();
        logica_.Aggiungi();
        daLogica();
    });
    connect(expert, &QPushButton::clicked, this, [this] {
        logica_.Expert();
        // daLogica shows or hides the details first; adjustSize then measures the new layout, and
        // the result is fitted to the screen.
        daLogica();
        adjustSize();
        ui::fitToScreen(this);
    });
    connect(altri, &QPushButton::clicked, this, [this] {
        // A true answer means the rows have changed. They are refilled before daLogica, which
        // selects CodiceScelto by its position in the list.
        if (logica_.AltriCodici()) riempiCodici();
        daLogica();
    });
    connect(bottoni, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(bottoni, &QDialogButtonBox::rejected, this, &QDialog::reject);
    riempiCodici();
    daLogica();
    // With a tooth already given, the next thing to choose is the code.
    if (!logica_.Dati.Dente.empty()) codici_->setFocus();
    ui::settleForm(this);
}

void TerapieDialogView::riempiCodici()
{
    // Clearing a list changes its current row. Unblocked, that would call SelezionaCodice in the
    // middle of the refill and replace the logic's choice.
    const QSignalBlocker b(codici_);
    codici_->clear();
    for (const auto& r : logica_.RigheCodici)
        codici_->addItem(QString::fromStdString(r));
}

void TerapieDialogView::daLogica()
{
    {
        const QSignalBlocker b(codici_);
        codici_->setCurrentRow(logica_.CodiceScelto);
        // With CodiceScelto at -1 there is no current item, and nothing is scrolled.
        if (auto* r = codici_->currentItem()) codici_->scrollToItem(r, QAbstractItemView::PositionAtTop);
    }
    allegati_->clear();
    for (const auto& r : logica_.RigheAllegati)
        allegati_->addItem(QString::fromStdString(r));
    totale_->setText(QString::fromStdString(logica_.Totale));
    // The text is replaced only when it differs, because setText moves the cursor to the end and
    // would disturb someone typing in the middle of the word.
    if (cerca_->text().toStdString() != logica_.Cerca) {
        const QSignalBlocker b(cerca_);
        cerca_->setText(QString::fromStdString(logica_.Cerca));
    }
    {
        const QSignalBlocker b(cumula_);
        cumula_->setChecked(logica_.Cumula);
    }
    denti_->Aggiorna([this](int id) { return logica_.Spuntata(id); });
    campi_->Mostra(logica_.Dati, logica_.OperatoreScelto, logica_.TipoScelto);
    ok_->setEnabled(logica_.OkAbilitato);
    dettagli_->setVisible(!logica_.Compatto);
}

void TerapieDialogView::accept()
{
    // Ok judges logica_.Dati, so the fields are read into it first. When it refuses, the dialog
    // stays open and daLogica shows whatever Ok changed.
    campi_->Leggi(logica_.Dati);
    if (logica_.Ok()) {
        QDialog::accept();
        return;
    }
    daLogica();
}

bool TerapieDialogView::esegui(TTerapieDialog& logica)
{
    // Without a widget application no window can be made, and the answer is the same false as for
    // a cancelled dialog.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return false;
    // Read before the dialog is built, because its constructor makes the dialog itself the logic's
    // owner.
    auto* owner = static_cast<QWidget*>(logica.owner().widget);
    TerapieDialogView dialogo(logica, owner ? owner : QApplication::activeWindow());
    // Centred on its owner and kept on the screen when it shows (settleForm): a placement worked out
    // before the window has its frame put the title bar above the screen.
    dialogo.adjustSize();
    return dialogo.exec() == QDialog::Accepted;
}

} // namespace clinora::core
