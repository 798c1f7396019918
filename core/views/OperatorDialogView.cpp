// Layout of the operators dialogs. Loading the library installs the operator dialog's window.
#include "core/views/OperatorDialogView.h"
#include "platform/ui/qt/DialogSupport.h"
#include "platform/ui/qt/FormView.h"

#include "core/views/ListColor.h"
#include "core/views/StColor.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace clinora::core {

// Drives two windows: one lists the operators and starts changes to them, the other edits the
// fields of a single operator. In the list window the logic owns the data and the list box is a
// copy, so each action first passes the current row to the logic and then reloads the box. The
// single-operator window works the other way: its controls hold the typed values until accept
// copies them to the logic. Both close with success only if CanClose agrees.
OperatorDialogView::OperatorDialogView(TOperatorDialog& logica, QWidget* parent)
    : QDialog(parent), logica_(logica), lista_(new TListColor(this)), esclusi_(new ST_COLOR(this))
{
    setObjectName(QString::number(TOperatorDialog::Risorsa));
    setWindowTitle(TOperatorDialog::kCaption);
    logica_.setOwner({this});
    logica_.SetupWindow();
    lista_->setObjectName(QString::number(TOperatorDialog::IdLista));
    esclusi_->setObjectName(QString::number(TOperatorDialog::IdEsclusi));
    // Set before onCambio is assigned, so showing the stored colour cannot call back; later
    // changes go straight to the logic, and accept has nothing to copy.
    esclusi_->setColore(logica_.ColoreEsclusi);
    esclusi_->onCambio = [this](std::int32_t c) { logica_.ColoreEsclusi = c; };

    auto* bottoni = new QDialogButtonBox(this);
    // Makes one action button: its id as object name and, on click, a call of the given member
    // function on the logic.
    auto pulsante = [&](int id, const char* testo, bool (TOperatorDialog::*azione)()) {
        // ActionRole neither accepts nor rejects the box, so the window stays open after the
        // action.
        QPushButton* b = bottoni->addButton(testo, QDialogButtonBox::ActionRole);
        b->setObjectName(QString::number(id));
        // Captures azione by value, as the click comes after the constructor's locals are gone.
        // With the third line current, Select(2) precedes the action; with no line current, Select
        // gets -1. The action's bool is ignored and the list reloaded either way.
        connect(b, &QPushButton::clicked, this, [this, azione] {
            logica_.Lista.Select(lista_->currentRow());
            (logica_.*azione)();
            aggiorna();
        });
    };
    pulsante(TOperatorDialog::IdModifica, "&Modifica", &TOperatorDialog::Modifica);
    pulsante(TOperatorDialog::IdAggiungi, "A&ggiungi", &TOperatorDialog::Aggiungi);
    pulsante(TOperatorDialog::IdElimina, "&Elimina", &TOperatorDialog::Elimina);
    bottoni->addButton(QDialogButtonBox::Ok);
    bottoni->addButton("&Annulla", QDialogButtonBox::RejectRole);
    connect(bottoni, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(bottoni, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(lista_, &QListWidget::itemDoubleClicked, this, [this] {
        logica_.Lista.Select(lista_->currentRow());
        logica_.Modifica();
        aggiorna();
    });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(TOperatorDialog::kIntestazione, this));
    layout->addWidget(lista_);
    auto* riga = new QHBoxLayout;
    riga->addWidget(new QLabel(TOperatorDialog::kTestoEsclusi, this));
    riga->addWidget(esclusi_);
    layout->addLayout(riga);
    layout->addWidget(bottoni);
    aggiorna();
    ui::settleForm(this);
}

void OperatorDialogView::aggiorna()
{
    lista_->Carica(logica_.Lista);
}

void OperatorDialogView::accept()
{
    if (logica_.CanClose()) QDialog::accept();
}

DatiOperatorDialogView::DatiOperatorDialogView(TDatiOperatorDialog& logica, QWidget* parent)
    : QDialog(parent), logica_(logica), sigla_(new QLineEdit(QString::fromStdString(logica.Sigla), this)),
      nome_(new QLineEdit(QString::fromStdString(logica.Nome), this)),
      percentuale_(new QLineEdit(QString::fromStdString(logica.Percentuale), this)),
      colore_(new ST_COLOR(this, logica.Colore))
{
    setObjectName(QString::number(TDatiOperatorDialog::Risorsa));
    setWindowTitle(TDatiOperatorDialog::kCaption);
    logica_.setOwner({this});
    sigla_->setObjectName(QString::number(TDatiOperatorDialog::IdSigla));
    sigla_->setMaxLength(static_cast<int>(TDatiOperatorDialog::kMaxSigla));
    nome_->setObjectName(QString::number(TDatiOperatorDialog::IdNome));
    nome_->setMaxLength(static_cast<int>(TDatiOperatorDialog::kMaxNome));
    percentuale_->setObjectName(QString::number(TDatiOperatorDialog::IdPercentuale));
    percentuale_->setMaxLength(static_cast<int>(TDatiOperatorDialog::kMaxPercentuale));
    colore_->setObjectName(QString::number(TDatiOperatorDialog::IdColore));
    // textEdited is emitted for typing, not for setText, so the filter does not call itself.
    // setText moves the cursor to the end: without the restored position, a letter typed at the
    // start of a ten-letter name would send the cursor to its end.
    connect(nome_, &QLineEdit::textEdited, this, [this](const QString& t) {
        const int pos = nome_->cursorPosition();
        nome_->setText(QString::fromStdString(
            TDatiOperatorDialog::Filtra(TDatiOperatorDialog::IdNome, t.toStdString())));
        nome_->setCursorPosition(pos);
    });
    auto* layout = new QFormLayout(this);
    layout->addRow("Sigla", sigla_);
    layout->addRow("Cognome", nome_);
    layout->addRow("Percentuale di competenza sugli incassi", percentuale_);
    layout->addRow("Colore", colore_);
    auto* bottoni = new QDialogButtonBox(this);
    bottoni->addButton(QDialogButtonBox::Ok);
    bottoni->addButton("&Annulla", QDialogButtonBox::RejectRole);
    connect(bottoni, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(bottoni, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addRow(bottoni);
    ui::settleForm(this);
}

// Covers the line edits alone: IdColore, whose control is an ST_COLOR, gives null.
QLineEdit* DatiOperatorDialogView::casella(int id) const
{
    switch (id) {
    case TDatiOperatorDialog::IdSigla:
        return sigla_;
    case TDatiOperatorDialog::IdNome:
        return nome_;
    case TDatiOperatorDialog::IdPercentuale:
        return percentuale_;
    default:
        return nullptr;
    }
}

// The four fields are copied before CanClose, which therefore sees the typed values; on refusal
// they stay in the logic.
void DatiOperatorDialogView::accept()
{
    logica_.Sigla = sigla_->text().toStdString();
    logica_.Nome = nome_->text().toStdString();
    logica_.Percentuale = percentuale_->text().toStdString();
    logica_.Colore = colore_->colore();
    if (logica_.CanClose()) QDialog::accept();
}

bool DatiOperatorDialogView::esegui(TDatiOperatorDialog& logica)
{
    return ui::runModal<DatiOperatorDialogView>(logica);
}

} // namespace clinora::core
