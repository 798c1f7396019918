// Layout of the payment dialog. Loading the library installs it as the window of the dialog.
#include "accounting/views/PagDialogView.h"

#include "accounting/views/ViewSupport.h"
#include "platform/ui/qt/DialogSupport.h"
#include "platform/ui/qt/FormView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

namespace clinora::accounting {

namespace {

using D = TPagDialog;

// The selection is set last because Qt selects the first item by itself when an empty combo
// receives it. A Selection of -1 leaves the combo blank.
void riempi(QComboBox* combo, const core::TComboBoxData& dati)
{
    for (const std::string& s : dati.Strings)
        combo->addItem(qs(s));
    combo->setCurrentIndex(dati.Selection);
}

} // namespace

// Data goes one way here: SetupWindow prepares the logic, the controls are filled from it, hidden
// or disabled by id, and only then connected. From there on leggiCampi() carries the controls back
// into the logic.
PagDialogView::PagDialogView(TPagDialog& logica, QWidget* parent)
    : QDialog(parent), logica_(logica), casse_(conId(new QComboBox(this), D::IdCasse)),
      operatori_(conId(new QComboBox(this), D::IdOperatori)), conti_(conId(new QComboBox(this), D::IdConti)),
      quote_(conId(new QCheckBox(QString::fromUtf8(D::kQuote), this), D::IdQuote)),
      totale_(conId(new QLabel(this), D::IdTotale)), ok_(nullptr)
{
    setObjectName(QString::number(D::Risorsa));
    logica_.setOwner({this});
    // Runs before the caption, texts and lists are read below; a control filled earlier would show
    // the state before setup.
    logica_.SetupWindow();
    setWindowTitle(qs(logica_.Caption));

    // Digits, plus, comma and minus in any order, or nothing: "12,50+3" can be typed, "12.50"
    // cannot. Whether the text makes sense as an amount is not checked here.
    const QString importo = "[0-9+,\\-]*";
    // Builds one edit from the logic's text and registers it in edit_, where leggiCampi() looks it
    // up by id. An id missing from the map would make at() throw there.
    auto edit = [this](int id, const std::string& testo, std::size_t caratteri, const QString& filtro = {}) {
        auto* e = conId(new QLineEdit(this), id);
        e->setMaxLength(static_cast<int>(caratteri));
        if (!filtro.isEmpty())
            e->setValidator(new QRegularExpressionValidator(QRegularExpression(filtro), e));
        ui::setFieldText(e, qs(testo));
        edit_[id] = e;
        return e;
    };
    // The picture dd/mm/yyyy, filled in as typed.
    auto* data = edit(D::IdData, logica_.Data, D::kMaxData);
    data->setInputMask("99/99/9999;_");
    // The mask came after edit() had filled the field, so the date is written again to fall into
    // the mask's places.
    ui::setFieldText(data, qs(logica_.Data));
    auto* numero = edit(D::IdNumero, logica_.Numero, D::kMaxNumero);
    // Hidden but still created and registered, because leggiCampi() reads the number back from
    // this edit.
    numero->hide();
    auto* descrizione = edit(D::IdDescrizione, logica_.Descrizione, D::kMaxDescrizione);
    auto* imp = edit(D::IdImporto, logica_.Importo, D::kMaxImporto, importo);
    auto* tasse = edit(D::IdImportoTasse, logica_.ImportoTasse, D::kMaxImporto, importo);
    auto* ritenuta = edit(D::IdRitenuta, logica_.Ritenuta, D::kMaxImporto, importo);
    auto* iva = edit(D::IdIva, logica_.Iva, D::kMaxImporto, importo);
    // One capital L, one capital E, or nothing.
    auto* valuta = edit(D::IdValuta, logica_.Valuta, D::kMaxValuta, "[LE]?");
    riempi(casse_, logica_.Casse);
    riempi(operatori_, logica_.Operatori);
    riempi(conti_, logica_.Conti);
    quote_->setChecked(logica_.Quote);
    auto* codice = conId(new QLabel(qs(logica_.CodiceOperatore), this), D::IdCodiceOperatore);
    codice->hide();

    // The caption comes from the logic's map; an id that is not in it gives an empty label. The
    // buddy lets a mnemonic in the caption move the focus to the field.
    auto etichetta = [this](int id, QWidget* compagno) {
        const auto t = logica_.Etichette.find(id);
        auto* l = conId(new QLabel(t == logica_.Etichette.end() ? QString() : qs(t->second), this), id);
        l->setBuddy(compagno);
        return l;
    };
    auto* griglia = new QGridLayout(this);
    int riga = 0;
    auto aggiungi = [&](QWidget* l, QWidget* w) {
        griglia->addWidget(l, riga, 0);
        griglia->addWidget(w, riga, 1);
        ++riga;
    };
    aggiungi(new QLabel("Data", this), data);
    aggiungi(new QLabel("Descrizione", this), descrizione);
    aggiungi(etichetta(D::IdEtichettaImporto, imp), imp);
    aggiungi(etichetta(D::IdEtichettaTasse, tasse), tasse);
    aggiungi(etichetta(D::IdEtichettaRitenuta, ritenuta), ritenuta);
    aggiungi(etichetta(D::IdEtichettaIva, iva), iva);
    aggiungi(new QLabel("Valuta", this), valuta);
    aggiungi(new QLabel("Cassa", this), casse_);
    aggiungi(etichetta(D::IdEtichettaOperatori, operatori_), operatori_);
    aggiungi(etichetta(D::IdEtichettaConti, conti_), conti_);
    griglia->addWidget(quote_, riga++, 0, 1, 2);
    auto* etichettaTotale = new QLabel("Totale", this);
    aggiungi(etichettaTotale, totale_);
    auto* pulsanti = ui::okCancelButtons(this);
    ok_ = qobject_cast<QPushButton*>(pulsanti->buttons().value(0));
    griglia->addWidget(pulsanti, riga, 0, 1, 2);

    // What the kind shows: every control the logic names, by its id.
    for (QWidget* w : findChildren<QWidget*>()) {
        // Names that are not numbers, such as the empty name of the plain labels, are skipped. The
        // number edit and the operator code are left out too, so they stay hidden whatever StatoDi
        // would say.
        bool ok = false;
        const int id = w->objectName().toInt(&ok);
        if (!ok || id == D::IdNumero || id == D::IdCodiceOperatore) continue;
        const D::Stato s = logica_.StatoDi(id);
        if (!s.visibile) w->hide();
        w->setEnabled(s.abilitato);
    }
    // This caption has no id, so the loop passed over it and it follows the total's visibility
    // here.
    etichettaTotale->setVisible(logica_.StatoDi(D::IdTotale).visibile);
    ok_->setEnabled(logica_.OkAbilitato);

    // activated comes only from a choice by the user, so filling the combo above does not reach
    // the logic.
    connect(operatori_, &QComboBox::activated, this, [this, codice](int i) {
        logica_.CmCambioOperatore(i);
        codice->setText(qs(logica_.CodiceOperatore));
    });
    // Connected only now because aggiornaTotale() reads every edit: a signal during the filling
    // would look for ids not yet in edit_.
    for (QLineEdit* e : {imp, tasse, ritenuta, iva})
        connect(e, &QLineEdit::textChanged, this, &PagDialogView::aggiornaTotale);
    aggiornaTotale();
    ui::settleForm(this);
}

// Copies every field, not only the changed one, so the logic works on a consistent set. A combo
// with no choice passes -1 to Select.
void PagDialogView::leggiCampi()
{
    const auto testo = [this](int id) { return edit_.at(id)->text().toStdString(); };
    // The picture's separators alone are an empty date.
    logica_.Data = edit_.at(D::IdData)->text().toStdString();
    // Only a wholly empty mask is cleared; a half-typed date such as "12//" goes to the logic as
    // it is.
    if (logica_.Data == "//") logica_.Data.clear();
    logica_.Numero = testo(D::IdNumero);
    logica_.Descrizione = testo(D::IdDescrizione);
    logica_.Importo = testo(D::IdImporto);
    logica_.ImportoTasse = testo(D::IdImportoTasse);
    logica_.Ritenuta = testo(D::IdRitenuta);
    logica_.Iva = testo(D::IdIva);
    logica_.Valuta = testo(D::IdValuta);
    logica_.Casse.Select(casse_->currentIndex());
    logica_.Conti.Select(conti_->currentIndex());
    logica_.Operatori.Select(operatori_->currentIndex());
    logica_.Quote = quote_->isChecked();
}

// Since all fields are written to the logic at each change of an amount, cancelling does not bring
// the old values back: the caller must go by the result of esegui().
void PagDialogView::aggiornaTotale()
{
    leggiCampi();
    totale_->setText(qs(logica_.Totale()));
}

void PagDialogView::accept()
{
    // Changes to the date, description, currency or combos start no reading of their own, so they
    // are collected here before CanClose judges them. If it refuses, the dialog stays open with
    // the input intact.
    leggiCampi();
    if (logica_.CanClose()) QDialog::accept();
}

bool PagDialogView::esegui(TPagDialog& logica)
{
    return ui::runModal<PagDialogView>(logica);
}

} // namespace clinora::accounting
