// The summary "Scadenziario": the open due items of the period, the clients' and the suppliers' in two
// grids, the totals of both sides with their bar chart, and "Metti in pagamento" on a supplier's due
// item. The work is the schedule's (TScadenziario); the window shows it.
#pragma once

#include "plugins/summaries/Scadenziario.h"
#include "plugins/summaries/views/RiepForm.h"

class QCheckBox;
class QChartView;
class QLabel;
class QToolButton;

namespace clinora::summaries {

class TScadenziarioForm : public TRiepForm
{
public:
    explicit TScadenziarioForm(const TAmbienteRiepilogo& ambiente, QWidget* parent = nullptr);
    ~TScadenziarioForm() override;

    void Avvia() override;

    TScadenziario& Scadenze() { return scadenze_; }
    report::SummaryGrid& GrigliaClienti() { return *clienti_; }
    report::SummaryGrid& GrigliaFornitori() { return *fornitori_; }
    report::SummaryGrid& GrigliaTotali() { return *totali_; }
    QCheckBox& CBGroup() { return *raggruppa_; }
    QToolButton& SpeedButtonPag() { return *paga_; }
    QLabel& TitoloTotali() { return *titoloTotali_; }

    // "Metti in pagamento" on the current supplier row; the schedule is loaded again once paid.
    void SpeedButtonPagClick();

private:
    // After a load: the totals' title, the payment button, the chart.
    void mostraCaricate();

    report::TEuroFieldCvt convertitore_;
    TScadenziario scadenze_;
    TRiepReport report_{TScadenziario::kTipoReport};
    report::SummaryGrid* clienti_;
    report::SummaryGrid* fornitori_;
    report::SummaryGrid* totali_;
    QCheckBox* raggruppa_;
    QToolButton* paga_;
    QLabel* titoloTotali_;
    QChartView* grafico_;
    QComboBox* comboReport_;
};

} // namespace clinora::summaries
