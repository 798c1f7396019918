// The due-date schedule "Scadenziario": the open due items (accounting rows of kind 2 not paid) dated in
// the period, of every ticked archive, with their registry's name, split into the clients' (codes from
// 0 up) and the suppliers' (negative codes) lists, the totals of both sides in the display currency,
// the lists of codes of the payment dialog, and the payment of a supplier's due item: the instalment of
// a supplier invoice, paid through the plug-ins' common payment steps.
#pragma once

#include "platform/report/EuroFieldCvt.h"
#include "platform/report/MemTable.h"
#include "plugins/summaries/DatiGenForm.h"
#include "plugins/summaries/RegistrazioneDlg.h"

#include <string>

namespace clinora::summaries {

class TScadenziario
{
public:
    static constexpr const char* kTipoReport = "Scadenziario";
    static constexpr const char* kNessunDocumento = "Nessun documento associato alla questa scadenza";

    // `convertitore` gives the display currency of the totals; all three must outlive this.
    TScadenziario(engine::Session& sessione, const TDatiGenForm& periodo,
                  const report::TEuroFieldCvt& convertitore);

    // Data, Importo, Cognome, Nome, ID, nFile, Descrizione, Valuta ("L" for none), Numero, Conto,
    // Grafico, Codice; each sorted on Data.
    report::MemTable Clienti, Fornitori;
    // Two rows, "Clienti" and "Fornitori": CliFor, Totale, Valuta (the display currency's letter).
    report::MemTable Totali;
    // Cash and bank accounts, accounts (cost, then revenue), operators; read once by CaricaListe.
    ListeSigle Sigle;
    // "Totali dal dd/mm/yyyy al dd/mm/yyyy", set by each load.
    std::string TitoloTotali;

    void CaricaListe();

    // Loads both lists and the totals. An archive whose tables cannot be read stops it, told; what was
    // read stays. False then.
    bool Avvia();

    // "Metti in pagamento" is offered on the current supplier row (a due item read from a table).
    bool PagamentoPossibile() const;
    // Pays the current supplier's due item: the invoice its Numero names, the payment dialog on the
    // prepared row (today by `oggi`), then the payment and the settling in one transaction, and the
    // schedule loaded again. False when nothing was paid (cancelled, refused or failed: told).
    bool MettiInPagamento(report::Date oggi);

    ui::Owner owner;

private:
    bool leggiArchivio(int indice);

    engine::Session& sessione_;
    const TDatiGenForm& periodo_;
    const report::TEuroFieldCvt& convertitore_;
};

} // namespace clinora::summaries
