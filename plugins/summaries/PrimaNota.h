// The cash and bank journal "Prima Nota": every movement of money through a cash box or a bank in the
// period and the ticked archives — patients' payments, supplier payments, general receipts and
// expenses, and transfers (two lines: out of one account, into the other) — with its person, account
// and operator, the balances of the accounts below (TSaldiCassaBanca), and the correction of a
// movement through the register's entry dialogs.
#pragma once

#include "platform/engine/Session.h"
#include "platform/report/EuroFieldCvt.h"
#include "platform/report/MemTable.h"
#include "plugins/common/IniSetup.h"
#include "plugins/summaries/DatiGenForm.h"
#include "plugins/summaries/RegistrazioneDlg.h"
#include "plugins/summaries/SaldiCassaBanca.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace clinora::engine {
class Record;
}

namespace clinora::summaries {

class TPrimaNota
{
public:
    static constexpr const char* kTipoReport = "prima nota";
    static constexpr const char* kTutteLeCasse = "<Tutte le casse/banche>";

    // The period, the archives and the opening balances are those of `periodo`, the display currency
    // that of `convertitore`; all three must outlive this.
    TPrimaNota(engine::Session& sessione, TDatiGenForm& periodo, const report::TEuroFieldCvt& convertitore);

    // The journal lines: Data, Descrizione (60), Entrata, Uscita, CB, Conto, Cognome, Nome, nFile, ID,
    // Tipo, Dottore, Indirizzo, Citta, Provincia, Cap, CF, Valuta, and the lookups Cassa_Banca, LkConto,
    // LkOp.
    report::MemTable Righe;
    // The lists the lookups and the entry dialogs take: cash and bank accounts, accounts (cost ones,
    // then revenue ones), operators.
    ListeSigle Sigle;
    // The balances of the accounts.
    TSaldiCassaBanca Saldi;

    // The cash and bank choice: "<Tutte le casse/banche>", then each line of [Descrizione casse]
    // ("0=Cassa"); the chosen item.
    std::vector<std::string> VociConti;
    int ComboBoxConti = 0;
    // The kind boxes; the chosen account is set from ComboBoxConti at each computation.
    FiltroPrimaNota Filtri;
    // "Attiva Riporti": the balances start from the opening balances and what moved before the period.
    bool AttivaRiporti = true;

    // The lists and the choice from the settings (the accounts' and the operators' files as the flags
    // of [Risorse comuni] choose), and the balance rows.
    void CaricaListe(const plugins::TClIniSetup& impostazioni);
    // The code of ComboBoxConti's item ("" for all).
    std::string CassaScelta() const;
    // The condition on the kinds and the chosen account (FiltroPrimaNota::Testo).
    std::string Filtro() const;

    // Reads the period's lines of the ticked archives, then the balances. An archive whose query fails
    // is told and skipped. The lines end in date order.
    void Avvia();

    // The double click on the current line: the movement dialog for a general movement, the payment
    // dialog otherwise, on the movement as stored; once saved, the journal is read again on the same
    // movement. True when something was saved; an empty journal does nothing.
    bool DoppioClick();
    bool ModificaMovimento(int nFile, std::int32_t id);
    bool ModificaPagamento(int nFile, std::int32_t id);

    // The clock of the entry dialogs (the workstation's when empty).
    Orologio orologio;
    ui::Owner owner;

private:
    bool leggiArchivio(int indice, const FiltroPrimaNota& filtro);
    void leggiMovimento(int indice, const engine::Record& riga);
    // The line being appended posted, and counted in its account's balance.
    void registra();
    // After a save: the journal again, on the first line of the movement.
    void dopoModifica(std::int32_t id);

    engine::Session& sessione_;
    TDatiGenForm& periodo_;
    const report::TEuroFieldCvt& convertitore_;
    TSaldiCassaBanca::Casse casse_; // the lines of [Descrizione casse]
    std::set<std::string> ricavi_;  // the revenue accounts' codes
    std::string primoRicavo_;
};

} // namespace clinora::summaries
