// A found appointment as the searches hand it to the appointment list: the line the list shows and,
// with it, where the appointment lives (the agenda's index in the collection searched, its name and
// group) and the heading of its note.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace clinora::agenda {

struct TRisultatoRicerca
{
    std::int16_t Agenda = 0; // index in Aperte, or in Tutte when the search covered every group
    std::string Nota;        // the note's heading stored in the row
    std::string NomeAgenda;
    std::string Gruppo;
    // The grid window that shows the agenda, set by the frame when the list asks it to show the line's
    // agenda; the search leaves it null.
    void* Griglia = nullptr;
    // The appointment's own date ("dd/mm/yyyy") and start time ("hh:mm"), whatever the line shows.
    std::string Data;
    std::string Ora;
    friend bool operator==(const TRisultatoRicerca&, const TRisultatoRicerca&) = default;
};

// One line of a search's results: "Lun 04/03/2024 alle ore 10:30 - Poltrona 1 - Rossi Mario".
struct RigaRicerca
{
    std::string Testo;
    TRisultatoRicerca Dati;
};
using ElencoRicerca = std::vector<RigaRicerca>;

// Three-letter weekday names, Monday first.
inline constexpr std::array<const char*, 7> kGiorniBrevi = {"Lun", "Mar", "Mer", "Gio", "Ven", "Sab", "Dom"};

} // namespace clinora::agenda
