// "Riepilogo per anagrafiche": for every client (or every supplier) what was invoiced in the period
// against what was paid, with the balance, over the ticked archives. This is the window's logic: the
// list of documents and payments, one row each, that the grid groups by name.
#pragma once

#include "platform/engine/Session.h"
#include "platform/report/EuroFieldCvt.h"
#include "platform/report/MemTable.h"
#include "plugins/summaries/DatiGenForm.h"

#include <string>
#include <string_view>
#include <vector>

namespace clinora::summaries {

class TFatturePagamentiForm
{
public:
    // The footers' masks: of each group and of the whole list.
    static constexpr const char* kPiedeFatturato = "Fatturato = #,.00;;Fatturato = 0";
    static constexpr const char* kPiedePagato = "Pagato = #,.00;;Pagato = 0";
    static constexpr const char* kPiedeSaldo = "Saldo = #,.00;;Saldo = 0";
    static constexpr const char* kPiedeTotale = "#,.00";
    // Whether a group's balance footer is marked: every text but "Saldo = 0".
    static bool SegnaSaldo(std::string_view testoPiede);

    // `convertitore` (the window's) outlives the logic: the shown amounts are worked out through it.
    explicit TFatturePagamentiForm(const report::TEuroFieldCvt& convertitore);
    TFatturePagamentiForm(const TFatturePagamentiForm&) = delete;
    TFatturePagamentiForm& operator=(const TFatturePagamentiForm&) = delete;

    bool Fornitori = false; // "Fornitori" chosen, else "Clienti"

    // Stored as read: Data, Numero, Fatturato, Importo ("Pagato"), Pagata, Cognome (the name grouped on),
    // ID, nFile, Valuta ("L" when the row has none), Indirizzo, CF. Calculated, in the display currency
    // (so that a party's footers never add lire to euro): FatturatoVis, PagatoVis, and Saldo, the first
    // minus the second.
    report::MemTable dxMemData1;
    std::vector<std::string> Saltati;
    std::string TestoStato;

    // The documents (kinds 1, 7, 9) and payments (0, 8) from `dal` to `al` of the ticked archives.
    void Avvia(engine::Session& sessione, const std::vector<Archivio>& archivi, report::Date dal,
               report::Date al);

private:
    // The archive's rows, or false (nothing of it added) when it cannot be read.
    bool caricaDocumenti(engine::Session& sessione, int nFile, const std::string& percorso, report::Date dal,
                         report::Date al);

    const report::TEuroFieldCvt& convertitore_;
};

} // namespace clinora::summaries
