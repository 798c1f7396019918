// The window shared by the unpaid balances and the income forecast: the choices and buttons over the
// folders' grid (its preview line the address or the appointment found), and below it the totals with
// their bar chart. A window adds its own choices to the bar and gives its grid's columns.
#pragma once

#include "plugins/summaries/ElencoCartelle.h"
#include "plugins/summaries/RiepReport.h"
#include "plugins/summaries/views/RiepForm.h"

#include "platform/report/views/SummaryGrid.h"

#include <string>
#include <vector>

QT_BEGIN_NAMESPACE
class QChart;
class QChartView;
class QCheckBox;
class QComboBox;
class QHBoxLayout;
class QToolButton;
QT_END_NAMESPACE

namespace clinora::summaries {

class ElencoCartelleView : public TRiepForm
{
public:
    ~ElencoCartelleView() override;

    report::TEuroFieldCvt EuroFieldCvt1;
    TRiepReport frReport1;

    QComboBox* ComboBoxTempo;
    QComboBox* ComboBoxSaldo;
    QCheckBox* CheckBox1; // "Inidirizzo": the preview line shown
    QCheckBox* CBGroup;
    QToolButton* SpeedButton1;
    QToolButton* SpeedButtonSms;
    QComboBox* ComboBoxReport;
    report::SummaryGrid* dxDBGrid1;
    report::SummaryGrid* dxDBGrid2;
    QChartView* DBChart1;

    QChart* grafico() const;
    // The field the preview line shows: "TotIndirizzo" or "App".
    const std::string& CampoAnteprima() const { return anteprima_; }

    void Avvia() override;
    void SpeedButton1Click();
    void SpeedButtonSmsClick();

protected:
    ElencoCartelleView(const TAmbienteRiepilogo& ambiente, std::string tipoReport, std::string chiaveGriglia);

    // Sets up the grids over `logica`'s tables (`colonne` of the list, followed by the check box "Sms";
    // money fields shown in each row's currency) and the report; the bar (`barra`) holds the window's own
    // choices by then.
    void Monta(TElencoCartelle& logica, const std::vector<std::string>& voci,
               std::vector<report::GridColumn> colonne, const char* piedeSaldo, const char* titolo);
    // A money column shown in its row's currency.
    report::GridColumn Importo(const char* campo, const char* titolo = "");
    // A check box that computes the list again when changed, with its value in `campo`.
    QCheckBox* Scelta(const char* testo, bool& campo);
    void PreparaReport(report::ReportData& dati) override;

    QHBoxLayout* barra;

private:
    void mostraAnteprima(const std::string& campo, bool visibile);
    void disegna();

    TElencoCartelle* logica_ = nullptr;
    std::string chiaveGriglia_;
    std::string anteprima_ = "TotIndirizzo";
};

} // namespace clinora::summaries
