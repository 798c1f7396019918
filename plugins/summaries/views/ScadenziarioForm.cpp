/*
 * Shows the clients' and suppliers' due items in two grids over the schedule's own tables, with
 * the totals and their bar chart below. Loading and paying are done by the schedule object; after
 * either one the window refreshes the title, the button and the chart together. The grids, the
 * report and the export share the same tables, and amounts become text through one converter, so
 * the currency chosen in the period window applies to all three grids.
 */
#include "plugins/summaries/views/ScadenziarioForm.h"

#include "platform/report/views/BarChart.h"
#include "platform/report/views/SummaryGrid.h"

#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

namespace clinora::summaries {

// The schedule keeps working with `convertitore_`, so that member must stay declared before
// `scadenze_`: members are built in declaration order, whatever the order written here.
TScadenziarioForm::TScadenziarioForm(const TAmbienteRiepilogo& ambiente, QWidget* parent)
    : TRiepForm(ambiente, parent), scadenze_(Sessione(), DatiGen(), convertitore_),
      clienti_(new report::SummaryGrid), fornitori_(new report::SummaryGrid),
      totali_(new report::SummaryGrid), raggruppa_(new QCheckBox("Raggruppa")), paga_(new QToolButton),
      titoloTotali_(new QLabel("Totali")), grafico_(new QChartView), comboReport_(new QComboBox)
{
    setObjectName("ScadenziarioForm");
    scadenze_.owner = {this};
    AssociaConvertitore(&convertitore_);
    Griglia1 = clienti_;
    TitoloGriglia1 = "Scadenze Clienti";
    Griglia2 = fornitori_;
    TitoloGriglia2 = "Scadenze Fornitori";
    scadenze_.CaricaListe();

    auto* colonna = new QVBoxLayout(this);
    auto* barra = new QHBoxLayout;
    barra->addWidget(raggruppa_);
    barra->addStretch(1);
    comboReport_->setToolTip("Report di stampa");
    barra->addWidget(comboReport_);

    paga_->setText("Metti in pagamento");
    paga_->setToolTip("Paga la scadenza selezionata");
    paga_->setEnabled(false);
    auto* clienti = new QWidget;
    auto* colonnaClienti = new QVBoxLayout(clienti);
    colonnaClienti->setContentsMargins(0, 0, 0, 0);
    colonnaClienti->addLayout(barra);
    colonnaClienti->addWidget(clienti_, 1);
    auto* divisore = new QSplitter(Qt::Vertical, this);
    divisore->addWidget(PannelloTitolato("Clienti", clienti));
    divisore->addWidget(PannelloTitolato("Fornitori", fornitori_, paga_));
    colonna->addWidget(divisore, 1);
    colonna->addWidget(PannelloTotali(titoloTotali_, grafico_, totali_));

    // Both lists have the same columns and differ only in the table and the group total's mask.
    // The table is passed as a pointer because the amount's text is asked for later, by row
    // position.
    const auto colonne = [this](report::MemTable* t, const char* maschera) {
        report::GridColumn importo("Importo");
        importo.text = [this, t](int pos) { return convertitore_.TestoCampo(*t, pos, "Importo"); };
        importo.footer = report::Footer::Sum;
        importo.groupFooterMask = maschera;
        return std::vector<report::GridColumn>{{"Data"},        {"Cognome"}, {"Nome"},
                                               {"Descrizione"}, importo,     {"nFile", "File"}};
    };
    clienti_->setTable(&scadenze_.Clienti, colonne(&scadenze_.Clienti, "Totale #,##;;0"));
    fornitori_->setTable(&scadenze_.Fornitori, colonne(&scadenze_.Fornitori, "Totale #,##"));
    report::GridColumn totale("Totale");
    totale.text = [this](int pos) { return convertitore_.TestoCampo(scadenze_.Totali, pos, "Totale"); };
    totali_->setTable(&scadenze_.Totali, {{"CliFor", "Cli/For"}, totale});

    connect(raggruppa_, &QCheckBox::clicked, this, [this](bool si) {
        clienti_->setGroupPanelVisible(si);
        fornitori_->setGroupPanelVisible(si);
    });
    connect(paga_, &QToolButton::clicked, this, &TScadenziarioForm::SpeedButtonPagClick);
    fornitori_->onCurrentPosChanged = [this](int pos) {
        // The table's current row must follow the grid before `PagamentoPossibile` is asked, as
        // the payment works on the current supplier row. A negative position means no row and
        // leaves the table where it was.
        if (pos >= 0) scadenze_.Fornitori.moveTo(pos);
        paga_->setEnabled(scadenze_.PagamentoPossibile());
    };

    Report = &report_;
    DatiReport1 = &scadenze_.Clienti;
    DatiReport2 = &scadenze_.Fornitori;
    ElencaReport(TScadenziario::kTipoReport, comboReport_);
    // Connected only after `ElencaReport` has filled the combo and selected its first entry, so
    // the filling loads nothing; the first report is then loaded explicitly by the next call.
    connect(comboReport_, &QComboBox::currentIndexChanged, this, [this](int i) { CaricaReport(i); });
    CaricaReport(0);
}

TScadenziarioForm::~TScadenziarioForm() = default;

void TScadenziarioForm::Avvia()
{
    // Disabled before loading, so if the load throws, the button stays off and the title and chart
    // keep their previous content.
    paga_->setEnabled(false);
    scadenze_.Avvia();
    // the lists' own order again, with no sort mark
    clienti_->model().setSort(-1, report::SummaryGridModel::SortState::None);
    fornitori_->model().setSort(-1, report::SummaryGridModel::SortState::None);
    mostraCaricate();
}

// Title, button and chart are refreshed only when the schedule reports a payment made; a refusal
// or a cancelled payment leaves the window untouched.
void TScadenziarioForm::SpeedButtonPagClick()
{
    if (scadenze_.MettiInPagamento(OggiLocale())) mostraCaricate();
}

// Needs the tables already loaded: the bars are read from the totals table, one per "CliFor" value
// with "Totale" as its length.
void TScadenziarioForm::mostraCaricate()
{
    titoloTotali_->setText(QString::fromStdString(scadenze_.TitoloTotali));
    paga_->setEnabled(!scadenze_.Fornitori.isEmpty());
    report::ShowChart(*grafico_,
                      report::MakeBarChart(report::HorizontalBarsOf(scadenze_.Totali, "CliFor", "Totale")));
}

} // namespace clinora::summaries
