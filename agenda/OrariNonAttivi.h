// The inactive slots of one agenda on one weekday, kept by time of day.
//
// The settings keep them under the agenda's name in the weekday's section ("0" Monday .. "6" Sunday)
// of the agenda definitions file. The stored form is a list of time ranges, each "hh:mm-hh:mm" (start
// included, end excluded; "24:00" ends the day), separated by commas, in order, adjacent ranges merged:
// "13:00-14:00,18:30-19:00". So a change of the hours or of the slot length leaves the agenda not
// working at the same times of day.
//
// The old form, one character per slot ('1' working, anything else not), is still read: it is taken
// against the slots of the day as they are now, as it always was, and a slot past its end does not
// work. A value holding no ':' is of the old form. A missing or empty value means every slot works.
#pragma once

#include "agenda/OraMinuto.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace clinora::agenda {

class OrariNonAttivi
{
public:
    // The stored value read against the day's slots `posti` (OrariGruppo::Posti) and slot length.
    static OrariNonAttivi Leggi(std::string_view valore, const std::vector<OraMinuto>& posti, int intervallo);
    static bool FormaVecchia(std::string_view valore);

    // The range [inizio, fine) of slot k of `posti`: up to the next slot's start, the last one
    // `intervallo` minutes long (not past midnight).
    static std::pair<int, int> Intervallo(const std::vector<OraMinuto>& posti, int intervallo, std::size_t k);

    // The stored form; empty when every slot works.
    std::string Testo() const;
    // True when the minute of the day lies in an inactive range.
    bool NonAttivo(int minuto) const;
    // One character per slot of `posti`: '0' for a slot whose start is inactive, '1' otherwise.
    std::string Maschera(const std::vector<OraMinuto>& posti) const;
    // Marks [inizio, fine) (minutes of the day, fine up to 1440) as not working / working.
    void Aggiungi(int inizio, int fine);
    void Togli(int inizio, int fine);
    bool Vuoto() const { return intervalli_.empty(); }
    const std::vector<std::pair<int, int>>& Intervalli() const { return intervalli_; }

private:
    std::vector<std::pair<int, int>> intervalli_; // sorted, disjoint, not adjacent
};

} // namespace clinora::agenda
