// The summary "Elenco Fatture": the clients' and the suppliers' invoices of the period in two grids, each
// headed by its carried-forward row, the totals of both sides with their bar chart, the payment filter,
// "Verifica Numerazione", "Metti in pagamento" and the edit of an invoice by a double click. The work is
// the list's (TElencoFatture); the window shows it.
#pragma once

#include "plugins/summaries/ElencoFatture.h"
#include "plugins/summaries/views/RiepForm.h"

class QCheckBox;
class QChartView;
class QLabel;
class QRadioButton;
class QToolButton;
class QWidget;

namespace clinora::summaries {

class TFattureForm : public TRiepForm
{
public:
    static constexpr const char* kChiaveClienti =
        "Software\\morvane software\\Clinora 2001\\Riep cont\\grid\\ftclie";
    static constexpr const char* kChiaveFornitori =
        "Software\\morvane software\\Clinora 2001\\Riep cont\\grid\\ftforn";

    explicit TFattureForm(const TAmbienteRiepilogo& ambiente, QWidget* parent = nullptr);
    ~TFattureForm() override; // keeps the grids' layouts

    void Avvia() override;

    TElencoFatture& Elenco() { return elenco_; }
    report::SummaryGrid& GrigliaClienti() { return *clienti_; }
    report::SummaryGrid& GrigliaFornitori() { return *fornitori_; }
    report::SummaryGrid& GrigliaTotali() { return *totali_; }
    QCheckBox& CBGroup() { return *raggruppa_; }
    QCheckBox& CheckBoxF() { return *visFornitori_; }
    QRadioButton& Filtro(int i) { return *filtri_[i]; }
    QToolButton& SpeedButton1() { return *verifica_; }
    QToolButton& SpeedButtonPag() { return *paga_; }
    QWidget& PanelF() { return *pannelloFornitori_; }
    QLabel& TitoloTotali() { return *titoloTotali_; }

    // "Vis. Fornitori": the suppliers' panel shown or hidden, kept in the registry ("Vis Forn").
    void CheckBoxFClick();

private:
    void aggiornaPagamento();
    void aggiornaGrafico();

    TElencoFatture elenco_;
    report::TEuroFieldCvt convertitore_;
    TRiepReport report_{TElencoFatture::kTipoReport};
    report::SummaryGrid* clienti_;
    report::SummaryGrid* fornitori_;
    report::SummaryGrid* totali_;
    QCheckBox* raggruppa_;
    QCheckBox* visFornitori_;
    QRadioButton* filtri_[3];
    QToolButton* verifica_;
    QToolButton* paga_;
    QWidget* pannelloFornitori_;
    QLabel* titoloTotali_;
    QChartView* grafico_;
    QComboBox* comboReport_;
};

} // namespace clinora::summaries
