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
    ComboBoxConti->setCurrentIndex(logica_.ComboBoxConti);
    barra->addWidget(ComboBoxConti);
    barra->addStretch(1);
    ComboBoxReport->setToolTip(QStringLiteral("Report di stampa"));
    barra->addWidget(ComboBoxReport);
    colonna->addLayout(barra);

    const auto importo = [this](const char* campo, const char* titolo, bool valutaDellaRiga) {
        report::GridColumn c(campo, titolo);
        c.text = [this, campo, valutaDellaRiga](int pos) {
            return testoImporto(pos, campo, valutaDellaRiga);
        };
        return c;
    };
    dxDBGrid1->setTable(&logica_.dxMemData1, {{"Data"},
                                              {"Descrizione"},
                                              importo("Entrata", "Credito", true),
                                              importo("Uscita", "Debito", true),
                                              importo("Saldo", "Saldo", false),
                                              {"nFile", "File"},
                                              {"Valuta"},
                                              [] {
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
    registry::Registry utente(registry::Hive::CurrentUser);
    (void)dxDBGrid1->saveLayout(utente, kChiaveGriglia); // a layout that cannot be kept is no loss
}

QChart* TEstrattoContoFrm::grafico() const
{
    return DBChart1->chart();
}

std::string TEstrattoContoFrm::testoImporto(int pos, const char* campo, bool valutaDellaRiga) const
{
    const report::MemTable& t = logica_.dxMemData1;
    const report::Value v = t.valueAt(pos, t.fieldIndex(campo));
    const auto* m = std::get_if<report::Money>(&v);
    // never empty; the balance is in the display currency already
    const std::string valuta = valutaDellaRiga ? t.textAt(pos, t.fieldIndex("Valuta"))
                                               : std::string(1, EuroFieldCvt1.GetSiglaCurFormat());
    return EuroFieldCvt1.Testo(m ? *m : report::Money{}, valuta);
}

void TEstrattoContoFrm::disegna()
{
    report::BarChartDesc desc;
    desc.title = kTitoloGrafico;
    desc.horizontal = true;
    desc.colourEachBar = true;
    desc.marks = report::BarChartDesc::Marks::Value;
    desc.legend = false;
    report::BarSeries serie{"Importo", {}, {}};
    const report::MemTable& t = logica_.dxMemData2;
    for (int i = 0; i < t.recordCount(); ++i) {
        desc.categories.push_back(t.textAt(i, t.fieldIndex("Descrizione")));
        const report::Value v = t.valueAt(i, t.fieldIndex("Importo"));
        const auto* m = std::get_if<report::Money>(&v);
        serie.values.push_back(m ? m->toDouble() : 0.0);
    }
    desc.series.push_back(std::move(serie));
    report::ShowChart(*DBChart1, report::MakeBarChart(desc));
}

void TEstrattoContoFrm::Avvia()
{
    logica_.Avvia();
    dxDBGrid1->model().setSort(-1, report::SummaryGridModel::SortState::None);
    if (!logica_.dxMemData1.isEmpty()) dxDBGrid1->setCurrentPos(0);
    disegna();
    ui::current().setStatus(ui::StatusField::Message,
                            logica_.TestoStato.empty() ? DatiGen().TestoStato() : logica_.TestoStato);
}

std::optional<bool> TEstrattoContoFrm::SaldiIniziali()
{
    return ImpostaSaldiIniziali(DatiGen(), logica_.dxMemData4, logica_.ValutaSaldi(), ui::Owner{this});
}

void TEstrattoContoFrm::PreparaReport(report::ReportData& dati)
{
    dati.addSource("Intestazione", intestazione_.emplace(logica_.dxMemData3));
}

} // namespace clinora::summaries
