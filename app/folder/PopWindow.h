// What the chart's pop-up list of a treatment's dependent entries shows and offers, and the operations
// menu that it and the treatment trees open on an entry. No widgets here (views/PopWindowView draws).
#pragma once

#include "core/Item.h"

#include <string>
#include <vector>

namespace clinora::folder {

inline constexpr const char* kNessunCollegamento = "Nessun Collegamento";

// The rows of the pop-up: the treatment's dependent entries not deleted, in their order.
std::vector<core::Item*> RighePopup(const core::Item& prestazione);

// The operations menu of an entry, commands going to the folder window.
struct VoceOperazione
{
    const char* testo;
    int comando; // 0: a separator; -1: "&Annulla", no command
};
// "&Aggiungi", "Mo&difica", "&Cancella", "&Fatto/Da Fare", a separator, "&Nuova", "&Annulla".
const std::vector<VoceOperazione>& MenuOperazioni();

} // namespace clinora::folder
