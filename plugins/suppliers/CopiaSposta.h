// Copying or moving the current supplier, with its accounting rows of the period shown, to another
// archive ("Copia / Sposta", TCopiaSpostaDlg; a namesake there is replaced once the user confirms it,
// chosen in "Scelta fornitore", TSceltaFornDlg, when there are several), and deleting a range of
// dates of the supplier's rows ("Elimina periodo contabile del fornitore", TCanPeriodoDlg).
//
// A copy or a move is one transaction over the registry and accounting tables of both archives: it
// arrives whole or not at all. The copied supplier takes the target's next supplier code; its rows are
// numbered anew by the target, and its instalments point at the copied documents' new numbers. An
// instalment whose document is not among the rows copied (a document before the period shown) is left
// out, as it would point at nothing in the target.
#pragma once

#include "platform/report/MemTable.h"
#include "plugins/suppliers/ClFornMain.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace clinora::suppliers {

inline constexpr std::string_view kSuccesso = "Operazione completata con successo";

class TCopiaSpostaDlg
{
public:
    static constexpr const char* kCaption = "Copia / Sposta";
    static constexpr const char* kEtichetta = "Copia o Sposta il fornitore sul file";
    static constexpr const char* kAvviso = "Questa operazione copia o sposta i record contabili attualmente "
                                           "visibili nel periodo selezionato";
    // The window's archives but the one shown; the first chosen.
    explicit TCopiaSpostaDlg(TClFornMain& finestra);

    std::vector<std::string> Archivi;
    int Scelto = -1;
    int RadioGroup1 = 0; // 0 "&Copia", 1 "&Sposta"
    bool Sposta() const { return RadioGroup1 == 1; }

    // The add-file button (the open dialog starts in the host's "dati" folder).
    bool AggiungiFile(ui::Owner owner = {});
    // An OK close without an archive is refused with a box.
    bool FormCloseQuery(bool ok) const;
    std::string Destinazione() const;

private:
    TClFornMain& f_;
};

class TSceltaFornDlg
{
public:
    static constexpr const char* kCaption = "Scelta fornitore";
    static constexpr const char* kTesto =
        "Sonostati trovati due nominativi omonimi.\nScegliere il nominativo di cui sotituire i dati";
    TSceltaFornDlg();
    // The namesakes: Cognome, Nome, Indirizzo, Citta, CAP, Provincia, CF; the current row is the one
    // chosen.
    report::MemTable Omonimi;
};

// CopiaRecord: every field of `sorgente` that `destinazione` has by the same name, is not its
// auto-increment and is not blank in the source, copied; a value the target field refuses is skipped.
void CopiaRecord(const engine::Record& sorgente, engine::Record& destinazione);

// CopiaSpostaFornitore: copies (or with `sposta` moves) the current supplier and its rows of the
// period shown to the archive of `riga` (an item "n=path"). `passo`, when given, is told each step
// ("omonimo", "fornitore", "riga" after each row written or deleted, "commit"). true once done and
// told; false when refused, cancelled or failed (both archives as they were).
bool CopiaSpostaFornitore(TClFornMain& finestra, const std::string& riga, bool sposta,
                          const std::function<void(std::string_view)>& passo = {});

// ActionCopiaSposta: the dialog, then the copy or move.
bool ApriCopiaSposta(TClFornMain& finestra);

class TCanPeriodoDlg
{
public:
    static constexpr const char* kCaption = "Elimina periodo contabile del fornitore";
    static constexpr const char* kNonEliminare = "Non eliminare fatture da pagare";
    // Both dates today.
    explicit TCanPeriodoDlg(Date oggi) : Dal(oggi), Al(oggi) {}
    Date Dal, Al;
    bool NonEliminareDaPagare = false;
};

// Deletes the current supplier's rows dated `dal` to `al` in one transaction; with `tieniDaPagare` the
// documents to pay (kind 9) stay, and so do their instalments. false, told, when it fails.
bool EliminaPeriodo(TLibroFornitori& libro, Date dal, Date al, bool tieniDaPagare);

// ActionCancPeriodo: the dialog; on OK, one confirmation naming the supplier and the dates, the
// deletion, and the rows and totals again.
bool ApriCancPeriodo(TClFornMain& finestra, Date oggi);

} // namespace clinora::suppliers
