// The book-wide values of the appointment book, kept for the life of the process: what the entry point
// takes from its caller (the main window, the engine session, the folder it was called in), the current
// group of agendas with the settings sections named after it, the agenda bar's colours, and the book's
// one set of agendas.
//
// User-interface thread only.
#pragma once

#include "platform/engine/Session.h"
#include "platform/ui/Ui.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace clinora::agenda {

class TFileDBAg;

// The main program's window of the last open (a QWidget* inside the process); null when the book runs
// without a main program.
extern void* FinestraPrincipale;
// The engine session of the last open: every agenda table is opened on it. It belongs to the caller,
// who keeps it open while the book is open.
extern engine::Session* DatabaseAgende;
// The current folder at the last open, given back after the agenda file dialogs so that browsing does
// not leave the process elsewhere.
extern std::filesystem::path UnitaIniziale;
void RipristinaUnitaIniziale();

// The largest group name the settings keep, in characters.
inline constexpr std::size_t kLunghezzaGruppo = 29;
// The caption of the book's own messages.
inline constexpr const char* kCaptionAgenda = "Agenda";
// The group that stands for the plain sections ("Orari", "Giorni", ...).
inline constexpr const char* kGruppoAgenda = "Agenda";

// The current group (at most 29 characters; empty or "Agenda" means the plain sections) and the
// sections of its working hours, working days and agenda colours: "Orari", "Giorni", "Barra Agende",
// each followed by a blank and the group name for any other group.
extern std::string GruppoCorrente;
extern std::string SezioneOrari;
extern std::string SezioneGiorni;
extern std::string SezioneBarraAgende;

// The section `base` of `gruppo`: `base`, followed by a blank and the group name unless the group is
// empty or "Agenda".
std::string SezioneGruppo(std::string_view base, std::string_view gruppo);
// Makes `gruppo` (cut to 29 characters) the current group and names its three sections.
void ImpostaSezioniGruppo(std::string_view gruppo);
// The group a new book starts with: the first group of "[Gruppi]" in the agenda definitions file, or
// "Agenda" when none is listed.
void ImpostaGruppoIniziale();

// The twelve colours the agenda buttons and the appointment colours start from, as COLORREF numbers.
inline constexpr std::array<std::uint32_t, 12> kColoriPredefiniti = {
    ui::Colour{0, 255, 64}.colorRef(),  ui::Colour{255, 0, 0}.colorRef(),
    ui::Colour{0, 255, 255}.colorRef(), ui::Colour{255, 255, 0}.colorRef(),
    ui::Colour{255, 0, 255}.colorRef(), ui::Colour{192, 192, 192}.colorRef(),
    ui::Colour{0, 0, 255}.colorRef(),   ui::Colour{255, 255, 128}.colorRef(),
    ui::Colour{128, 128, 0}.colorRef(), ui::Colour{128, 255, 128}.colorRef(),
    ui::Colour{255, 128, 0}.colorRef(), ui::Colour{255, 0, 128}.colorRef(),
};
// The colour of each agenda button by agenda index (loaded from `SezioneBarraAgende` by the frame).
extern std::array<std::uint32_t, 12> ColoriAgende;
// The twelve appointment colours (section "Barra Colori", loaded by the frame).
extern std::array<std::uint32_t, 12> ColoriAppuntamenti;
// "[Celle]" "Altezza" of the local "agenda.ini": the height of an appointment cell in pixels, 0 for
// the automatic height.
extern int AltezzaCella;

// The book's one set of agendas, made on first use and kept for the life of the library. Its tables
// are closed by GETAGENDA's close or AGCHIUDIDATI, which the caller runs before it ends the session.
TFileDBAg& Agende();

} // namespace clinora::agenda
