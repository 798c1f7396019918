/*
 * Builds one dialog for two logics and carries values between its controls and the logic's row.
 * mostra copies the row into the controls and leggi copies the controls back into the row. The
 * currency and kind handlers call leggi first, so that typed text is not lost when the fields are
 * redrawn. The controls of the movement dialog stay null in the payment dialog, so code that
 * touches them tests the pointer or movimento_. Closing goes through accept or reject, where the
 * logic's FormCloseQuery has the last word.
 */
#include "plugins/summaries/views/RegMovDlgView.h"

#include "platform/report/views/QtDate.h"
#include "platform/ui/qt/DialogSupport.h"
#include "platform/ui/qt/FormView.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace clinora::summaries {

namespace {

QString qs(const std::string& s)
{
    return QString::fromStdString(s);
}

// The date picker's lowest day stands for "no date".
const QDate kNessunaData(1900, 1, 1);

// A list of codes shown by description, each item holding its code.
void riempi(QComboBox* combo, const report::MemTable* lista, bool vuota)
{
    // Clearing first lets a combo be filled again; a null list leaves it empty, or with just the
    // blank item.
    combo->clear();
    if (vuota) combo->addItem(QString(), QString());
    if (!lista) return;
    // The item data is a QString even where the code is a number, so scegli searches with a string
    // and codice parses it back: account 12 is held as "12".
    const int sigla = lista->fieldIndex("Sigla"), descrizione = lista->fieldIndex("Descrizione");
    for (int i = 0; i < lista->recordCount(); ++i)
        combo->addItem(qs(lista->textAt(i, descrizione)), qs(lista->textAt(i, sigla)));
}

// Selects the item whose data equals the code. An empty code picks the blank item if riempi added
// one and otherwise selects nothing. A code that the list lacks makes findData return -1, which
// also leaves the combo unselected.
void scegli(QComboBox* combo, const std::string& sigla)
{
    combo->setCurrentIndex(sigla.empty() && combo->findData(QString()) < 0 ? -1 : combo->findData(qs(sigla)));
}

std::string sigla(const QComboBox* combo)
{
    return combo->currentIndex() < 0 ? std::string() : combo->currentData().toString().toStdString();
}

// No selection, the blank item and data that is not a whole number all give no value: "12" gives
// 12, "" gives nothing.
std::optional<int> codice(const QComboBox* combo)
{
    bool ok = false;
    const int v = combo->currentData().toString().toInt(&ok);
    if (combo->currentIndex() < 0 || !ok) return std::nullopt;
    return v;
}

QLineEdit* campoImporto(QWidget* parent)
{
    auto* e = new QLineEdit(parent);
    // Restricts the characters, not the grouping: "-1.234,56" passes and "12a" does not, but
    // "1,2,3" passes too and is left to Money::parse.
    e->setValidator(new QRegularExpressionValidator(QRegularExpression("[-+]?[0-9.,]*"), e));
    e->setAlignment(Qt::AlignRight);
    return e;
}

// A blank field means no amount, which the row keeps distinct from zero.
std::optional<Money> importoDi(const QLineEdit* e)
{
    return e->text().trimmed().isEmpty() ? std::nullopt : Money::parse(e->text().toStdString());
}

} // namespace

// The logic must outlive the dialog, which keeps a reference and a pointer to it. The controls are
// children of the dialog, so Qt deletes them with it.
RegistrazioneDlgView::RegistrazioneDlgView(TRegistrazioneDlg& logica, TRegMovDlg* movimento, QWidget* parent)
    : QDialog(parent), logica_(logica), movimento_(movimento), data_(new QDateEdit(this)),
      valuta_(new QComboBox(this)), importo_(campoImporto(this)), iva_(campoImporto(this)),
      esente_(campoImporto(this)), descrizione_(new QPlainTextEdit(this)), cassa_(new QComboBox(this)),
      conto_(new QComboBox(this)), operatore_(new QComboBox(this)), codiceOperatore_(new QLineEdit(this))
{
    logica_.setOwner({this});
    setWindowTitle(TRegistrazioneDlg::kCaption);
    data_->setCalendarPopup(true);
    data_->setDisplayFormat("dd/MM/yyyy");
    data_->setMinimumDate(kNessunaData);
    // Qt shows this text when the date equals the minimum, so 1 January 1900 looks blank. It has
    // to be a space, because an empty string turns the feature off.
    data_->setSpecialValueText(" ");
    // The order matters: mostra selects by index, 0 for the blank and 1 for "E".
    valuta_->addItems({QString(), "E"});
    descrizione_->setTabChangesFocus(true);
    descrizione_->setFixedHeight(descrizione_->fontMetrics().lineSpacing() * 4);
    riempi(cassa_, logica_.DSCasse, false);
    riempi(conto_, logica_.DSConti, false);
    // The operator list gets a blank item so that a chosen operator can be removed again; the
    // lists above have none.
    riempi(operatore_, logica_.DSOp, true);
    codiceOperatore_->setReadOnly(true);
    codiceOperatore_->setFocusPolicy(Qt::NoFocus); // Tab skips it
    codiceOperatore_->setFixedWidth(ui::charactersWidth(codiceOperatore_, 3));

    auto* griglia = new QGridLayout(this);
    // riga is the row being filled. The last widget of a row is added with riga++, so anything put
    // before it must use plain riga.
    int riga = 0;
    const auto etichetta = [this](const char* testo, QWidget* compagno) {
        auto* l = new QLabel(testo, this);
        // An & in the label's text makes an Alt shortcut, which moves the focus to the buddy.
        l->setBuddy(compagno);
        return l;
    };
    griglia->addWidget(etichetta("Data registra&zione", data_), riga, 0);
    griglia->addWidget(data_, riga, 1);
    griglia->addWidget(etichetta("Valuta", valuta_), riga, 2);
    griglia->addWidget(valuta_, riga++, 3);
    griglia->addWidget(etichetta("Im&ponibile", importo_), riga, 0);
    griglia->addWidget(importo_, riga, 1);
    griglia->addWidget(etichetta("&IVA", iva_), riga, 2);
    griglia->addWidget(iva_, riga++, 3);
    griglia->addWidget(etichetta("Importo esente IVA", esente_), riga, 0);
    griglia->addWidget(esente_, riga, 1);
    if (movimento_) {
        totale_ = new QLabel(this);
        totale_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        griglia->addWidget(new QLabel("Totale", this), riga, 2);
        griglia->addWidget(totale_, riga, 3);
    }
    // The row is closed outside the block, because the exempt amount occupies it in the payment
    // dialog too.
    ++riga;
    griglia->addWidget(etichetta("&Descrizione", descrizione_), riga, 0);
    griglia->addWidget(descrizione_, riga++, 1, 1, 3);
    if (movimento_) {
        auto* gruppo = new QGroupBox("Tipo di movimento", this);
        auto* voci = new QGridLayout(gruppo);
        tipo_ = new QButtonGroup(this);
        int i = 0;
        for (const auto& [testo, valore] : TRegMovDlg::VociTipo()) {
            auto* b = new QRadioButton(testo, gruppo);
            // The kind's value is the button's id, so mostra can compare it with m.Tipo and the
            // click handler can pass it straight to ImpostaTipo.
            tipo_->addButton(b, valore);
            // Two columns filled row by row: items 0 and 1 go in row 0, item 2 starts row 1.
            voci->addWidget(b, i / 2, i % 2);
            ++i;
        }
        griglia->addWidget(gruppo, riga++, 0, 1, 4);
    }
    griglia->addWidget(etichetta("&Banca/Cassa", cassa_), riga, 0);
    griglia->addWidget(cassa_, riga++, 1, 1, 3);
    if (movimento_) {
        giro_ = new QComboBox(this);
        riempi(giro_, logica_.DSCasse, false);
        griglia->addWidget(etichetta("Ban&ca/Cassa per giroconto", giro_), riga, 0);
        griglia->addWidget(giro_, riga++, 1, 1, 3);
    }
    griglia->addWidget(etichetta("Con&to", conto_), riga, 0);
    griglia->addWidget(conto_, riga++, 1, 1, 3);
    auto* op = new QHBoxLayout;
    op->addWidget(operatore_, 1);
    op->addWidget(codiceOperatore_);
    griglia->addWidget(etichetta("Operato&re", operatore_), riga, 0);
    griglia->addLayout(op, riga++, 1, 1, 3);
    if (movimento_) {
        file_ = new QComboBox(this);
        // Items keep the order of File, so an index in the combo is a position in that list.
        for (const Archivio& a : movimento_->File)
            file_->addItem(qs(a.testo));
        ui::elideMiddle(file_);
        griglia->addWidget(etichetta("File", file_), riga, 0);
        griglia->addWidget(file_, riga++, 1, 1, 3);
    }
    griglia->addWidget(ui::okCancelButtons(this), riga, 0, 1, 4);

    // The controls are filled before the signals are connected, so this first filling runs no
    // handler.
    mostra();

    // editingFinished comes on Return or on loss of focus, so the amounts are reformatted and the
    // total renewed after typing and not at each key.
    for (QLineEdit* e : {importo_, iva_, esente_})
        connect(e, &QLineEdit::editingFinished, this, [this] {
            leggi();
            mostraImporti();
        });
    connect(valuta_, &QComboBox::currentIndexChanged, this, [this] {
        // mostra sets this combo too. Without the test, its change would count as the user's
        // choice and leggi would copy half-filled controls into the row.
        if (mostrando_) return;
        leggi();
        logica_.ImpostaValuta(valuta_->currentText().toStdString());
        mostraImporti();
    });
    connect(operatore_, &QComboBox::currentIndexChanged, this,
            [this] { codiceOperatore_->setText(qs(sigla(operatore_))); });
    // idClicked comes from a click and not from setChecked, so mostra can check buttons without
    // coming back here.
    if (tipo_)
        connect(tipo_, &QButtonGroup::idClicked, this, [this](int valore) {
            leggi();
            movimento_->ImpostaTipo(valore);
            mostra();
        });
    // activated is sent for the user's choice and not for setCurrentIndex, so the call to mostra
    // does not start this handler again.
    if (file_)
        connect(file_, &QComboBox::activated, this, [this](int i) {
            movimento_->ComboBoxFileChange(i);
            mostra();
        });
    ui::settleForm(this);
}

void RegistrazioneDlgView::mostra()
{
    mostrando_ = true;
    const Movimento& m = logica_.Riga();
    data_->setDate(m.Data ? report::toQDate(*m.Data) : kNessunaData);
    valuta_->setCurrentIndex(report::TEuroFieldCvt::isEuro(m.Valuta) ? 1 : 0);
    descrizione_->setPlainText(qs(m.Descrizione));
    scegli(cassa_, m.CassaBanca ? std::to_string(*m.CassaBanca) : std::string());
    if (giro_) scegli(giro_, m.BancaGiro ? std::to_string(*m.BancaGiro) : std::string());
    scegli(conto_, m.Conto);
    scegli(operatore_, m.Dottore);
    // Set directly, because the combo sends no signal when its index stays the same, and none is
    // connected during construction.
    codiceOperatore_->setText(qs(m.Dottore));
    if (tipo_) {
        tipo_->setExclusive(false); // a kind of none of the items checks none
        for (QAbstractButton* b : tipo_->buttons())
            b->setChecked(m.Tipo && tipo_->id(b) == *m.Tipo);
        // Restored after the loop, since an exclusive group does not let its checked button be
        // unchecked.
        tipo_->setExclusive(true);
    }
    if (file_) {
        file_->setCurrentIndex(movimento_->FileScelto);
        file_->setEnabled(movimento_->FileAbilitato);
    }
    mostraImporti();
    abilita();
    mostrando_ = false;
}

// Redraws the amounts and the total alone, so an edit of an amount or of the currency leaves the
// other controls untouched.
void RegistrazioneDlgView::mostraImporti()
{
    const Movimento& m = logica_.Riga();
    ui::setFieldText(importo_, qs(logica_.TestoImporto(m.Importo)));
    ui::setFieldText(iva_, qs(logica_.TestoImporto(m.ImportoRA)));
    ui::setFieldText(esente_, qs(logica_.TestoImporto(m.ImportoTasse)));
    if (totale_) totale_->setText(qs(logica_.TestoImporto(m.Totale())));
}

void RegistrazioneDlgView::abilita()
{
    // giro_ exists whenever movimento_ is set, so this test covers it as well.
    if (!movimento_) return;
    const TRegMovDlg::Abilitazioni a = movimento_->Abilitati();
    cassa_->setEnabled(a.cassa);
    giro_->setEnabled(a.giro);
    conto_->setEnabled(a.conto);
    operatore_->setEnabled(a.operatore);
}

// Currency, kind and archive are not read here: their own handlers hand them to the logic when
// they change.
void RegistrazioneDlgView::leggi()
{
    Movimento& m = logica_.Riga();
    // The reverse of mostra: the minimum day goes back to the row as no date.
    m.Data = data_->date() == kNessunaData ? std::nullopt : std::optional(report::fromQDate(data_->date()));
    logica_.ImpostaImporto(&Movimento::Importo, importoDi(importo_));
    logica_.ImpostaImporto(&Movimento::ImportoRA, importoDi(iva_));
    logica_.ImpostaImporto(&Movimento::ImportoTasse, importoDi(esente_));
    m.Descrizione = descrizione_->toPlainText().toStdString();
    m.CassaBanca = codice(cassa_);
    if (giro_) m.BancaGiro = codice(giro_);
    m.Conto = sigla(conto_);
    m.Dottore = sigla(operatore_);
}

// Null means there is nothing to focus: no field was named, or it is the transfer account in the
// payment dialog. Without a default case, a compiler can warn when CampoDlg gains a value.
QWidget* RegistrazioneDlgView::controllo(CampoDlg campo)
{
    switch (campo) {
    case CampoDlg::Data:
        return data_;
    case CampoDlg::Importo:
        return importo_;
    case CampoDlg::CassaBanca:
        return cassa_;
    case CampoDlg::BancaGiro:
        return giro_;
    case CampoDlg::Conto:
        return conto_;
    case CampoDlg::Nessuno:
        break;
    }
    return nullptr;
}

void RegistrazioneDlgView::accept()
{
    // Date, description and accounts have no handler of their own, so this brings their latest
    // values into the row before the logic checks it.
    leggi();
    if (logica_.FormCloseQuery(true)) {
        QDialog::accept();
        return;
    }
    // On refusal the dialog stays open and the focus goes to the field the logic names.
    if (QWidget* w = controllo(logica_.Fuoco())) w->setFocus();
}

// Esc and the window's close button arrive here too. The controls are not read, and the logic can
// still keep the dialog open.
void RegistrazioneDlgView::reject()
{
    if (logica_.FormCloseQuery(false)) QDialog::reject();
}

// The same object is passed twice, as the shared logic and as the movement logic that switches the
// extra controls on. Where no widgets are available the result is false, the same as a cancel.
bool RegistrazioneDlgView::eseguiMovimento(TRegMovDlg& logica)
{
    if (!ui::widgetsAvailable()) return false;
    RegistrazioneDlgView dialogo(logica, &logica, ui::dialogParent(logica.owner()));
    return dialogo.exec() == QDialog::Accepted;
}

bool RegistrazioneDlgView::eseguiPagamento(TRegPagDlg& logica)
{
    if (!ui::widgetsAvailable()) return false;
    RegistrazioneDlgView dialogo(logica, nullptr, ui::dialogParent(logica.owner()));
    return dialogo.exec() == QDialog::Accepted;
}

} // namespace clinora::summaries
