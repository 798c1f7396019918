/*
 * Shows a list of folders with its totals and chart, and computes it again when a choice changes.
 * Setup has two steps: the constructor creates the widgets and puts only the period box on the
 * bar, then the derived window adds its own choices to the bar and calls Monta(), which adds the
 * rest, binds the tables and connects the signals. The logic pointer is null until Monta(), so
 * nothing that computes or draws may run earlier. Handlers store the choice in the logic and call
 * Esegui(); Avvia() runs the logic and refreshes chart, sorting and status text.
 */
#include "plugins/summaries/views/ElencoCartelleView.h"

#include "platform/registry/Registry.h"
#include "platform/report/views/BarChart.h"
#include "plugins/common/Sms.h"

#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

namespace clinora::summaries {

ElencoCartelleView::ElencoCartelleView(const TAmbienteRiepilogo& ambiente, std::string tipoReport,
                                       std::string chiaveGriglia)
    : TRiepForm(ambiente), frReport1(std::move(tipoReport)),
      chiaveGriglia_(std::string(kChiaveRiepiloghi) + "\\grid\\" + chiaveGriglia)
{
    auto* colonna = new QVBoxLayout(this);
    colonna->setContentsMargins(0, 0, 0, 0);
    // Only the period box is added to the bar here. The other widgets wait for Monta(), so that a
    // window's own choices land between the period and the balance box.
    barra = new QHBoxLayout;
    barra->setContentsMargins(6, 4, 6, 4);
    ComboBoxTempo = new QComboBox;
    for (const char* voce : TElencoCartelle::kVociTempo)
        ComboBoxTempo->addItem(QString::fromUtf8(voce));
    ComboBoxSaldo = new QComboBox;
    CheckBox1 = new QCheckBox(QStringLiteral("Inidirizzo"));
    CheckBox1->setChecked(true);
    CBGroup = new QCheckBox(QStringLiteral("Raggruppa"));
    SpeedButton1 = new QToolButton;
    SpeedButton1->setText(QStringLiteral("Verifica appuntamenti"));
    SpeedButton1->setToolTip(
        QStringLiteral("Mostra solo i pazienti che non hanno più appuntamenti in agenda"));
    SpeedButtonSms = new QToolButton;
    SpeedButtonSms->setText(QStringLiteral("Invia Sms"));
    SpeedButtonSms->setToolTip(QStringLiteral("Prepare l'elenco degli sms da inviare"));
    ComboBoxReport = new QComboBox;
    ComboBoxReport->setToolTip(QStringLiteral("Report di stampa"));
    barra->addWidget(ComboBoxTempo);
    colonna->addLayout(barra);

    auto* divisore = new QSplitter(Qt::Vertical);
    dxDBGrid1 = new report::SummaryGrid;
    divisore->addWidget(dxDBGrid1);
    // The call fills in DBChart1 and dxDBGrid2, which have no value before it.
    QWidget* totali = PannelloTotali(DBChart1, dxDBGrid2);
    divisore->addWidget(totali);
    // Only the upper pane has a stretch factor, so extra height goes to the folders' grid and the
    // totals keep about their 110 pixels.
    divisore->setStretchFactor(0, 1);
    divisore->setSizes({400, 110});
    colonna->addWidget(divisore, 1);
}

ElencoCartelleView::~ElencoCartelleView()
{
    // The grid is still alive here: child widgets are deleted by the base class destructor, after
    // this body has run.
    registry::Registry utente(registry::Hive::CurrentUser);
    (void)dxDBGrid1->saveLayout(utente, chiaveGriglia_); // a layout that cannot be kept is no loss
}

report::GridColumn ElencoCartelleView::Importo(const char* campo, const char* titolo)
{
    report::GridColumn c(campo, titolo);
    // The logic is looked up when a cell is drawn, so a window may build its columns before
    // Monta() sets the pointer. The field name is kept as a bare pointer and must stay valid as
    // long as the column does, as a string literal does.
    c.text = [this, campo](int pos) { return EuroFieldCvt1.TestoCampo(logica_->dxMemData1, pos, campo); };
    return c;
}

QCheckBox* ElencoCartelleView::Scelta(const char* testo, bool& campo)
{
    auto* casella = new QCheckBox(QString::fromUtf8(testo));
    // The state is set before the signal is connected, so the starting value does not compute the
    // list. The reference to the field is kept by the handler: the field must live as long as the
    // box.
    casella->setChecked(campo);
    connect(casella, &QCheckBox::toggled, this, [this, &campo](bool si) {
        campo = si;
        Esegui();
    });
    return casella;
}

void ElencoCartelleView::Monta(TElencoCartelle& logica, const std::vector<std::string>& voci,
                               std::vector<report::GridColumn> colonne, const char* piedeSaldo,
                               const char* titolo)
{
    logica_ = &logica;
    // Filled while the box is not yet connected: the first item added moves the current index from
    // -1 to 0, which would otherwise start a computation during setup.
    for (const std::string& voce : voci)
        ComboBoxSaldo->addItem(QString::fromStdString(voce));
    barra->addWidget(ComboBoxSaldo);
    barra->addWidget(CheckBox1);
    barra->addWidget(CBGroup);
    barra->addWidget(SpeedButton1);
    barra->addWidget(SpeedButtonSms);
    barra->addStretch(1);
    barra->addWidget(ComboBoxReport);

    report::GridColumn sms("Sms");
    sms.check = true;
    colonne.push_back(std::move(sms));
    // The balance field depends on the logic, so its column is found by name among those the
    // window gave, and gets the sum footer with the window's own mask.
    for (report::GridColumn& c : colonne)
        if (c.field == logica.CampoSaldo()) {
            c.footer = report::Footer::Sum;
            c.footerMask = piedeSaldo;
        }
    dxDBGrid1->setTable(&logica.dxMemData1, std::move(colonne));
    dxDBGrid1->setPreviewField(anteprima_);
    dxDBGrid1->restoreLayout(registry::Registry(registry::Hive::CurrentUser), chiaveGriglia_);
    std::vector<report::GridColumn> totali;
    for (const char* campo : {"Preventivo", "Maturato", "Acconti", logica.CampoSaldo()}) {
        // The balance field may be called "Sospeso", and the user then reads "Saldo"; disegna()
        // renames its bar in the same way, so grid and chart agree.
        report::GridColumn c(campo, std::string(campo) == "Sospeso" ? "Saldo" : "");
        c.text = [this, campo](int pos) { return EuroFieldCvt1.TestoCampo(logica_->dxMemData2, pos, campo); };
        totali.push_back(std::move(c));
    }
    dxDBGrid2->setTable(&logica.dxMemData2, std::move(totali));

    AssociaConvertitore(&EuroFieldCvt1);
    Griglia1 = dxDBGrid1;
    TitoloGriglia1 = titolo;
    Report = &frReport1;
    DatiReport1 = &logica.dxMemData1;
    DatiReport2 = &logica.dxMemData2;
    ElencaReport(frReport1.Tipo, ComboBoxReport);
    // The first report is loaded explicitly, since the box is connected only on the next line.
    CaricaReport(0);
    connect(ComboBoxReport, &QComboBox::currentIndexChanged, this, [this](int i) { CaricaReport(i); });

    connect(ComboBoxTempo, &QComboBox::currentIndexChanged, this, [this](int i) {
        logica_->ComboBoxTempo = i;
        Esegui();
    });
    connect(ComboBoxSaldo, &QComboBox::currentIndexChanged, this, [this](int i) {
        logica_->ComboBoxSaldo = i;
        Esegui();
    });
    // Listens to clicked, not toggled, so that setChecked() from code leaves the preview line
    // alone. SpeedButton1Click() relies on this.
    connect(CheckBox1, &QCheckBox::clicked, this, [this](bool si) { mostraAnteprima(anteprima_, si); });
    connect(CBGroup, &QCheckBox::toggled, this, [this](bool si) { dxDBGrid1->setGroupPanelVisible(si); });
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
    connect(SpeedButtonSms, &QToolButton::clicked, this, [this] { SpeedButtonSmsClick(); });
    // the patient's consent to messages, ticked or unticked for this list only
    const int colonnaSms = dxDBGrid1->model().columnOf("Sms");
    // A click in the "Sms" column flips the value in the table; clicks elsewhere, or on a line
    // with no table row behind it (position below 0), are ignored. A value that is not a bool
    // counts as unticked, so an empty cell becomes true on the first click and false on the
    // second.
    connect(&dxDBGrid1->view(), &QAbstractItemView::clicked, this, [this, colonnaSms](const QModelIndex& i) {
        const int pos = dxDBGrid1->model().tablePos(i);
        if (i.column() != colonnaSms || pos < 0) return;
        report::MemTable& t = logica_->dxMemData1;
        t.moveTo(pos);
        const report::Value v = t.value("Sms");
        const auto* si = std::get_if<bool>(&v);
        t.edit();
        t.set("Sms", !(si && *si));
        t.post();
    });
    disegna();
}

QChart* ElencoCartelleView::grafico() const
{
    return DBChart1->chart();
}

void ElencoCartelleView::mostraAnteprima(const std::string& campo, bool visibile)
{
    // The field is remembered even while the line is hidden, so ticking the box again brings back
    // the same one, address or appointment.
    anteprima_ = campo;
    dxDBGrid1->setPreviewField(visibile ? campo : std::string());
}

void ElencoCartelleView::disegna()
{
    report::BarChartDesc d;
    d.colourEachBar = true;
    d.marks = report::BarChartDesc::Marks::Value;
    d.legend = false;
    report::BarSeries s;
    const report::MemTable& t = logica_->dxMemData2;
    for (const char* campo : {"Preventivo", "Maturato", "Acconti", logica_->CampoSaldo()}) {
        d.categories.push_back(std::string(campo) == "Sospeso" ? "Saldo" : campo);
        // With no totals row, as before the first computation, or with a value that is not money,
        // the bar is drawn at 0, so the chart keeps its four bars. Turning money into a double
        // serves the drawing only.
        const report::Value v = t.isEmpty() ? report::Value{} : t.valueAt(0, t.fieldIndex(campo));
        const auto* m = std::get_if<report::Money>(&v);
        s.values.push_back(m ? m->toDouble() : 0.0);
    }
    d.series.push_back(std::move(s));
    report::ShowChart(*DBChart1, report::MakeBarChart(d));
}

void ElencoCartelleView::Avvia()
{
    // Each run starts from the address line again, whatever the user or the appointment check had
    // left there.
    CheckBox1->setChecked(true);
    mostraAnteprima("TotIndirizzo", true);
    logica_->Avvia(Sessione(), DatiGen().Archivi(), DatiGen().Inizio(), DatiGen().Fine());
    // the list's own order again, with no sort mark
    dxDBGrid1->model().setSort(-1, report::SummaryGridModel::SortState::None);
    disegna();
    ui::current().setStatus(ui::StatusField::Message,
                            logica_->TestoStato.empty() ? DatiGen().TestoStato() : logica_->TestoStato);
}

void ElencoCartelleView::SpeedButton1Click()
{
    CheckBox1->setChecked(true);
    mostraAnteprima("TotIndirizzo", true);
    // The logic gets a callback to compute the list again when it needs to. The answer may be
    // empty, and an empty optional is not equal to 1, so the address line set above then stays.
    const std::optional<int> scelta =
        logica_->Verifica(Sessione(), DatiGen().IniSetup, DatiGen().Oggi(), [this] { Esegui(); }, {this});
    if (scelta == 1) {
        // the appointment found under each row; the box unticked, the line still shown
        mostraAnteprima("App", true);
        CheckBox1->setChecked(false);
    }
}

void ElencoCartelleView::SpeedButtonSmsClick()
{
    plugins::OpzioniAvvio opzioni;
    opzioni.owner = {this};
    (void)plugins::InviaListaSms(&logica_->dxMemData1, opzioni); // what went wrong is told in a box
}

void ElencoCartelleView::PreparaReport(report::ReportData& dati)
{
    // The condition text is made from the period's present dates each time a report is prepared.
    dati.setVariable("Condizione", report::Value{logica_->Condizione(DatiGen().Inizio(), DatiGen().Fine())});
}

} // namespace clinora::summaries
