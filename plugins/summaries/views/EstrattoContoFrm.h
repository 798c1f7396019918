// The window "Estratti Conto": the cash or bank account above, the statement's rows with their running
// balance in the grid, the period's receipts and payments in the chart "Entrate Uscite del periodo"
// below. The work is the statement's (TEstrattoConto); the window shows it.
#pragma once

#include "plugins/summaries/EstrattoConto.h"
#include "plugins/summaries/views/RiepForm.h"

#include <optional>

QT_BEGIN_NAMESPACE
class QChart;
class QChartView;
class QComboBox;
QT_END_NAMESPACE

namespace clinora::summaries {

class TEstrattoContoFrm : public TRiepForm
{
public:
    static constexpr const char* kChiaveGriglia =
        "Software\\morvane software\\Clinora 2001\\Riep cont\\grid\\EC";
    static constexpr const char* kTitoloGrafico = "Entrate Uscite del periodo";

    explicit TEstrattoContoFrm(const TAmbienteRiepilogo& ambiente, QWidget* parent = nullptr);
    ~TEstrattoContoFrm() override; // keeps the grid's layout

    void Avvia() override;
    // "Saldi Inizio Anno": the balances dialog over the statement's opening balances.
    std::optional<bool> SaldiIniziali() override;

    TEstrattoConto& logica() { return logica_; }
    report::TEuroFieldCvt EuroFieldCvt1;
    TRiepReport frReport1{TEstrattoConto::kTipoReport};

    QComboBox* ComboBoxConti;
    QComboBox* ComboBoxReport;
    report::SummaryGrid* dxDBGrid1;
    QChartView* DBChart1;
    QChart* grafico() const;

protected:
    // The heading row ("Intestazione": the account, DataI, DataF) beside the statement's rows.
    void PreparaReport(report::ReportData& dati) override;

private:
    void disegna();
    std::string testoSaldo(int pos) const;

    TEstrattoConto logica_;
    std::optional<report::TableSource> intestazione_;
};

} // namespace clinora::summaries
