// The balances of the cash and bank accounts under the journal: one row per account with its opening
// balance of the year, its balance at the start of the period (the opening balance plus what moved from
// the opening date to the day before the period, "riporti"), the period's receipts and payments, and the
// period's and the final balance, every amount in the display currency. The period's movements reach
// the rows through AggiornaSaldo; the carried-forward amounts are summed by the archives' engine, one
// grouped query per archive, so their cost is the groups', not the movements'.
#pragma once

#include "platform/engine/Session.h"
#include "platform/report/EuroFieldCvt.h"
#include "platform/report/MemTable.h"
#include "platform/ui/Ui.h"
#include "plugins/summaries/DatiGenForm.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace clinora::summaries {

// A cash or bank code of the settings ("1") as the tables hold it; nullopt for a text that is no number.
std::optional<int> NumeroCassa(std::string_view codice);

// Which movements the journal and its balances take: the kind boxes ("Clienti" 0, "Fornitori" 8,
// "Mov. generali" 3 and 4, and 5 unless "Escludi giroconti") and the cash or bank account chosen.
struct FiltroPrimaNota
{
    bool Clienti = true;
    bool Fornitori = true;
    bool MovGenerali = true;
    bool EscludiGiroconti = false;
    std::string Cassa; // the chosen account's code; empty: all of them

    // No kind box ticked: nothing is read.
    bool Nessuno() const { return !Clienti && !Fornitori && !MovGenerali; }
    // The condition on the kinds, "(tipo = 0 or tipo = 8 or tipo = 3 or tipo = 4 or tipo = 5)", and with
    // an account chosen " and (\"Cassa Banca\" = ? or \"Banca di giro\" = ?)", its code bound by
    // Parametri. Empty when no kind box is ticked.
    std::string Testo() const;
    std::vector<engine::Value> Parametri() const;
};

// One group of carried-forward movements of an archive: their total by account, kind, transfer account
// and currency (the codes as the table holds them, "" when blank).
struct GruppoRiporti
{
    std::string cassa;
    int tipo = 0;
    std::string giro;
    std::string valuta;
    report::Money importo; // Importo + Importo Tasse + ImportoIva + ImportoRA, in `valuta`
};

// The groups of `tabella` (an accounting table's path) dated from `dal` to `al` that meet `filtro`;
// false when the query cannot be run. The statement of one account reads its carried-forward through
// this too (`filtro` with that account).
bool LeggiGruppiRiporti(engine::Session& sessione, const std::string& tabella, const FiltroPrimaNota& filtro,
                        report::Date dal, report::Date al, std::vector<GruppoRiporti>* gruppi);

class TSaldiCassaBanca
{
public:
    // The period, the archives and the opening balances are those of `periodo`, the display currency
    // that of `convertitore`; all three must outlive this.
    TSaldiCassaBanca(engine::Session& sessione, TDatiGenForm& periodo,
                     const report::TEuroFieldCvt& convertitore);

    // CassaBanca, Descrizione (30, the key of its opening balance), DataI, DataF, SInizioAnno, SIniziale,
    // Entrate, Uscite, Valuta (the display currency's letter), and the calculated SPeriodo (Entrate -
    // Uscite) and STotale (SIniziale + Entrate - Uscite).
    report::MemTable Saldi;

    // The accounts in their order: code and description.
    using Casse = std::vector<std::pair<std::string, std::string>>;
    // One row per account, its opening balance read from the settings and converted; the period's
    // amounts 0.
    void CaricaSaldi(const Casse& casse);
    // "Saldi Cassa e Banche dal dd/mm/yyyy al dd/mm/yyyy"
    std::string Titolo() const;
    // A journal line posted: its amounts, in `valuta`, added to the row of account `cb` (none: counted
    // nowhere).
    void AggiornaSaldo(std::string_view cb, report::Money entrata, report::Money uscita,
                       std::string_view valuta);

    // The carried-forward step: the opening date asked once (it may bring the yearly reminder and the
    // balances dialog), then each ticked archive's carried-forward groups from that date to the day
    // before the period added to the rows (ApriRiporti, LeggiRiporti), then the opening amounts
    // (SommaSaldiIniziali) when any archive's groups were read. An archive whose query fails is
    // skipped; nothing is read when no kind box is ticked or the opening date is after the period's
    // start. True when some archive was read.
    bool Riporti(const FiltroPrimaNota& filtro);

    // The steps, for one archive (its position in the period window's list) and one opening date.
    bool ApriRiporti(int archivio, const FiltroPrimaNota& filtro, report::Date dal,
                     std::vector<GruppoRiporti>* gruppi);
    void LeggiRiporti(const std::vector<GruppoRiporti>& gruppi);
    // Adds `importo` in `valuta`, converted, to SIniziale of the current row.
    void AggiungiRiporto(report::Money importo, std::string_view valuta);
    void SommaSaldiIniziali();

    // Whether the last carried-forward step read some archive.
    bool RiportiLetti() const { return letti_; }

    ui::Owner owner;

private:
    // The row of account `cb` made current, appended (with its description from the accounts) when
    // there is none, and put in edit mode.
    void rigaDi(const std::string& cb);

    engine::Session& sessione_;
    TDatiGenForm& periodo_;
    const report::TEuroFieldCvt& convertitore_;
    Casse casse_;
    bool letti_ = false;
};

} // namespace clinora::summaries
