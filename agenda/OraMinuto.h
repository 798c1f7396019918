// The time of day of a time slot, as the book builds its slot times: read from and written as "hh:mm"
// text, moved on and back by a slot length.
#pragma once

#include <string>
#include <string_view>

namespace clinora::agenda {

struct OraMinuto
{
    int ore = 0;    // 0-23
    int minuti = 0; // 0-59

    // The hour is the number before ':' ("9:30" and "09:30" alike), the minutes the number after it; a
    // part without digits reads as 0.
    void DaTesto(std::string_view testo);
    // Add or subtract `n` minutes (any n >= 0, a step of several hours included), round the clock.
    void Avanza(int n);
    void Arretra(int n);
    // "hh:mm".
    std::string InTesto() const;
};

} // namespace clinora::agenda
