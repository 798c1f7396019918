// The texts the main frame exchanges with other programs, made and checked here: the appointment text
// of another book, the lines of a list of names for SMS, the SMS lines, the patient's data for the
// badge program. Whatever arrives is checked for length and form before anything is done with it.
#pragma once

#include "core/AnStruct.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace clinora::shell {

// An appointment text (`TestoAppuntamento`): five lines each ended by a line feed (the appointment's
// text, the minutes, the date, the time, the badge), at most 100 bytes with its terminator. The text
// without terminator, or nothing when the bytes are not such a text (too long, a NUL inside, another
// number of lines).
std::optional<std::string> LeggiTestoAppuntamento(std::string_view dati);

// One line of a `ListaNomiAgenda` as it is looked for among the patients.
struct NomeAgenda
{
    std::string cognome; // upper case, underscores turned to blanks, at most 31 characters
    std::string nome;
    std::string badge; // empty when none
    friend bool operator==(const NomeAgenda&, const NomeAgenda&) = default;
};

// A line (at most 255 characters are read): cut at its last comma, whose remainder is the badge when
// it starts with neither the end nor a blank (at most 31 characters); the surname is the first word,
// the name the next one. Nothing for a line without a word.
std::optional<NomeAgenda> LeggiNomeAgenda(std::string_view riga);

// The lines of a list (separated by line feeds; a carriage return before one is dropped), empty lines
// left out. Nothing when the bytes are no list: longer than kMaxListaNomi or with a NUL before the end
// (one terminating NUL is allowed).
std::optional<std::vector<std::string_view>> RigheListaNomi(std::string_view dati);

// "%s, %s,%s" of surname, name and mobile number.
std::string RigaSms(const core::TAnStruct& an);
// The lines, each ended by a line feed.
std::string TestoRighe(const std::vector<std::string>& righe);

// `DatiPazienteTesto`: eleven lines "label\tvalue\n", from "Cognome" to "Email".
std::string DatiPazienteTesto(const core::TAnStruct& an);

} // namespace clinora::shell
