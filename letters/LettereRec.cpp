// The saved form of the letters dialog's options (see LettereRec.h).
#include "letters/LettereRec.h"

#include "core/CodiciRec.h"

#include <charconv>

namespace clinora::letters {

namespace {

bool blank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Takes the first word off `resto`, which then starts right after it: " 1 0" gives "1" and leaves
// " 0". At the end of the text the word is empty.
std::string_view parola(std::string_view& resto)
{
    std::size_t i = 0;
    while (i < resto.size() && blank(resto[i]))
        ++i;
    std::size_t j = i;
    while (j < resto.size() && !blank(resto[j]))
        ++j;
    const std::string_view p = resto.substr(i, j - i);
    resto.remove_prefix(j);
    return p;
}

bool stato(std::string_view p, std::uint16_t& out)
{
    int v = 0;
    const auto [fine, ec] = std::from_chars(p.data(), p.data() + p.size(), v);
    // The whole word must be a number, so "1x" and a missing word are both refused, and `out`
    // keeps its value.
    if (ec != std::errc() || fine != p.data() + p.size() || p.empty()) return false;
    out = static_cast<std::uint16_t>(v);
    return true;
}

} // namespace

// The order written here must stay the one LeggiOpzioni reads, since the line carries no names,
// for example "1 1 0 1 0" and then the suffix.
std::string TestoOpzioni(const TLettereRec& o)
{
    return std::to_string(o.studio) + " " + std::to_string(o.paziente) + " " + std::to_string(o.completa) +
           " " + std::to_string(o.ridotta) + " " + std::to_string(o.data) + " " + o.suffisso;
}

std::optional<TLettereRec> LeggiOpzioni(std::string_view testo)
{
    TLettereRec o;
    std::string_view resto = testo;
    // The first word that is not a number refuses the whole line, so half-read options are not
    // returned.
    for (std::uint16_t* campo : {&o.studio, &o.paziente, &o.completa, &o.ridotta, &o.data})
        if (!stato(parola(resto), *campo)) return std::nullopt;
    // The suffix may be missing: the word is then empty and the line is still accepted.
    o.suffisso = core::TagliaCaratteri(parola(resto), TLettereRec::kLunghezzaSuffisso);
    return o;
}

} // namespace clinora::letters
