// The working hours and working days of a group of agendas as the settings keep them ("Orari" and
// "Giorni", with the group suffix, in the agenda definitions file), read with their values made safe to
// use, the slots of a day that follow from the hours, and the group names of "[Gruppi]".
//
// A hand-edited or damaged settings file must not stop the book: every time is clamped into the day
// (an end not after the start gives the one slot of the end), and the slot length lies within 1 to 60
// minutes (0, a negative or an unreadable length gives the default 30; a longer one 60), so that walking
// the slots of a day always ends. The grid, the free-slot checks and the day masks all read them here.
#pragma once

#include "agenda/OraMinuto.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace clinora::agenda {

inline constexpr int kIntervalloOrariPredefinito = 30;
inline constexpr int kIntervalloMassimo = 60;
inline constexpr const char* kOraInizialePredefinita = "09:00";
inline constexpr const char* kOraFinalePredefinita = "19:00";

struct OrariGruppo
{
    OraMinuto Inizio{9, 0};
    OraMinuto Fine{19, 0};
    int Intervallo = 30; // minutes, 1 to 60

    // The start of each slot of the day, as the grid's time labels: from Inizio in steps of Intervallo
    // while before Fine, then Fine itself (so 21 slots, 09:00 to 19:00, by default). Never past midnight.
    std::vector<OraMinuto> Posti() const;
};

// The hours of `gruppo` in the settings file `fileIni`: "Ora Iniziale" (default 09:00), "Ora Finale"
// (default `fineMancante`) and "Intervallo" (default 30) of its "Orari" section, clamped as above.
OrariGruppo LeggiOrariGruppo(const std::string& fileIni, std::string_view gruppo,
                             std::string_view fineMancante = kOraFinalePredefinita);
// A slot length as read or chosen, clamped: 1 to 60, the default 30 for 0 or less.
int IntervalloValido(int intervallo);
// A time text clamped into the day (hours 0-23, minutes 0-59).
OraMinuto OraValida(std::string_view testo);

// The seven working-day flags (0 Monday .. 6 Sunday) of `gruppo`'s "Giorni" section; a missing key
// is a working day.
std::array<bool, 7> LeggiGiorniGruppo(const std::string& fileIni, std::string_view gruppo);

// The group names listed in "[Gruppi]" of `fileIni`, in file order.
std::vector<std::string> GruppiDefinizioni(const std::string& fileIni);
// The same in alphabetical order, case apart (as the settings dialogs list them), each cut to 29
// characters.
std::vector<std::string> GruppiOrdinati(const std::string& fileIni);

// The settings dialogs' way of showing a number of hours or minutes: decimal, 0 as "00".
std::string TestoOraMinuti(int n);

} // namespace clinora::agenda
