// The working folder of a newcomer: a practice of today, ready for the first patient. A local
// "ordiva.ini" for one workstation working alone, in euro with cents, with one operator "Medico 1", the
// treatment kinds and the letterhead "intest" (the practice's name to fill in); the data folders, one
// empty patient archive "dati\PAZIENTI.db" and the standard price list "codici\STANDARD.db" with some
// forty example codes; the chart background "sc1.bmp" with its zone files; one agenda "Studio" open
// Monday to Friday, 9-13 and 14-19; the desktop's background and logo. Made with the toolkit's and the
// core library's creators.
//
// What is already there is kept as it is, so the folder can be prepared again at every start; a folder
// that has its "ordiva.ini" already (one copied from an old workstation too) only gains the lock folder.
// The registry's "RootDir" goes to the user's hive alone: preparing a folder never changes the machine's.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace clinora::shell {

inline constexpr const char* kArchivioIniziale = "PAZIENTI.db";
inline constexpr const char* kListinoIniziale = "STANDARD.db";
inline constexpr const char* kCartellaLock = "lock";
inline constexpr const char* kAgendaIniziale = "Studio";
inline constexpr const char* kTabellaAgendaIniziale = "studio.db";
inline constexpr const char* kSfondoDesktopIniziale = "clinora.bmp";
inline constexpr const char* kLogoIniziale = "oem.lgo";

struct EsitoPreparazione
{
    bool ok = false;
    std::vector<std::string> creati; // what was made this time (paths relative to the folder)
    std::string errore;              // why it failed
};

// Prepares `cartella` (made when missing). The engine's lock folder is set to its "lock" folder when
// the engine has none that exists. Names are found whatever their case ("DATI" is "dati"). Needs no settings
// object of the process (it makes and drops its own) and leaves the engine closed. Needs a
// QGuiApplication: the pictures are drawn.
EsitoPreparazione PreparaCartellaDati(const std::filesystem::path& cartella);

} // namespace clinora::shell
