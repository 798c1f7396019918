// The time of day of a time slot (see OraMinuto.h).
#include "agenda/OraMinuto.h"

#include <cstdio>

namespace clinora::agenda {

namespace {

// Converts a time of day between text, an hour and minute pair and minutes since midnight. Steps
// are worked out in minutes and reduced to one day, while text is taken as it stands.
constexpr int kMinutiGiorno = 24 * 60;

int numero(std::string_view s)
{
    int v = 0;
    for (const char c : s) {
        if (c < '0' || c > '9') break;
        // The remainder keeps a long run of digits from overflowing: "1234" gives 234.
        v = (v * 10 + (c - '0')) % 1000;
    }
    return v;
}

} // namespace

OraMinuto OraMinuto::DaTesto(std::string_view testo)
{
    const std::size_t due = testo.find(':');
    return OraMinuto{numero(testo.substr(0, due)),
                     due == std::string_view::npos ? 0 : numero(testo.substr(due + 1))};
}

OraMinuto OraMinuto::DaMinuti(int minutiDelGiorno)
{
    // A remainder can be negative in C++, hence the added day: -30 becomes 1410, which is 23:30.
    const int m = ((minutiDelGiorno % kMinutiGiorno) + kMinutiGiorno) % kMinutiGiorno;
    return OraMinuto{m / 60, m % 60};
}

void OraMinuto::Avanza(int n)
{
    int t = ((ore * 60 + minuti + n) % kMinutiGiorno + kMinutiGiorno) % kMinutiGiorno;
    ore = t / 60;
    minuti = t % 60;
}

void OraMinuto::Arretra(int n)
{
    // Reduced before the sign changes, so the negation cannot overflow.
    Avanza(-(n % kMinutiGiorno));
}

std::string OraMinuto::InTesto() const
{
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%02d:%02d", ore % 100, minuti % 100);
    return buffer;
}

} // namespace clinora::agenda
