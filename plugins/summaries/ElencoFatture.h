// The invoice list "Elenco Fatture": the invoices to clients (kind 1) and from suppliers (kind 7 paid, 9
// to pay) of the ticked archives in the chosen period, each list headed by the "-- RIPORTO PRECEDENTE --"
// row of what came before the period in its year, the totals of both sides in the display currency, the
// numbering check of the clients' invoices, and the payment of a supplier invoice.
#pragma once

#include "platform/report/EuroFieldCvt.h"
#include "platform/report/MemTable.h"
#include "plugins/common/IniSetup.h"
#include "plugins/summaries/DatiGenForm.h"
#include "plugins/summaries/Movimento.h"
#include "plugins/summaries/RegistrazioneDlg.h"

#include <cstdint>
#include <string>
#include <vector>

namespace clinora::summaries {

// "Numero ripetuto: n" and "Numero mancante: k" lines of a series of invoice numbers (0 for none, which
// takes no part), in ascending order of the numbers.
std::vector<std::string> VerificaNumerazione(std::vector<std::int64_t> numeri);

class TElencoFatture
{
public:
    static constexpr const char* kTipoReport = "Fatture";
    static constexpr const char* kRiporto = "-- RIPORTO PRECEDENTE --";

    enum Filtro
    {
        Tutte,
        Pagate,
        NonPagate
    };

    // `convertitore` gives the display currency the totals are in; all three must outlive this.
    TElencoFatture(engine::Session& sessione, const TDatiGenForm& periodo,
                   const report::TEuroFieldCvt& convertitore);

    // Data, Numero (clients: a number), Importo, Bollo, Iva, RA, Totale, Pagata, Cognome, Nome, Indirizzo,
    // Citta, Provincia, CAP, CF, ID, nFile, Valuta, Codice, Conto, Grafico.
    report::MemTable Clienti, Fornitori;
    // Two rows, "Clienti" and "Fornitori": CliFor, Riporto, Periodo, Totale, the carried-forward and the
    // period amounts by kind, Valuta.
    report::MemTable Totali;
    // The lists of codes of the payment dialog (no blank accounts).
    ListeSigle Sigle;

    Filtro filtro = Tutte;
    // "Totali dal dd/mm/yyyy al dd/mm/yyyy", set by each load.
    std::string TitoloTotali;

    // Loads both lists and the totals. An archive whose tables cannot be read stops it, told; what was
    // read stays. False then.
    bool Avvia();
    // The check of the clients' numbers: the list sorted on them, then the findings.
    std::vector<std::string> VerificaNumerazione();
    // "Verifica Numerazione": the findings in "Numerazione fatture errata", or the box "Numerazione
    // fatture corretta".
    void MostraVerificaNumerazione();

    // The double click on a row of the clients' (or the suppliers') list: "Modifica Fattura" on its
    // invoice, and once a change is saved the lists loaded again, on the same invoice. A carried-forward
    // row opens nothing. True when something was saved.
    bool ModificaFattura(bool clienti);

    // "Metti in pagamento" is offered on the current supplier row while it is unpaid.
    bool PagamentoPossibile() const;
    // Pays the current supplier invoice: the payment dialog on the prepared row (today by `oggi`), then
    // the payment written in one transaction; the list row shows it paid only once it is. False when
    // nothing was paid (cancelled, refused or failed: told).
    bool MettiInPagamento(report::Date oggi);

    ui::Owner owner;

private:
    bool leggiRiporto(int indice);
    bool leggiPeriodo(int indice);
    void aggiungiRiporto(report::MemTable& lista, int rigaTotali);

    engine::Session& sessione_;
    const TDatiGenForm& periodo_;
    const report::TEuroFieldCvt& convertitore_;
};

} // namespace clinora::summaries
