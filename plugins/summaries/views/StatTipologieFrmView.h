// The window of "Statististiche economiche cliniche": the strip with its note, the choices (grouping,
// year, prices), "Stampa grafico", "Cambia tipologia", and the bar chart of the statistics table, each
// bar marked with its share of the whole.
#pragma once

#include "platform/engine/Session.h"
#include "platform/report/EuroFieldCvt.h"
#include "plugins/summaries/DatiGenForm.h"
#include "plugins/summaries/StatTipologieFrm.h"
#include "plugins/summaries/views/StampaGrafico.h"

#include <QWidget>
#include <memory>

QT_BEGIN_NAMESPACE
class QChart;
class QChartView;
class QComboBox;
class QRadioButton;
class QToolButton;
QT_END_NAMESPACE

namespace clinora::summaries {

class StatTipologieFrmView : public QWidget
{
public:
    // `sessione` and `datiGen` (the period window: its ticked archives, the settings, the currency
    // page) outlive the window.
    StatTipologieFrmView(engine::Session& sessione, TDatiGenForm& datiGen, QWidget* parent = nullptr);
    ~StatTipologieFrmView() override;

    // The computation and the chart drawn again; the status line tells what was left out.
    void Avvia();
    // The currency page's settings on the converter (active, display currency, rate).
    void AssociaConvertitore();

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

    engine::Session& sessione_;
    TDatiGenForm& datiGen_;
    TStatTipologieFrm logica_;
};

} // namespace clinora::summaries
