// The placement record and the view makers in force.
#include "app/shell/Finestre.h"

#include <charconv>
#include <cstdio>

namespace clinora::shell {

// Converts a window placement to and from a line of ten integers, and holds the process-wide
// Finestre and ScambioConto objects, each created empty on first use for others to fill.
std::optional<PosizioneFinestra> PosizioneFinestra::Leggi(std::string_view testo)
{
    int v[10];
    std::size_t letti = 0;
    const char* p = testo.data();
    const char* const fine = testo.data() + testo.size();
    while (letti < 10) {
        // from_chars does not skip leading blanks itself.
        while (p < fine && (*p == ' ' || *p == '\t'))
            ++p;
        if (p == fine) break;
        const auto [dopo, errore] = std::from_chars(p, fine, v[letti]);
        if (errore != std::errc{}) return std::nullopt;
        p = dopo;
        ++letti;
    }
    // Nine numbers are refused; text after the tenth is not looked at.
    if (letti != 10) return std::nullopt;
    return PosizioneFinestra{v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9]};
}

std::string PosizioneFinestra::Testo() const
{
    // Ten ints of up to 11 characters, nine blanks and the terminator need 120 bytes at most.
    char testo[160];
    std::snprintf(testo, sizeof testo, "%d %d %d %d %d %d %d %d %d %d", mostra, sinistra, alto, destra, basso,
                  flags, minX, minY, maxX, maxY);
    return testo;
}

Finestre& finestre()
{
    static Finestre f;
    return f;
}

ScambioConto& scambioConto()
{
    static ScambioConto s;
    return s;
}

} // namespace clinora::shell
