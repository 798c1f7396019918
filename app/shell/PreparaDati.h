// The working folder of a newcomer: a local "ordiva.ini" for one workstation working alone, the
// data folders, the standard price list "codici\STANDARD.db" and one empty patient archive
// "dati\PAZIENTI.db", made with the toolkit's and the core library's creators. What is already there
// is kept as it is, so the folder can be prepared again at every start; a folder that has its
// "ordiva.ini" already (one copied from an old workstation too) only gains the lock folder.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace clinora::shell {

inline constexpr const char* kArchivioIniziale = "PAZIENTI.db";
inline constexpr const char* kListinoIniziale = "STANDARD.db";
inline constexpr const char* kCartellaLock = "lock";

struct EsitoPreparazione
{
    bool ok = false;
    std::vector<std::string> creati; // what was made this time (paths relative to the folder)
    std::string errore;              // why it failed
};

// Prepares `cartella` (made when missing). The engine's lock folder is set to its "lock" folder when
// the engine has none that exists. Names are found whatever their case ("DATI" is "dati"). Needs no settings
// object of the process (it makes and drops its own) and leaves the engine closed.
EsitoPreparazione PreparaCartellaDati(const std::filesystem::path& cartella);

} // namespace clinora::shell
