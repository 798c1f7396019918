// "Reddito professionsti": the professional income of one calendar year over the ticked archives,
// revenues minus costs account by account (every accounting row with an account counts towards it),
// the accounts classed by [Conti Costo] and [Conti ricavo]; non-deductible VAT on costs becomes a cost,
// stamp duty and withholdings stay outside the income unless the user's options bring them in. This is
// the window's logic.
#pragma once

#include "platform/engine/Session.h"
#include "platform/report/EuroFieldCvt.h"
#include "platform/report/MemTable.h"
#include "platform/ui/Ui.h"
#include "plugins/common/IniSetup.h"
#include "plugins/summaries/DatiGenForm.h"

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace clinora::summaries {

class TRedditoForm
{
public:
    // The rows the window adds itself.
    static constexpr const char* kIvaInd = "IvaInd";
    static constexpr const char* kBolli = "BC";
    static constexpr const char* kRitenuteClienti = "RAClie";
    static constexpr const char* kRitenuteProfessionisti = "RAProf";

    // The accounts from [Conti Costo] and [Conti ricavo] of the file the flag "Fatture" names; the year
    // box holds `annoCorrente` and the five years before it. `convertitore` outlives the logic.
    TRedditoForm(const plugins::TClIniSetup& ini, const report::TEuroFieldCvt& convertitore,
                 int annoCorrente);
    TRedditoForm(const TRedditoForm&) = delete;
    TRedditoForm& operator=(const TRedditoForm&) = delete;

    std::vector<std::string> VociAnno;
    std::string TestoAnno;
    // The year box's text changed: true when the income is to be computed again (a text of four
    // characters); four characters that are no year are refused with a box.
    bool CambiaAnno(const std::string& testo);

    // Sigla, Importo, Descrizione, Dettaglio (1: an account, whose detail can be shown), Valuta.
    report::MemTable ListaCosti;
    report::MemTable ListaRicavi;
    // Sigla, Incassi, Descrizione, Dettaglio, Pagamenti, Valuta: what stays outside the income.
    report::MemTable FuoriReddito;
    // One row: Costi, Ricavi, Reddito (calculated), Valuta.
    report::MemTable dxMemData1;
    // Sigla, Descrizione of each account of the settings.
    report::MemTable ContiCosto;
    report::MemTable ContiRicavo;

    std::vector<std::string> Saltati;
    std::string TestoStato;

    // The user's options, read at each computation.
    struct Opzioni
    {
        bool sommaBolliClie = false;
        bool sommaRAClie = false;
        bool SommaRAForn = false;
    };
    static Opzioni LeggiOpzioni();

    // The year's income; the accounts found in no section are told in one box once it is done.
    void Avvia(engine::Session& sessione, const std::vector<Archivio>& archivi, const Opzioni& opzioni);

    // The year's first and last day (nullopt while the year box holds no year).
    std::optional<std::pair<report::Date, report::Date>> Periodo() const;

    // The report's variables: "Anno" the year box's text; "Reddito" the income as a plain number.
    std::optional<std::string> ValoreReport(const std::string& nome) const;

    // The detail button on row `riga` of the costs (or revenues) list: a row the window added itself is
    // told it has none; an account's rows in the year are shown in "Dettaglio Conto".
    void Dettaglio(bool costi, int riga, engine::Session& sessione, const std::vector<Archivio>& archivi,
                   ui::Owner owner = {});
    // "Conti fuori reddito".
    void ContiFuoriReddito(ui::Owner owner = {});

private:
    struct Somme
    {
        report::Money costi, ivaCosti, raCosti, ricavi, raRicavi, bolliRicavi;
    };
    // The archive's grouped rows into the lists and the sums; false (nothing of it counted) when its
    // table cannot be read.
    bool accumulaArchivio(engine::Session& sessione, const std::string& percorso, int anno, Somme& somme,
                          std::set<std::string>& ignoti);
    void chiudiReddito(const Somme& somme, const Opzioni& opzioni);
    void aggiungi(report::MemTable& lista, const std::string& sigla, const std::string& descrizione,
                  report::Money importo, int dettaglio);

    const report::TEuroFieldCvt& convertitore_;
};

// "Conti Fuori Reddito": the list of what stays outside the income, for its view.
struct TContiFuoriRedditoDlg
{
    report::MemTable& lista;
    ui::Owner proprietario;
    ui::Owner owner() const { return proprietario; }
};

} // namespace clinora::summaries
