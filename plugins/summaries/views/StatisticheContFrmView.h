// The window of "Statistiche mensili": the choice, the year, "Stampa grafico", and the chart of the
// twelve months with three horizontal bars each (clients or receipts, suppliers or payments, "Saldo").
#pragma once

#include "platform/report/EuroFieldCvt.h"
#include "plugins/summaries/StatisticheContFrm.h"
#include "plugins/summaries/views/RiepForm.h"
#include "plugins/summaries/views/StampaGrafico.h"

QT_BEGIN_NAMESPACE
class QChart;
class QChartView;
class QComboBox;
class QToolButton;
QT_END_NAMESPACE

namespace clinora::summaries {

class StatisticheContFrmView : public TRiepForm
{
public:
    explicit StatisticheContFrmView(const TAmbienteRiepilogo& ambiente, QWidget* parent = nullptr);
    ~StatisticheContFrmView() override;

    void Avvia() override;

    TStatisticheContFrm& logica() { return logica_; }
    report::TEuroFieldCvt EuroFieldCvt1;

    QComboBox* ComboBox1;
    QComboBox* ComboBoxAnno;
    QToolButton* SpeedButton1;
    QChartView* DBChart1;
    StampaRunner stampa = StampaSuStampante;

    QChart* grafico() const;
    void StampaGrafico();

private:
    void disegna();

    TStatisticheContFrm logica_;
};

} // namespace clinora::summaries
