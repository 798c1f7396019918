// "Bilancio Medici": the cash movements booked to an operator in the period, receipts ("Entrata") and
// payments ("Uscita"), a patient's payment reduced to the operator's share when asked, and one row per
// operator with the sums and the balance in the display currency. This is the window's logic.
#pragma once

#include "platform/engine/Session.h"
#include "platform/report/EuroFieldCvt.h"
#include "platform/report/MemTable.h"
#include "plugins/common/IniSetup.h"
#include "plugins/summaries/DatiGenForm.h"

#include <string>
#include <vector>

namespace clinora::summaries {

inline constexpr const char* kTuttiGliOperatori = "<Tutti gli operatori>";

// The operator's share of a receipt: `importo` × `perc` / 100, rounded half-even at the fourth decimal.
report::Money QuotaOperatore(report::Money importo, int perc);

class TBilancioMediciFrm
{
public:
    // The operators and their percentages from [Operatori] and [Perc Operatori] of the file the flag
    // "Operatori" names. `convertitore` (the window's) outlives the logic.
    TBilancioMediciFrm(const plugins::TClIniSetup& ini, const report::TEuroFieldCvt& convertitore);
    TBilancioMediciFrm(const TBilancioMediciFrm&) = delete;
    TBilancioMediciFrm& operator=(const TBilancioMediciFrm&) = delete;

    bool CheckBoxPerc = true; // "Applica la percentuale di competenza dell'operatore"
    bool CheckBoxComp = true; // "Includi gli incassi di competenza"
    bool CheckBoxR = true;    // "Incassi"
    bool CheckBoxP = true;    // "Pagamenti"
    // "<Tutti gli operatori>", then each line of [Operatori] as "key=value"; the chosen one.
    std::vector<std::string> VociOperatori;
    int ComboBoxOp = 0;

    // The movements: Data, Descrizione, Entrata, Uscita, CB, Medico, Cognome, Nome, nFile, ID, Valuta
    // ("L" when the row has none), Conto; and, calculated in the display currency, EntrataVis, UscitaVis.
    report::MemTable dxMemData1;
    // The operators of the settings: Sigla, Descrizione, Perc.
    report::MemTable dxMemOp;
    // One row per operator of the movements: Medico, Descrizione, Perc, Entrate, Uscite (in the display
    // currency), Saldo (calculated), DataI, DataF, Valuta (the display currency's letter).
    report::MemTable dxMemData2;
    std::vector<std::string> Saltati;
    std::string TestoStato;

    void Avvia(engine::Session& sessione, const std::vector<Archivio>& archivi, report::Date dal,
               report::Date al);

private:
    bool caricaMovimenti(engine::Session& sessione, int nFile, const std::string& percorso, report::Date dal,
                         report::Date al);
    void riepilogoOperatori(report::Date dal, report::Date al);

    const report::TEuroFieldCvt& convertitore_;
};

} // namespace clinora::summaries
