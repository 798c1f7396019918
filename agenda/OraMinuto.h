// A time of day as the book's slots carry it: an hour and a minute, read from and written as "hh:mm",
// moved forward and back by a slot length with the carry of one hour and the wrap at midnight.
#pragma once

#include <compare>
#include <string>
#include <string_view>

namespace clinora::agenda {

struct OraMinuto
{
    int ore = 0;    // 0-23
    int minuti = 0; // 0-59

    // The hour is the number in the first two characters, the minutes the number from the fourth
    // character on ("9:30" gives 9 and 0, as the stored texts always have two digits). Unreadable parts
    // read as 0; nothing is clamped (see OrariGruppo for the clamped settings).
    static OraMinuto DaTesto(std::string_view testo);
    // Adds / subtracts n minutes, 0 <= n <= 60: one carry (or borrow) of an hour, 24 becoming 0 and -1
    // becoming 23.
    void Avanza(int n);
    void Arretra(int n);
    // "%02i:%02i".
    std::string InTesto() const;
    // Minutes since midnight.
    int Minuti() const { return ore * 60 + minuti; }
    static OraMinuto DaMinuti(int minutiDelGiorno);

    // Hours compared first, then minutes.
    friend auto operator<=>(const OraMinuto&, const OraMinuto&) = default;
};

} // namespace clinora::agenda
