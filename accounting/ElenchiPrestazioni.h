// The treatments of a folder's chart as document lines, for the automatic texts of invoices and quotes:
// one line per treatment (with or without its sub-entries as lines of their own), the treatments of one
// state of progress with a subtotal, one line per treatment kind, or one line per treatment code with
// how many there are. Each builder walks the chart once, in chart order (tooth nodes, their treatments,
// the treatments' sub-entries), takes the entries that pass its filters and appends lines in the form of
// RigaDocumento.h. Tooth nodes never give a line; deleted entries never appear.
//
// Amounts come from the chart (core GetPrezzo, GetPrezzoTotale): converted into the document's currency,
// 0 for an entry excluded from the estimate. The grouped totals are added in whole cents (rounded, signed
// 64-bit), so 0,29 stays 0,29 and negative prices subtract.
#pragma once

#include "core/ArrayOfItem.h"
#include "core/Item.h"
#include "dbkit/Data.h"
#include "platform/ui/Ui.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace clinora::accounting {

// The chart: its tooth nodes in order.
using Prestazioni = std::vector<std::unique_ptr<core::Item>>;

// Which entries pass by their agreement flag (`Convenzione`).
enum class FiltroConvenzione
{
    Tutte = 0,           // every entry
    Convenzionate = 1,   // flag not 0
    NonConvenzionate = 2 // flag not 1
};
bool PassaConvenzione(FiltroConvenzione filtro, std::int16_t convenzione);

// The options the builders share; each builder says which it reads.
struct OpzioniElenco
{
    std::string Valuta;          // the document's currency ("E" euro, empty lire)
    bool StampaAllegati = false; // sub-entries as lines of their own (a treatment then shows its own price)
    bool EscludiZero = false;    // leave out lines whose amount is 0
    bool StampaPrezzi = true;    // lines carry the price column
    bool SoloFatte = false;      // only entries done (`Fatto` 1)
    std::optional<std::string> DataLimite; // only entries dated strictly after this date text
    FiltroConvenzione Filtro = FiltroConvenzione::Tutte;
    bool ConOperatore = false; // " (" operator code ")" after the entry's text
    ui::Owner owner;           // owner of the "Data non valida" boxes
};

// True when the date text `data` is later than the date text `limite`. A text that makes no date is
// told in TData's box and counts as the null date (before every date); an empty text is today.
bool DopoData(std::string_view limite, std::string_view data, ui::Owner owner = {});

// The line of one entry with amount `importo`: its description, " su " and the teeth when it has a
// tooth number (a one-character tooth text gets a blank after it), the operator when asked; with prices
// a tab and the amount (two blanks for 0). Texts are put in place as they are, never read as a pattern.
std::string FormattaRiga(const core::Item& item, double importo, bool stampaPrezzi, std::string_view valuta,
                         bool conOperatore);

// One line per treatment that passes, each followed (with StampaAllegati) by its sub-entries' lines.
// A treatment is dated by its done date, a sub-entry by its own date. Reads every option.
void ElencoDettagliato(std::vector<std::string>& righe, const Prestazioni& prestazioni,
                       const OpzioniElenco& opzioni);
// The section of the entries in state `stato` (0 to do, 1 done, 2 in progress): heading, lines, rule,
// "Totale parziale" and an empty line; nothing at all when no entry is in that state. Ignores SoloFatte
// and DataLimite.
void ElencoPerStato(std::vector<std::string>& righe, const Prestazioni& prestazioni, short stato,
                    const OpzioniElenco& opzioni);
// "Prestazioni di " and the kind's description with its total, for each kind of `codici` (parallel to
// `descrizioni`) whose total is not 0, in list order. A kind missing from the list adds to nothing.
// Reads Valuta, StampaPrezzi, SoloFatte, DataLimite (entry dates) and Filtro.
void ElencoPerTipologia(std::vector<std::string>& righe, const Prestazioni& prestazioni,
                        const std::vector<std::string>& codici, const std::vector<std::string>& descrizioni,
                        const OpzioniElenco& opzioni);
// "N. " count, a blank and the description of the first treatment of each treatment code, with the
// code's total (its treatments' and their sub-entries' prices), in order of first appearance; codes
// whose total is 0 are left out. Reads Valuta, StampaPrezzi, SoloFatte, DataLimite (entry dates) and
// Filtro.
void ElencoRaggruppato(std::vector<std::string>& righe, const Prestazioni& prestazioni,
                       const OpzioniElenco& opzioni);

// The same over a chart held by the folder.
inline void ElencoDettagliato(std::vector<std::string>& righe, const core::ArrayOfItem& prestazioni,
                              const OpzioniElenco& opzioni)
{
    ElencoDettagliato(righe, prestazioni.Denti(), opzioni);
}
inline void ElencoPerStato(std::vector<std::string>& righe, const core::ArrayOfItem& prestazioni, short stato,
                           const OpzioniElenco& opzioni)
{
    ElencoPerStato(righe, prestazioni.Denti(), stato, opzioni);
}
inline void ElencoPerTipologia(std::vector<std::string>& righe, const core::ArrayOfItem& prestazioni,
                               const std::vector<std::string>& codici,
                               const std::vector<std::string>& descrizioni, const OpzioniElenco& opzioni)
{
    ElencoPerTipologia(righe, prestazioni.Denti(), codici, descrizioni, opzioni);
}
inline void ElencoRaggruppato(std::vector<std::string>& righe, const core::ArrayOfItem& prestazioni,
                              const OpzioniElenco& opzioni)
{
    ElencoRaggruppato(righe, prestazioni.Denti(), opzioni);
}

// Whole cents of an amount, rounded half away from zero and held within the signed 64-bit range.
std::int64_t Centesimi(double importo);
// a + b held within the signed 64-bit range.
std::int64_t SommaCentesimi(std::int64_t a, std::int64_t b);
// The display text of an amount in whole cents: grouped with thousands points, euro with two
// decimals, lire as a whole number; "0" for 0.
std::string PunteggiaCentesimi(std::int64_t centesimi, std::string_view valuta);

} // namespace clinora::accounting
