// Layout of the folder options' pages.
#include "app/shell/views/OpzioniCartellaView.h"

#include "platform/ui/qt/DialogSupport.h"
#include "platform/ui/qt/FormView.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QVBoxLayout>

namespace clinora::shell {

namespace {

// Builds the six tabs of the folder options and binds their controls to the fields of the page
// objects. The helpers keep references to a page and one of its fields: a user's change writes the
// field at once and then calls the page's Tocca. The pages must therefore outlive the window. OK
// and Apply both go through applica(), which hands the values already in the pages to the logic
// and brings a refusing page forward. A tab's position doubles as its page's index in Pagine().
QString q(std::string_view s)
{
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// A check box over `valore` of `pagina`.
QCheckBox* casella(QWidget* parent, QVBoxLayout* layout, int id, const char* testo, PaginaOpzioni& pagina,
                   bool& valore)
{
    auto* c = new QCheckBox(QString::fromUtf8(testo), parent);
    c->setObjectName(QString::number(id));
    // Set before the connection is made, so filling the box does not count as a change.
    c->setChecked(valore);
    // The parent is the connection's context, so the link ends with the page's widget; both
    // references must stay valid until then.
    QObject::connect(c, &QCheckBox::toggled, parent, [&pagina, &valore](bool v) {
        valore = v;
        pagina.Tocca();
    });
    layout->addWidget(c);
    return c;
}

// Makes a combo over `valore`, the index of the chosen entry, and leaves placing it to the caller.
// The texts are copied into the combo, so `voci` may be a temporary.
QComboBox* combo(QWidget* parent, int id, const std::vector<std::string>& voci, PaginaOpzioni& pagina,
                 int& valore)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(QString::number(id));
    for (const std::string& v : voci)
        c->addItem(q(v));
    // An index outside the list leaves the combo without a current entry; `valore` itself stays as
    // it is until the user picks one.
    c->setCurrentIndex(valore);
    // activated follows a choice by the user, not setCurrentIndex from code, so a refresh by the
    // program does not mark the page as changed.
    QObject::connect(c, &QComboBox::activated, parent, [c, &pagina, &valore] {
        valore = c->currentIndex();
        pagina.Tocca();
    });
    return c;
}

// Radio buttons over `valore` (the index of the chosen one).
void radio(QWidget* parent, QVBoxLayout* layout, const std::vector<std::pair<int, const char*>>& bottoni,
           PaginaOpzioni& pagina, int& valore)
{
    auto* gruppo = new QButtonGroup(parent);
    for (std::size_t i = 0; i < bottoni.size(); ++i) {
        auto* r = new QRadioButton(QString::fromUtf8(bottoni[i].second), parent);
        r->setObjectName(QString::number(bottoni[i].first));
        // With `valore` 2 the third button is checked; a value outside the list checks none.
        r->setChecked(static_cast<int>(i) == valore);
        // The group id is the position in the list, which is what ends up in `valore`; the number
        // in `bottoni` serves just as the object name.
        gruppo->addButton(r, static_cast<int>(i));
        layout->addWidget(r);
    }
    QObject::connect(gruppo, &QButtonGroup::idClicked, parent, [&pagina, &valore](int i) {
        valore = i;
        pagina.Tocca();
    });
}

QWidget* paginaVisualizza(TVisalizzaDlg& p)
{
    // Made without a parent: addTab in the constructor below takes the page over.
    auto* w = new QWidget;
    auto* l = new QVBoxLayout(w);
    casella(w, l, 101, "Caselle riepilogo &terapie", p, p.casellaTerapie);
    casella(w, l, 102, "Casella riepilogo op&eratori", p, p.casellaOperatori);
    QCheckBox* fisso = casella(w, l, 103, "&Posto operatore fisso", p, p.tieniOperatore);
    auto* operatori = combo(w, 165, p.operatori, p, p.operatore);
    // The operator list can be used just while the fixed operator box is ticked; this sets the
    // opening state and the connection below keeps it in step.
    operatori->setEnabled(p.tieniOperatore);
    QObject::connect(fisso, &QCheckBox::toggled, operatori, &QWidget::setEnabled);
    l->addWidget(operatori);
    casella(w, l, 104, "&Cambio automatico operatore sulle prestazioni fatte", p, p.cambioOperatore);
    casella(w, l, 105, "Mostra dialogo c&hiusura cartella a fine fatturazione", p, p.fineCura);
    casella(w, l, 106, "&Riporta le prestazioni fatte sul diario clinico", p, p.riportaPrest);
    casella(w, l, 107, "Con&ferma cambio operatore", p, p.confermaCambioOp);
    casella(w, l, 108, "Ana&grafica completa in cartella clinica", p, p.anagraficaCompleta);
    auto* f = new QFormLayout;
    auto* grafici = combo(w, 109, p.grafici, p, p.grafico);
    auto* scegli = new QPushButton("...", w);
    scegli->setObjectName("114");
    QObject::connect(scegli, &QPushButton::clicked, w, [w, grafici, &p] {
        // The choice is already in p.grafico, so the combo merely follows it; setCurrentIndex does
        // not raise activated and nothing is written back. A false answer leaves the combo alone.
        if (p.ScegliGrafico({w})) grafici->setCurrentIndex(p.grafico);
    });
    auto* riga = new QHBoxLayout;
    riga->addWidget(grafici, 1);
    riga->addWidget(scegli);
    f->addRow("Sfondo grafico predefinito", riga);
    // The order of the texts fixes the stored number: in p.descrivi 0 is "Descrizione" and 1 is
    // "Sigla", in p.layout 0 is "Verticale" and 1 is "Orizzontale".
    static const std::vector<std::string> etichette{"Descrizione", "Sigla"},
        disposizioni{"Verticale", "Orizzontale"};
    f->addRow("Etichetta prestazioni", combo(w, 111, etichette, p, p.descrivi));
    f->addRow("Disposizione grafico", combo(w, 112, disposizioni, p, p.layout));
    l->addLayout(f);
    l->addStretch();
    return w;
}

QWidget* paginaStampe(TStampeDlg& p)
{
    auto* w = new QWidget;
    auto* l = new QVBoxLayout(w);
    const char* testi[] = {"Stampa quadro &grafico", "Stampa elenco &terapie", "Stampa diario &clinico"};
    for (std::size_t i = 0; i < 3; ++i) {
        auto* c = new QCheckBox(QString::fromUtf8(testi[i]), w);
        // The names run from 101 to 103, in the order of the texts and of p.stampa.
        c->setObjectName(QString::number(101 + static_cast<int>(i)));
        c->setChecked(p.stampa[i]);
        // The index is copied into the handler because the loop variable is gone by the time a box
        // is toggled.
        QObject::connect(c, &QCheckBox::toggled, w, [&p, i](bool v) {
            p.stampa[i] = v;
            p.Tocca();
        });
        l->addWidget(c);
    }
    l->addStretch();
    return w;
}

QWidget* paginaCureFatte(TCureFatteDlg& p)
{
    auto* w = new QWidget;
    auto* l = new QVBoxLayout(w);
    // p.calcolo holds the position, not the control's number: 0 for 101, 1 for 102, 2 for 103.
    radio(w, l,
          {{101, "&Applica lo sconto subito"},
           {102, "A&pplica lo sconto ad ogni singola prestazione"},
           {103, "App&lica lo sconto alla fine"}},
          p, p.calcolo);
    auto* f = new QFormLayout;
    f->addRow("Arrotond.",
              combo(w, 104, {TCureFatteDlg::kArrotondamenti.begin(), TCureFatteDlg::kArrotondamenti.end()}, p,
                    p.arrotondamento));
    l->addLayout(f);
    l->addStretch();
    return w;
}

QWidget* paginaToolbar(TToolBarDlg& p)
{
    auto* w = new QWidget;
    auto* l = new QVBoxLayout(w);
    casella(w, l, 101, "Visualizza barra strumenti", p, p.visualizza);
    casella(w, l, 102, "Visualizza Tooltips", p, p.toolTip);
    casella(w, l, 103, "Visualizza Messaggi", p, p.hintMode);
    auto* gruppo = new QButtonGroup(w);
    auto* grandi = new QRadioButton("Bottoni grandi", w);
    auto* piccoli = new QRadioButton("Bottoni piccoli", w);
    grandi->setObjectName("104");
    piccoli->setObjectName("105");
    // The group ids stand for the flag, 1 for large and 0 for small, and the handler below turns
    // them back into a bool.
    gruppo->addButton(grandi, 1);
    gruppo->addButton(piccoli, 0);
    (p.grandi ? grandi : piccoli)->setChecked(true);
    QObject::connect(gruppo, &QButtonGroup::idClicked, w, [&p](int id) {
        p.grandi = id == 1;
        p.Tocca();
    });
    l->addWidget(grandi);
    l->addWidget(piccoli);
    casella(w, l, 106, "Nascondi prezzi sulla barra dei messaggi", p, p.prezzitool);
    casella(w, l, 107, "Disabilita timer agenda", p, p.timerag);
    l->addStretch();
    return w;
}

QWidget* paginaAvvio(TAvvioDlg& p)
{
    auto* w = new QWidget;
    auto* l = new QVBoxLayout(w);
    casella(w, l, 101, "Massimizza all'avvio", p, p.massimizza);
    casella(w, l, 102, "Finestre multiple", p, p.multiple);
    casella(w, l, 103, "Abilita cache dei dati", p, p.cache);
    l->addStretch();
    return w;
}

QWidget* paginaValuta(TValutaDlg& p)
{
    auto* w = new QWidget;
    auto* l = new QVBoxLayout(w);
    auto* gruppo = new QButtonGroup(w);
    auto* lire = new QRadioButton("Lire", w);
    auto* euro = new QRadioButton("Euro", w);
    lire->setObjectName("102");
    euro->setObjectName("103");
    // The ids again stand for the flag: 0 is lire, 1 is euro. They are separate from the object
    // names 102 and 103.
    gruppo->addButton(lire, 0);
    gruppo->addButton(euro, 1);
    (p.euro ? euro : lire)->setChecked(true);
    QObject::connect(gruppo, &QButtonGroup::idClicked, w, [&p](int id) {
        p.euro = id == 1;
        p.Tocca();
    });
    l->addWidget(lire);
    l->addWidget(euro);
    auto* convert = new QLineEdit(w);
    convert->setObjectName("105");
    convert->setMaxLength(static_cast<int>(TValutaDlg::kMaxConvert));
    // Restricts the characters, not their order: "1936,27" can be typed, a point cannot, and an
    // empty field is accepted.
    convert->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9+,\\-]*"), convert));
    ui::setFieldText(convert, q(p.convert));
    // textEdited reports the user's typing, not a setText from code.
    QObject::connect(convert, &QLineEdit::textEdited, w, [&p](const QString& t) {
        p.convert = t.toStdString();
        p.Tocca();
    });
    auto* f = new QFormLayout;
    f->addRow("Moltiplicatore", convert);
    l->addLayout(f);
    l->addStretch();
    return w;
}

} // namespace

OpzioniCartellaView::OpzioniCartellaView(TImpostazioniCartella& logica, QWidget* parent)
    : QDialog(parent), logica_(logica), schede_(new QTabWidget(this))
{
    setWindowTitle(TImpostazioniCartella::kCaption);
    logica_.setOwner({this});
    schede_->setUsesScrollButtons(false); // every page's tab in sight
    // The tabs must be added in the order of logica_.Pagine(): the same index picks the page to
    // notify in `mostra` and the tab to bring forward in applica().
    schede_->addTab(paginaVisualizza(logica_.visualizza), logica_.visualizza.Titolo());
    schede_->addTab(paginaStampe(logica_.stampe), logica_.stampe.Titolo());
    schede_->addTab(paginaCureFatte(logica_.cureFatte), logica_.cureFatte.Titolo());
    schede_->addTab(paginaToolbar(logica_.toolbar), logica_.toolbar.Titolo());
    schede_->addTab(paginaAvvio(logica_.avvio), logica_.avvio.Titolo());
    schede_->addTab(paginaValuta(logica_.valuta), logica_.valuta.Titolo());
    const auto mostra = [this](int i) {
        // currentChanged gives -1 when no tab is left, hence the lower bound.
        if (i >= 0 && i < static_cast<int>(logica_.Pagine().size()))
            logica_.Pagine()[static_cast<std::size_t>(i)]->Mostrata();
    };
    connect(schede_, &QTabWidget::currentChanged, this, mostra);
    // The first tab became current while the tabs were being added, before the connection existed,
    // so its page is told here.
    mostra(0);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(schede_);
    auto* pulsanti = ui::okCancelButtons(this);
    auto* applica = pulsanti->addButton("Appl&ica", QDialogButtonBox::ApplyRole);
    applica->setObjectName("Applica");
    applica->setEnabled(false); // until a page changes
    for (PaginaOpzioni* p : logica_.Pagine())
        p->AlCambio([applica] { applica->setEnabled(true); });
    connect(applica, &QPushButton::clicked, this, [this, applica] {
        // The local button hides the method of the same name, so `this->` is needed. After a
        // refusal the button stays enabled and the user can try again.
        if (this->applica()) applica->setEnabled(false);
    });
    layout->addWidget(pulsanti);
    ui::settleForm(this);
}

bool OpzioniCartellaView::applica()
{
    // A result of 0 or more is the index of the page that refused, a negative one means success.
    // For example 5 brings "Valuta" forward and returns false.
    const int rifiutata = logica_.Applica();
    if (rifiutata >= 0) schede_->setCurrentIndex(rifiutata);
    return rifiutata < 0;
}

void OpzioniCartellaView::accept()
{
    // A refusal keeps the window open on the page in question.
    if (applica()) QDialog::accept();
}

bool OpzioniCartellaView::esegui(TImpostazioniCartella& logica)
{
    return ui::runModal<OpzioniCartellaView>(logica);
}

} // namespace clinora::shell
