// Archives and tables as files. A table's family is every file of its folder whose name is the table's
// own up to its last dot (the table, and for a table of the old engine its memo and index files): the
// family of ROSSI is not that of ROSSI.2023, and SQLite's journals belong to the table's writers, never
// to the family. A patient archive is the family of <name> in the archives folder and in its
// sub-folders. Rename, delete, copy and centralise act on whole archives and are all or nothing, across
// a crash too: a note beside the archive lists the change before anything moves, every file is first
// moved or copied aside, and only once all of them went well does the change stand. A session that
// finds the note of a change whose program died finishes or undoes it (RiprendiLavoriInterrotti). The
// outcome lists what was done or what failed.
#pragma once

#include "platform/engine/Session.h"

#include <functional>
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
// table; when the one in "clinica" exists, also those of "clinica", "cartelle", "contab" and of the
// optional sub-folders that exist. Stored paths.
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

// Finishes or undoes the changes of the commands above whose notes lie in `cartelle` and whose program
// died: afterwards every archive they touched is whole under one name, or gone, and no working folder
// of theirs is left. Changes still running elsewhere are left alone. Called before archives are listed.
Esito RiprendiLavoriInterrotti(engine::Session& db, const std::vector<std::string>& cartelle);

// Called after each step of a change (a file copied, a file moved, the change confirmed), for a
// progress display or a test that stops the program there; empty: nothing is called.
void OsservaPassi(std::function<void()> osserva);

// Makes the folder when nothing of that name exists; false when it cannot.
bool CreaCartella(const std::string& percorso);

} // namespace clinora::manut
