// Archives and tables as files. A table's family is every file <folder>/<name>.* (the table, and for a
// table of the old engine its memo and index files); a patient archive is the family of <name> in the
// archives folder and in its sub-folders. Rename, delete, copy and centralise act on whole archives and
// are all or nothing: every file is first moved or copied aside, each move can be undone, and only once
// all of them went well does the change stand. The outcome lists what was done or what failed.
#pragma once

#include "platform/engine/Session.h"

#include <string>
#include <string_view>
#include <vector>

namespace clinora::manut {

// The kinds of the table chooser's radios.
enum class TipoFile
{
    Pazienti = 0,
    Agenda = 1,
    Codici = 2
};

// The folder of the documents program's data for this suite: the fixed number under which the
// documents program keeps it, a setting of this implementation.
inline constexpr std::string_view kNumeroDocumenti = "7010";

// The sub-folders of an archive in the order of the restructure: "cartelle", "clinica", "contab"
// (always), then "immagini", "vistel", the documents number and "documenti" (when present).
const std::vector<std::string>& SottocartelleArchivio();
// The table of the same name in a sub-folder: the sub-folder before the file name (stored form kept).
std::string InSottocartella(const std::string& percorso, std::string_view sottocartella);

// Every file of the family of the table `percorso` (stored or native): native paths, sorted. The name
// compares case-insensitively, as on the old workstations.
std::vector<std::string> FileFamiglia(const std::string& percorso);

// What a command did: `ok` only when every step went well; `righe` says what was done (or, after a
// failure, what failed and that nothing was changed).
struct Esito
{
    bool ok = true;
    std::vector<std::string> righe;
    void Errore(std::string riga)
    {
        ok = false;
        righe.push_back(std::move(riga));
    }
};

// The tables of the archive `percorso` (its main table first) that the commands act on: the main
// table; the tables of "clinica", "cartelle" and "contab" only when the one in "clinica" exists; then
// those of the optional sub-folders that exist. Stored paths.
std::vector<std::string> TabelleArchivio(const std::string& percorso);

// Renames the archive (or, for an appointment book or price list, only the table when `soloTabella`):
// every table to the new name in its own folder, with its whole family.
Esito RinominaArchivio(engine::Session& db, const std::string& vecchio, const std::string& nuovo,
                       bool soloTabella);
// Deletes the archive's tables (or only the table) with their families.
Esito CancellaArchivio(engine::Session& db, const std::string& percorso, bool soloTabella);
// Copies the family of <sorgente>/<nome> (with the archive's sub-folders for the patient kind) to the
// same places under `destinazione`, the tables as they all stood at one moment; existing files are
// replaced. Folders are made as needed.
Esito CopiaArchivio(engine::Session& db, TipoFile tipo, const std::string& sorgente,
                    const std::string& destinazione, const std::string& nome);
// Copies every archive of `archivi` (full paths) to <destinazione>/dati and every appointment book of
// `agende` to <destinazione>/Agenda, as one change.
Esito Centralizza(engine::Session& db, const std::vector<std::string>& archivi,
                  const std::vector<std::string>& agende, const std::string& destinazione);

// Makes the folder when nothing of that name exists; false when it cannot.
bool CreaCartella(const std::string& percorso);

} // namespace clinora::manut
