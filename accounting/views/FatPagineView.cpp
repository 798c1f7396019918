// Layout of the invoice's pages 1 to 3 and of dialog 540.
#include "accounting/views/FatPagineView.h"

#include "accounting/FatPagine.h"
#include "platform/ui/qt/DialogSupport.h"
#include "platform/ui/qt/FormView.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace clinora::accounting {

namespace {

// Builds the invoice pages by binding controls to members of the page's record. The helpers testo
// and scelta create a control, register it by id, add a closure that copies the record into it,
// and connect the user's edits to write the record, run an optional handler and call dopo. That
// fires the hook aggiornato, which refreshes the page itself unless the owner replaces it. A
// refresh runs the closures and then asks the model which registered controls are enabled and
// visible. Each page's constructor ends with a first refresh, once its controls exist. Dialog 540
// stands apart: it reads two flags on opening and writes them on OK.
QString q(std::string_view s)
{
    return QString::fromUtf8(s.data(), static_cast<int>(s.size()));
}

// The characters an amount or a number edit takes.
void filtro(QLineEdit* e, const QString& caratteri, int lunghezza)
{
    // The characters go unescaped into a character class, so a literal hyphen must come escaped:
    // "0-9+,\\-" with 14 gives [0-9+,\-]{0,14}. The edit owns the validator.
    e->setValidator(new QRegularExpressionValidator(
        QRegularExpression("[" + caratteri + "]{0," + QString::number(lunghezza) + "}"), e));
}

void riempi(QComboBox* c, const core::TComboBoxData& dati)
{
    // Without the blocker, clearing and refilling would fire the change signals, whose handlers
    // write the selection back into the record being shown.
    const QSignalBlocker blocco(c);
    c->clear();
    for (const std::string& s : dati.Strings)
        c->addItem(q(s));
    // A Selection of -1 shows no entry. The edit text is set after the index, because changing the
    // index overwrites it, and free text would be lost.
    c->setCurrentIndex(dati.Selection);
    if (c->isEditable()) c->setEditText(q(dati.SelectionText));
}

} // namespace

FatPaginaView::FatPaginaView(TFatModello& fattura, int pagina, QWidget* parent)
    : QWidget(parent), f_(fattura), pagina_(pagina)
{
    // Page 1 is named "11", page 2 "12" and page 3 "13".
    setObjectName(QString::number(10 + pagina));
    aggiornato = [this] { mostra(); };
}

// Shows the record first, then the enabled and visible state. Controls that aren't in the two
// maps, such as the combo boxes of page 1, are left to the code that made them.
void FatPaginaView::mostra()
{
    for (const auto& m : mostratori_)
        m();
    for (const auto& [id, e] : campi_) {
        // The page number is part of the question because ids repeat between pages: 101 is a text
        // field on page 1 and a check box on pages 2 and 3.
        e->setEnabled(f_.Abilitato(pagina_, id));
        e->setVisible(f_.Visibile(pagina_, id));
    }
    for (const auto& [id, b] : pulsanti_) {
        b->setEnabled(f_.Abilitato(pagina_, id));
        b->setVisible(f_.Visibile(pagina_, id));
    }
}

void FatPaginaView::dopo()
{
    // The hook is empty while FatDialogView refreshes this page, and the call is then skipped;
    // this stops a refresh from starting another.
    if (aggiornato) aggiornato();
}

// Binds a line edit to a string member of any page record. The record is held by reference and has
// to outlive the page. Without azione an edit is stored and nothing else is refreshed.
template <class Rec>
QLineEdit* FatPaginaView::testo(int id, Rec& rec, std::string Rec::*membro, int caratteri,
                                std::function<void(bool)> azione)
{
    auto* e = new QLineEdit(this);
    e->setObjectName(QString::number(id));
    e->setMaxLength(caratteri);
    // An id has to be unique among the page's text fields, since a second one would replace the
    // first in the map and the first would miss its enabled and visible state.
    campi_[id] = e;
    // A field that already shows the record's value isn't set again, so the refresh after a
    // keystroke doesn't disturb the typing.
    mostratori_.push_back([e, &rec, membro] {
        if (e->text() != q(rec.*membro)) ui::setFieldText(e, q(rec.*membro));
    });
    connect(e, &QLineEdit::textEdited, this, [this, &rec, membro, azione](const QString& t) {
        // Stored before the handler runs, so the handler finds the new text in the record.
        rec.*membro = t.toStdString();
        if (azione) {
            azione(true);
            dopo();
        }
    });
    return e;
}

// Binds a radio or a check box to a bool member. A check box writes its state into the record
// itself; a radio leaves the record to its handler, because choosing one also changes the others.
template <class Rec>
QAbstractButton* FatPaginaView::scelta(int id, const QString& etichetta, Rec& rec, bool Rec::*membro,
                                       bool radio, std::function<void(bool)> azione)
{
    QAbstractButton* b = radio ? static_cast<QAbstractButton*>(new QRadioButton(etichetta, this))
                               : static_cast<QAbstractButton*>(new QCheckBox(etichetta, this));
    b->setObjectName(QString::number(id));
    b->setAutoExclusive(false); // the handlers set the group
    pulsanti_[id] = b;
    mostratori_.push_back([b, &rec, membro] {
        const QSignalBlocker blocco(b);
        b->setChecked(rec.*membro);
    });
    connect(b, &QAbstractButton::clicked, this, [this, b, &rec, membro, radio, azione](bool stato) {
        // Qt has already flipped the radio when clicked arrives, and without auto-exclusion a
        // second click on a checked one would clear it. It is put back to the record's value; the
        // handler then changes the record and dopo shows the outcome.
        if (radio) {
            const QSignalBlocker blocco(b);
            b->setChecked(rec.*membro); // the handler decides
        } else {
            rec.*membro = stato;
        }
        if (azione) azione(stato);
        // Unlike in testo, the refresh runs with or without a handler, which a radio needs to show
        // its final state.
        dopo();
    });
    return b;
}

// ---- Page 1 ----

TFat_Pg1View::TFat_Pg1View(TFatModello& fattura, QWidget* parent)
    : FatPaginaView(fattura, 1, parent), dizioni_(new QComboBox(this)), descrizioni_(new QComboBox(this))
{
    TFat_Pg1Rec& r = f_.Pg1;
    TFat_Pg1& p = f_.Pagina1();
    auto importo = [&](int id, std::string TFat_Pg1Rec::*m, std::function<void(bool)> a = {}) {
        QLineEdit* e = testo(id, r, m, 14, std::move(a));
        filtro(e, "0-9+,\\-", 14);
        return e;
    };
    auto* form = new QFormLayout;
    QLineEdit* data = testo(102, r, &TFat_Pg1Rec::Data, 10);
    // With this mask an emptied field has the text "//" and not an empty string, and that is what
    // an edit stores in Data.
    data->setInputMask("99/99/9999");
    form->addRow("Data", data);
    QLineEdit* numero = testo(104, r, &TFat_Pg1Rec::Numero, 15);
    filtro(numero, "0-9", 15);
    auto* riga = new QHBoxLayout;
    riga->addWidget(numero);
    riga->addWidget(new QLabel("/", this));
    // The length limit is the constant for the suffix, shared with the default suffix field on
    // page 2.
    riga->addWidget(testo(154, r, &TFat_Pg1Rec::Suffisso, static_cast<int>(fattura::kSuffisso)));
    form->addRow("Numero", riga);
    // Of the amounts only Importo has a handler; edits of the other four are stored without a
    // refresh.
    form->addRow("Importo", importo(101, &TFat_Pg1Rec::Importo, [&p](bool m) { p.EvImporto(m); }));
    form->addRow("Bollo", importo(800, &TFat_Pg1Rec::Bollo));
    form->addRow("R.A.", importo(107, &TFat_Pg1Rec::RA));
    form->addRow("Iva", importo(111, &TFat_Pg1Rec::Iva));
    form->addRow("Totale", importo(108, &TFat_Pg1Rec::Totale));
    // The filter admits one capital letter, L or E, or nothing.
    QLineEdit* valuta = testo(21324, r, &TFat_Pg1Rec::Valuta, 1, [&p](bool m) { p.EvValuta(m); });
    filtro(valuta, "LE", 1);
    form->addRow("Valuta", valuta);
    // The two combo boxes are bound by hand: this class's mostra fills them, and the connections
    // at the end of the constructor write the choice back.
    descrizioni_->setObjectName("112");
    form->addRow("Descrizione", descrizioni_);
    dizioni_->setObjectName("121");
    dizioni_->setEditable(true);
    form->addRow("Dizione fatture per acconto", dizioni_);

    auto* tipi = new QVBoxLayout;
    tipi->addWidget(
        scelta(200, "A&utomatica", r, &TFat_Pg1Rec::Automatica, true, [&p](bool) { p.CmAutomatica(); }));
    tipi->addWidget(scelta(114, "&Manuale", r, &TFat_Pg1Rec::Manuale, true, [&p](bool) { p.CmManuale(); }));
    tipi->addWidget(scelta(120, "Fat. Sal&do", r, &TFat_Pg1Rec::Saldo, true, [&p](bool) { p.CmSaldo(); }));
    tipi->addWidget(
        scelta(202, "Fat. Acco&nto", r, &TFat_Pg1Rec::Acconto, true, [&p](bool) { p.CmAcconto(); }));
    tipi->addWidget(scelta(103, "Fat. ultime &prest.", r, &TFat_Pg1Rec::UltimePrest, true,
                           [&p](bool) { p.CmUltimePrestazioni(); }));
    // The handler needs no state, because scelta has already put the new value in ConIva; the R.A.
    // option shares it in the same way.
    tipi->addWidget(
        scelta(965, "Ft. con Iva", r, &TFat_Pg1Rec::ConIva, false, [&p](bool) { p.CmOpzioneImporti(); }));
    tipi->addWidget(
        scelta(170, "&Ft. con R.A.", r, &TFat_Pg1Rec::ConRA, false, [&p](bool) { p.CmOpzioneImporti(); }));
    tipi->addWidget(scelta(109, "&Reg. incasso", r, &TFat_Pg1Rec::RegIncasso, false,
                           [&p](bool stato) { p.CmRegIncasso(stato); }));
    tipi->addWidget(scelta(900, "&Incasso per operatore", r, &TFat_Pg1Rec::IncassoOperatore, false));
    tipi->addWidget(scelta(115, "Incassata", r, &TFat_Pg1Rec::Incassata, false));
    auto* variaPreventivo = new QPushButton("&Varia preventivo", this);
    variaPreventivo->setObjectName("119");
    variaPreventivo->setEnabled(false); // the discount dialog belongs to the whole dialog
    tipi->addWidget(variaPreventivo);

    auto* stima = new QFormLayout;
    const char* etichette[4] = {"Preventivo", "Importo Matur.", "Importo già Fatt.", "Importo da  Fatt."};
    // The order has to match the array of texts in mostra: the third label is 206, the amount
    // already invoiced, and the fourth is 205, the amount still to invoice.
    const int ids[4] = {203, 204, 206, 205};
    for (int i = 0; i < 4; ++i) {
        figure_[i] = new QLabel(this);
        figure_[i]->setObjectName(QString::number(ids[i]));
        stima->addRow(QString::fromUtf8(etichette[i]), figure_[i]);
    }
    auto* stato = new QLabel("Stato pagam. ft.", this);
    stato->setObjectName("105");
    // This label isn't registered, so its visibility is settled once, here.
    stato->setVisible(f_.Visibile(1, 105));
    stima->addRow(stato);

    auto* layout = new QHBoxLayout(this);
    layout->addLayout(form, 2);
    layout->addLayout(tipi, 1);
    layout->addLayout(stima, 1);

    connect(descrizioni_, &QComboBox::currentIndexChanged, this, [this, &p](int i) {
        // The selection is stored before the handler reads it. The refresh that follows refills
        // the combo with its signals blocked, so it doesn't come back here.
        f_.Pg1.Descrizioni.Select(i);
        p.EvDescrizione();
        dopo();
    });
    connect(dizioni_, &QComboBox::currentIndexChanged, this, [this, &p](int i) {
        f_.Pg1.DizioniAcconto.Select(i);
        p.EvDizioneAcconto();
        dopo();
    });
    connect(dizioni_, &QComboBox::editTextChanged, this, [this, &p](const QString& t) {
        core::TComboBoxData& c = f_.Pg1.DizioniAcconto;
        // Text equal to the selected entry isn't free text and changes nothing. Other text drops
        // the selection: with entry 1 selected in the record, one more typed letter gives
        // Selection -1 and the whole text in SelectionText. The test for >= 0 guards the index.
        if (c.Selection >= 0 && q(c.Strings[static_cast<std::size_t>(c.Selection)]) == t) return;
        c.Selection = -1;
        c.SelectionText = t.toStdString();
        p.EvDizioneAcconto();
        dopo();
    });
    mostra();
}

void TFat_Pg1View::mostra()
{
    FatPaginaView::mostra();
    riempi(descrizioni_, f_.Pg1.Descrizioni);
    riempi(dizioni_, f_.Pg1.DizioniAcconto);
    // The combo isn't among the registered controls, so the base refresh doesn't enable or disable
    // it.
    dizioni_->setEnabled(f_.Abilitato(1, 121));
    // A local copy: the pointers below point into it and are used before it goes out of scope.
    const TFatModello::Figure figure = f_.FigureStima();
    const std::string* testi[4] = {&figure.Preventivo, &figure.Maturato, &figure.Fatturato,
                                   &figure.DaFatturare};
    for (int i = 0; i < 4; ++i)
        figure_[i]->setText(q(*testi[i]));
}

// ---- Page 2 ----

TFat_Pg2View::TFat_Pg2View(TFatModello& fattura, QWidget* parent) : FatPaginaView(fattura, 2, parent)
{
    TFat_Pg2Rec& r = f_.Pg2;
    TFat_Pg2& p = f_.Pagina2();
    auto* form = new QFormLayout;
    // Makes a filtered field and adds its row to the form at once, so the order of the calls is
    // the order on screen.
    auto numero = [&](int id, std::string TFat_Pg2Rec::*m, int n, const QString& caratteri,
                      const char* etichetta) {
        QLineEdit* e = testo(id, r, m, n);
        filtro(e, caratteri, n);
        form->addRow(QString::fromUtf8(etichetta), e);
    };
    // The lire amounts take digits alone, while the euro ones also take a comma: "1,50" can be
    // typed in 1112 but not in 112.
    numero(112, &TFat_Pg2Rec::Bollo, 9, "0-9", "Importo Bollo L.");
    numero(113, &TFat_Pg2Rec::ImportoMinimo, 14, "0-9", "per importi > di L.");
    numero(1112, &TFat_Pg2Rec::BolloE, 9, "0-9,", "Importo Bollo €");
    numero(1113, &TFat_Pg2Rec::ImportoMinimoE, 14, "0-9,", "per importi > di €");
    form->addRow("Copie in stampa", testo(106, r, &TFat_Pg2Rec::Copie, 3));
    form->addRow("Decreto esenzione IVA", testo(122, r, &TFat_Pg2Rec::Decreto, 99));
    form->addRow(QString::fromUtf8("Note piè pagina"), testo(125, r, &TFat_Pg2Rec::Note, 99));
    form->addRow("% R.A.", testo(126, r, &TFat_Pg2Rec::RA, 3));
    form->addRow("% Aliquota Iva", testo(103, r, &TFat_Pg2Rec::IVA, 3));
    form->addRow("Suffisso num. fatture",
                 testo(105, r, &TFat_Pg2Rec::SufPredef, static_cast<int>(fattura::kSuffisso)));

    auto* opzioni = new QVBoxLayout;
    opzioni->addWidget(scelta(123, "Mostra dialogo chiusura cartella a fine fatturazione", r,
                              &TFat_Pg2Rec::FineCura, false));
    opzioni->addWidget(scelta(101, "&Escludi bollo", r, &TFat_Pg2Rec::EscludiBollo, false,
                              [&p](bool stato) { p.CmEscludiBollo(stato); }));
    opzioni->addWidget(scelta(102, "Escludi &decreto esenzione Iva", r, &TFat_Pg2Rec::EscludiDecreto, false));
    QAbstractButton* clinica = scelta(107, "Valuta della cartella clinica", r, &TFat_Pg2Rec::ValutaClinica,
                                      true, [&p](bool) { p.CmValutaFatturazione(true); });
    // Shows the opposite of the flag that clinica shows. scelta binds a member as it is, so this
    // radio gets its own closure and connection; with ValutaClinica true it is unchecked.
    auto* fissa = new QRadioButton("Utilizza la seguente valuta", this);
    fissa->setObjectName("108");
    fissa->setAutoExclusive(false);
    mostratori_.push_back([fissa, &r] {
        const QSignalBlocker blocco(fissa);
        fissa->setChecked(!r.ValutaClinica);
    });
    connect(fissa, &QAbstractButton::clicked, this, [this, &p] {
        p.CmValutaFatturazione(false);
        // The click has already flipped the radio, and this refresh sets it again from the record.
        dopo();
    });
    opzioni->addWidget(clinica);
    opzioni->addWidget(fissa);
    QLineEdit* valuta = testo(109, r, &TFat_Pg2Rec::UltimaValuta, 1, [&p](bool m) { p.EvValutaFissa(m); });
    filtro(valuta, "LE", 1);
    opzioni->addWidget(valuta);
    auto* salva = new QPushButton("Sal&va Impostazioni", this);
    salva->setObjectName("124");
    connect(salva, &QPushButton::clicked, this, [this, &p] {
        (void)p.CmSalvaImpostazioni(); // a failure was told
        dopo();
    });
    opzioni->addWidget(salva);
    opzioni->addStretch();

    auto* layout = new QHBoxLayout(this);
    layout->addLayout(form, 2);
    layout->addLayout(opzioni, 1);
    mostra();
}

// ---- Page 3 ----

TFat_Pg3View::TFat_Pg3View(TFatModello& fattura, QWidget* parent) : FatPaginaView(fattura, 3, parent)
{
    TFat_Pg3Rec& r = f_.Pg3;
    TFat_Pg3& p = f_.Pagina3();
    // Shared by the plain options of this page. It ignores the state because scelta stores it in
    // the record before calling the handler.
    auto opzione = [&p](bool) { p.CmOpzioneTesto(); };
    auto* stato = new QGroupBox("Stato Prezzi", this);
    auto* statoL = new QVBoxLayout(stato);
    statoL->addWidget(scelta(116, "Stampa i Prez&zi", r, &TFat_Pg3Rec::StampaPrezzi, false,
                             [&p](bool) { p.CmStampaPrezzi(); }));
    statoL->addWidget(scelta(155, "Mostra &sconto", r, &TFat_Pg3Rec::MostraSconto, false, opzione));

    auto* tipo = new QGroupBox("Tipo di testo", this);
    auto* tipoL = new QVBoxLayout(tipo);
    // A row's position is the value kept in TipoStampa, so changing the order of the rows would
    // change what a stored value means.
    const std::pair<int, const char*> tipi[3] = {
        {151, "Per &tipologia"}, {150, "&Dettagliato"}, {152, "&Raggruppa prestazioni"}};
    for (int valore = 0; valore < 3; ++valore) {
        const int numero = valore; // "Tipo Stampa": 151 = 0, 150 = 1, 152 = 2
        // Built without scelta, which binds a bool: here three radios share one int, and each is
        // checked when that int equals its own number. Entering them in pulsanti_ still lets the
        // model enable or hide them.
        auto* b = new QRadioButton(QString::fromUtf8(tipi[valore].second), this);
        b->setObjectName(QString::number(tipi[valore].first));
        b->setAutoExclusive(false);
        pulsanti_[tipi[valore].first] = b;
        mostratori_.push_back([b, &r, numero] {
            const QSignalBlocker blocco(b);
            b->setChecked(r.TipoStampa == numero);
        });
        connect(b, &QAbstractButton::clicked, this, [this, &r, &p, numero] {
            // The handler takes no argument, so the new type has to be in the record before it
            // runs.
            r.TipoStampa = numero;
            p.CmOpzioneTesto();
            dopo();
        });
        tipoL->addWidget(b);
    }

    auto* dettaglio = new QGroupBox("Opzioni stampa dettagliata", this);
    auto* dettaglioL = new QVBoxLayout(dettaglio);
    dettaglioL->addWidget(scelta(115, "Stampa alle&gati", r, &TFat_Pg3Rec::StampaAllegati, false, opzione));
    dettaglioL->addWidget(
        scelta(144, "&Escludi Linee con prezzo 0", r, &TFat_Pg3Rec::EscludiZero, false, opzione));

    auto* suffisso = new QGroupBox("Suffiso Intestazione Cliente", this);
    (new QVBoxLayout(suffisso))->addWidget(testo(154, r, &TFat_Pg3Rec::Suffisso, 14));

    auto* layout = new QVBoxLayout(this);
    auto* alto = new QHBoxLayout;
    alto->addWidget(tipo);
    alto->addWidget(stato);
    alto->addWidget(dettaglio);
    layout->addLayout(alto);
    layout->addWidget(suffisso);
    layout->addWidget(scelta(101, "Stampa importo finale anche nella valuta opposta", r,
                             &TFat_Pg3Rec::StampaEuro, false, opzione));
    layout->addWidget(
        scelta(102, "Includi codice operatore", r, &TFat_Pg3Rec::CodiceOperatore, false, opzione));
    auto* salva = new QPushButton("Sal&va Impostazioni", this);
    salva->setObjectName("118");
    connect(salva, &QPushButton::clicked, this,
            [&p] { (void)p.CmSalvaImpostazioni(); }); // a failure was told
    layout->addWidget(salva);
    mostra();
}

void TFat_Pg3View::mostra()
{
    // Transfer runs before the controls are filled, so a change it makes to the record appears in
    // the same refresh.
    f_.Pagina3().Transfer();
    FatPaginaView::mostra();
}

// ---- Dialog 540 ----

SceltaFatDialView::SceltaFatDialView(TSceltaFatDial& logica, QWidget* parent)
    : QDialog(parent), logica_(logica), fatte_(new QRadioButton("Fattura le &prestazioni fatte", this)),
      tutto_(new QRadioButton("&Fattura tutto", this))
{
    setObjectName("540");
    setWindowTitle(QString::fromUtf8(TSceltaFatDial::kCaption));
    fatte_->setObjectName("103");
    tutto_->setObjectName("102");
    fatte_->setChecked(logica.PrestazioniFatte);
    // PrestazioniFatte wins when both flags are set: true and true checks only the first radio.
    // With both false neither starts checked.
    tutto_->setChecked(logica.FatturaTutto && !logica.PrestazioniFatte);
    auto* testo = new QLabel(QString::fromUtf8(TSceltaFatDial::kTesto), this);
    testo->setWordWrap(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(testo);
    layout->addWidget(fatte_);
    layout->addWidget(tutto_);
    auto* ok = new QPushButton("&OK", this);
    ok->setDefault(true);
    // accept is virtual, so this runs the override below, which stores the choice.
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(ok);
    ui::settleForm(this);
}

void SceltaFatDialView::accept()
{
    // The radios are auto-exclusive under one parent, so at most one flag becomes true. When the
    // dialog is dismissed without OK, both keep their earlier values.
    logica_.PrestazioniFatte = fatte_->isChecked();
    logica_.FatturaTutto = tutto_->isChecked();
    QDialog::accept();
}

bool SceltaFatDialView::esegui(TSceltaFatDial& logica)
{
    // Only the beep depends on widgets being available; runModal is called either way.
    if (ui::widgetsAvailable()) QApplication::beep();
    return ui::runModal<SceltaFatDialView>(logica);
}

} // namespace clinora::accounting
