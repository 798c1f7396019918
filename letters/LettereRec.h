// The options of the letters and prescriptions dialog: what a printed page carries besides the text
// (the surgery's letterhead, the patient's address in full or short form, the date line) and the
// salutation that opens the full address. They are kept per template folder under "[Impostazioni]" of
// the letters settings file as five digits and the salutation, separated by blanks ("1 1 1 0 0 Gent.mo/a").
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace clinora::letters {

struct TLettereRec
{
    static constexpr std::size_t kLunghezzaSuffisso = 10; // characters of the salutation
    static constexpr const char* kSuffissoPredefinito = "Gent.mo/a";

    std::uint16_t studio = 1;                    // 113 "&Studio": the surgery's letterhead
    std::uint16_t paziente = 1;                  // 116 "Pa&ziente": the patient's address
    std::uint16_t completa = 1;                  // 114 "Complet&a": full address block
    std::uint16_t ridotta = 0;                   // 115 "&Ridotta": name only
    std::uint16_t data = 0;                      // 118 "&Data": the date line
    std::string suffisso = kSuffissoPredefinito; // 117 "Suffisso", at most 10 characters

    friend bool operator==(const TLettereRec&, const TLettereRec&) = default;
};

// The saved form: the five states and the salutation, each followed by a blank except the last.
std::string TestoOpzioni(const TLettereRec& opzioni);

// The options read back from their saved form: five whole numbers, then the salutation's first word
// (cut to its 10 characters); with the five numbers and nothing after them the salutation is empty.
// Nothing when the text does not start with five numbers (the caller keeps its defaults).
std::optional<TLettereRec> LeggiOpzioni(std::string_view testo);

} // namespace clinora::letters
