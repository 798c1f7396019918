// The formatting bar of the notes pane "Diario clinico": its buttons left to right, each with its tool
// tip and the editor command it runs. No widgets here (views/RichNote builds the pane).
#pragma once

#include <optional>
#include <vector>

namespace clinora::folder {

inline constexpr const char* kTitoloNote = "Diario clinico";

struct BottoneNote
{
    int id; // 0: a separator
    const char* tooltip;
};
// The eleven buttons and the two separators of the bar.
const std::vector<BottoneNote>& BottoniNote();
// The editor command of a bar id 26500 to 26510; nothing for 26509 and for ids not of the bar.
std::optional<int> ComandoBottoneNote(int id);

} // namespace clinora::folder
