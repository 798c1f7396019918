// What the unpaid balances and the income forecast have in common: one list row per treatment folder of
// the ticked archives' patients, with the folder's net quote, its accrued value and its advances in the
// folder's currency, one totals row in the display currency, the address line of the preview and the
// appointment check. Each window says which folders it reads and which rows it keeps.
#pragma once

#include "platform/engine/Session.h"
#include "platform/report/EuroFieldCvt.h"
#include "platform/report/MemTable.h"
#include "platform/ui/Ui.h"
#include "plugins/common/IniSetup.h"
#include "plugins/summaries/DatiGenForm.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace clinora::summaries {

class TElencoCartelle
{
public:
    static constexpr const char* kVociTempo[] = {"Tutti i pazienti",
                                                 "Data apert. cartelle nel periodo selez."};

    TElencoCartelle(const TElencoCartelle&) = delete;
    TElencoCartelle& operator=(const TElencoCartelle&) = delete;
    virtual ~TElencoCartelle();

    // [Cure Fatte] "Calcolo" of the ordiva.ini that "Fatture" names, read at creation.
    int Calcolo = 0;
    int ComboBoxTempo = 0; // 1: only folders opened in the period
    int ComboBoxSaldo = 0;
    bool AppVerificati = false; // the list was trimmed by the appointment check

    // The list: Cognome, Nome, Preventivo, Maturato, Acconti, the balance field, Data (opening), nFile,
    // App, Indirizzo, Citta, Cap, Provincia, Telefono, TelUfficio, Fax, TelCell, Valuta ("L" when the
    // folder has none), Sms, the window's own fields; calculated TotIndirizzo. Sorted on Cognome.
    report::MemTable dxMemData1;
    // One row: Preventivo, Maturato, Acconti, the balance field, in the display currency; Valuta its letter.
    report::MemTable dxMemData2;
    std::vector<std::string> Saltati; // archives whose tables could not be read
    std::string TestoStato;

    const char* CampoSaldo() const { return saldo_; }

    // The report's "Condizione": the opening period when it narrows the list, then the window's choices.
    std::string Condizione(report::Date dal, report::Date al) const;

    // The whole list again, from the ticked archives.
    void Avvia(engine::Session& sessione, const std::vector<Archivio>& archivi, report::Date dal,
               report::Date al);

    // "Verifica appuntamenti": after a check the full list is rebuilt first (`ricostruisci`); then the
    // dialog, and the list trimmed by its choice. The choice taken (0 or 1), or nothing when the
    // dialog was cancelled or an agenda could not be read (the list as it was).
    std::optional<int> Verifica(engine::Session& sessione, const plugins::TClIniSetup& ini, report::Date oggi,
                                const std::function<void()>& ricostruisci, ui::Owner owner = {});

protected:
    TElencoCartelle(const plugins::TClIniSetup& ini, const report::TEuroFieldCvt& convertitore,
                    const char* campoSaldo, std::vector<report::FieldDef> campiPropri);

    // The conditions after the join's (each beginning with " AND "), their values appended to `valori`.
    virtual std::string Condizioni(std::vector<engine::Value>& valori, report::Date dal,
                                   report::Date al) const;
    // The window's fields of the appended row from the query's row (the common ones are set) and whether
    // the row is kept.
    virtual bool Carica(engine::Session& sessione, const engine::Record& riga,
                        const std::string& percorso) = 0;
    // The window's choices as the report's "Condizione" names them.
    virtual std::string Scelte() const = 0;

private:
    bool caricaArchivio(engine::Session& sessione, int nFile, const std::string& percorso, report::Date dal,
                        report::Date al);
    void totalizza(const char* campo);

    const report::TEuroFieldCvt& convertitore_;
    const char* saldo_;
};

} // namespace clinora::summaries
