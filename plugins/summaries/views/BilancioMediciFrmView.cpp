/*
 * Builds the doctors' balance window and keeps its widgets in step with logica_, which owns the
 * two tables shown. A change of choice is stored in logica_ and then Esegui() is called. Avvia()
 * passes the session, archives and period to logica_, then redraws the chart from dxMemData2, the
 * same table that feeds the operators' grid. The movements' grid reads dxMemData1, and both tables
 * are also handed to the report.
 */
#include "plugins/summaries/views/BilancioMediciFrmView.h"

#include "platform/registry/Registry.h"
#include "platform/report/views/BarChart.h"
#include "platform/ui/Ui.h"
#include "platform/ui/qt/FormView.h"

#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QSplitter>
#include <QVBoxLayout>

namespace clinora::summaries {

namespace {

// The constructor restores the grid layout from this key and the destructor saves to it, so both
// must use the same string.
const std::string kChiaveGriglia = std::string(kChiaveRiepiloghi) + "\\grid\\" + kGrigliaBilancioMedici;

} // namespace

BilancioMediciFrmView::BilancioMediciFrmView(const TAmbienteRiepilogo& ambiente, QWidget* parent)
    : TRiepForm(ambiente, parent), logica_(ambiente.DatiGen.IniSetup, EuroFieldCvt1)
{
    auto* colonna = new QVBoxLayout(this);
    colonna->setContentsMargins(0, 0, 0, 0);
    auto* barra = new QHBoxLayout;
    barra->setContentsMargins(6, 4, 6, 4);
    CheckBoxPerc = new QCheckBox(QStringLiteral("Applica la percentuale di competenza dell'operatore"));
    CheckBoxComp = new QCheckBox(QStringLiteral("Includi gli incassi di competenza"));
    CheckBoxR = new QCheckBox(QStringLiteral("Incassi"));
    CheckBoxP = new QCheckBox(QStringLiteral("Pagamenti"));
    // Ticked before the toggled signals are connected further down, so this initial state does not
    // start Esegui().
    for (QCheckBox* c : {CheckBoxPerc, CheckBoxComp, CheckBoxR, CheckBoxP})
        c->setChecked(true);
    ComboBoxOp = new QComboBox;
    // Entries are added in the order of VociOperatori, so the combo index sent to
    // logica_.ComboBoxOp is a position in that list.
    for (const std::string& voce : logica_.VociOperatori)
        ComboBoxOp->addItem(QString::fromStdString(voce));
    ComboBoxOp->setCurrentIndex(0);
    ComboBoxReport = new QComboBox;
    ComboBoxReport->setToolTip(QStringLiteral("Report di stampa"));
    barra->addWidget(CheckBoxPerc);
    barra->addWidget(CheckBoxComp);
    barra->addWidget(ComboBoxOp);
    barra->addWidget(CheckBoxR);
    barra->addWidget(CheckBoxP);
    barra->addStretch(1);
    barra->addWidget(ComboBoxReport);
    colonna->addLayout(barra);

    auto* divisore = new QSplitter(Qt::Vertical);
    dxDBGrid1 = new report::SummaryGrid;
    dxDBGrid1->setTable(&logica_.dxMemData1, {{"Data"},
                                              {"Descrizione"},
                                              {"EntrataVis", "Entrata"},
                                              {"UscitaVis", "Uscita"},
                                              {"CB", "Cassa/Banca"},
                                              {"Medico"},
                                              {"Cognome"},
                                              {"Nome"},
                                              {"nFile", "File"}});
    dxDBGrid1->restoreLayout(registry::Registry(registry::Hive::CurrentUser), kChiaveGriglia);
    divisore->addWidget(dxDBGrid1);

    // DBChart1 and dxDBGrid3 get their widgets from this call; the setTable below and disegna()
    // depend on it having run.
    QWidget* totali = PannelloTotali(DBChart1, dxDBGrid3);
    dxDBGrid3->setTable(
        &logica_.dxMemData2,
        {{"Medico", "Sigla"}, {"Descrizione"}, {"Perc", "%"}, {"Entrate"}, {"Uscite"}, {"Saldo"}});
    divisore->addWidget(totali);
    // Only the movements' grid has a stretch factor, so extra height goes to it and the totals
    // keep roughly their share of the 400 to 100 split.
    divisore->setStretchFactor(0, 1);
    divisore->setSizes({400, 100});
    colonna->addWidget(divisore, 1);

    AssociaConvertitore(&EuroFieldCvt1);
    Report = &frReport1;
    DatiReport1 = &logica_.dxMemData1;
    DatiReport2 = &logica_.dxMemData2;
    ElencaReport(frReport1.Tipo, ComboBoxReport);
    // ElencaReport fills the combo before its signal is connected, so the first report has to be
    // loaded explicitly.
    CaricaReport(0);
    connect(ComboBoxReport, &QComboBox::currentIndexChanged, this, [this](int i) { CaricaReport(i); });

    // Ties a check box to a bool of logica_ through a pointer to member. The field is written
    // before Esegui(), so a run started there sees the new choice.
    const auto scelta = [this](QCheckBox* casella, bool TBilancioMediciFrm::*campo) {
        connect(casella, &QCheckBox::toggled, this, [this, campo](bool si) {
            logica_.*campo = si;
            Esegui();
        });
    };
    scelta(CheckBoxPerc, &TBilancioMediciFrm::CheckBoxPerc);
    scelta(CheckBoxComp, &TBilancioMediciFrm::CheckBoxComp);
    scelta(CheckBoxR, &TBilancioMediciFrm::CheckBoxR);
    scelta(CheckBoxP, &TBilancioMediciFrm::CheckBoxP);
    connect(ComboBoxOp, &QComboBox::currentIndexChanged, this, [this](int i) {
        logica_.ComboBoxOp = i;
        Esegui();
    });
    disegna();
}

// The body runs before QWidget deletes its children, so the grid still exists and its layout can
// be read.
BilancioMediciFrmView::~BilancioMediciFrmView()
{
    registry::Registry utente(registry::Hive::CurrentUser);
    (void)dxDBGrid1->saveLayout(utente, kChiaveGriglia); // a layout that cannot be kept is no loss
}

QChart* BilancioMediciFrmView::grafico() const
{
    return DBChart1->chart();
}

// Draws one bar for each row of dxMemData2. A Saldo that holds no Money becomes 0.0 instead of
// being skipped, which keeps values and categories the same length: balances of 120, empty and -30
// give bars of 120, 0 and -30 under their own names.
void BilancioMediciFrmView::disegna()
{
    report::BarChartDesc desc;
    desc.horizontal = true;
    desc.colourEachBar = true;
    desc.marks = report::BarChartDesc::Marks::Value;
    desc.legend = false;
    report::BarSeries saldo{"Saldo", {}, {}};
    const report::MemTable& t = logica_.dxMemData2;
    for (int i = 0; i < t.recordCount(); ++i) {
        desc.categories.push_back(t.textAt(i, t.fieldIndex("Descrizione")));
        const report::Value v = t.valueAt(i, t.fieldIndex("Saldo"));
        const auto* m = std::get_if<report::Money>(&v);
        saldo.values.push_back(m ? m->toDouble() : 0.0);
    }
    desc.series.push_back(std::move(saldo));
    report::ShowChart(*DBChart1, report::MakeBarChart(desc));
}

void BilancioMediciFrmView::Avvia()
{
    logica_.Avvia(Sessione(), DatiGen().Archivi(), DatiGen().Inizio(), DatiGen().Fine());
    // the list's own order again, with no sort mark
    dxDBGrid1->model().setSort(-1, report::SummaryGridModel::SortState::None);
    // Must follow logica_.Avvia(), since the chart is a copy of the totals and does not follow the
    // table by itself.
    disegna();
    // A message from the logic takes precedence; when it is empty the status bar shows the text of
    // DatiGen().
    ui::current().setStatus(ui::StatusField::Message,
                            logica_.TestoStato.empty() ? DatiGen().TestoStato() : logica_.TestoStato);
}

} // namespace clinora::summaries
