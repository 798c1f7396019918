// The quote's instalment plan posted with the folder's summary (see RateizzazioneCartella.h).
#include "core/RateizzazioneCartella.h"

#include "core/DatabaseCartelle.h"
#include "core/PassiConto.h"
#include "dbkit/RaccoltaErrori.h"

#include <utility>
#include <vector>

namespace clinora::core {

std::optional<bool> RateizzazionePrecedente(DatabaseContab& contab, std::string& errore)
{
    // A ledger that cannot be searched or read whole is told with the posting's message, not in a box
    // of its own: an earlier plan not seen is no answer.
    const dbkit::RaccoltaErrori raccolta;
    const auto fallito = [&] {
        errore = passi::Messaggio(kErroreRateizzazione, raccolta, "archivio non aperto");
        return std::nullopt;
    };
    if (!contab.Cerca()) return fallito();
    TContabRec m;
    while (contab.IsCliente(&m))
        if (m.Tipo == DatabaseContab::Scadenza) {
            errore.clear();
            return true;
        }
    if (contab.Interrotta()) return fallito();
    errore.clear();
    return false;
}

EsitoConto RegistraRateizzazione(ContoCartella& conto, const Rateizzazione& piano)
{
    EsitoConto e;
    // From now on the folder's matured amount is the sum of the due dates reached.
    TPrezziStruct dopo = piano.prezzi;
    dopo.Clin_Scad = 1;
    dopo.Cambiato = true;
    std::vector<TContabRec> ratei;
    const DatabaseContab::SalvaMovimento salva = [&](DatabaseContab& contab, TContabRec& m) {
        const bool fatto = piano.salva ? piano.salva(contab, m) : contab.Salva(&m, true);
        if (fatto) ratei.push_back(m);
        return fatto;
    };
    e.salvato = passi::inUnaTransazione(
        conto,
        [&] {
            if (piano.sostituisci &&
                (!conto.contab.Cerca() || !conto.contab.CancellaTipoMov(DatabaseContab::Scadenza)))
                return false;
            if (!conto.contab.ContabilizzaRatei(piano.dataAcconto, piano.dataRata, dopo, salva)) return false;
            if (!conto.cartelle) return true;
            // The folders' accessor of another patient would write another patient's row.
            if (conto.cartelle->Codice() != conto.contab.Codice() &&
                !conto.cartelle->Cerca(conto.contab.Codice()))
                return false;
            // Clears the changed flag: the row then holds the summary as it stands.
            return conto.cartelle->SalvaPrezzi(dopo, conto.cartella);
        },
        e.errore, kErroreRateizzazione);
    if (!e.salvato) return e;
    conto.prezzi = dopo;
    e.movimenti = std::move(ratei);
    return e;
}

} // namespace clinora::core
