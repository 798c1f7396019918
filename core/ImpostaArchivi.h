// The dialog that edits the list of standard patient archives, those opened at start ([File] "0",
// "1", ... of the settings). Adding takes a file from the open dialog; deleting a line can also close
// the archive when it is open and delete its four tables from the disk, each step asked first. Once
// an archive was closed or a file deleted, Cancel is no longer offered: OK then writes the list as
// shown. TImpostaCodici (ImpostaCodici.h) reuses it for the one standard price list.
#pragma once

#include "core/FileDB.h"
#include "platform/ui/Ui.h"

#include <string>
#include <vector>

namespace clinora::core {

// The settings file that lists the standard archives and the price list: the archives settings file
// (kind 7) when [Risorse comuni] "Centralizza file" of the workstation's file is not 0, else the
// workstation's own file (kind 0). Empty before the settings object exists.
std::string FileImpostazioniArchivi();

class TImpostaArchivi
{
public:
    static constexpr int IdOk = 1, IdAnnulla = 2, IdLista = 101, IdAggiungi = 104, IdElimina = 105;
    static constexpr int Risorsa = 152;
    static constexpr const char* kCaption = "Imposta Archivi Standard";
    static constexpr const char* kGiaEsistente = "Il File richiesto e' gia' esistente";
    static constexpr const char* kEliminaDallElenco = "Eliminare il file dall'elenco";
    static constexpr const char* kCancellaDalDisco = "Cancellare il file dal disco";

    // `fileDB` (may be null: nothing is closed or deleted) supplies the open archives, the file dialog's
    // data and the engine session.
    TImpostaArchivi(ui::Owner owner, TFileDB* fileDB);
    virtual ~TImpostaArchivi() = default;
    TImpostaArchivi(const TImpostaArchivi&) = delete;
    TImpostaArchivi& operator=(const TImpostaArchivi&) = delete;

    void setOwner(ui::Owner owner) { owner_ = owner; }

    // Reads the list from the settings, first line selected.
    virtual void SetupWindow();
    // Button 104: a file chosen in the open dialog joins the list (not twice: StessoArchivio).
    virtual void Aggiungi();
    // Button 105: takes the selected line out of the list, closing and deleting as the user answers.
    virtual void Elimina();
    // OK: writes the list into the settings. False when the settings file cannot be written (the box
    // says so and the dialog stays).
    virtual bool Ok();

    std::string caption = kCaption;
    std::vector<std::string> Righe; // the list box 101
    int Selezione = -1;
    bool AnnullaAbilitato = true; // button 2

protected:
    // The selected line, or nullptr.
    const std::string* rigaScelta() const;
    void togliRiga();
    // A question captioned with the line; true on the positive answer.
    bool chiedi(const std::string& testo, const std::string& riga, ui::Buttons bottoni) const;
    bool erroreScrittura(const std::string& file, const std::string& perche) const;

    ui::Owner owner_;
    TFileDB* fileDB_;
};

// The full registry path of a [File] value: a bare file name lives in "dati" under the archives folder.
std::string PercorsoArchivioStandard(const std::string& valore);
// True when two stored paths name the same file: the same text, or the same native path (a list line
// written as "C:\dati\X.db" and the archive opened from "C:/dati/X.db").
bool StessoArchivio(const std::string& a, const std::string& b);

} // namespace clinora::core
