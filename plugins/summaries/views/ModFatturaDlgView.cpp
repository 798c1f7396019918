/*
 * Two modal dialogs: one edits an invoice row, the other lists lines of text. The editor loads its
 * fields from the row held by logica_, and leggi writes them back into that same row whenever an
 * amount is finished, the currency changes or the dialog is accepted. After a change of amount or
 * currency, mostraImporti shows the amounts again from the row, so the fields display the stored
 * values. Signals are connected after loading, because leggi would otherwise overwrite the row
 * from fields still unfilled.
 */
#include "plugins/summaries/views/ModFatturaDlgView.h"

#include "platform/report/views/QtDate.h"
#include "platform/ui/qt/DialogSupport.h"
#include "platform/ui/qt/FormView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace clinora::summaries {

namespace {

// Stands for "no date", as a QDateEdit cannot be empty. The constructor turns a missing date into
// this day and leggi turns it back, so a real 1 January 1900 would also be read as none.
const QDate kNessunaData(1900, 1, 1);

std::optional<Money> Movimento::*const kCampi[4] = {&Movimento::Importo, &Movimento::ImportoTasse,
                                                    &Movimento::ImportoRA, &Movimento::ImportoIva};

} // namespace

ModFatturaDlgView::ModFatturaDlgView(TModFatturaDlg& logica, QWidget* parent)
    : QDialog(parent), logica_(logica), data_(new QDateEdit(this)), valuta_(new QComboBox(this)),
      numero_(new QLineEdit(this)), pagata_(new QCheckBox("&Pagata", this)),
      descrizione_(new QPlainTextEdit(this))
{
    logica_.setOwner({this});
    setWindowTitle(TModFatturaDlg::kCaption);
    data_->setCalendarPopup(true);
    data_->setDisplayFormat("dd/MM/yyyy");
    data_->setMinimumDate(kNessunaData);
    // Qt shows this text instead of the date when the field is at its minimum. It has to be a
    // space, since an empty text switches the feature off.
    data_->setSpecialValueText(" ");
    // The order matters: loading picks index 1 for euro and 0 otherwise, and the entry's text is
    // what ImpostaValuta receives.
    valuta_->addItems({QString(), "E"});
    numero_->setMaxLength(15);
    // Tab moves to the next field instead of being typed into the description.
    descrizione_->setTabChangesFocus(true);
    descrizione_->setFixedHeight(descrizione_->fontMetrics().lineSpacing() * 2 + 12);

    auto* griglia = new QGridLayout(this);
    // Places the label in column c and its field in c + 1. The buddy lets the label's & key focus
    // the field, and the label is returned so that it can be hidden later.
    const auto riga = [&](int r, int c, const char* testo, QWidget* w) {
        auto* l = new QLabel(testo, this);
        l->setBuddy(w);
        griglia->addWidget(l, r, c);
        griglia->addWidget(w, r, c + 1);
        return l;
    };
    riga(0, 0, "&Data", data_);
    riga(0, 2, "&Valuta", valuta_);
    riga(1, 0, "&Numero", numero_);
    const char* etichette[4] = {"Imponi&bile", "Bollo o I&mporto \nesente Iva", "&Iva",
                                "Riten&uta\nd'Acconto"};
    QLabel* etichettaRitenuta = nullptr;
    for (int i = 0; i < 4; ++i) {
        importi_[i] = new QLineEdit(this);
        importi_[i]->setAlignment(Qt::AlignRight);
        // The pattern also accepts an empty text. That matters because editingFinished is not
        // emitted for input the validator rejects, so clearing a field still reaches leggi.
        importi_[i]->setValidator(
            new QRegularExpressionValidator(QRegularExpression("[-+]?[0-9.,]*"), importi_[i]));
        // Two amounts to a row: i = 0 goes to row 2, column 0, and i = 3 to row 3, column 2.
        QLabel* l = riga(2 + i / 2, (i % 2) * 2, etichette[i], importi_[i]);
        if (i == 3) etichettaRitenuta = l;
    }
    griglia->addWidget(pagata_, 4, 1);
    QLabel* etichettaDescrizione = riga(5, 0, "D&escrizione", descrizione_);
    // riga gave the description a single column; it is taken out and placed again across three.
    griglia->removeWidget(descrizione_);
    griglia->addWidget(descrizione_, 5, 1, 1, 3);
    griglia->addWidget(ui::okCancelButtons(this), 6, 0, 1, 4);
    if (logica_.Clienti()) // a client's invoice has no withholding, no description and no paid mark here
        for (QWidget* w : std::initializer_list<QWidget*>{etichettaRitenuta, importi_[3],
                                                          etichettaDescrizione, descrizione_, pagata_})
            w->hide();

    const Movimento& m = logica_.Riga();
    data_->setDate(m.Data ? report::toQDate(*m.Data) : kNessunaData);
    valuta_->setCurrentIndex(report::TEuroFieldCvt::isEuro(m.Valuta) ? 1 : 0);
    ui::setFieldText(numero_, QString::fromStdString(m.Numero));
    pagata_->setChecked(logica_.Pagata());
    descrizione_->setPlainText(QString::fromStdString(m.Descrizione));
    mostraImporti();
    connect(valuta_, &QComboBox::currentIndexChanged, this, [this] {
        // The amounts as typed are stored before the currency changes, so an edit in progress is
        // not lost when they are shown again.
        leggi();
        logica_.ImpostaValuta(valuta_->currentText().toStdString());
        mostraImporti();
    });
    for (QLineEdit* e : importi_)
        connect(e, &QLineEdit::editingFinished, this, [this] {
            leggi();
            mostraImporti();
        });
    ui::settleForm(this);
}

void ModFatturaDlgView::mostraImporti()
{
    for (int i = 0; i < 4; ++i)
        ui::setFieldText(importi_[i],
                         QString::fromStdString(logica_.TestoImporto(logica_.Riga().*kCampi[i])));
}

void ModFatturaDlgView::leggi()
{
    Movimento& m = logica_.Riga();
    m.Data = data_->date() == kNessunaData ? std::nullopt : std::optional(report::fromQDate(data_->date()));
    m.Numero = numero_->text().toStdString();
    // An empty field is stored as no amount, which is distinct from zero.
    for (int i = 0; i < 4; ++i) {
        const QString t = importi_[i]->text().trimmed();
        logica_.ImpostaImporto(kCampi[i], t.isEmpty() ? std::nullopt : Money::parse(t.toStdString()));
    }
    // For a client these two fields are hidden, so the row keeps its own description and paid
    // mark.
    if (!logica_.Clienti()) {
        logica_.ImpostaPagata(pagata_->isChecked());
        m.Descrizione = descrizione_->toPlainText().toStdString();
    }
}

// Number, date, description and paid mark have no signals of their own, so they are read here
// before the check. If FormCloseQuery refuses, the dialog stays open with the input intact.
void ModFatturaDlgView::accept()
{
    leggi();
    if (logica_.FormCloseQuery(true)) QDialog::accept();
}

bool ModFatturaDlgView::esegui(TModFatturaDlg& logica)
{
    return ui::runModal<ModFatturaDlgView>(logica);
}

// The lines are copied into the list here and logica is not kept, so later changes to Righe would
// not show.
NumFattureDlgView::NumFattureDlgView(TNumFattureDlg& logica, QWidget* parent)
    : QDialog(parent), elenco_(new QListWidget(this))
{
    setWindowTitle(TNumFattureDlg::kCaption);
    auto* colonna = new QVBoxLayout(this);
    for (const std::string& r : logica.Righe)
        elenco_->addItem(QString::fromStdString(r));
    elenco_->setMinimumSize(297, 169);
    colonna->addWidget(elenco_);
    auto* pulsanti = new QDialogButtonBox(this);
    // As the default button, OK also answers the Enter key.
    pulsanti->addButton("OK", QDialogButtonBox::AcceptRole)->setDefault(true);
    connect(pulsanti, &QDialogButtonBox::accepted, this, &QDialog::accept);
    colonna->addWidget(pulsanti);
    ui::settleForm(this);
}

bool NumFattureDlgView::esegui(TNumFattureDlg& logica)
{
    return ui::runModal<NumFattureDlgView>(logica);
}

} // namespace clinora::summaries
