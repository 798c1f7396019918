// The date fields' picture (see FiguraData.h).
#include "agenda/FiguraData.h"

#include <cctype>

namespace clinora::agenda {

// Fits typed text to the date picture one character at a time, and judges completeness by the
// length that pass gives.
std::optional<std::string> ApplicaFiguraData(std::string_view digitato)
{
    std::string campo;
    std::size_t p = 0;
    for (const char c : digitato) {
        // A slash is added only when the next digit arrives: "05" stays "05", while "050" becomes
        // "05/0".
        while (p < kFiguraData.size() && kFiguraData[p] != '#' && c != kFiguraData[p])
            campo += kFiguraData[p++]; // a literal the user did not type
        if (p >= kFiguraData.size()) return std::nullopt;
        if (kFiguraData[p] == '#' && !std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
        campo += c;
        ++p;
    }
    return campo;
}

bool FiguraDataCompleta(std::string_view testo)
{
    const std::optional<std::string> campo = ApplicaFiguraData(testo);
    return campo && campo->size() == kFiguraData.size();
}

} // namespace clinora::agenda
