// The summary "Prima Nota": the kind boxes, the cash and bank choice and the report list over the
// journal's grid, and under a splitter the balances of the accounts ("Attiva Riporti", their chart and
// grid). The work is the journal's (TPrimaNota); the window shows it.
#pragma once

#include "plugins/summaries/PrimaNota.h"
#include "plugins/summaries/views/RiepForm.h"

class QChartView;
class QCheckBox;
class QLabel;

namespace clinora::summaries {

class TFormPrimaNota : public TRiepForm
{
public:
    static constexpr const char* kChiaveGriglia =
        "Software\\morvane software\\Clinora 2001\\Riep cont\\grid\\pnota";
    static constexpr const char* kRiporti = "Riporti";

    explicit TFormPrimaNota(const TAmbienteRiepilogo& ambiente, QWidget* parent = nullptr);
    ~TFormPrimaNota() override; // keeps the grid's layout and "Attiva Riporti"

    void Avvia() override;
    // "Saldi Inizio Anno": the balances dialog over the balance rows.
    std::optional<bool> SaldiIniziali() override;

    TPrimaNota& Nota() { return nota_; }
    report::SummaryGrid& Griglia() { return *griglia_; }
    report::SummaryGrid& GrigliaSaldi() { return *grigliaSaldi_; }
    QComboBox& ComboBoxConti() { return *comboConti_; }
    QComboBox& ComboBoxReport() { return *comboReport_; }
    // 0 "Raggruppa", 1 "Clienti", 2 "Fornitori", 3 "Mov. generali", 4 "Escludi giroconti",
    // 5 "Attiva Riporti".
    QCheckBox& Casella(int i) { return *caselle_[i]; }
    QLabel& TitoloSaldi() { return *titoloSaldi_; }

private:
    void aggiornaGrafico();

    report::TEuroFieldCvt convertitore_;
    TPrimaNota nota_;
    TRiepReport report_{TPrimaNota::kTipoReport};
    report::SummaryGrid* griglia_;
    report::SummaryGrid* grigliaSaldi_;
    QComboBox* comboConti_;
    QComboBox* comboReport_;
    QCheckBox* caselle_[6];
    QLabel* titoloSaldi_;
    QChartView* grafico_;
};

} // namespace clinora::summaries
