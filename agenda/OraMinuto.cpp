// A slot's time of day (see OraMinuto.h).
#include "agenda/OraMinuto.h"

#include <cstdio>
#include <cstdlib>

namespace clinora::agenda {

namespace {

int numero(std::string_view testo)
{
    return std::atoi(std::string(testo).c_str());
}

} // namespace

OraMinuto OraMinuto::DaTesto(std::string_view testo)
{
    OraMinuto t;
    t.ore = numero(testo.substr(0, 2));
    if (testo.size() > 3) t.minuti = numero(testo.substr(3));
    return t;
}

void OraMinuto::Avanza(int n)
{
    minuti += n;
    if (minuti > 59) {
        minuti -= 60;
        if (++ore == 24) ore = 0;
    }
}

void OraMinuto::Arretra(int n)
{
    minuti -= n;
    if (minuti < 0) {
        minuti += 60;
        if (--ore == -1) ore = 23;
    }
}

std::string OraMinuto::InTesto() const
{
    char testo[16];
    std::snprintf(testo, sizeof testo, "%02i:%02i", ore, minuti);
    return testo;
}

OraMinuto OraMinuto::DaMinuti(int minutiDelGiorno)
{
    const int m = ((minutiDelGiorno % 1440) + 1440) % 1440;
    return OraMinuto{m / 60, m % 60};
}

} // namespace clinora::agenda
