// Layout of the quote dialog. Loading the library installs it as the window of the dialog.
#include "accounting/views/PrevDlgView.h"

#include "accounting/EsportaTesto.h"
#include "accounting/LettereDialog.h"
#include "accounting/PrevPrintout.h"
#include "accounting/views/ViewSupport.h"
#include "dbkit/FileIni.h"
#include "dbkit/FontIni.h"
#include "platform/path/Path.h"
#include "platform/ui/qt/DialogSupport.h"
#include "platform/ui/qt/FormView.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QVBoxLayout>

namespace clinora::accounting {

namespace {

// Gives UTF-8, the form in which the logic's text fields receive what is typed.
std::string ss(const QString& s)
{
    return s.toStdString();
}

} // namespace

// ---- The pages: each lays its controls out over its record in the logic ----

template <> TPrevPg1::TPrevPagina(PrevDlgView& v)
{
    // Passed as the follow-up of a field: the helper has already stored the value when this runs
    // and calls mostra() afterwards, so the new text appears without a call here.
    const auto ricomponi = [&v] { v.logica_.AggiornaTesto(); };
    const QString importo = "[0-9+,\\-]*";
    auto* f1 = new QFormLayout(this);
    // The width counts one place more than can be typed: 4 allows three characters, such as "100"
    // or "2,5". Both discount fields call EvSconto, and the refresh after it shows whatever it
    // changed in the other one.
    f1->addRow("Sconto %",
               v.edit(this, 136, v.logica_.Pg1.Sconto, 4, importo, [&v] { v.logica_.EvSconto(); }));
    f1->addRow("Sconto",
               v.edit(this, 137, v.logica_.Pg1.ScontoImporto, 15, importo, [&v] { v.logica_.EvSconto(); }));
    auto* cure = conId(new QRadioButton("Rispetto alle cure fatte", this), 117);
    auto* rate = conId(new QRadioButton("Rispetto alla rateizzazione", this), 119);
    // Qt treats all radios of one parent as a single exclusive set, so without the groups choosing
    // the kind of text would clear the choice between treatments and instalments.
    auto* maturato = new QButtonGroup(this); // each pair of radios on its own
    maturato->addButton(cure);
    maturato->addButton(rate);
    (v.logica_.Pg1.RispettoCure ? cure : rate)->setChecked(true);
    // One connection serves both radios: choosing the other one toggles this one off and delivers
    // false. It comes after the initial setChecked, so building the page writes nothing back.
    connect(cure, &QRadioButton::toggled, this, [&v](bool si) { v.logica_.Pg1.RispettoCure = si; });
    f1->addRow(cure, rate);
    f1->addRow("Data", v.data(this, 410, v.logica_.Pg1.Data, ricomponi));
    auto* avanz = conId(new QRadioButton("Avan&zam. cure", this), 411);
    auto* prev = conId(new QRadioButton("&Preventivo", this), 412);
    auto* tipoTesto = new QButtonGroup(this);
    tipoTesto->addButton(avanz);
    tipoTesto->addButton(prev);
    (v.logica_.Pg1.Avanzamento ? avanz : prev)->setChecked(true);
    connect(avanz, &QRadioButton::toggled, this, [&v](bool si) {
        v.logica_.CmTipoTesto(si);
        v.mostra();
    });
    f1->addRow(avanz, prev);
    auto* quadranti = new QHBoxLayout;
    const char* nomi[] = {"I Quadr.", "II Quadr.", "III Quadr.", "IV Quadr.", "Prest. Globali"};
    // The index i ties together the caption, the control id and the entry in Quadranti, so the
    // three must keep the same order.
    for (std::size_t i = 0; i < TPrevPg1Rec::kIdQuadranti.size(); ++i) {
        const int id = TPrevPg1Rec::kIdQuadranti[i];
        auto* q = conId(new QCheckBox(nomi[i], this), id);
        q->setTristate(true);
        // The state Qt has just given the box is not used. The logic decides the new one from the
        // id, and mostra() puts it on the box through the updater below.
        connect(q, &QCheckBox::clicked, this, [&v, id] {
            v.logica_.CmQuadrante(id);
            v.mostra();
        });
        v.aggiorna_.push_back([&v, q, i] {
            // 0 is unchecked, 1 is checked and any other value is shown as partial. Setting the
            // state emits no clicked, so the refresh does not start the command again.
            const short stato = v.logica_.Pg1.Quadranti[i];
            q->setCheckState(stato == 0 ? Qt::Unchecked : stato == 1 ? Qt::Checked : Qt::PartiallyChecked);
        });
        quadranti->addWidget(q);
    }
    f1->addRow(quadranti);
    f1->addRow("Valuta",
               v.edit(this, 21324, v.logica_.Pg1.Valuta, 2, "[LE]?", [&v] { v.logica_.EvValuta(); }));
    // Ids are unique only within a page: 143 is this filter here and the "scadenziario" box on
    // page 2. A search by id must start from the right page.
    auto* filtro = conId(new QComboBox(this), 143);
    filtro->addItems({"Tutte le prestazioni", "Prestazioni convenzionate", "Prestazioni non convenzionate"});
    connect(filtro, &QComboBox::activated, this, [&v](int i) {
        // The list position is cast straight to the enum, so the three entries must stay in the
        // order of its values.
        v.logica_.Pg1.Filtro = static_cast<FiltroConvenzione>(i);
        v.logica_.AggiornaTesto();
        v.mostra();
    });
    f1->addRow(filtro);
}

template <> TPrevPg2::TPrevPagina(PrevDlgView& v)
{
    auto* f2 = new QFormLayout(this);
    // Shared by the down payment and the number of instalments. The amount of the instalment is a
    // field of its own, brought up to date by the mostra() that follows.
    auto rata = [&v] { v.logica_.EvImportiRata(); };
    auto* acconto = v.edit(this, 111, v.logica_.Pg2.Acconto, 15, "[0-9,]*", rata);
    auto* nRate = v.edit(this, 113, v.logica_.Pg2.NumRate, 3, "[0-9,]*", rata);
    // An empty follow-up means that the value is only stored and the controls shown again.
    auto* dataAc = v.data(this, 105, v.logica_.Pg2.DataAcconto, {});
    auto* dataRata = v.data(this, 142, v.logica_.Pg2.DataRata, {});
    f2->addRow("Acconto", acconto);
    f2->addRow("N. Rate", nRate);
    f2->addRow("Data Ac.", dataAc);
    f2->addRow("Data Rata", dataRata);
    f2->addRow("Rata", v.edit(this, 101, v.logica_.Pg2.Rata, 15, "[0-9,]*", {}));
    f2->addRow("Descriz.", v.edit(this, 104, v.logica_.Pg2.Descrizione, 80, {}, {}));
    auto* cadenza = conId(new QComboBox(this), 114);
    cadenza->addItems({"1", "2", "3", "4", "5", "6"});
    // The record keeps the position, not the number shown: "1" is 0 and "3" is 2.
    cadenza->setCurrentIndex(v.logica_.Pg2.Cadenza);
    connect(cadenza, &QComboBox::activated, this, [&v](int i) { v.logica_.Pg2.Cadenza = i; });
    f2->addRow("Cadenza", cadenza);
    auto* scad = v.casella(this, 143, "Metti in s&cadenziario", v.logica_.Pg2.Scadenziario, {});
    f2->addRow(scad);
    f2->addRow(v.casella(this, 141, "&Rateizza", v.logica_.Pg2.Rateizza, [&v] { v.logica_.CmRateizza(); }));
    auto* ricompila = conId(new QPushButton("Ricompila Preventivo", this), 103);
    // Dates, instalment, description and interval only store their values when edited, so this
    // button is the way to compose the text again with them.
    connect(ricompila, &QPushButton::clicked, this, [&v] {
        v.logica_.AggiornaTesto();
        v.mostra();
    });
    f2->addRow(ricompila);
    // Runs at every mostra(), so ticking "Rateizza" takes effect at once. The instalment amount,
    // the description and the two commands are not in the list and stay enabled. The widget
    // pointers are copied because the locals are gone when this runs.
    v.aggiorna_.push_back([=, &v] {
        for (QWidget* w : std::initializer_list<QWidget*>{acconto, nRate, dataAc, dataRata, cadenza, scad})
            w->setEnabled(v.logica_.PlanAbilitato());
    });
}

template <> TPrevPg3::TPrevPagina(PrevDlgView& v)
{
    const auto ricomponi = [&v] { v.logica_.AggiornaTesto(); };
    auto* f3 = new QFormLayout(this);
    f3->addRow(v.casella(this, 115, "Stampa alle&gati", v.logica_.Pg3.StampaAllegati, ricomponi));
    f3->addRow(v.casella(this, 116, "Stampa i Prez&zi", v.logica_.Pg3.StampaPrezzi,
                         [&v] { v.logica_.CmStampaPrezzi(); }));
    f3->addRow(v.casella(this, 144, "&Escludi Linee con prezzo 0", v.logica_.Pg3.EscludiZero, ricomponi));
    f3->addRow("Giorni validità", v.edit(this, 109, v.logica_.Pg3.Giorni, 4, "[0-9]*", ricomponi));
    // The position in this table is the value of TipoStampa, while the ids do not follow it: 151
    // is type 0, 150 is type 1 and 152 is type 2.
    const std::pair<int, const char*> stili[] = {
        {151, "Per &tipologia"}, {150, "&Dettagliato"}, {152, "&Raggruppa prestazioni"}};
    for (int tipo = 0; tipo < 3; ++tipo) {
        auto* r = conId(new QRadioButton(QString::fromUtf8(stili[tipo].second), this), stili[tipo].first);
        r->setChecked(v.logica_.Pg3.TipoStampa == tipo);
        // clicked comes from the user alone, so the setChecked above does not compose the text
        // while the page is being built.
        connect(r, &QRadioButton::clicked, this, [&v, tipo] {
            v.logica_.Pg3.TipoStampa = tipo;
            v.logica_.AggiornaTesto();
            v.mostra();
        });
        f3->addRow(r);
    }
    f3->addRow("Suffiso Intestazione Cliente", v.edit(this, 154, v.logica_.Pg3.Suffisso, 15, {}, {}));
    auto* sconto = v.casella(this, 155, "Mostra &sconto", v.logica_.Pg3.MostraSconto, ricomponi);
    // Whether the box can be used depends on the logic's other settings, so it is asked again at
    // every refresh and not just once.
    v.aggiorna_.push_back([&v, sconto] { sconto->setEnabled(v.logica_.MostraScontoAbilitato()); });
    f3->addRow(sconto);
    auto* salva = conId(new QPushButton("Sal&va Impostazioni", this), 118);
    connect(salva, &QPushButton::clicked, this, [&v] { v.logica_.CmSalvaImpostazioni(); });
    f3->addRow(salva);
}

template <> TPrevPg4::TPrevPagina(PrevDlgView& v)
{
    auto* f4 = new QFormLayout(this);
    // 121 leaves room for the 120 characters the caption promises.
    f4->addRow("(max 120 caratteri)", v.edit(this, 401, v.logica_.Pg4.Note, 121, {}, {}));
    // The note, this box, the password box and the signature box only store their values;
    // SalvaPagina4 is called when the page is left or when prendiTesto() finds it in front.
    f4->addRow(v.casella(this, 400, "&Attivate", v.logica_.Pg4.NoteAttive, {}));
    f4->addRow(v.casella(this, 405, "Attiva Password per entrare in Preventivo", v.logica_.Pg4.Password, {}));
    // Composing while the page is shown takes its data, settings included.
    auto ricomponi4 = [&v] {
        v.logica_.SalvaPagina4();
        v.logica_.AggiornaTesto();
    };
    f4->addRow(v.casella(this, 101, "Inserisci sempre il testo", v.logica_.Pg4.InserisciSempre, ricomponi4));
    f4->addRow(
        v.casella(this, 103, "Escludi 'Firma per accettazione' in stampa", v.logica_.Pg4.SenzaFirma, {}));
    auto* modelli = conId(new QComboBox(this), 102);
    for (const std::string& m : v.logica_.Pg4.Modelli)
        modelli->addItem(qs(m));
    modelli->setCurrentIndex(v.logica_.Pg4.Modello);
    connect(modelli, &QComboBox::activated, this, [&v, ricomponi4](int i) {
        v.logica_.Pg4.Modello = i;
        ricomponi4();
        v.mostra();
    });
    f4->addRow(modelli);
}

template <> TPrevPg5::TPrevPagina(PrevDlgView& v)
{
    auto* f5 = new QVBoxLayout(this);
    auto* intest = conId(new QListWidget(this), 501);
    for (const std::string& s : v.logica_.Intestazioni.Strings)
        intest->addItem(qs(s));
    // The row is set before the signal is connected, so opening the page does not load the heading
    // a second time. With no selection in the logic no row is chosen.
    if (!v.logica_.Intestazioni.SelIndices.empty())
        intest->setCurrentRow(v.logica_.Intestazioni.SelIndices.front());
    connect(intest, &QListWidget::currentRowChanged, this, [&v](int r) {
        // assign(1, r) makes a list holding the single row r, replacing any earlier selection. It
        // must come before CaricaIntestazione so that the logic sees the new row.
        v.logica_.Intestazioni.SelIndices.assign(1, r);
        v.logica_.CaricaIntestazione();
    });
    f5->addWidget(intest);
}

// ---- The dialog ----

QLineEdit* PrevDlgView::edit(QWidget* pagina, int id, std::string& campo, int larghezza,
                             const QString& filtro, std::function<void()> dopo)
{
    // The lambdas keep a reference to the logic's string, so the record must stay in place for as
    // long as the dialog lives. The order on each keystroke is store, follow-up, refresh of all
    // pages.
    auto* e = conId(new QLineEdit(pagina), id);
    e->setMaxLength(larghezza - 1);
    if (!filtro.isEmpty()) e->setValidator(new QRegularExpressionValidator(QRegularExpression(filtro), e));
    e->setText(qs(campo));
    // textEdited, unlike textChanged, is not emitted by setText; otherwise the refresh would call
    // itself again through this handler.
    connect(e, &QLineEdit::textEdited, this, [this, &campo, dopo](const QString& t) {
        campo = ss(t);
        if (dopo) dopo();
        mostra();
    });
    // Writes only on a difference, because setText moves the cursor to the end and would disturb
    // typing in the middle of the field.
    aggiorna_.push_back([e, &campo] {
        if (e->text() != qs(campo)) e->setText(qs(campo));
    });
    return e;
}

QLineEdit* PrevDlgView::data(QWidget* pagina, int id, std::string& campo, std::function<void()> dopo)
{
    // The picture "##/##/####": digits in their places, the slashes standing; the slashes alone are
    // an empty date.
    auto* e = conId(new QLineEdit(pagina), id);
    e->setInputMask("99/99/9999");
    auto testo = [e] {
        const std::string t = ss(e->text());
        return t == "//" ? std::string() : t;
    };
    e->setText(qs(campo));
    connect(e, &QLineEdit::textEdited, this, [this, &campo, testo, dopo](const QString&) {
        campo = testo();
        if (dopo) dopo();
        mostra();
    });
    // Compares the cleaned value: an empty date reads "//" from the mask, and comparing that with
    // the empty string would rewrite the field at every refresh.
    aggiorna_.push_back([e, &campo, testo] {
        if (testo() != campo) e->setText(qs(campo));
    });
    return e;
}

QCheckBox* PrevDlgView::casella(QWidget* pagina, int id, const char* testo, bool& campo,
                                std::function<void()> dopo)
{
    auto* c = conId(new QCheckBox(QString::fromUtf8(testo), pagina), id);
    c->setChecked(campo);
    // clicked is not emitted by setChecked, so the updater below can set the box without running
    // the follow-up.
    connect(c, &QCheckBox::clicked, this, [this, &campo, dopo](bool si) {
        campo = si;
        if (dopo) dopo();
        mostra();
    });
    aggiorna_.push_back([c, &campo] { c->setChecked(campo); });
    return c;
}

// SetupWindow runs before the pages are built because they read their starting values from the
// logic's records. Each page adds its updaters to aggiorna_, and the closing mostra() runs them
// all once every widget exists.
PrevDlgView::PrevDlgView(TPrevDlg& logica, QWidget* parent)
    : QDialog(parent), logica_(logica), schede_(conId(new QTabWidget(this), 101)),
      listino_(conId(new QLabel(this), 139)), applicato_(conId(new QLabel(this), 140)),
      testo_(conId(new QPlainTextEdit(this), 102))
{
    setObjectName(QString::number(TPrevDlg::Risorsa));
    setWindowTitle(QString::fromUtf8(preventivo::kCaption));
    logica_.setOwner({this});
    logica_.SetupWindow();
    // Tab writes a tab into the text instead of moving the focus; a stop is thirty average
    // characters wide.
    testo_->setTabChangesFocus(false);
    testo_->setTabStopDistance(fontMetrics().averageCharWidth() * 30);

    // The five pages under the tab control.
    schede_->addTab(new TPrevPg1(*this), "Importo");
    // Tab positions count from 0 and reach the logic through CambiaPagina, and prendiTesto()
    // compares them with kPaginaNote, so adding or moving a page changes what those numbers mean.
    schede_->addTab(new TPrevPg2(*this), "Rateizzazione");
    schede_->addTab(new TPrevPg3(*this), "Testo");
    schede_->addTab(new TPrevPg4(*this), "Note");
    schede_->addTab(new TPrevPg5(*this), "Intestazioni");
    // The page left gives its data (page 4 writes its settings).
    connect(schede_, &QTabWidget::currentChanged, this, [this, ultima = 0](int corrente) mutable {
        // The signal tells only the page entered, so the lambda remembers the one left: going from
        // the first page to the fourth passes 0, and leaving the fourth then passes 3. It is
        // connected after the tabs are added, since adding the first one also emits the signal.
        logica_.CambiaPagina(ultima);
        ultima = corrente;
    });

    auto* prezzi = new QHBoxLayout;
    prezzi->addWidget(new QLabel("Prezzo a listino:"));
    prezzi->addWidget(listino_);
    prezzi->addWidget(new QLabel("Prezzo Applicato:"));
    prezzi->addWidget(applicato_);
    prezzi->addStretch();

    auto bottone = [this](int id, const char* testo, auto azione) {
        auto* b = conId(new QPushButton(QString::fromUtf8(testo), this), id);
        connect(b, &QPushButton::clicked, this, azione);
        return b;
    };
    auto* ok = bottone(1, "&OK", [this] { accept(); });
    ok->setDefault(true);
    ok->setEnabled(logica_.OkAbilitato());
    auto* annulla = bottone(2, "&Annulla", [this] { reject(); });
    auto* inserisci = bottone(104, "Inserisci Testo", [this] { inserisciTesto(); });
    // The steps depend on each other: the edited text goes to the logic, LeggiTesto works on it,
    // and only then are the body lines handed to the export.
    auto* esporta = bottone(103, "&EsportaTesto", [this] {
        prendiTesto();
        logica_.LeggiTesto();
        (void)EsportaTesto({this}, logica_.RigheCorpo); // a failed write is told
    });
    auto* ant = bottone(110, "An&teprima", [this] {
        prendiTesto();
        logica_.CmAnteprima();
    });
    auto* st = bottone(107, "&Stampa", [this] {
        // Takes the text as it stands in the edit, so what was typed by hand is printed too.
        // Closing goes through the base class because this class's accept() would ask CanClose
        // again.
        prendiTesto();
        if (logica_.CmStampa()) QDialog::accept(); // CanClose has agreed
    });
    ant->setEnabled(logica_.StampaAbilitata());
    st->setEnabled(logica_.StampaAbilitata());
    // The print font, kept under [Font] "Stampa Preventivo" of the workstation's settings.
    const dbkit::CFileIni* ini = dbkit::cFileIni();
    // Shared by the two lambdas below, which keep the font alive after the constructor ends.
    // Without a settings object the path is empty.
    auto font = std::make_shared<dbkit::TFontIni>(
        TPrevPrintout::kFontPreventivo, 8, nullptr,
        ini ? path::toNative(ini->GetFileIni(dbkit::e_sec_type::Locale)) : std::filesystem::path());
    auto* campione = conId(new QLabel(this), 403);
    auto mostraFont = [campione, font] {
        campione->setText(qs(font->fontInPunti().faceName) + " " + QString::number(font->punti()));
    };
    mostraFont();
    auto* carattere = bottone(402, "&Carattere >>", [this, font, mostraFont] {
        // The sample changes only when the font dialog reports a choice; a cancelled one leaves it
        // alone.
        if (font->DlgSelezionaFont({this})) mostraFont();
    });
    auto* bottoni = new QVBoxLayout;
    for (QPushButton* b : {ok, annulla, inserisci, esporta, ant, st, carattere})
        bottoni->addWidget(b);
    bottoni->addWidget(campione);
    bottoni->addStretch();

    auto* sinistra = new QVBoxLayout;
    sinistra->addWidget(schede_);
    sinistra->addLayout(prezzi);
    sinistra->addWidget(testo_, 1);
    auto* tutto = new QHBoxLayout(this);
    tutto->addLayout(sinistra, 1);
    tutto->addLayout(bottoni);
    // Needs all pages and labels in place, because it runs every updater registered so far.
    mostra();
    ui::settleForm(this);
}

// The one way from the logic to the screen, called after each handler that can change other
// fields. Updaters must not call it in turn, or it would never end.
void PrevDlgView::mostra()
{
    listino_->setText(qs(logica_.Listino));
    applicato_->setText(qs(logica_.Applicato));
    // The edit gives its text back with plain line feeds. With the logic's "\r\n" left in, the
    // comparison would fail each time and setPlainText would reset the cursor and the undo
    // history.
    const QString testo = qs(logica_.Testo).replace("\r\n", "\n");
    // The logic's text wins: what is typed in the edit reaches the logic only through
    // prendiTesto(), so a refresh before that puts the logic's text back.
    if (testo_->toPlainText() != testo) testo_->setPlainText(testo);
    for (const auto& f : aggiorna_)
        f();
}

void PrevDlgView::inserisciTesto()
{
    const std::optional<std::string> t = InserisciTesto({this});
    // No value means nothing was chosen, and the text stays untouched.
    if (!t) return;
    testo_->setFocus();
    // Goes in at the cursor and replaces a selection if there is one. Only the edit changes; the
    // logic learns of it at the next prendiTesto().
    testo_->textCursor().insertText(qs(*t));
}

// Must run before any command that uses the text. The notes page is saved here only while it is in
// front, since leaving it has already gone through CambiaPagina.
void PrevDlgView::prendiTesto()
{
    logica_.Testo = ss(testo_->toPlainText());
    if (schede_->currentIndex() == TPrevDlg::kPaginaNote) logica_.SalvaPagina4();
}

void PrevDlgView::accept()
{
    // Comes first so that CanClose judges the text on screen; if it refuses, the dialog stays
    // open.
    prendiTesto();
    if (logica_.CanClose()) QDialog::accept();
}

bool PrevDlgView::esegui(TPrevDlg& logica)
{
    return ui::runModal<PrevDlgView>(logica);
}

} // namespace clinora::accounting
