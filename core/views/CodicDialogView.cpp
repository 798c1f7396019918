// Layout of the code dialog. Loading the library installs it as the window of the dialog.
#include "core/views/CodicDialogView.h"
#include "platform/ui/qt/DialogSupport.h"
#include "platform/ui/qt/FormView.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

namespace clinora::core {

namespace {

// A validator that takes only `caratteri`, at most `larghezza` of them.
QValidator* filtro(std::string_view caratteri, std::size_t larghezza, QObject* parent)
{
    // Builds one pattern for both rules, escaping each character so that it stays literal inside
    // the brackets: the characters "0-" with a width of 5 would give [0\-]{0,5}. The lower bound
    // of 0 keeps an empty box valid. The validator matches the whole text, so one foreign
    // character is enough to refuse an edit.
    QString classe;
    for (char c : caratteri)
        classe += QRegularExpression::escape(QString(QChar(c)));
    const QRegularExpression re("[" + classe + "]{0," + QString::number(larghezza) + "}");
    return new QRegularExpressionValidator(re, parent);
}

// Makes a box named by its id and already filled. The limit is set after the text, and setting it
// cuts a text longer than Larghezza(id). The view calls this as core::casella because its own
// casella(int) hides the unqualified name.
QLineEdit* casella(QWidget* parent, int id, const std::string& testo)
{
    auto* e = new QLineEdit(QString::fromStdString(testo), parent);
    e->setObjectName(QString::number(id));
    e->setMaxLength(static_cast<int>(TCodicDialog::Larghezza(id)));
    return e;
}

} // namespace

// Reads the logic once to fill the controls. From then on a change of kind reaches the logic at
// once, while the texts and the check box are copied back only in accept().
CodicDialogView::CodicDialogView(TCodicDialog& logica, QWidget* parent)
    : QDialog(parent), logica_(logica),
      descrizione_(core::casella(this, TCodicDialog::IdDescrizione, logica.Descrizione)),
      prezzo_(core::casella(this, TCodicDialog::IdPrezzo, logica.Prezzo)),
      tempo_(core::casella(this, TCodicDialog::IdTempo, logica.Tempo)),
      valuta_(core::casella(this, TCodicDialog::IdValuta, logica.Valuta)),
      convenzione_(new QCheckBox(QString::fromUtf8(TCodicDialog::kTestoConvenzione), this)),
      tipi_(new QComboBox(this)), nomeTipo_(new QLabel(this))
{
    setObjectName(QString::number(logica.risorsa()));
    setWindowTitle(QString::fromStdString(logica.caption));
    logica_.setOwner({this});

    // Each validator has its box as parent and is deleted with it.
    prezzo_->setValidator(filtro(TCodicDialog::kCaratteriPrezzo, TCodiciRec::kMaxPrezzo, prezzo_));
    tempo_->setValidator(filtro(TCodicDialog::kCaratteriTempo, TCodiciRec::kMaxTempo, tempo_));
    valuta_->setValidator(filtro(TCodicDialog::kCaratteriValuta, TCodiciRec::kMaxValuta, valuta_));
    convenzione_->setObjectName(QString::number(TCodicDialog::IdConvenzione));
    convenzione_->setChecked(logica.Convenzione);
    tipi_->setObjectName(QString::number(TCodicDialog::IdTipi));
    nomeTipo_->setObjectName(QString::number(TCodicDialog::IdNomeTipo));
    for (const auto& c : logica.codici())
        tipi_->addItem(QString::fromStdString(c));
    // The index and the kind's name are set before the connection below exists, so opening the
    // dialog does not call Change(). That is why the name has to be written by hand here.
    tipi_->setCurrentIndex(logica.selezione());
    nomeTipo_->setText(QString::fromStdString(logica.NomeTipo()));
    // The name is asked for after Change(), so that it belongs to the new choice.
    connect(tipi_, &QComboBox::currentIndexChanged, this, [this](int i) {
        logica_.Change(i);
        nomeTipo_->setText(QString::fromStdString(logica_.NomeTipo()));
    });

    auto* layout = new QFormLayout(this);
    // Just one of sigla_ and siglaFissa_ is created and the other stays null, which is how
    // accept() knows whether the code can be edited. Both carry the same control id as their name.
    if (logica.siglaModificabile()) {
        sigla_ = core::casella(this, TCodicDialog::IdTerapia, logica.Terapia);
        layout->addRow("Sigla", sigla_);
    } else {
        siglaFissa_ = new QLabel(QString::fromStdString(logica.Terapia), this);
        siglaFissa_->setObjectName(QString::number(TCodicDialog::IdTerapia));
        layout->addRow("Sigla", siglaFissa_);
    }
    layout->addRow("Descr.", descrizione_);
    layout->addRow("Prezzo", prezzo_);
    layout->addRow("Tempo", tempo_);
    auto* riga = new QHBoxLayout;
    riga->addWidget(tipi_);
    riga->addWidget(nomeTipo_, 1);
    layout->addRow("Tipo", riga);
    layout->addRow("Valuta", valuta_);
    layout->addRow(convenzione_);
    auto* pulsanti = ui::okCancelButtons(this);
    layout->addRow(pulsanti);
    ui::settleForm(this);
}

// Returns null for an unknown id, and for IdTerapia when the code is a fixed label, so callers
// have to test the result.
QLineEdit* CodicDialogView::casella(int id) const
{
    switch (id) {
    case TCodicDialog::IdTerapia:
        return sigla_;
    case TCodicDialog::IdDescrizione:
        return descrizione_;
    case TCodicDialog::IdPrezzo:
        return prezzo_;
    case TCodicDialog::IdTempo:
        return tempo_;
    case TCodicDialog::IdValuta:
        return valuta_;
    default:
        return nullptr;
    }
}

// Copies everything before asking CanClose(), which judges the logic's values and not the
// controls. After a refusal the logic therefore already holds the typed values, and the dialog
// stays open.
void CodicDialogView::accept()
{
    // With a fixed code the logic's Terapia is left untouched.
    if (sigla_) logica_.Terapia = sigla_->text().toStdString();
    logica_.Descrizione = descrizione_->text().toStdString();
    logica_.Prezzo = prezzo_->text().toStdString();
    logica_.Tempo = tempo_->text().toStdString();
    logica_.Valuta = valuta_->text().toStdString();
    logica_.Convenzione = convenzione_->isChecked();
    // Passes the shown index even if the user never touched the combo. It is -1 when the combo has
    // no items.
    logica_.Change(tipi_->currentIndex());
    if (logica_.CanClose()) {
        QDialog::accept();
        return;
    }
    // Takes the user to the field the logic names. Nothing gets the focus if that id has no box.
    if (QLineEdit* e = casella(logica_.campoErrato())) e->setFocus();
}

bool CodicDialogView::esegui(TCodicDialog& logica)
{
    return ui::runModal<CodicDialogView>(logica);
}

} // namespace clinora::core
