// "Estratti Conto": the movements of one cash or bank account over the period and the ticked archives —
// a first row "Riporto iniziale" with the balance carried into the period (the opening balance plus the
// movements from its date to the day before the period), then every receipt, payment and transfer that
// touches the account with the running balance after it — and the period's receipts and payments for
// the chart. This is the window's logic.
//
// The carried-forward balance is summed by the database, in fixed point, one grouped query per archive
// (the journal's balances' own), so it costs no memory whatever the archives hold; the opening date is
// asked once per computation.
#pragma once

#include "platform/engine/Cursor.h"
#include "platform/engine/Session.h"
#include "platform/report/EuroFieldCvt.h"
#include "platform/report/MemTable.h"
#include "platform/ui/Ui.h"
#include "plugins/summaries/DatiGenForm.h"
#include "plugins/summaries/SaldiCassaBanca.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace clinora::summaries {

class TEstrattoConto
{
public:
    static constexpr const char* kTipoReport = "Estratto Conto";
    static constexpr const char* kRiporto = "Riporto iniziale";

    // The accounts are read from [Descrizione casse] of the accounts file, the first chosen. `periodo`
    // and `convertitore` outlive this.
    TEstrattoConto(engine::Session& sessione, TDatiGenForm& periodo,
                   const report::TEuroFieldCvt& convertitore);
    TEstrattoConto(const TEstrattoConto&) = delete;
    TEstrattoConto& operator=(const TEstrattoConto&) = delete;

    // The lines of [Descrizione casse] as stored ("code=description") and the chosen one (-1: none).
    std::vector<std::string> VociConti;
    int ComboBoxConti = -1;
    // The chosen account's code and description; nullopt when none is chosen or its code is no number.
    std::optional<int> CodiceScelto() const;
    std::string DescrizioneScelta() const;

    // The statement: Data, Descrizione, Entrata, Uscita (in the row's currency), Saldo (the running
    // balance, display currency), nFile, ID, Valuta.
    report::MemTable dxMemData1;
    // The chart: "Entrate" and "Uscite" of the period (Descrizione, Importo, display currency).
    report::MemTable dxMemData2;
    // The heading of the reports: Descrizione (the account), DataI, DataF.
    report::MemTable dxMemData3;
    // The opening balances, one row per account: CassaBanca, Descrizione, SInizioAnno (as stored),
    // Valuta (the stored letter). The balances dialog works on it.
    report::MemTable dxMemData4;

    // Archives whose period could not be read (skipped), and the status line's text.
    std::vector<std::string> Saltati;
    std::string TestoStato;

    // The opening-balance rows from the settings.
    void CaricaSaldi();
    // The letter the opening amounts are stored under ('L' or 'E').
    char ValutaSaldi() const;
    // The whole computation. A carried-forward sum that cannot be read stops it, told in a box: the rows
    // read so far stay; false then.
    bool Avvia();

    ui::Owner owner;

private:
    bool ApriRiporti(int indice, Date dal);
    void LeggiRiporti(report::Money& saldo);
    bool ApriArchivio(int indice);
    void LeggiArchivio(int indice);
    void CalcolaSaldi();

    // The opening amount of the chosen account, in the display currency.
    report::Money saldoIniziale() const;

    engine::Session& sessione_;
    TDatiGenForm& periodo_;
    const report::TEuroFieldCvt& convertitore_;
    std::unique_ptr<engine::Cursor> query_; // the period's rows of one archive
    std::vector<GruppoRiporti> gruppi_;     // its carried-forward groups
    int codice_ = 0;
};

} // namespace clinora::summaries
