// The base of every summary window: what the main window shows inside its panel, computed over the
// archives ticked in the period window for its period. A summary supplies `Avvia` and, in its
// constructor, its converter (`AssociaConvertitore`), its report with the tables the report walks,
// its exportable grids with their names, and its report list (`ElencaReport` with its type and combo,
// whose change calls `CaricaReport`). The base gives the report's preview, print and design, the grid
// export, the lire/euro helpers the period window drives, and the store of the summary's reports.
#pragma once

#include "plugins/summaries/ArchivioReport.h"
#include "plugins/summaries/DatiGenForm.h"
#include "plugins/summaries/RiepReport.h"

#include "platform/report/BandReport.h"
#include "platform/report/EuroFieldCvt.h"
#include "platform/report/MemTable.h"

#include <QWidget>
#include <optional>
#include <string>

class QChartView;
class QComboBox;
class QLabel;

namespace clinora::engine {
class Session;
}
namespace clinora::report {
class SummaryGrid;
}

namespace clinora::summaries {

// What every summary works with: the period window's settings (period, ticked archives, currency),
// the plug-in's engine connection and the stored reports (null without "riepcont.DB").
struct TAmbienteRiepilogo
{
    TDatiGenForm& DatiGen;
    engine::Session& Sessione;
    TArchivioReport* Reports = nullptr;
};

// A panel of a summary window: its bold title (and what the bar holds beside the title) over
// `contenuto`.
QWidget* PannelloTitolato(const QString& titolo, QWidget* contenuto, QWidget* nellaBarra = nullptr);
// The totals' panel under the lists: `titolo` over the chart (400 pixels wide) beside the totals grid,
// as tall as a grid of two rows unless it goes into a splitter (`altezzaFissa` false).
QWidget* PannelloTotali(QLabel* titolo, QChartView* grafico, QWidget* griglia, bool altezzaFissa = true);
// The same under the title "Totali", its chart and grid made here (owned by the panel).
QWidget* PannelloTotali(QChartView*& grafico, report::SummaryGrid*& griglia);

class TRiepForm : public QWidget
{
public:
    explicit TRiepForm(const TAmbienteRiepilogo& ambiente, QWidget* parent = nullptr);
    ~TRiepForm() override;

    // Set by the summary's constructor, each as far as it applies; all null or empty at first.
    report::TEuroFieldCvt* Convertitore = nullptr;
    report::MemTable* DatiReport1 = nullptr; // the tables the report walks: frozen while it runs
    report::MemTable* DatiReport2 = nullptr;
    TRiepReport* Report = nullptr;           // null: no preview, print or design
    report::SummaryGrid* Griglia1 = nullptr; // null: no export
    report::SummaryGrid* Griglia2 = nullptr;
    report::SummaryGrid* Griglia3 = nullptr;
    std::string TitoloGriglia1; // the grids' names in the export dialog (2 and 3 listed when set)
    std::string TitoloGriglia2;
    std::string TitoloGriglia3;

    // The summary's computation: reads the period and the ticked archives and fills its tables. The
    // main window and the period window run it through Esegui.
    virtual void Avvia() = 0;
    // The report's preview, its print through the print dialog and its designer. While the report walks
    // the tables (preview and print) the grids stop following them, and the converter is in print mode.
    virtual void Anteprima();
    virtual void Stampa();
    virtual void Design();
    // The definition the report runs: the one loaded from the store, or the type's default.
    report::ReportDefinition DefinizioneReport() const;
    // The grid export dialog over this summary's grids, modal.
    void Esporta();

    // Avvia with the hourglass and the grids disabled, both restored afterwards; an error is told in a
    // box and what was read before it stays.
    void Esegui();

    // The opening balances of the summaries that keep them (the journal and the account statement):
    // they run the balances dialog on their balance table and answer whether the user confirmed.
    // nullopt: this summary keeps none.
    virtual std::optional<bool> SaldiIniziali() { return std::nullopt; }

    // Currency: the converter takes the period window's settings; changes of them run Avvia (the
    // display currency and the conversion only with a converter, the rate in every case).
    void AssociaConvertitore(report::TEuroFieldCvt* convertitore);
    void ImpostaValuta(int indice);
    void ImpostaCambio(const std::string& testo);
    void AttivaConversione(bool attiva);

    // The report store. ElencaReport fills `combo` with the names of the reports of `tipo` (in table
    // order), gives it the pop-up "Elenco..." and selects the first; CaricaReport loads the selected
    // one into Report (nothing when the name is no longer stored: the previous definition stays).
    void ElencaReport(const std::string& tipo, QComboBox* combo);
    void CaricaReport(int indice);
    // The designer's save: with `conNome` (or with no stored row yet) asks a name and adds a row,
    // listed and selected in the combo; else writes the row last loaded or added. False when nothing
    // was saved.
    bool SalvaReport(bool conNome);
    // "Elenco...": the stored reports of this summary's type, then the list and the report again.
    void ElencoReport();

    const std::string& TipoReport() const { return tipoReport_; }
    QComboBox* ComboReport() const { return comboReport_; }

    TDatiGenForm& DatiGen() const { return ambiente_.DatiGen; }
    engine::Session& Sessione() const { return ambiente_.Sessione; }
    TArchivioReport* Reports() const { return ambiente_.Reports; }

protected:
    // What the report reads besides the sources "Dati" (DatiReport1) and "Dati2" (DatiReport2): the
    // summary's variables ("Anno", "Condizione") and sources of its own.
    virtual void PreparaReport(report::ReportData& dati) { (void)dati; }
    // A type's report when none is stored: the heading (the type), the first grid's visible columns
    // and totals over DatiReport1.
    virtual report::ReportDefinition DefinizionePredefinita() const;

private:
    struct DatiDelReport;
    // Runs one report step with the tables frozen (`congela`) and the converter in print mode, both
    // given back whatever happens; an error is told.
    void conReport(bool congela, const std::function<void()>& passo);

    TAmbienteRiepilogo ambiente_;
    std::string tipoReport_;
    QComboBox* comboReport_ = nullptr;
};

} // namespace clinora::summaries
