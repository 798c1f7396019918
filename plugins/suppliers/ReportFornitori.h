// The supplier reports: the stored reports of the kind "Schede Fornitori" in the host's
// "report/fornitori.db" (the plug-ins' common store; without the table the window works and lists
// nothing), the one chosen in the "Report" tool bar, and its preview, print and design over the current
// supplier ("QueryAn") and its accounting rows ("QueryContab"). Each run gets the totals as the variables
// "Fatturato", "Pagato" and "InScadenza", the value "TotImporto" of the row being printed, and the bands
// "Fatture", "Pagamenti" and "Scadenze" each walking the rows of their kind; the page in view gets its
// own rows back when the run ends, however it ends.
#pragma once

#include "platform/report/BandReport.h"
#include "platform/report/EuroFieldCvt.h"
#include "plugins/common/ArchivioReport.h"
#include "plugins/common/ReportoElencoDlg.h"
#include "plugins/suppliers/LibroFornitori.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace clinora::suppliers {

inline constexpr std::string_view kTipoReport = "Schede Fornitori";

// "Elenco report" of the suppliers: a type of the plug-in's own, so that its view never stands in for
// the summaries' (or goes with them), both plug-ins being loaded in one program.
class TReportoElencoDlg : public plugins::TReportoElencoDlg
{
public:
    using plugins::TReportoElencoDlg::TReportoElencoDlg;
};

class TReportFornitori
{
public:
    // `sessione` null, or no table in `cartellaReport`: nothing is listed, loaded or saved. The ledger
    // and the converter must outlive the object.
    TReportFornitori(TLibroFornitori& libro, report::TEuroFieldCvt& cvt, engine::Session* sessione,
                     const std::filesystem::path& cartellaReport);
    ~TReportFornitori();
    TReportFornitori(const TReportFornitori&) = delete;
    TReportFornitori& operator=(const TReportFornitori&) = delete;

    bool TabellaAperta() const { return archivio_ && archivio_->Aperta(); }

    // --- the report combo ---
    // The names of the stored reports of `tipo`, in table order; the first is chosen (none: -1).
    void ElencaReport(std::string_view tipo = kTipoReport);
    const std::vector<std::string>& Nomi() const { return nomi_; }
    int Scelto() const { return scelto_; }
    // The combo's change: the report at `indice` chosen and loaded. Nothing is loaded without rows, for
    // an index beyond them or a name no longer stored (the previous definition stays).
    void CaricaReport(int indice);
    // The report in use: its name and its stored bytes (empty: the kind's default).
    const std::string& Nome() const { return nome_; }
    const std::string& Definizione() const { return definizione_; }
    // "Elenco...": the list dialog of the stored reports, then the list again with the remembered
    // choice, and that report loaded.
    void ElencoReport(ui::Owner proprietario = {});

    // --- the runs ---
    // The kind's report when none is stored: the supplier's heading with the three totals, the bands
    // "Fatture", "Pagamenti" and "Scadenze" over the rows with their totals.
    report::ReportDefinition DefinizionePredefinita() const;
    // The definition a run takes: the loaded one, or the default (also for bytes not of ours).
    report::ReportDefinition DefinizioneReport() const;

    // Runs `passo` on the data of a run: the totals worked out (an error in them is told, and with
    // `ignoraTotali` passed over), the rows' display suspended (`sospendi`) and the converter in print
    // mode; all given back, and the page's own rows too, when it ends or throws. An error is told.
    void ConDati(const std::function<void(report::ReportData&)>& passo, bool sospendi = true,
                 bool ignoraTotali = false);

    bool Anteprima(ui::Owner proprietario = {});
    // Through the plug-ins' print steps: no printer, or one the report cannot go to, is told.
    bool Stampa(ui::Owner proprietario = {});
    gdi::PrintResult StampaPdf(const std::filesystem::path& file);
    // The designer; its saves go to the store (DesignSalva).
    void Design(ui::Owner proprietario = {});
    // The designer's save: with `conNome` (or with no row loaded or added yet) the name is asked and a
    // row added, listed and chosen; otherwise the row last loaded or added is written. False when
    // nothing was saved.
    bool SalvaReport(report::ReportDefinition& definizione, bool conNome, ui::Owner proprietario = {});

    // The printers of the system; tests put theirs.
    std::function<std::vector<std::string>()> Stampanti;
    // Told when the list or the choice changed (the view fills its combo again).
    std::function<void()> onElenco;

private:
    struct Dati;

    TLibroFornitori& libro_;
    report::TEuroFieldCvt& cvt_;
    std::unique_ptr<plugins::TArchivioReport> archivio_;
    std::string tipo_{kTipoReport};
    std::vector<std::string> nomi_;
    int scelto_ = -1;
    std::string nome_;
    std::string definizione_;
};

} // namespace clinora::suppliers
