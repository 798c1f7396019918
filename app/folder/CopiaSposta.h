// TCopiaPaz: the logic of the dialog "Copia - Sposta Pazienti", which copies or moves one patient from
// one open archive to another: the registry row, the movements and the chosen clinical folders, as a new
// patient of the target archive or onto a patient already there (a homonym found in another archive). The
// table work is the core library's copy, run as one transaction; after it the outside programs that keep
// files per patient (documents, picture frames, photo archive) are asked to follow, and the dialog waits
// for them, disabled, with a time limit.
//
// Copying onto an existing patient without adding to its folders replaces that patient's folders: the
// dialog asks before it does so.
//
// The lists: the open archives ("-<n>- <path>"), the targets (item data: archive index in the high 16
// bits, the target patient's code in the low 16 bits, 0 for a new patient) and the source patient's
// folders (item data: the folder number; all selected at first). No widgets here: the view
// (views/CopiaSpostaView) shows the lists and forwards the buttons.
#pragma once

#include "core/CopiaPaziente.h"
#include "core/FileDB.h"
#include "core/ListBoxData.h"
#include "core/Ricerca.h"
#include "platform/ui/Ui.h"

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace clinora::shell {
class ProgrammiEsterni;
}

namespace clinora::folder {

// What the dialog asks of the frame for the outside programs' copy of a patient.
class CopiaEsterna
{
public:
    virtual ~CopiaEsterna() = default;
    // Is any link to an outside program that keeps patient data enabled?
    virtual bool Attivi() const = 0;
    // As the core copy was called; `nuovoCodice` the target code it used or made.
    virtual void Copia(short origine, short destinazione, const core::TRicercaStruct& paziente,
                       short nuovoCodice, bool copia, bool perCartella, const core::TListBoxData* selezione,
                       const core::TUint32Array* mappa) = 0;
    // Waits, keeping the windows painted, while the outside programs are still at work; false when they
    // still were after the time limit.
    virtual bool Attendi() = 0;
};

// The frame's outside programs (shell::ProgrammiEsterni) as the dialog uses them.
class CopiaEsternaFrame final : public CopiaEsterna
{
public:
    static constexpr std::chrono::seconds kAttesaMassima{120};

    explicit CopiaEsternaFrame(shell::ProgrammiEsterni& esterni) : esterni_(esterni) {}
    bool Attivi() const override;
    void Copia(short origine, short destinazione, const core::TRicercaStruct& paziente, short nuovoCodice,
               bool copia, bool perCartella, const core::TListBoxData* selezione,
               const core::TUint32Array* mappa) override;
    bool Attendi() override;

private:
    shell::ProgrammiEsterni& esterni_;
};

class TCopiaPaz
{
public:
    static constexpr int Risorsa = 110;
    static constexpr int IdPaziente = 101, IdFile = 102, IdCartelle = 104, IdAggiungi = 103, IdArchivi = 143,
                         IdDestinazioni = 148, IdScegliNome = 144, IdAvvia = 147, IdApriFile = 145,
                         IdChiudiFile = 146, IdCopia = 138, IdSposta = 139, IdAnagrafica = 140,
                         IdContabili = 141, IdCliniche = 142, IdEsci = 2;
    static constexpr const char* kCaption = "Copia - Sposta Pazienti";
    static constexpr const char* kScegliNome = "Scegli &Nom.";
    static constexpr const char* kAvvia = "A&VVIA";
    static constexpr const char* kApriFile = "Apri File >>";
    static constexpr const char* kChiudiFile = "Chiudi File >>";
    static constexpr const char* kCopia = "C&opia";
    static constexpr const char* kSposta = "&Sposta";
    static constexpr const char* kAnagrafica = "Dati &Anagrafici";
    static constexpr const char* kContabili = "Dati &Contabili";
    static constexpr const char* kCliniche = "Car&telle Cliniche";
    static constexpr const char* kAggiungi =
        "Aggiungi le cartelle selezionate a quelle eventualmente esistenti";
    static constexpr const char* kEsci = "&Esci";
    static constexpr const char* kNessunaCartella = "Nessauna cartella selezionata";
    static constexpr const char* kNessunPaziente = "Scegliere il paziente da copiare";
    static constexpr const char* kNessunaDestinazione = "Scegliere il paziente su cui ricopiare i dati";
    static constexpr const char* kConferma = "Confermi %s di %s %s\n\na %s";
    static constexpr const char* kCaptionConferma = "Conferma Operazione";
    static constexpr const char* kSostituisci =
        "Il paziente di destinazione ha gia' delle cartelle cliniche: senza l'aggiunta verranno sostituite "
        "da quelle copiate, con i loro dati contabili e clinici.\n\nProseguire?";
    static constexpr const char* kCaptionSostituisci = "Conferma";
    static constexpr const char* kSuccesso = "Copia effettuata con successo";
    static constexpr const char* kErrore = "Errore nell'operazione\nCopia/Sposta non effettuato";
    static constexpr const char* kCaptionAttenzione = "Attenzione";
    static constexpr const char* kComeNuovo = "<Come nuovo paziente su file ";
    // Tab stops of the target list, in quarters of the dialog's base width.
    static constexpr int kTabulazioni[3] = {40, 70, 110};

    // `fileDB` (its open archives) and `esterni` (null: no outside programs) must outlive the dialog.
    TCopiaPaz(ui::Owner owner, core::TFileDB* fileDB, core::TFileDB::Tipo tipo = core::TFileDB::Pazienti,
              CopiaEsterna* esterni = nullptr);

    ui::Owner owner() const { return owner_; }
    void setOwner(ui::Owner owner) { owner_ = owner; }
    core::TFileDB::Tipo tipo() const { return tipo_; }

    // The open archives listed, copy and the three parts checked.
    void SetupWindow();

    // ---- Buttons ----
    // 144: the search dialog chooses the source patient; true when one was chosen (lists filled).
    bool ScegliNome();
    // The source patient as the search gives it (Cognome, Nome, Codice) in archive `archivio`: statics,
    // targets and folders are filled. False (nothing changes) when the archive is not open.
    bool ImpostaOrigine(short archivio, const core::TRicercaStruct& paziente);
    // 145: the open dialog, then the archives listed again.
    void ApriFile();
    // 146: the close dialog; when an archive was closed everything chosen is cleared.
    void ChiudiFile();
    // 147: checks the choices, confirms, copies or moves and tells the outcome. True when it was done.
    bool Avvia();

    // ---- What the controls show ----
    std::vector<std::string> Archivi; // 143
    std::string TestoPaziente;        // 101
    std::string TestoFile;            // 102
    core::TListBoxData Destinazioni;  // 148; its selection is the chosen target
    core::TListBoxData Cartelle;      // 104; its selection is the folders to copy
    bool Copia = true;                // 138 (false: 139 "Sposta")
    bool Anagrafica = true;           // 140
    bool Contabili = true;            // 141
    bool Cliniche = true;             // 142
    bool Aggiungi = false;            // 103
    // The dialog and its start button are enabled (false while the outside programs work); the view
    // follows through CambioAttivo.
    bool Attivo = true;
    std::function<void(bool attivo)> CambioAttivo;

    short ArchivioOrigine() const { return origine_; }
    short CodiceOrigine() const { return codiceOrigine_; }
    // The source patient's record: the hit of the search, or cleared.
    const core::TRicercaStruct& Ricerca() const { return ricerca_; }
    // The target code of the last copy (the new patient's code when one was made).
    short CodiceDestinazione() const { return codiceDestinazione_; }
    const core::TUint32Array& MappaCartelle() const { return mappa_; }

    // The target code and archive of an item of the target list.
    static short ArchivioDi(core::ItemData dato) { return static_cast<short>((dato >> 16) & 0xFFFF); }
    static short CodiceDi(core::ItemData dato) { return static_cast<short>(dato & 0xFFFF); }
    static core::ItemData Dato(short archivio, short codice)
    {
        return (static_cast<core::ItemData>(archivio) << 16) | static_cast<std::uint16_t>(codice);
    }

private:
    void riempiDestinazioni();
    void riempiCartelle();
    // The folder lines of patient `codice` of archive `archivio` ("<opening date> <type>", item data
    // the number), all selected.
    core::TListBoxData cartelleDi(short archivio, short codice) const;
    void svuota();
    void rielencaArchivi();
    void avviso(const char* testo) const;
    void attiva(bool attivo);

    ui::Owner owner_;
    core::TFileDB* fileDB_;
    core::TFileDB::Tipo tipo_;
    CopiaEsterna* esterni_;
    short origine_ = -1;
    short codiceOrigine_ = 0;
    bool conOrigine_ = false;
    core::TRicercaStruct ricerca_;
    short codiceDestinazione_ = 0;
    core::TUint32Array mappa_;
};

} // namespace clinora::folder
