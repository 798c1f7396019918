// "Statistiche mensili": for one calendar year, month by month, the invoices to clients against those of
// the suppliers, or the receipts against the payments (with or without the transfers between
// accounts), over the ticked archives, and the difference of the two. This is the window's logic: its
// choices, the month table the chart is drawn from, and the chart's texts.
#pragma once

#include "platform/engine/Session.h"
#include "platform/report/EuroFieldCvt.h"
#include "platform/report/MemTable.h"
#include "plugins/summaries/DatiGenForm.h"

#include <string>
#include <utility>
#include <vector>

namespace clinora::summaries {

class TStatisticheContFrm
{
public:
    // "Fatture", "Incassi e pagamenti (escl. g/conti)", "Incassi e pagamenti (incl. g/conti)".
    static const std::vector<std::string>& Scelte();
    enum Scelta
    {
        Fatture,
        MovimentiEsclusiGiro,
        MovimentiConGiro
    };
    // "Gennaio" ... "Dicembre".
    static const std::vector<std::string>& Mesi();

    // The accounting kinds (`Tipo` of contab) a choice reads, and the side(s) a kind adds to.
    static std::vector<int> TipiLetti(int scelta);
    struct Lati
    {
        bool clienti = false;
        bool fornitori = false;
    };
    static Lati LatiDi(int scelta, int tipo);
    // The first and the last day of month `mese` (1 to 12) of `anno`.
    static std::pair<report::Date, report::Date> Mese(int anno, int mese);

    // The year combo holds `annoCorrente` and the five years before it; the current year is chosen.
    explicit TStatisticheContFrm(int annoCorrente);
    TStatisticheContFrm(const TStatisticheContFrm&) = delete;
    TStatisticheContFrm& operator=(const TStatisticheContFrm&) = delete;

    int ComboBox1 = Fatture;
    std::vector<std::string> VociAnno;
    int ComboBoxAnno = 0;

    // Twelve rows in month order: Mese, Clienti, Fornitori (in the display currency), Valuta.
    report::MemTable dxMemDataFatt;
    // The chart's title and its series' titles, set by each computation ("Saldo" is the third).
    std::string Titolo, TitoloClienti, TitoloFornitori;
    std::vector<std::string> Saltati;
    std::string TestoStato;

    // The computation over the ticked archives of `archivi`, every amount converted by `convertitore`.
    void Avvia(engine::Session& sessione, const std::vector<Archivio>& archivi,
               const report::TEuroFieldCvt& convertitore);

    // Clienti minus Fornitori of month row `riga` (0 to 11).
    report::Money Saldo(int riga) const;

private:
    struct Somme
    {
        report::Money clienti[12];
        report::Money fornitori[12];
    };
    // The archive's twelve months; false when a query failed (then nothing of it counts).
    bool sommaArchivio(engine::Session& sessione, const std::string& percorso, int anno,
                       const report::TEuroFieldCvt& convertitore, Somme& somme) const;
};

} // namespace clinora::summaries
