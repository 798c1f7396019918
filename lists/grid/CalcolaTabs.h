// The columns of a grid list made from a cursor's fields: a title per field name, a width per type
// (capped at 15 characters) turned into pixels by the list font's average character width, numbers
// right-aligned.
#pragma once

#include "platform/engine/Types.h"

#include <string>
#include <vector>

namespace clinora::grid {

struct ColonneCursore
{
    std::vector<int> posizioni;
    std::vector<int> allineamenti;
    std::string testata;
};

// The columns of `campi` for a font whose characters are `larghezzaCarattere` pixels wide on average.
ColonneCursore ColonneDaCampi(const std::vector<engine::FieldDesc>& campi, int larghezzaCarattere);

} // namespace clinora::grid
