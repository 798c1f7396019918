// Where the appointment book keeps its settings and tables. The book has its own settings file,
// "agenda.ini", in two copies: a local one for the workstation, in the book's own folder, and a common
// one that several workstations share through the common folder. It also reads a few keys of the
// suite's "ordiva.ini" of its own folder and never writes them:
//   [Risorse comuni] "Agende" (non-zero: the common "agenda.ini" and the agenda tables are in
//   "Common Path"), "Common Path", and "Centralizza agende" (non-zero: the agenda definitions - groups,
//   agendas, doctors, working hours and days, inactive slots - are in the common copy).
//
// The book's own folder is the folder of the local "ordiva.ini": the settings object's local folder
// when the process has one, else the folder of this library's file. The folders and the two
// "agenda.ini" paths are computed at their first use and kept for the life of the process; "Centralizza
// agende" is read afresh at each use. Paths are stored text (maybe with backslashes and drive letters),
// turned into native paths only where a file is touched.
//
// None of these helpers reports anything: missing files read as defaults and writes to a missing folder
// fail silently (their result says so).
#pragma once

#include "platform/gdi/Geometry.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace clinora::agenda {

inline constexpr const char* kAgendaIni = "agenda.ini";
inline constexpr const char* kOrdivaIni = "ordiva.ini";
inline constexpr const char* kSezioneRisorse = "Risorse comuni";
inline constexpr const char* kSezioneGruppi = "Gruppi";
inline constexpr const char* kSezioneSetup = "Setup";
inline constexpr const char* kSezioneRete = "Rete";
// The sub-folder of the shared agenda folder that holds the agenda tables.
inline constexpr const char* kSottocartellaTabelle = "agenda";

// The shared agenda folder when `condivisa` (the "Common Path" when "Agende" is set and the path is not
// empty, else the book's own folder), otherwise the book's own folder.
std::string CartellaAgende(bool condivisa);
// The common "agenda.ini" when `comune`, else the local one (folder, one separator, "agenda.ini").
std::string FileAgendaIni(bool comune);
// The suite's settings file the book reads: "ordiva.ini" in the book's own folder.
std::string FileOrdivaAgende();
// "Centralizza agende" of that file, read now.
bool CentralizzaAgende();
// The agenda definitions file: the common "agenda.ini" when "Centralizza agende" is set, else the
// local one.
std::string FileDefinizioniAgende();
// The folder of the agenda tables: the shared agenda folder + "agenda".
std::string CartellaTabelleAgende();
// The table path of a settings entry: a bare file name (no folder in it) lies in the folder of the
// agenda tables; any other value is used as it stands.
std::string PercorsoTabellaAgenda(std::string_view valore);

// "[Stampante]" "Margini" of the local "agenda.ini": left and top, then right and bottom; 50 on every
// side when missing or unreadable.
void LeggiMarginiStampa(gdi::Size& margine1, gdi::Size& margine2);

// Keys "0" .. n-1 of `sezione` of the common "agenda.ini" as decimal COLORREF numbers into `tabella`;
// a missing or empty key leaves its entry as it was.
void LeggiColori(std::string_view sezione, std::span<std::uint32_t> tabella);
// Writes the entries of `tabella` under keys "0" .. n-1; false when the file cannot be written.
bool ScriviColori(std::string_view sezione, std::span<const std::uint32_t> tabella);

// Forgets the computed folders and files, so the next use computes them again. With `cartellaPropria`
// that folder becomes the book's own folder (tests, and a program that keeps the book's settings
// elsewhere).
void AzzeraCartelleAgende(std::optional<std::string> cartellaPropria = std::nullopt);

} // namespace clinora::agenda
