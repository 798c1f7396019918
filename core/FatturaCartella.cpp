// The posting of an invoice (see FatturaCartella.h).
#include "core/FatturaCartella.h"

#include "core/PassiConto.h"
#include "core/PrezziStruct.h"

#include <utility>

namespace clinora::core {

using namespace passi;

// Assembles the rows to store in a vector, invoice first, and counts them into a copy of the price
// summary to learn whether the advances change. One transaction then checks the number, saves the
// invoice, saves the other rows and writes the advances; a false answer at any step undoes the
// whole. Only after the commit does the copy replace the summary in memory, so a failed posting
// leaves the folder's totals alone.
EsitoFattura RegistraFattura(ContoCartella& conto, const FatturaDaRegistrare& f, const CalcoloQuote& quote)
{
    EsitoFattura e;
    // Copies: a posting rolled back leaves the caller's records, their numbers included, as they were.
    std::vector<TContabRec> movimenti{f.fattura};
    movimenti.front().Tipo = DatabaseContab::Fattura;
    const bool nuova = movimenti.front().Auto == 0;
    if (f.incasso) {
        TContabRec incasso = *f.incasso;
        incasso.Tipo = DatabaseContab::Pagamento;
        incasso.Auto = 0;
        movimenti.push_back(incasso);
        if (f.fattura.QuoteOperatori != 0 && quote)
            for (TContabRec& q : quote(incasso))
                movimenti.push_back(std::move(q));
    }
    TPrezziStruct dopo = conto.prezzi;
    for (const TContabRec& m : movimenti)
        conta(dopo, m, 1);
    const bool acconti = cambiaAcconti(conto.prezzi, dopo);

    std::optional<std::string> rifiuto;
    e.salvato = inUnaTransazione(
        conto,
        [&] {
            // A reference into the vector, not another copy: whatever the check or Salva is given
            // here is the row handed back in e.movimenti.
            TContabRec& fattura = movimenti.front();
            if (f.controlloNumero) {
                bool illeggibile = false;
                rifiuto = f.controlloNumero(fattura, illeggibile);
                // Both cases roll back, but only a refusal leaves a text in rifiuto, and that
                // later decides the caption, the icon and the message.
                if (rifiuto || illeggibile) return false;
            }
            if (!nuova && !conto.contab.Posiziona(fattura.Auto, nullptr)) return false;
            if (!conto.contab.Salva(&fattura, nuova, &f.testo, &f.intestatario)) return false;
            for (std::size_t i = 1; i < movimenti.size(); ++i)
                if (!conto.contab.Salva(&movimenti[i], true)) return false;
            return !acconti || scriviAcconti(conto, dopo);
        },
        e.errore, f.incasso ? kFatturaEIncassoNonSalvati : kFatturaNonSalvata);
    if (!e.salvato) {
        e.numeroOccupato = rifiuto.has_value();
        e.titolo = rifiuto ? kTitoloNumeroOccupato : kTitoloFatturazione;
        e.icona = rifiuto ? ui::Icon::Warning : ui::Icon::Error;
        if (rifiuto) e.errore = std::move(*rifiuto);
        return e;
    }
    prendi(conto.prezzi, dopo);
    // Without the folder's row the advances reach the disk with the folder's save.
    if (acconti && !conto.cartelle) conto.prezzi.Cambiato = true;
    e.movimenti = std::move(movimenti);
    return e;
}

} // namespace clinora::core
