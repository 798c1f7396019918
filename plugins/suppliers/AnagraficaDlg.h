// The supplier's card as a dialog ("Dati Anagrafici", TAnagraficaDlg) and the supplier search
// ("Ricerca fornitore", TricFornDlg), with the window's actions that open them: a new supplier, the
// card, the search. Both dialogs have an archive list of their own, taken from the window's, which a
// file chosen on disk can grow.
#pragma once

#include "platform/report/MemTable.h"
#include "plugins/suppliers/ClFornMain.h"

#include <string>
#include <vector>

namespace clinora::suppliers {

// The add-file button of the dialogs: the open dialog on "*.db" from `cartella`; the chosen file is
// added as the line n=<file> (n the number of items) unless that exact line is there, and selected.
// false when nothing was chosen.
bool AggiungiFileElenco(std::vector<std::string>& elenco, int& scelto, const std::string& cartella,
                        ui::Owner owner = {});

class TAnagraficaDlg
{
public:
    static constexpr const char* kCaption = "Dati Anagrafici";
    explicit TAnagraficaDlg(TClFornMain& finestra);

    TClFornMain& Finestra;
    // The navigator is shown only for a supplier stored already.
    const bool NavigatoreVisibile;
    std::vector<std::string> Archivi; // "&File"
    int Scelto = -1;

    // On showing: the window's archives and choice.
    void FormShow();
    // Another archive: the window changes to it; a supplier being entered is begun again there.
    void ScegliArchivio(int indice);
    // The add-file button; the grown list goes to the window too, and the file is opened.
    bool AggiungiFile(ui::Owner owner = {});
};

// ApriAnagrafica: the card dialog on the current supplier; OK stores what it holds, Cancel discards
// it. true when it was stored.
bool ApriAnagrafica(TClFornMain& finestra);
// ActionNewAn: a new supplier, entered in the card dialog.
bool ApriNuovoFornitore(TClFornMain& finestra);

class TricFornDlg
{
public:
    static constexpr const char* kCaption = "Ricerca fornitore";
    // The grid's columns: field and caption.
    struct Colonna
    {
        const char* campo;
        const char* titolo;
    };
    static const std::vector<Colonna>& Colonne();

    explicit TricFornDlg(TClFornMain& finestra);

    bool InRicerca = false;
    std::string TestoRicerca;
    int ColonnaRicerca = 0;
    std::vector<std::string> CampiRicerca; // "Campo di ricerca": the captions but the last
    int CampoRicerca = 0;
    std::vector<std::string> Archivi; // "File"
    int Scelto = -1;
    // The suppliers of the chosen archive, by name; the current row is the grid's selection.
    report::MemTable Righe;

    // On showing and on another archive: the suppliers of the chosen archive. A table that cannot be
    // opened is told and leaves the grid empty.
    bool FormShow();
    void ScegliArchivio(int indice);
    // The add-file button: on the dialog's own list only (opened in the grid at once).
    bool AggiungiFile(ui::Owner owner = {});
    // The text of "Stringa di ricerca" changed: the first row whose cell of the column begins with it
    // (case aside) is selected; with none the selection stays. true when a row was found.
    bool Digita(const std::string& testo);
    // Leaving the edit ends the search.
    void FineRicerca() { InRicerca = false; }
    // Another field: the search starts again in it with the text as it is.
    void ScegliCampo(int indice);
    // OK: the window takes the dialog's archives and choice and moves to the supplier selected.
    bool Ok();

private:
    TClFornMain& f_;
};

// ActionRicForn: the search dialog; on OK the window shows the supplier chosen.
bool ApriRicercaFornitore(TClFornMain& finestra);

} // namespace clinora::suppliers
