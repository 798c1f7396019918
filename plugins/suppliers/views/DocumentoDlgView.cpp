/*
 * Implements the entry forms for a document, a payment and a due date, plus an account chooser.
 * CampiRigaView holds the shared mechanism: derived constructors register editors by field name,
 * leaving an editor sends its text to the logic, and mostra() then reloads the registered editors,
 * the currency and the total from the row. OK first pushes texts that are still pending, then asks
 * the logic, and closes only if both succeed. The account chooser stands apart and passes back a
 * list position.
 */
#include "plugins/suppliers/views/DocumentoDlgView.h"

#include "platform/report/Mask.h"
#include "platform/ui/qt/FormView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace clinora::suppliers {

namespace {

QString q(const std::string& s)
{
    return QString::fromStdString(s);
}

} // namespace

// Sets up nothing but the title. The derived constructor must create the layout, register its
// fields and call mostra() once at the end, since the editors start out empty.
CampiRigaView::CampiRigaView(TCampiRiga& campi, const char* titolo, QWidget* parent)
    : QDialog(parent), campi_(campi)
{
    setWindowTitle(QString::fromUtf8(titolo));
}

// Linear search by exact field name; returns null for a name that was not added with
// aggiungiCampo().
QLineEdit* CampiRigaView::campo(const std::string& nome) const
{
    for (const auto& [n, e] : editori_)
        if (n == nome) return e;
    return nullptr;
}

QLineEdit* CampiRigaView::aggiungiCampo(QFormLayout* forma, const QString& etichetta, const std::string& nome)
{
    auto* e = new QLineEdit(this);
    // The object name carries the field name. ScadDocDlgView relies on this when it writes pending
    // texts back by objectName().
    e->setObjectName(q(nome));
    forma->addRow(etichetta, e);
    editori_.emplace_back(nome, e);
    // Fires on Enter or when the focus leaves. The name is captured by value because the parameter
    // is a reference that may be gone by the time the signal comes. All fields are redrawn, not
    // just this one, so values that depend on it, such as the total, follow.
    QObject::connect(e, &QLineEdit::editingFinished, this, [this, e, nome] {
        // a text that does not read was told; the field shows the row's value again
        (void)campi_.ImpostaTesto(nome, e->text().toStdString());
        mostra();
    });
    return e;
}

QComboBox* CampiRigaView::aggiungiValuta(QFormLayout* forma)
{
    valuta_ = new QComboBox(this);
    valuta_->setObjectName(QStringLiteral("Valuta"));
    // The positions matter: index 0 is the blank currency and index 1 is "E". Both the handler
    // below and mostra() translate by index, so a change in order must be made in all three
    // places.
    valuta_->addItems({QString(), QStringLiteral("E")});
    forma->addRow(QStringLiteral("&Valuta"), valuta_);
    QObject::connect(valuta_, &QComboBox::activated, this, [this](int i) {
        campi_.ImpostaValuta(i == 1 ? "E" : "");
        mostra();
    });
    return valuta_;
}

QLabel* CampiRigaView::aggiungiTotale(QFormLayout* forma)
{
    // Not an editor and not in editori_; its text comes from mostra(), which formats Totale() anew
    // each time.
    totale_ = new QLabel(this);
    totale_->setObjectName(QStringLiteral("Totale"));
    forma->addRow(QStringLiteral("Totale"), totale_);
    return totale_;
}

QPushButton* CampiRigaView::aggiungiPulsanti(QLayout* strato, std::function<bool()> ok,
                                             const std::vector<QPushButton*>& altri)
{
    auto* riga = new QHBoxLayout;
    riga->addStretch(1);
    for (QPushButton* b : altri) {
        // Push buttons in a dialog are auto-default and would take over the Enter key once
        // focused. Switching this off here and on Annulla leaves OK as the button that Enter
        // presses.
        b->setAutoDefault(false);
        riga->addWidget(b);
    }
    auto* conferma = new QPushButton(QStringLiteral("&OK"), this);
    conferma->setDefault(true);
    auto* annulla = new QPushButton(QStringLiteral("&Annulla"), this);
    annulla->setAutoDefault(false);
    riga->addWidget(conferma);
    riga->addWidget(annulla);
    // The layout passed in must be a QBoxLayout, because the cast is not checked. The forms here
    // pass a QVBoxLayout.
    static_cast<QBoxLayout*>(strato)->addLayout(riga);
    // OK can be triggered while an editor still holds text that has not been handed over. Each
    // modified editor is sent to the row first; the first one refused stops everything, so ok() is
    // not called and the window stays open. Only after that does ok() decide whether the dialog is
    // accepted.
    QObject::connect(conferma, &QPushButton::clicked, this, [this, ok = std::move(ok)] {
        // what is being typed counts
        for (const auto& [nome, e] : editori_)
            if (e->isModified() && !campi_.ImpostaTesto(nome, e->text().toStdString())) return;
        if (ok()) accept();
    });
    QObject::connect(annulla, &QPushButton::clicked, this, &QDialog::reject);
    return conferma;
}

void CampiRigaView::mostra()
{
    for (const auto& [nome, e] : editori_) {
        ui::setFieldText(e, q(campi_.Testo(nome)));
        // Marks the text as the row's own. The OK handler uses isModified() to find what was typed
        // since the last display, so without this line it could send back values that were merely
        // shown.
        e->setModified(false);
    }
    // The currency list and the total are optional parts of a form, hence the null checks. A
    // currency that isEuro() does not recognise is shown as the blank entry.
    if (valuta_) valuta_->setCurrentIndex(report::TEuroFieldCvt::isEuro(campi_.Valuta()) ? 1 : 0);
    if (totale_) totale_->setText(q(report::FormatMask("#,##0.00", campi_.Totale())));
}

// ---- "Informazioni documento" ----

NewDocDlgView::NewDocDlgView(TNewDocDlg& logica, QWidget* parent)
    : CampiRigaView(logica, TNewDocDlg::kCaption, parent), logica_(logica)
{
    auto* strato = new QVBoxLayout(this);
    auto* forma = new QFormLayout;
    strato->addLayout(forma);
    aggiungiCampo(forma, QStringLiteral("&Data"), "Data");
    aggiungiValuta(forma);
    aggiungiCampo(forma, QStringLiteral("&Numero"), "Numero");
    aggiungiCampo(forma, QStringLiteral("D&escrizione"), "Descrizione");
    aggiungiCampo(forma, QStringLiteral("Imponi&bile"), "Importo");
    aggiungiCampo(forma, QStringLiteral("&Iva"), "ImportoRA");
    aggiungiTotale(forma);
    aggiungiCampo(forma, QStringLiteral("I&mporto\nesente Iva"), "Importo Tasse");
    aggiungiCampo(forma, QStringLiteral("Riten&uta\nd'Acconto"), "ImportoIva");
    pagata_ = new QCheckBox(QStringLiteral("&Pagata"), this);
    pagata_->setToolTip(
        QStringLiteral("Se si sta introducendo un nuovo documento\nattivando il flag si avvierà "
                       "la registrazione\ndel pagamento della fattura"));
    inScadenza_ = new QCheckBox(QStringLiteral("In &Scadenza"), this);
    inScadenza_->setToolTip(QStringLiteral("Se si sta indroducendo un nuovo documento\nattivando il flag si "
                                           "avvierà la registrazione\ndella scadenza di pagamento"));
    forma->addRow(pagata_);
    forma->addRow(inScadenza_);
    // The boxes take their state before the signals are connected, so opening the form does not
    // call the logic's setters.
    pagata_->setChecked(logica_.Pagata());
    inScadenza_->setChecked(logica_.InScadenza());
    // Setting Pagata may change InScadenza in the logic, so the second box is read back
    // afterwards. If its state does change, its own handler runs and stores the value the logic
    // already holds.
    QObject::connect(pagata_, &QCheckBox::toggled, this, [this](bool v) {
        logica_.ImpostaPagata(v);
        inScadenza_->setChecked(logica_.InScadenza());
    });
    QObject::connect(inScadenza_, &QCheckBox::toggled, this,
                     [this](bool v) { logica_.ImpostaInScadenza(v); });
    aggiungiPulsanti(strato, [this] { return logica_.Ok(); });
    mostra();
    ui::settleForm(this);
}

bool NewDocDlgView::esegui(TNewDocDlg& logica)
{
    NewDocDlgView v(logica);
    return v.exec() == QDialog::Accepted;
}

// ---- "Informazioni pagamento" ----

namespace {

// A pick list of codes ("code - description"), bound to a field of the row.
QComboBox* lista(QWidget* padre, TPagaDocDlg& logica, const TPagaDocDlg::Voci& voci, const std::string& campo)
{
    auto* c = new QComboBox(padre);
    c->setObjectName(QString::fromStdString(campo));
    // The blank entry at index 0 carries an empty code, so the user can clear the field. Real
    // codes therefore start at index 1.
    c->addItem(QString(), QString());
    for (const auto& [codice, descrizione] : voci)
        c->addItem(QString::fromStdString(descrizione), QString::fromStdString(codice));
    // findData() gives -1 for a code that is not in the list, and max() turns that into the blank
    // entry. With codes A and B, B selects index 2 and an unknown C selects index 0. The row keeps
    // its code until the user picks something.
    c->setCurrentIndex(std::max(0, c->findData(QString::fromStdString(logica.Codice(campo)))));
    // The code is stored at once, on a pick by the user. These lists are not among the editors
    // that mostra() reloads, so a later change of the code in the logic would not appear here by
    // itself.
    QObject::connect(c, &QComboBox::activated, padre, [c, &logica, campo](int i) {
        logica.ImpostaCodice(campo, c->itemData(i).toString().toStdString());
    });
    return c;
}

} // namespace

PagaDocDlgView::PagaDocDlgView(TPagaDocDlg& logica, QWidget* parent)
    : CampiRigaView(logica, TPagaDocDlg::kCaption, parent), logica_(logica)
{
    auto* strato = new QVBoxLayout(this);
    auto* forma = new QFormLayout;
    strato->addLayout(forma);
    aggiungiCampo(forma, QStringLiteral("&Data"), "Data");
    aggiungiValuta(forma);
    aggiungiCampo(forma, QStringLiteral("Imponi&bile"), "Importo");
    aggiungiCampo(forma, QStringLiteral("&Iva"), "ImportoRA");
    aggiungiCampo(forma, QStringLiteral("I&mporto esente Iva"), "Importo Tasse");
    aggiungiCampo(forma, QStringLiteral("Riten&uta d'Acconto"), "ImportoIva");
    aggiungiTotale(forma);
    aggiungiCampo(forma, QStringLiteral("D&escrizione"), "Descrizione");
    forma->addRow(QStringLiteral("&Cassa/Banca"), lista(this, logica_, logica_.Casse, "Cassa Banca"));
    forma->addRow(QStringLiteral("Con&to"), lista(this, logica_, logica_.Conti, "Conto"));
    forma->addRow(QStringLiteral("Operato&re"), lista(this, logica_, logica_.Operatori, "Dottore"));
    aggiungiPulsanti(strato, [this] { return logica_.Ok(); });
    mostra();
    ui::settleForm(this);
}

bool PagaDocDlgView::esegui(TPagaDocDlg& logica)
{
    PagaDocDlgView v(logica);
    return v.exec() == QDialog::Accepted;
}

// ---- "Scadenza di pagamento" ----

ScadDocDlgView::ScadDocDlgView(TScadDocDlg& logica, QWidget* parent)
    : CampiRigaView(logica, TScadDocDlg::kCaption, parent), logica_(logica)
{
    auto* strato = new QVBoxLayout(this);
    auto* forma = new QFormLayout;
    strato->addLayout(forma);
    aggiungiCampo(forma, QStringLiteral("&Data"), "Data");
    aggiungiValuta(forma);
    aggiungiCampo(forma, QStringLiteral("D&escrizione"), "Descrizione");
    aggiungiCampo(forma, QStringLiteral("&Importo"), "Importo");
    numerazione_ = new QLabel(QString::fromStdString(logica_.Numerazione()), this);
    // The numbering and the "Salva e Continua" button depend on the same condition, so they appear
    // together or not at all.
    numerazione_->setVisible(logica_.SalvaContinuaVisibile());
    forma->addRow(numerazione_);
    auto* pagata = new QCheckBox(QStringLiteral("Pagata"), this);
    pagata->setChecked(logica_.Pagato());
    pagata->setVisible(logica_.PagataVisibile());
    QObject::connect(pagata, &QCheckBox::toggled, this, [this](bool v) { logica_.ImpostaPagato(v); });
    forma->addRow(pagata);
    auto* continua = new QPushButton(QStringLiteral("&Salva e Continua"), this);
    continua->setToolTip(QStringLiteral("Imposta un'altra scadenza per lo stesso documento"));
    continua->setVisible(logica_.SalvaContinuaVisibile());
    QObject::connect(continua, &QPushButton::clicked, this, [this] {
        // The base class keeps its editor list private, so pending texts are found through the
        // child widgets, using each object name as the field name. Any further QLineEdit placed in
        // this form would be included and needs a valid field name. A refused text ends the
        // handler before anything is saved.
        for (QLineEdit* e : findChildren<QLineEdit*>())
            if (e->isModified() &&
                !logica_.ImpostaTesto(e->objectName().toStdString(), e->text().toStdString()))
                return;
        // Chiudi closes the dialog as accepted. Continua keeps it open for another due date, so
        // both the numbering and the fields are read again. Errore leaves the window and its
        // contents as they are.
        switch (logica_.SalvaEContinua()) {
        case TScadDocDlg::Esito::Chiudi:
            accept();
            return;
        case TScadDocDlg::Esito::Continua:
            numerazione_->setText(QString::fromStdString(logica_.Numerazione()));
            mostra();
            return;
        case TScadDocDlg::Esito::Errore:
            return;
        }
    });
    // The extra button is placed to the left of OK and loses its auto-default there, so Enter
    // still means OK.
    aggiungiPulsanti(strato, [this] { return logica_.Ok(); }, {continua});
    mostra();
    ui::settleForm(this);
}

bool ScadDocDlgView::esegui(TScadDocDlg& logica)
{
    ScadDocDlgView v(logica);
    return v.exec() == QDialog::Accepted;
}

// ---- "Cambia Conto" ----

RiassociaContiDlgView::RiassociaContiDlgView(TRiassociaContiDlg& logica, QWidget* parent)
    : QDialog(parent), logica_(logica)
{
    setWindowTitle(QString::fromUtf8(TRiassociaContiDlg::kCaption));
    auto* strato = new QVBoxLayout(this);
    strato->addWidget(new QLabel(QString::fromUtf8(TRiassociaContiDlg::kTesto), this));
    auto* elenco = new QTreeWidget(this);
    elenco->setObjectName(QStringLiteral("Conti"));
    elenco->setRootIsDecorated(false);
    elenco->setHeaderLabels({QStringLiteral("Sigla"), QStringLiteral("Descrizione")});
    // The items are added in the order of Conti and the tree is not sorted, so an item's top-level
    // index is also its position in Conti. Scelto depends on this in both directions.
    for (const auto& [sigla, descrizione] : logica_.Conti)
        elenco->addTopLevelItem(new QTreeWidgetItem({q(sigla), q(descrizione)}));
    if (elenco->topLevelItemCount() > 0) elenco->setCurrentItem(elenco->topLevelItem(logica_.Scelto));
    ui::setColumnWidths(elenco, {8, 30}, 1);
    strato->addWidget(elenco);
    auto* riga = new QHBoxLayout;
    riga->addStretch(1);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setDefault(true);
    auto* annulla = new QPushButton(QStringLiteral("Cancel"), this);
    riga->addWidget(ok);
    riga->addWidget(annulla);
    strato->addLayout(riga);
    QObject::connect(ok, &QPushButton::clicked, this, [this, elenco] {
        // Without a current item, as with an empty list, the index is -1. Scelto is set before
        // Ok() because the logic judges the choice from it; a refusal keeps the dialog open.
        logica_.Scelto = elenco->indexOfTopLevelItem(elenco->currentItem());
        if (logica_.Ok()) accept();
    });
    QObject::connect(annulla, &QPushButton::clicked, this, &QDialog::reject);
    ui::settleForm(this);
}

bool RiassociaContiDlgView::esegui(TRiassociaContiDlg& logica)
{
    RiassociaContiDlgView v(logica);
    return v.exec() == QDialog::Accepted;
}

} // namespace clinora::suppliers
