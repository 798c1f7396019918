// The window of "Statististiche economiche cliniche": the strip with its note, the choices (grouping,
// year, prices), "Stampa grafico", "Cambia tipologia", and the bar chart of the statistics table, each
// bar marked with its share of the whole.
#pragma once

#include "platform/report/EuroFieldCvt.h"
#include "plugins/summaries/StatTipologieFrm.h"
#include "plugins/summaries/views/RiepForm.h"
#include "plugins/summaries/views/StampaGrafico.h"

#include <memory>

QT_BEGIN_NAMESPACE
class QChart;
class QChartView;
class QComboBox;
class QRadioButton;
class QToolButton;
QT_END_NAMESPACE

namespace clinora::summaries {

class StatTipologieFrmView : public TRiepForm
{
public:
    explicit StatTipologieFrmView(const TAmbienteRiepilogo& ambiente, QWidget* parent = nullptr);
    ~StatTipologieFrmView() override;

    // The computation and the chart drawn again; the status line tells what was left out.
    void Avvia() override;

    TStatTipologieFrm& logica() { return logica_; }
    report::TEuroFieldCvt EuroFieldCvt1;

    QComboBox* ComboBoxTipo;
    QComboBox* ComboBoxAnno;
    QRadioButton* RGPrezzi[2];
    QToolButton* SpeedButton1; // "Stampa grafico"
    QToolButton* SpeedButton2; // "Cambia tipologia"
    QChartView* DBChart1;
    StampaRunner stampa = StampaSuStampante;

    // The chart drawn last (owned by the chart view).
    QChart* grafico() const;
    void StampaGrafico();
    void CambiaTipologia();

private:
    void disegna();

    TStatTipologieFrm logica_;
};

} // namespace clinora::summaries
