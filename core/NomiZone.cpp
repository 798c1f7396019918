// The tooth and area names of a chart picture.
#include "core/NomiZone.h"

#include "platform/text/Text.h"

#include <fstream>
#include <iterator>

namespace clinora::core {

// Supplies the names by which chart positions are known, and looks them up in both directions. The
// built-in list fills a new object and stands in when a file cannot be opened; otherwise Carica
// replaces the list with the words Parole splits from the file.
const std::vector<std::string>& NomiZone::Predefiniti()
{
    static const std::vector<std::string> nomi{
        "18", "17", "16", "15", "14", "13", "12", "11", "21", "22", "23", "24", "25", "26",
        "27", "28", "48", "47", "46", "45", "44", "43", "42", "41", "31", "32", "33", "34",
        "35", "36", "37", "38", "GL", "AS", "AI", "55", "54", "53", "52", "51", "61", "62",
        "63", "64", "65", "85", "84", "83", "82", "81", "71", "72", "73", "74", "75"};
    return nomi;
}

NomiZone::NomiZone() : nomi_(Predefiniti()) {}

std::vector<std::string> NomiZone::Parole(std::string_view testo)
{
    const std::string utf8 = text::decode(testo);
    std::vector<std::string> parole;
    std::string corrente;
    for (char c : utf8) {
        // Testing single bytes is enough, since no byte of a multi-byte UTF-8 character equals one
        // of these ASCII separators.
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\0') {
            if (!corrente.empty()) parole.push_back(std::move(corrente));
            // A moved-from string has an unspecified value, so it must be cleared before the next
            // word.
            corrente.clear();
        } else {
            corrente += c;
        }
    }
    if (!corrente.empty()) parole.push_back(std::move(corrente));
    return parole;
}

bool NomiZone::Carica(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        nomi_ = Predefiniti();
        return false;
    }
    const std::string testo{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // The count is not checked: an empty file that opens gives an empty list, not the defaults.
    nomi_ = Parole(testo);
    return true;
}

std::optional<std::string> NomiZone::Nome(std::size_t posizione) const
{
    if (posizione >= nomi_.size()) return std::nullopt;
    return nomi_[posizione];
}

int NomiZone::Posizione(std::string_view nome) const
{
    for (std::size_t i = 0; i < nomi_.size(); ++i)
        if (nomi_[i] == nome) return static_cast<int>(i);
    return -1;
}

} // namespace clinora::core
