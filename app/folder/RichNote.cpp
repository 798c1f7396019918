// The notes pane's formatting bar.
#include "app/folder/RichNote.h"

#include "rtfedit/RichEditOle.h"

namespace clinora::folder {

// Two tables meet on the button id: the bar's layout, built once and returned by reference, and
// the switch that turns an id into an editor command. An id added to the layout without a case in
// the switch yields no command.
const std::vector<BottoneNote>& BottoniNote()
{
    static const std::vector<BottoneNote> v = {
        {26500, "Allineamento a sinistra"},
        {26501, "Allineamento a destra"},
        {26502, "Allineamento centrato"},
        {26503, "puntato"},
        {26504, "grassetto"},
        {26505, "Corsivo"},
        {26506, "Sottilineato"},
        {0, ""},
        {26507, "Carattere"},
        {26510, "Colore"},
        {0, ""},
        {26508, "Inserisci oggetto Ole"},
    };
    return v;
}

// The match goes by id, not by place in the bar: the entry at index 9 has id 26510 and the one at
// index 11 has 26508. A separator's id 0 falls to the default.
std::optional<int> ComandoBottoneNote(int id)
{
    namespace c = rtfedit::cmd;
    switch (id) {
    case 26500:
        return c::ParagraphLeft;
    case 26501:
        return c::ParagraphRight;
    case 26502:
        return c::ParagraphCenter;
    case 26503:
        return c::ParagraphBullet;
    case 26504:
        return c::FormatBold;
    case 26505:
        return c::FormatItalic;
    case 26506:
        return c::FormatUnderline;
    case 26507:
        return c::FormatFont;
    case 26510:
        return c::FormatColor;
    case 26508:
        return c::EditInsertObject;
    default:
        return std::nullopt; // 26509 among them: routed, does nothing
    }
}

} // namespace clinora::folder
