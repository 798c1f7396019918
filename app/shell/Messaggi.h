// The names by which the programs of the suite find the main program and talk to it: the frame's
// window class, the registered messages it answers or sends, the copy-data kinds, and the window
// classes of our own companion programs, the only ones that may receive a patient's data.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace clinora::shell {

inline constexpr std::string_view kClasseFrame = "ORDIVA_WINDOW";
inline constexpr std::string_view kClasseAgenda = "MORVANE_AGENDA";
inline constexpr std::string_view kClasseAgendaAlternativa = "TMORVANE_AGENDA";
inline constexpr std::string_view kClasseSms = "TRelaySms";
inline constexpr std::string_view kClasseBadge = "TStBadgeFrm";

inline constexpr std::string_view kCercaPaziente = "CERCAPAZIENTE";
inline constexpr std::string_view kCercaPazienteNom = "CERCAPAZIENTENOM";
inline constexpr std::string_view kCercaAppuntPaziente = "CERCAAPPUNTPAZIENTE";
inline constexpr std::string_view kSelectAgenda = "SELECTAGENDA";
inline constexpr std::string_view kChangeLayout = "CHANGELAYOUT";
inline constexpr std::string_view kClareasExit = "CLAREASEXIT";
inline constexpr std::string_view kRicercaCodice = "RICERCACODICE";
inline constexpr std::string_view kDatiPaziente = "DATIPAZIENTE";

// Copy-data kinds.
inline constexpr std::int64_t kCopiaNomeRicercato = 0;  // the chosen name, to the appointment dialog
inline constexpr std::int64_t kCopiaDatiPaziente = 100; // DatiPazienteTesto
inline constexpr std::int64_t kCopiaAppuntamento = 500; // a TestoAppuntamento from another book

// The widest texts that arrive: an appointment text (terminator included) and a list of names.
inline constexpr std::size_t kMaxTestoAppuntamento = 100;
inline constexpr std::size_t kMaxListaNomi = 256 * 1024;

// Companion programs of the suite that may ask for a patient's data ("DATIPAZIENTE") or receive
// names: the appointment books, the SMS program and the badge program.
inline constexpr std::array<std::string_view, 4> kProgrammiCompagni = {
    kClasseAgenda, kClasseAgendaAlternativa, kClasseSms, kClasseBadge};
bool ProgrammaCompagno(std::string_view classe);

// Registers every message above in this process (as the program does when it loads), so that the
// frame's address recognises them. Harmless when repeated.
void RegistraMessaggi();

} // namespace clinora::shell
