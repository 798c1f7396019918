// The logic of the search dialog, the common way to find a patient (or a supplier): the open archives
// to search in, the surname, name and tax-code criteria, the "substrings" switch, the list of hits
// with their archive, the totals, and the patient it gives back on OK.
//
// The dialog keeps the archives it lists by identity, not by number, so that an archive closed while
// it is open is passed over instead of searching whichever archive moved into its place; the numbers it
// gives back are the current ones.
#pragma once

#include "core/FileDB.h"
#include "core/Ricerca.h"
#include "platform/ui/Ui.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace clinora::core {

class TRicercaDialog
{
public:
    static constexpr int IdOk = 1, IdAnnulla = 2, IdCognome = 101, IdNome = 102, IdRisultati = 103,
                         IdFile = 104, IdRicerca = 105, IdTotRicercati = 106, IdTotFile = 107,
                         IdSottostringhe = 108, IdCF = 110;
    static constexpr const char* kCaption = "Ricerca";
    static constexpr const char* kNessunaSelezione = "Nessuna selezione effettuata";
    static constexpr const char* kAvvertenza = "Avvertenza";
    // Tab stops of the results list, in dialog units.
    static constexpr int kTabulazioni[3] = {40, 70, 110};

    struct Risultato
    {
        std::string riga;
        std::uint32_t valore; // low 16 bits the code, high 16 bits the archive number
    };

    // `archivio` and `rs` receive the chosen patient on OK; `fileDB` must outlive the dialog.
    TRicercaDialog(ui::Owner owner, short& archivio, TRicercaStruct& rs, TFileDB* fileDB,
                   TFileDB::Tipo tipo = TFileDB::Pazienti);

    void setOwner(ui::Owner owner) { owner_ = owner; }
    TFileDB::Tipo tipo() const { return tipo_; }
    // The window's caption ("Ricerca" unless the caller names its purpose).
    std::string Caption = kCaption;

    // The open archives as listed ("-1- path"), all selected, and the total of the selected ones.
    void SetupWindow();
    const std::vector<std::string>& RigheFile() const { return righeFile_; }
    const std::vector<bool>& FileSelezionati() const { return selezionati_; }
    // The selection of the files list changed: the results are emptied and the total recounted.
    void SelezioneFile(const std::vector<bool>& selezionati);

    // The criteria as typed, and the switch 108.
    std::string Cognome, Nome, CF;
    bool Sottostringhe = false;
    // A text of 101 or 102 changed: the search button becomes the default.
    void TestoCambiato(int id);
    // A hit was selected (-1: none): OK becomes the default.
    void SelezionaRisultato(int indice);
    // The default button (IdRicerca or IdOk).
    int Predefinito() const { return predefinito_; }

    // Button 105: searches the selected archives in list order; the hits of the dialog's kind are listed,
    // the first is selected.
    void Ricerca();
    const std::vector<Risultato>& Risultati() const { return risultati_; }
    int Selezione() const { return selezione_; }
    std::size_t TotRicercati() const { return risultati_.size(); }
    std::uint32_t TotFile() const { return totFile_; }

    // OK: with a hit selected, fills the caller's archive number and record and answers true; otherwise
    // the box "Nessuna selezione effettuata" and false (the dialog stays).
    bool CanClose();
    // The identity of the chosen archive (TCursori::Id) after a successful CanClose.
    std::uint64_t IdArchivio() const { return idScelto_; }

private:
    void contaFile();

    ui::Owner owner_;
    short& archivio_;
    TRicercaStruct& rs_;
    TFileDB* fileDB_;
    TFileDB::Tipo tipo_;
    std::vector<std::uint64_t> idFile_;
    std::vector<std::string> righeFile_;
    std::vector<bool> selezionati_;
    std::vector<Risultato> risultati_;
    int selezione_ = -1;
    int predefinito_ = IdRicerca;
    std::uint32_t totFile_ = 0;
    std::uint64_t idScelto_ = 0;
    // Kept from one search to the next, so that its walks on the archives are set up once.
    std::unique_ptr<TRicerca> ricerca_;
};

} // namespace clinora::core
