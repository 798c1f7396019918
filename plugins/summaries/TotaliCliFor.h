// The totals under the lists split into clients and suppliers (the invoice list, the due-date schedule).
#pragma once

#include "platform/report/MemTable.h"
#include "plugins/summaries/DatiGenForm.h"

#include <initializer_list>
#include <string>

namespace clinora::summaries {

// "Totali dal dd/mm/yyyy al dd/mm/yyyy" of the period.
inline std::string TitoloTotaliPeriodo(const TDatiGenForm& periodo)
{
    return "Totali dal " + TestoData(periodo.Inizio()) + " al " + TestoData(periodo.Fine());
}

// The table emptied, then its rows "Clienti" and "Fornitori" (CliFor) with every field of `importi` at
// zero and Valuta the display currency's letter.
inline void AzzeraTotaliCliFor(report::MemTable& totali, std::initializer_list<const char*> importi,
                               char valuta)
{
    totali.emptyTable();
    for (const char* lato : {"Clienti", "Fornitori"}) {
        totali.append();
        totali.set("CliFor", std::string(lato));
        for (const char* campo : importi)
            totali.set(campo, report::Money{});
        totali.set("Valuta", std::string(1, valuta));
        totali.post();
    }
}

} // namespace clinora::summaries
