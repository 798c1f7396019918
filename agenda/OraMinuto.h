// A time of day as the book's slots carry it: an hour and a minute, read from and written as "hh:mm",
// moved forward and back by a slot length round the clock.
#pragma once

#include <compare>
#include <string>
#include <string_view>

namespace clinora::agenda {

struct OraMinuto
{
    int ore = 0;    // 0-23
    int minuti = 0; // 0-59

    // The hour is the number before ':' ("9:30" and "09:30" alike), the minutes the number after it; a
    // part without digits reads as 0. Nothing is clamped (see OrariGruppo for the clamped settings).
    [[nodiscard]] static OraMinuto DaTesto(std::string_view testo);
    // Add or subtract `n` minutes (any n >= 0, a step of several hours included), round the clock.
    void Avanza(int n);
    void Arretra(int n);
    // "hh:mm".
    std::string InTesto() const;
    // Minutes since midnight.
    int Minuti() const { return ore * 60 + minuti; }
    [[nodiscard]] static OraMinuto DaMinuti(int minutiDelGiorno);

    // Hours compared first, then minutes.
    friend auto operator<=>(const OraMinuto&, const OraMinuto&) = default;
};

} // namespace clinora::agenda
