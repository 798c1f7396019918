// Layout of the patient page (see AnDialogView.h).
#include "core/views/AnDialogView.h"
#include "platform/ui/qt/FormView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QValidator>

namespace clinora::core {

namespace {

// Accepts what the page's logic accepts in control `id`.
class FiltroPagina : public QValidator
{
public:
    FiltroPagina(int id, QObject* parent) : QValidator(parent), id_(id) {}
    State validate(QString& input, int&) const override
    {
        // Without an Intermediate answer, a refused text is blocked as it is typed. Ammesso
        // therefore has to accept the partial texts a user passes through.
        return TAnDialog::Ammesso(id_, input.toStdString()) ? Acceptable : Invalid;
    }

private:
    int id_;
};

struct Combo
{
    int id;
    const char* etichetta;
};
// The order here is the order on the page, where these follow the labelled fields.
constexpr Combo kCombo[] = {{TAnDialog::IdArchivio, "File di app."},
                            {TAnDialog::IdOperatore, "Dott."},
                            {TAnDialog::IdGrafico, "Sfondo grafico"},
                            {TAnDialog::IdPrezziario, "Prezziario"},
                            {TAnDialog::IdConto, "Conto di ricavo predefinito"}};

} // namespace

// Builds and connects the widgets first, then lets SetupWindow prepare the logic and mostra copy
// it to the page. The view keeps a reference to the logic, which must outlive it.
AnDialogView::AnDialogView(TAnDialog& logica, QWidget* parent)
    : QWidget(parent), logica_(logica), sms_(new QCheckBox(TAnDialog::kEtichettaSMS, this))
{
    setObjectName(QString::number(TAnDialog::Risorsa));
    setWindowTitle(TAnDialog::kCaption);
    logica_.setOwner({this});
    auto* griglia = new QGridLayout(this);
    int riga = 0, colonna = 0;
    // Places label and field in two pairs per row: the first goes to columns 0 and 1, the second
    // to 2 and 3, then the row advances.
    auto aggiungi = [&](const QString& etichetta, QWidget* w) {
        griglia->addWidget(new QLabel(etichetta, this), riga, colonna);
        griglia->addWidget(w, riga, colonna + 1);
        colonna = colonna == 0 ? 2 : 0;
        if (colonna == 0) ++riga;
    };
    for (const auto& c : TAnDialog::Controlli()) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::number(c.id));
        e->setMaxLength(static_cast<int>(c.caratteri));
        e->setValidator(new FiltroPagina(c.id, e));
        // The map is for lookup; the widgets belong to their Qt parent. Hidden fields are entered
        // too, so mostra fills them as well.
        caselle_[c.id] = e;
        if (c.etichetta.empty()) {
            e->hide(); // carries a combo's choice into the record
            continue;
        }
        if (c.id == TAnDialog::IdEta) e->setReadOnly(true);
        aggiungi(QString::fromUtf8(c.etichetta.data(), static_cast<int>(c.etichetta.size())), e);
        const int id = c.id;
        // The birth date has its own slot because typing there may complete the text. textEdited
        // ignores setText, so refreshing the fields does not come back here.
        if (id == TAnDialog::IdDataNascita) {
            connect(e, &QLineEdit::textEdited, this, &AnDialogView::dataCambiata);
        } else {
            connect(e, &QLineEdit::textEdited, this,
                    [this, id](const QString& t) { logica_.Testo(id) = t.toStdString(); });
        }
    }
    for (const Combo& c : kCombo) {
        auto* box = new QComboBox(this);
        box->setObjectName(QString::number(c.id));
        combo_[c.id] = box;
        if (c.id == TAnDialog::IdArchivio) ui::elideMiddle(box); // archive paths
        aggiungi(c.etichetta, box);
        const int id = c.id;
        // activated reports the user's choices, not setCurrentIndex. The whole page is shown again
        // because a choice can change other fields.
        connect(box, &QComboBox::activated, this, [this, id](int i) {
            logica_.SelezioneCombo(id, i);
            mostra();
        });
    }
    sms_->setObjectName(QString::number(TAnDialog::IdSMS));
    // The current row may be half filled, so the check box goes one below; a row left empty takes
    // no height.
    griglia->addWidget(sms_, riga + 1, 1);
    // Both columns of fields hold a surname whole, and share what the sheet gains in width.
    const int cognome = static_cast<int>(TAnDialog::Controllo(TAnDialog::IdCognome)->caratteri);
    for (int c : {1, 3}) {
        griglia->setColumnMinimumWidth(c, ui::charactersWidth(this, cognome));
        griglia->setColumnStretch(c, 1);
    }
    connect(sms_, &QCheckBox::toggled, this, [this](bool on) { logica_.SMS = on ? 1 : 0; });

    logica_.SetupWindow();
    mostra();
}

QLineEdit* AnDialogView::casella(int id) const
{
    // Uses find because operator[] would insert a null entry for an unknown id, which mostra would
    // later dereference.
    const auto it = caselle_.find(id);
    return it == caselle_.end() ? nullptr : it->second;
}

QComboBox* AnDialogView::combo(int id) const
{
    const auto it = combo_.find(id);
    return it == combo_.end() ? nullptr : it->second;
}

// Copies the logic's state to every widget. The argument is the field being typed in, or null when
// nothing is being edited.
void AnDialogView::mostra(const QLineEdit* inScrittura)
{
    for (auto& [id, e] : caselle_) {
        const QString t = QString::fromStdString(logica_.Testo(id));
        if (e != inScrittura)
            ui::setFieldText(e, t);
        else if (e->text() != t)
            e->setText(t); // the cursor stays at the end of what is being typed
    }
    // Taken after the refill, so the next edit is compared with the completed text. If "12" had
    // become "12/", deleting the slash gives a shorter text, which is left alone.
    dataPrecedente_ = caselle_[TAnDialog::IdDataNascita]->text();
    for (auto& [id, box] : combo_) {
        const QSignalBlocker blocco(box);
        const TAnDialog::Combo& c = logica_.combo(id);
        box->clear();
        for (const std::string& v : c.voci)
            box->addItem(QString::fromStdString(v));
        box->setCurrentIndex(c.selezione);
        box->setEnabled(c.abilitato);
    }
    // toggled also fires on setChecked: without the block, an SMS value of 2 would be written back
    // as 1.
    const QSignalBlocker blocco(sms_);
    sms_->setChecked(logica_.SMS != 0);
}

void AnDialogView::dataCambiata(const QString& testo)
{
    QLineEdit* e = caselle_[TAnDialog::IdDataNascita];
    std::string t = testo.toStdString();
    // Typing forward completes the picture's slashes; deleting leaves the text as the user made it.
    if (testo.size() > dataPrecedente_.size())
        if (std::optional<std::string> c = CompletaData(t)) t = *c;
    logica_.Testo(TAnDialog::IdDataNascita) = t;
    logica_.DataModificata = true;
    // The logic must have the new text before this call. The answer is kept until the page is
    // refreshed, and a refusal then puts the focus back on the date.
    const bool rifiuta = logica_.CambiaDataNascita();
    mostra(e);
    if (rifiuta) e->setFocus();
}

} // namespace clinora::core
