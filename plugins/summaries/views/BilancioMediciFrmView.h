// The window of "Bilancio Medici": the choices (share, fees, operator, receipts, payments) and the report
// list above the movements' grid; below, under "Totali", the chart of each operator's balance and the
// operators' grid.
#pragma once

#include "plugins/summaries/BilancioMediciFrm.h"
#include "plugins/summaries/RiepReport.h"
#include "plugins/summaries/views/RiepForm.h"

#include "platform/report/views/SummaryGrid.h"

QT_BEGIN_NAMESPACE
class QChart;
class QChartView;
class QCheckBox;
class QComboBox;
QT_END_NAMESPACE

namespace clinora::summaries {

inline constexpr const char* kGrigliaBilancioMedici = "bilmedici";

class BilancioMediciFrmView : public TRiepForm
{
public:
    explicit BilancioMediciFrmView(const TAmbienteRiepilogo& ambiente, QWidget* parent = nullptr);
    ~BilancioMediciFrmView() override;

    void Avvia() override;

    TBilancioMediciFrm& logica() { return logica_; }
    report::TEuroFieldCvt EuroFieldCvt1;
    TRiepReport frReport1{"Bilancio Medici"};

    QCheckBox* CheckBoxPerc;
    QCheckBox* CheckBoxComp;
    QComboBox* ComboBoxOp;
    QComboBox* ComboBoxReport;
    QCheckBox* CheckBoxR;
    QCheckBox* CheckBoxP;
    report::SummaryGrid* dxDBGrid1;
    report::SummaryGrid* dxDBGrid3;
    QChartView* DBChart1;

    QChart* grafico() const;

private:
    void disegna();

    TBilancioMediciFrm logica_;
};

} // namespace clinora::summaries
