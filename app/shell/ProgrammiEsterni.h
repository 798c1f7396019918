// The main frame's side of the outside programs: the one place where the rest of the program reaches
// the photo archive, the picture-frame program, the imaging program and the documents program. Its
// commands show the current patient's pictures, periodontal data and documents and turn the photo
// archive's notices on and off; its operations hand the folder window's patient to the photo archive,
// merge folders, delete and copy a patient's data in every outside archive, repeat an archive-file
// operation there, tell whether they are still busy, wait for them with a time limit, and close them.
//
// Everything that needs the current patient takes it from the patient folder window, which must be
// the work area; without it nothing happens. A link that is disabled (or the inert stand-in of a run
// without links) does nothing.
#pragma once

#include "app/shell/AreaLavoro.h"
#include "app/shell/Servizi.h"
#include "core/CopiaPaziente.h"
#include "core/ListBoxData.h"
#include "core/Ricerca.h"
#include "rtfedit/CommandTable.h"

#include <array>
#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace clinora::shell {

class liteApp;
class FotoDDE;
class VistelDDE;
class GenericDDE;
class DocumentiDDE;

// A menu entry of the commands below: its id, text and key.
struct VoceEsterna
{
    int id;
    std::string_view testo;
    std::string_view tasto;
};

class ProgrammiEsterni
{
public:
    static constexpr int CmRadiografie = 117;
    static constexpr int CmParodontologia = 189;
    static constexpr int CmDocumenti = 11842;
    static constexpr int CmMostraImmagini = 119;
    static constexpr int CmPrimoProgramma = 15000;
    static constexpr int CmUltimoProgramma = 15010;
    // Messages of an archive-file operation (0x632 to 0x635): their parameter is the address of a
    // record in the sender's memory, so they are never taken from another process.
    static constexpr unsigned kPrimaOperazioneFile = 0x632;
    static constexpr unsigned kUltimaOperazioneFile = 0x635;

    static constexpr std::array<VoceEsterna, 4> kVoci = {{
        {CmRadiografie, "Ra&diografie\tCtrl+Z", "Ctrl+Z"},
        {CmParodontologia, "Parodontolo&gia", "Ctrl+G"},
        {CmDocumenti, "D&ocumenti\tF6", "F6"},
        {CmMostraImmagini, "&Mostra immagini in cartella clinica\tMaius+Ctrl+Z", "Ctrl+Shift+Z"},
    }};

    // `fotoAdvise`: the frame's photo-advise flag ([Foto] "Advise"), changed by command 119.
    ProgrammiEsterni(liteApp& app, int& fotoAdvise);
    ~ProgrammiEsterni();
    ProgrammiEsterni(const ProgrammiEsterni&) = delete;
    ProgrammiEsterni& operator=(const ProgrammiEsterni&) = delete;

    // Adds the commands above, with their enablers, to the frame's table.
    void AggiungiComandi(rtfedit::CommandTable& comandi);

    // ---- Commands ----
    void Radiografie();    // 117: the photo archive or the imaging program ("Esegui" when both)
    void Parodontologia(); // 189
    void Documenti();      // 11842
    void MostraImmagini(); // 119: the photo-advise flag flips and is written at once

    // ---- Operations ----
    void ChiudiVistaFoto();
    void CaricaDatiFoto();
    void FermaAvvisiFoto();
    // `cartelle`: the numbers of the folders being merged, the receiving one first.
    void FondiCartelleFoto(const std::vector<int>& cartelle);
    // The user clicked picture icon `icona` at screen point (`x`, `y`) of the chart.
    void MostraImmaginiZona(int x, int y, int icona);
    // Folder counted from 0, or -1 for all the patient's data.
    void CancellaDatiEsterni(short archivio, const core::TRicercaStruct& paziente, int cartella);
    // As TFileDB::CopiaCursore was called: `perCartella` its add flag, `selezione` its folder list (null
    // or all selected: the whole patient), `mappa` the new numbers of the copied folders.
    void CopiaDatiEsterni(short origine, short destinazione, const core::TRicercaStruct& paziente,
                          short nuovoCodice, bool copia, bool perCartella,
                          const core::TListBoxData* selezione, const core::TUint32Array* mappa);
    // Kinds 0 copy, 1 delete, 2 rename, 3 repair.
    void OperazioneFileEsterna(std::string_view percorso1, std::string_view percorso2, unsigned tipo);
    bool ArchiviEsterniOccupati() const;
    bool ArchiviEsterniAttivi() const;
    // Turns the event loop (the windows painting, no input) until ArchiviEsterniOccupati is false or
    // `limite` has passed; false when the programs were still busy then.
    bool AttendiArchiviEsterni(std::chrono::milliseconds limite);
    void ChiudiProgrammiEsterni();

    // The links, when they are the real ones; null for the inert stand-ins.
    FotoDDE* Foto() const;
    VistelDDE* Vistel() const;
    GenericDDE* Generic() const;
    DocumentiDDE* DocumentiLink() const;

private:
    std::optional<PazienteCorrente> paziente() const;
    bool fotoAbilitata() const;
    void inPrimoPiano();

    liteApp& app_;
    int& fotoAdvise_;
};

// The four links over the local settings file: what the program installs (InstallaCreaCollegamenti).
Collegamenti CreaCollegamentiEsterni(const std::string& fileIniLocale);

} // namespace clinora::shell
