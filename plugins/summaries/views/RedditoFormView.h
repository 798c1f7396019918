// The window of "Reddito professionsti": the year, "Conti fuori reddito" and the report list; the
// income, revenues and costs as figures; the costs and the revenues each as a chart (each bar's share
// of the whole) beside their grid, where a row's detail opens on a double click or Enter.
#pragma once

#include "plugins/summaries/RedditoForm.h"
#include "plugins/summaries/RiepReport.h"
#include "plugins/summaries/views/RiepForm.h"

#include "platform/report/views/SummaryGrid.h"

QT_BEGIN_NAMESPACE
class QChart;
class QChartView;
class QComboBox;
class QLabel;
class QToolButton;
QT_END_NAMESPACE

namespace clinora::summaries {

class RedditoFormView : public TRiepForm
{
public:
    explicit RedditoFormView(const TAmbienteRiepilogo& ambiente, QWidget* parent = nullptr);
    ~RedditoFormView() override;

    void Avvia() override;

    TRedditoForm& logica() { return logica_; }
    report::TEuroFieldCvt EuroFieldCvt1;
    TRiepReport frReport1{"Reddito"};

    QComboBox* ComboBoxAnno;
    QToolButton* SpeedButton1; // "Conti fuori reddito"
    QComboBox* ComboBoxReport;
    QLabel* LabelReddito;
    QLabel* LabelRicavi;
    QLabel* LabelCosti;
    report::SummaryGrid* GrigliaCosti;
    report::SummaryGrid* GrigliaRicavi;
    QChartView* GraficoCosti;
    QChartView* GraficoRicavi;

    // The detail of the current row of a grid.
    void Dettaglio(bool costi);

private:
    void disegna();

    TRedditoForm logica_;
};

} // namespace clinora::summaries
