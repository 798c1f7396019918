// The starter price list of a new practice: the treatment kinds and some forty common codes of an
// Italian dental practice (visits, radiology, hygiene, fillings, endodontics, periodontics, surgery,
// prosthetics, orthodontics, implants) with descriptions, times in minutes and euro prices. The prices
// are examples, and the list says so in its first code; the user edits or empties it.
#pragma once

#include "core/CodiciRec.h"

#include <string>
#include <utility>
#include <vector>

namespace clinora::core {
class TFileDBCod;
}

namespace clinora::shell {

// The treatment kinds, code and description, in the order [Tipologie] lists them.
const std::vector<std::pair<std::string, std::string>>& TipologieIniziali();
// The codes of the list, in euro.
const std::vector<core::TCodiciRec>& CodiciIniziali();

// Appends the codes to the open table of `listino`; false at the first that cannot be stored (the
// engine's box has been shown).
bool ScriviListinoIniziale(core::TFileDBCod& listino);

} // namespace clinora::shell
