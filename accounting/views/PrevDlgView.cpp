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

std::string ss(const QString& s)
{
    return s.toStdString();
}

} // namespace

PrevDlgView::PrevDlgView(TPrevDlg& logica, QWidget* parent)
    : QDialog(parent), logica_(logica), schede_(conId(new QTabWidget(this), 101)),
      listino_(conId(new QLabel(this), 139)), applicato_(conId(new QLabel(this), 140)),
      testo_(conId(new QPlainTextEdit(this), 102))
{
    setObjectName(QString::number(TPrevDlg::Risorsa));
    setWindowTitle(QString::fromUtf8(preventivo::kCaption));
    logica_.setOwner({this});
    logica_.SetupWindow();
    testo_->setTabChangesFocus(false);
    testo_->setTabStopDistance(fontMetrics().averageCharWidth() * 30);

    auto edit = [this](QWidget* pagina, int id, std::string& campo, int larghezza, const QString& filtro,
                       std::function<void()> dopo) {
        auto* e = conId(new QLineEdit(pagina), id);
        e->setMaxLength(larghezza - 1);
        if (!filtro.isEmpty())
            e->setValidator(new QRegularExpressionValidator(QRegularExpression(filtro), e));
        e->setText(qs(campo));
        connect(e, &QLineEdit::textEdited, this, [this, &campo, dopo](const QString& t) {
            campo = ss(t);
            if (dopo) dopo();
            mostra();
        });
        aggiorna_.push_back([e, &campo] {
            if (e->text() != qs(campo)) e->setText(qs(campo));
        });
        return e;
    };
    // The picture "##/##/####": digits in their places, the slashes standing; the slashes alone are
    // an empty date.
    auto data = [this](QWidget* pagina, int id, std::string& campo, std::function<void()> dopo) {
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
        aggiorna_.push_back([e, &campo, testo] {
            if (testo() != campo) e->setText(qs(campo));
        });
        return e;
    };
    auto casella = [this](QWidget* pagina, int id, const char* testo, bool& campo,
                          std::function<void()> dopo) {
        auto* c = conId(new QCheckBox(QString::fromUtf8(testo), pagina), id);
        c->setChecked(campo);
        connect(c, &QCheckBox::clicked, this, [this, &campo, dopo](bool si) {
            campo = si;
            if (dopo) dopo();
            mostra();
        });
        aggiorna_.push_back([c, &campo] { c->setChecked(campo); });
        return c;
    };
    auto ricomponi = [this] { logica_.AggiornaTesto(); };
    const QString importo = "[0-9+,\\-]*";

    // Page 1 "Importo".
    auto* p1 = new QWidget;
    auto* f1 = new QFormLayout(p1);
    f1->addRow("Sconto %", edit(p1, 136, logica_.Pg1.Sconto, 4, importo, [this] { logica_.EvSconto(); }));
    f1->addRow("Sconto",
               edit(p1, 137, logica_.Pg1.ScontoImporto, 15, importo, [this] { logica_.EvSconto(); }));
    auto* cure = conId(new QRadioButton("Rispetto alle cure fatte", p1), 117);
    auto* rate = conId(new QRadioButton("Rispetto alla rateizzazione", p1), 119);
    auto* maturato = new QButtonGroup(p1); // each pair of radios on its own
    maturato->addButton(cure);
    maturato->addButton(rate);
    (logica_.Pg1.RispettoCure ? cure : rate)->setChecked(true);
    connect(cure, &QRadioButton::toggled, this, [this](bool si) { logica_.Pg1.RispettoCure = si; });
    f1->addRow(cure, rate);
    f1->addRow("Data", data(p1, 410, logica_.Pg1.Data, ricomponi));
    auto* avanz = conId(new QRadioButton("Avan&zam. cure", p1), 411);
    auto* prev = conId(new QRadioButton("&Preventivo", p1), 412);
    auto* tipoTesto = new QButtonGroup(p1);
    tipoTesto->addButton(avanz);
    tipoTesto->addButton(prev);
    (logica_.Pg1.Avanzamento ? avanz : prev)->setChecked(true);
    connect(avanz, &QRadioButton::toggled, this, [this](bool si) {
        logica_.Pg1.Avanzamento = si;
        logica_.AggiornaTesto();
        mostra();
    });
    f1->addRow(avanz, prev);
    auto* quadranti = new QHBoxLayout;
    const char* nomi[] = {"I Quadr.", "II Quadr.", "III Quadr.", "IV Quadr.", "Prest. Globali"};
    for (std::size_t i = 0; i < TPrevPg1Rec::kIdQuadranti.size(); ++i) {
        const int id = TPrevPg1Rec::kIdQuadranti[i];
        auto* q = conId(new QCheckBox(nomi[i], p1), id);
        q->setTristate(true);
        connect(q, &QCheckBox::clicked, this, [this, id] {
            logica_.CmQuadrante(id);
            mostra();
        });
        aggiorna_.push_back([this, q, i] {
            const short v = logica_.Pg1.Quadranti[i];
            q->setCheckState(v == 0 ? Qt::Unchecked : v == 1 ? Qt::Checked : Qt::PartiallyChecked);
        });
        quadranti->addWidget(q);
    }
    f1->addRow(quadranti);
    f1->addRow("Valuta", edit(p1, 21324, logica_.Pg1.Valuta, 2, "[LE]?", [this] { logica_.EvValuta(); }));
    auto* filtro = conId(new QComboBox(p1), 143);
    filtro->addItems({"Tutte le prestazioni", "Prestazioni convenzionate", "Prestazioni non convenzionate"});
    connect(filtro, &QComboBox::activated, this, [this](int i) {
        logica_.Pg1.Filtro = static_cast<FiltroConvenzione>(i);
        logica_.AggiornaTesto();
        mostra();
    });
    f1->addRow(filtro);
    schede_->addTab(p1, "Importo");

    // Page 2 "Rateizzazione".
    auto* p2 = new QWidget;
    auto* f2 = new QFormLayout(p2);
    auto rata = [this] { logica_.CalcolaRata(); };
    auto* acconto = edit(p2, 111, logica_.Pg2.Acconto, 15, "[0-9,]*", rata);
    auto* nRate = edit(p2, 113, logica_.Pg2.NumRate, 3, "[0-9,]*", rata);
    auto* dataAc = data(p2, 105, logica_.Pg2.DataAcconto, {});
    auto* dataRata = data(p2, 142, logica_.Pg2.DataRata, {});
    f2->addRow("Acconto", acconto);
    f2->addRow("N. Rate", nRate);
    f2->addRow("Data Ac.", dataAc);
    f2->addRow("Data Rata", dataRata);
    f2->addRow("Rata", edit(p2, 101, logica_.Pg2.Rata, 15, "[0-9,]*", {}));
    f2->addRow("Descriz.", edit(p2, 104, logica_.Pg2.Descrizione, 80, {}, {}));
    auto* cadenza = conId(new QComboBox(p2), 114);
    cadenza->addItems({"1", "2", "3", "4", "5", "6"});
    cadenza->setCurrentIndex(logica_.Pg2.Cadenza);
    connect(cadenza, &QComboBox::activated, this, [this](int i) { logica_.Pg2.Cadenza = i; });
    f2->addRow("Cadenza", cadenza);
    auto* scad = casella(p2, 143, "Metti in s&cadenziario", logica_.Pg2.Scadenziario, {});
    f2->addRow(scad);
    f2->addRow(casella(p2, 141, "&Rateizza", logica_.Pg2.Rateizza, [this] { logica_.CmRateizza(); }));
    auto* ricompila = conId(new QPushButton("Ricompila Preventivo", p2), 103);
    connect(ricompila, &QPushButton::clicked, this, [this] {
        logica_.AggiornaTesto();
        mostra();
    });
    f2->addRow(ricompila);
    aggiorna_.push_back([=, this] {
        for (QWidget* w : std::initializer_list<QWidget*>{acconto, nRate, dataAc, dataRata, cadenza, scad})
            w->setEnabled(logica_.PlanAbilitato());
    });
    schede_->addTab(p2, "Rateizzazione");

    // Page 3 "Testo".
    auto* p3 = new QWidget;
    auto* f3 = new QFormLayout(p3);
    f3->addRow(casella(p3, 115, "Stampa alle&gati", logica_.Pg3.StampaAllegati, ricomponi));
    f3->addRow(
        casella(p3, 116, "Stampa i Prez&zi", logica_.Pg3.StampaPrezzi, [this] { logica_.CmStampaPrezzi(); }));
    f3->addRow(casella(p3, 144, "&Escludi Linee con prezzo 0", logica_.Pg3.EscludiZero, ricomponi));
    f3->addRow("Giorni validità", edit(p3, 109, logica_.Pg3.Giorni, 4, "[0-9]*", ricomponi));
    const std::pair<int, const char*> stili[] = {
        {151, "Per &tipologia"}, {150, "&Dettagliato"}, {152, "&Raggruppa prestazioni"}};
    for (int tipo = 0; tipo < 3; ++tipo) {
        auto* r = conId(new QRadioButton(QString::fromUtf8(stili[tipo].second), p3), stili[tipo].first);
        r->setChecked(logica_.Pg3.TipoStampa == tipo);
        connect(r, &QRadioButton::clicked, this, [this, tipo] {
            logica_.Pg3.TipoStampa = tipo;
            logica_.AggiornaTesto();
            mostra();
        });
        f3->addRow(r);
    }
    f3->addRow("Suffiso Intestazione Cliente", edit(p3, 154, logica_.Pg3.Suffisso, 15, {}, {}));
    auto* sconto = casella(p3, 155, "Mostra &sconto", logica_.Pg3.MostraSconto, ricomponi);
    aggiorna_.push_back([this, sconto] { sconto->setEnabled(logica_.MostraScontoAbilitato()); });
    f3->addRow(sconto);
    auto* salva = conId(new QPushButton("Sal&va Impostazioni", p3), 118);
    connect(salva, &QPushButton::clicked, this, [this] { logica_.CmSalvaImpostazioni(); });
    f3->addRow(salva);
    schede_->addTab(p3, "Testo");

    // Page 4 "Note".
    auto* p4 = new QWidget;
    auto* f4 = new QFormLayout(p4);
    f4->addRow("(max 120 caratteri)", edit(p4, 401, logica_.Pg4.Note, 121, {}, {}));
    f4->addRow(casella(p4, 400, "&Attivate", logica_.Pg4.NoteAttive, {}));
    f4->addRow(casella(p4, 405, "Attiva Password per entrare in Preventivo", logica_.Pg4.Password, {}));
    // Composing while the page is shown takes its data, settings included.
    auto ricomponi4 = [this] {
        logica_.SalvaPagina4();
        logica_.AggiornaTesto();
    };
    f4->addRow(casella(p4, 101, "Inserisci sempre il testo", logica_.Pg4.InserisciSempre, ricomponi4));
    f4->addRow(casella(p4, 103, "Escludi 'Firma per accettazione' in stampa", logica_.Pg4.SenzaFirma, {}));
    auto* modelli = conId(new QComboBox(p4), 102);
    for (const std::string& m : logica_.Pg4.Modelli)
        modelli->addItem(qs(m));
    modelli->setCurrentIndex(logica_.Pg4.Modello);
    connect(modelli, &QComboBox::activated, this, [this, ricomponi4](int i) {
        logica_.Pg4.Modello = i;
        ricomponi4();
        mostra();
    });
    f4->addRow(modelli);
    schede_->addTab(p4, "Note");

    // Page 5 "Intestazioni".
    auto* p5 = new QWidget;
    auto* f5 = new QVBoxLayout(p5);
    auto* intest = conId(new QListWidget(p5), 501);
    for (const std::string& s : logica_.Intestazioni.Strings)
        intest->addItem(qs(s));
    if (!logica_.Intestazioni.SelIndices.empty())
        intest->setCurrentRow(logica_.Intestazioni.SelIndices.front());
    connect(intest, &QListWidget::currentRowChanged, this, [this](int r) {
        logica_.Intestazioni.SelIndices.assign(1, r);
        logica_.CaricaIntestazione();
    });
    f5->addWidget(intest);
    schede_->addTab(p5, "Intestazioni");
    // Page 4's settings are written whenever the page is left.
    connect(schede_, &QTabWidget::currentChanged, this, [this, p4, ultima = 0](int) mutable {
        if (ultima == schede_->indexOf(p4)) logica_.SalvaPagina4();
        ultima = schede_->currentIndex();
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
        prendiTesto();
        if (logica_.CmStampa()) QDialog::accept(); // CanClose has agreed
    });
    ant->setEnabled(logica_.StampaAbilitata());
    st->setEnabled(logica_.StampaAbilitata());
    // The print font, kept under [Font] "Stampa Preventivo" of the workstation's settings.
    const dbkit::CFileIni* ini = dbkit::cFileIni();
    auto font = std::make_shared<dbkit::TFontIni>(
        TPrevPrintout::kFontPreventivo, 8, nullptr,
        ini ? path::toNative(ini->GetFileIni(dbkit::e_sec_type::Locale)) : std::filesystem::path());
    auto* campione = conId(new QLabel(this), 403);
    auto mostraFont = [campione, font] {
        campione->setText(qs(font->fontInPunti().faceName) + " " + QString::number(font->punti()));
    };
    mostraFont();
    auto* carattere = bottone(402, "&Carattere >>", [this, font, mostraFont] {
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
    mostra();
    ui::settleForm(this);
}

void PrevDlgView::mostra()
{
    listino_->setText(qs(logica_.Listino));
    applicato_->setText(qs(logica_.Applicato));
    const QString testo = qs(logica_.Testo).replace("\r\n", "\n");
    if (testo_->toPlainText() != testo) testo_->setPlainText(testo);
    for (const auto& f : aggiorna_)
        f();
}

void PrevDlgView::inserisciTesto()
{
    const std::optional<std::string> t = InserisciTesto({this});
    if (!t) return;
    testo_->setFocus();
    testo_->textCursor().insertText(qs(*t));
}

void PrevDlgView::prendiTesto()
{
    logica_.Testo = ss(testo_->toPlainText());
    if (schede_->currentIndex() == 3) logica_.SalvaPagina4();
}

void PrevDlgView::accept()
{
    prendiTesto();
    if (logica_.CanClose()) QDialog::accept();
}

bool PrevDlgView::esegui(TPrevDlg& logica)
{
    return ui::runModal<PrevDlgView>(logica);
}

} // namespace clinora::accounting
