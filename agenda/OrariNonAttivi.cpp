// Inactive slots by time of day (see OrariNonAttivi.h).
#include "agenda/OrariNonAttivi.h"

#include "platform/text/Text.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <optional>

namespace clinora::agenda {

namespace {

// Holds the inactive times of an agenda as ranges of minutes and converts them from and to the
// stored text and the slot mask. Leggi passes both stored forms through Aggiungi, which keeps the
// ranges sorted and merged, so Testo can write them out as they are. Togli cuts ranges without
// disturbing their order. NonAttivo answers for one minute, and Maschera asks it once per slot.
constexpr int kGiorno = 24 * 60;

// "hh:mm" with two-digit fields; "24:00" only when `fine`.
std::optional<int> minuti(std::string_view t, bool fine)
{
    t = text::trim(t);
    // The length is exact: "9:00" is refused, "09:00" taken.
    if (t.size() != 5 || t[2] != ':') return std::nullopt;
    for (std::size_t i : {0u, 1u, 3u, 4u})
        if (!std::isdigit(static_cast<unsigned char>(t[i]))) return std::nullopt;
    const int ore = (t[0] - '0') * 10 + (t[1] - '0');
    const int min = (t[3] - '0') * 10 + (t[4] - '0');
    if (min > 59) return std::nullopt;
    const int totale = ore * 60 + min;
    // 1440 passes only as an end, and "24:30" is refused in both places.
    if (totale > kGiorno || (totale == kGiorno && !fine)) return std::nullopt;
    return totale;
}

std::string testoMinuti(int m)
{
    // The hour is not wrapped, so 1440 is written as "24:00", which minuti reads back as an end.
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%02d:%02d", m / 60, m % 60);
    return buffer;
}

} // namespace

bool OrariNonAttivi::FormaVecchia(std::string_view valore)
{
    return valore.find(':') == std::string_view::npos;
}

std::pair<int, int> OrariNonAttivi::Intervallo(const std::vector<OraMinuto>& posti, int intervallo,
                                               std::size_t k)
{
    // k must be a valid index of posti; it is not checked.
    const int inizio = posti[k].Minuti();
    const int fine = k + 1 < posti.size() ? posti[k + 1].Minuti() : std::min(inizio + intervallo, kGiorno);
    // If the next slot is earlier than this one, the range becomes empty and Aggiungi ignores it.
    return {inizio, std::max(fine, inizio)};
}

OrariNonAttivi OrariNonAttivi::Leggi(std::string_view valore, const std::vector<OraMinuto>& posti,
                                     int intervallo)
{
    OrariNonAttivi n;
    valore = text::trim(valore);
    if (valore.empty()) return n;
    if (FormaVecchia(valore)) {
        // Goes by slots, not characters: "101" against four slots marks the second and the fourth
        // as inactive.
        for (std::size_t k = 0; k < posti.size(); ++k)
            if (k >= valore.size() || valore[k] != '1') {
                const auto [da, a] = Intervallo(posti, intervallo, k);
                n.Aggiungi(da, a);
            }
        return n;
    }
    std::size_t inizio = 0;
    // The last part sets inizio to size + 1, which ends the loop. After a trailing comma inizio
    // equals the size, giving an empty part that has no '-'.
    while (inizio <= valore.size()) {
        std::size_t virgola = valore.find(',', inizio);
        if (virgola == std::string_view::npos) virgola = valore.size();
        const std::string_view parte = valore.substr(inizio, virgola - inizio);
        if (const std::size_t trattino = parte.find('-'); trattino != std::string_view::npos) {
            const auto da = minuti(parte.substr(0, trattino), false);
            const auto a = minuti(parte.substr(trattino + 1), true);
            if (da && a && *a > *da) n.Aggiungi(*da, *a); // a part that makes no range is passed over
        }
        inizio = virgola + 1;
    }
    return n;
}

std::string OrariNonAttivi::Testo() const
{
    std::string t;
    for (const auto& [da, a] : intervalli_) {
        if (!t.empty()) t += ',';
        t += testoMinuti(da) + "-" + testoMinuti(a);
    }
    return t;
}

bool OrariNonAttivi::NonAttivo(int minuto) const
{
    // The end is excluded: 13:00-14:00 covers minute 839 but not 840.
    return std::any_of(intervalli_.begin(), intervalli_.end(),
                       [&](const auto& r) { return r.first <= minuto && minuto < r.second; });
}

std::string OrariNonAttivi::Maschera(const std::vector<OraMinuto>& posti) const
{
    std::string m;
    m.reserve(posti.size());
    // A slot is judged by its start alone: 13:10-13:30 leaves a slot starting at 13:00 marked '1'.
    for (const OraMinuto& p : posti)
        m += NonAttivo(p.Minuti()) ? '0' : '1';
    return m;
}

void OrariNonAttivi::Aggiungi(int inizio, int fine)
{
    inizio = std::clamp(inizio, 0, kGiorno);
    fine = std::clamp(fine, 0, kGiorno);
    if (fine <= inizio) return;
    std::vector<std::pair<int, int>> nuovi;
    for (const auto& r : intervalli_) {
        // Strict comparisons let touching ranges merge: 780-840 and 840-870 become 780-870.
        if (r.second < inizio || r.first > fine) {
            nuovi.push_back(r);
        } else { // overlapping or adjacent: merged into the new range
            // One pass is enough: the stored ranges never touch each other, so growing over one
            // cannot reach another already copied.
            inizio = std::min(inizio, r.first);
            fine = std::max(fine, r.second);
        }
    }
    nuovi.emplace_back(inizio, fine);
    // The merged range was appended last, so the order must be restored.
    std::sort(nuovi.begin(), nuovi.end());
    intervalli_ = std::move(nuovi);
}

void OrariNonAttivi::Togli(int inizio, int fine)
{
    if (fine <= inizio) return;
    std::vector<std::pair<int, int>> nuovi;
    for (const auto& r : intervalli_) {
        // A range that merely touches the removed one stays whole.
        if (r.second <= inizio || r.first >= fine) {
            nuovi.push_back(r);
            continue;
        }
        // Both pieces can remain: taking 800-820 out of 780-840 leaves 780-800 and 820-840,
        // already in order.
        if (r.first < inizio) nuovi.emplace_back(r.first, inizio);
        if (r.second > fine) nuovi.emplace_back(fine, r.second);
    }
    intervalli_ = std::move(nuovi);
}

} // namespace clinora::agenda
