// The maintenance window's dialogs, as logic without widgets: the table chooser (TArchivi: the ".db"
// files of a folder), the restructure dialog 700 "Scelta file da ristrutturare" (TFileRiparaDial: the
// kind radios, "Tutti i file in apertura automatica", the list of actions done) and the copy dialog 701
// "Copia" (TCopiaFileDial: the destination folder walked through [..] and [name] items). Folders are
// native paths here; the drive lists of the old workstations have no counterpart.
#pragma once

#include "maintenance/maint/Famiglie.h"
#include "maintenance/maint/Manutenzione.h"
#include "platform/ui/Ui.h"

#include <string>
#include <vector>

namespace clinora::manut {

class TArchivi
{
public:
    explicit TArchivi(std::string cartella, ui::Owner parent = {});
    virtual ~TArchivi() = default;

    // Lists the "*.db" files of `cartella` (sorted) and selects the first.
    void MostraCartella(const std::string& cartella);
    // "Sfoglia >>": a folder from the folder dialog.
    void Sfoglia();
    // OK needs a selected file and a shown folder; then `scelto` is folder + "/" + file.
    virtual bool CanClose();

    ui::Owner Parent() const { return parent_; }

    std::string cartella;          // 160
    std::vector<std::string> file; // 101
    int selezione = -1;
    std::string scelto; // the chosen table's full path after OK

protected:
    ui::Owner parent_;
};

class TFileRiparaDial : public TArchivi
{
public:
    explicit TFileRiparaDial(ui::Owner parent = {});
    // 104, 105, 106: the kind, and its folder listed.
    void ImpostaTipo(TipoFile t);
    // 120 "&Avvia": restructures the chosen table or, with "Tutti i file", every automatic file.
    void Avvia();
    // 122 "Singolo file...": the repair library's own dialog, no file.
    void SingoloFile();

    TipoFile tipo = TipoFile::Pazienti;
    bool tutti = false; // 102
    ListaRighe stato;   // 121 "Elenco azioni eseguite"
};

class TCopiaFileDial : public TFileRiparaDial
{
public:
    explicit TCopiaFileDial(ui::Owner parent = {});
    // The destination folder with its sub-folders as "[..]" and "[name]" items (only folders).
    void MostraDestinazione(const std::string& cartella);
    // Double-click in 108: "[..]" goes up, "[name]" goes in.
    void EntraCartella(int indice);
    // Selection change in 101: the name into 109.
    void SelezionaFile(int indice);
    // 102 "Sfoglia>>": the folder of a file chosen in a save-file dialog.
    void SfogliaDestinazione();
    // OK: a file name, source and destination folders that differ, and a Yes to replace an existing
    // file; then `scelto` is the source table.
    bool CanClose() override;

    std::string nomeFile;                  // 109
    std::string destinazione;              // 107
    std::vector<std::string> cartelleDest; // 108
};

} // namespace clinora::manut
