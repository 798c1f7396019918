/*
 * Shows the statement of one cash or bank account: a grid of movements with running balance above
 * a bar chart of the period. The constructor binds the widgets to the tables of the statement
 * object and connects the boxes last, so that filling them computes nothing. Choosing an account
 * stores its index and calls Esegui(); Avvia() has the statement compute its tables, then resets
 * sorting and selection, redraws the chart and sets the status text. Amounts are turned into text
 * by one converter, shared by the window and the statement.
 */
#include "plugins/summaries/views/EstrattoContoFrm.h"

#include "platform/registry/Registry.h"
#include "platform/report/views/BarChart.h"
#include "platform/report/views/SummaryGrid.h"
#include "plugins/summaries/SaldiIniziali.h"

#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSplitter>
#include <QVBoxLayout>

namespace clinora::summaries {

// The statement is built with the converter, which the class declares before it and which
// therefore exists already; the order of these members in the class matters.
TEstrattoContoFrm::TEstrattoContoFrm(const TAmbienteRiepilogo& ambiente, QWidget* parent)
    : TRiepForm(ambiente, parent), ComboBoxConti(new QComboBox), ComboBoxReport(new QComboBox),
      dxDBGrid1(new report::SummaryGrid), DBChart1(new QChartView),
      logica_(ambiente.Sessione, ambiente.DatiGen, EuroFieldCvt1)
{
    logica_.owner = {this};
    AssociaConvertitore(&EuroFieldCvt1);
    Griglia1 = dxDBGrid1;
    TitoloGriglia1 = "Estratto Conto";

    auto* colonna = new QVBoxLayout(this);
    auto* barra = new QHBoxLayout;
    barra->addWidget(new QLabel(QStringLiteral("Cassa / Banca")));
    for (const std::string& voce : logica_.VociConti)
        ComboBoxConti->addItem(QString::fromStdString(voce));
    // The box takes its starting account from the statement; since it is not connected yet, this
    // starts no computation.
    ComboBoxConti->setCurrentIndex(logica_.ComboBoxConti);
    barra->addWidget(ComboBoxConti);
    barra->addStretch(1);
    ComboBoxReport->setToolTip(QStringLiteral("Report di stampa"));
    barra->addWidget(ComboBoxReport);
    colonna->addLayout(barra);

    // Each amount is formatted from the row's position in the table when it is needed. The field
    // name is kept as a pointer, which is fine for the literals passed below.
    const auto importo = [this](const char* campo, const char* titolo) {
        report::GridColumn c(campo, titolo);
        c.text = [this, campo](int pos) { return EuroFieldCvt1.TestoCampo(logica_.dxMemData1, pos, campo); };
        return c;
    };
    // The balance does not go through the helper above, because testoSaldo() must format it
    // without converting it by its row's currency.
    report::GridColumn saldo("Saldo");
    saldo.text = [this](int pos) { return testoSaldo(pos); };
    dxDBGrid1->setTable(&logica_.dxMemData1, {{"Data"},
                                              {"Descrizione"},
                                              importo("Entrata", "Credito"),
                                              importo("Uscita", "Debito"),
                                              saldo,
                                              {"nFile", "File"},
                                              {"Valuta"},
                                              [] {
                                                  // The row's ID is among the columns but starts
                                                  // hidden; the lambda is called on the spot because
                                                  // hiding it takes a statement of its own.
                                                  report::GridColumn id("ID");
                                                  id.visible = false;
                                                  return id;
                                              }()});
    dxDBGrid1->restoreLayout(registry::Registry(registry::Hive::CurrentUser), kChiaveGriglia);
    auto* divisore = new QSplitter(Qt::Vertical);
    divisore->addWidget(dxDBGrid1);
    DBChart1->setMinimumHeight(120);
    divisore->addWidget(DBChart1);
    divisore->setStretchFactor(0, 1);
    divisore->setSizes({389, 189});
    colonna->addWidget(divisore, 1);

    connect(ComboBoxConti, &QComboBox::currentIndexChanged, this, [this](int i) {
        logica_.ComboBoxConti = i;
        Esegui();
    });
    Report = &frReport1;
    DatiReport1 = &logica_.dxMemData1;
    ElencaReport(frReport1.Tipo, ComboBoxReport);
    CaricaReport(ComboBoxReport->currentIndex());
    connect(ComboBoxReport, &QComboBox::currentIndexChanged, this, [this](int i) { CaricaReport(i); });
    disegna();
}

TEstrattoContoFrm::~TEstrattoContoFrm()
{
    // Runs before the base class deletes the child widgets, so the grid can still give its layout.
    registry::Registry utente(registry::Hive::CurrentUser);
    (void)dxDBGrid1->saveLayout(utente, kChiaveGriglia); // a layout that cannot be kept is no loss
}

QChart* TEstrattoContoFrm::grafico() const
{
    return DBChart1->chart();
}

std::string TEstrattoContoFrm::testoSaldo(int pos) const
{
    const report::MemTable& t = logica_.dxMemData1;
    const report::Value v = t.valueAt(pos, t.fieldIndex("Saldo"));
    // A value that is not money is shown as a zero amount, with the one-letter sign of the
    // converter's present currency.
    const auto* m = std::get_if<report::Money>(&v);
    // in the display currency already; never empty
    return EuroFieldCvt1.Testo(m ? *m : report::Money{}, std::string(1, EuroFieldCvt1.GetSiglaCurFormat()));
}

void TEstrattoContoFrm::disegna()
{
    // One bar for the period's receipts and payments as named in the second table, with "Importo"
    // as its length.
    report::BarChartDesc desc = report::HorizontalBarsOf(logica_.dxMemData2, "Descrizione", "Importo");
    desc.title = kTitoloGrafico;
    report::ShowChart(*DBChart1, report::MakeBarChart(desc));
}

void TEstrattoContoFrm::Avvia()
{
    logica_.Avvia();
    // A running balance makes sense only in the order in which it was added up, so a sort chosen
    // by the user is dropped after each computation. The first row is then selected, if there is
    // one.
    dxDBGrid1->model().setSort(-1, report::SummaryGridModel::SortState::None);
    if (!logica_.dxMemData1.isEmpty()) dxDBGrid1->setCurrentPos(0);
    disegna();
    ui::current().setStatus(ui::StatusField::Message,
                            logica_.TestoStato.empty() ? DatiGen().TestoStato() : logica_.TestoStato);
}

std::optional<bool> TEstrattoContoFrm::SaldiIniziali()
{
    // The dialog's answer is passed on as it is, so the caller can still tell an empty result from
    // false.
    return ImpostaSaldiIniziali(DatiGen(), logica_.dxMemData4, logica_.ValutaSaldi(), ui::Owner{this});
}

void TEstrattoContoFrm::PreparaReport(report::ReportData& dati)
{
    // The source is kept in a member so that it outlives this call. Preparing another report
    // replaces it, and references to the earlier one then end.
    dati.addSource("Intestazione", intestazione_.emplace(logica_.dxMemData3));
}

} // namespace clinora::summaries
