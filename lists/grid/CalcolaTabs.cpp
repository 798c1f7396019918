// The columns of a cursor's fields (see CalcolaTabs.h).
#include "lists/grid/CalcolaTabs.h"

#include "lists/grid/DrawTabbedLine.h"

#include <algorithm>

namespace clinora::grid {

// One pass over the fields fills the three results in step, so entry i of both vectors and the
// i-th title belong to field i. No fields give empty results.
ColonneCursore ColonneDaCampi(const std::vector<engine::FieldDesc>& campi, int larghezzaCarattere)
{
    constexpr int kMassimo = 15;
    ColonneCursore c;
    int posizione = 0;
    using engine::FieldType;
    for (const engine::FieldDesc& f : campi) {
        c.testata += f.name;
        c.testata += '\t';
        int larghezza = f.width;
        int allineamento = kAllineaSinistra;
        switch (f.type) {
        case FieldType::Date:
            larghezza = 8;
            break;
        case FieldType::Graphic:
            larghezza = kMassimo;
            break;
        case FieldType::Logical:
        case FieldType::Long:
        case FieldType::Autoinc:
        case FieldType::Number:
        case FieldType::Money:
            larghezza = kMassimo;
            allineamento = kAllineaDestra;
            break;
        case FieldType::Short:
            larghezza = 5;
            break;
        case FieldType::Time:
        case FieldType::Timestamp:
            larghezza = kMassimo; // their shown texts are wider than the cap
            break;
        default:
            break; // text and memo keep their length
        }
        // The lower bound gives a field of width 0 one character; the upper one cuts a
        // 40-character text to 15.
        larghezza = std::clamp(larghezza, 1, kMassimo);
        // Positions add up, so each is the right edge of its column. Multiplying before dividing
        // keeps the rounding loss below one pixel per column: with 6-pixel characters a date gives
        // 8 * 6 * 2 / 3 = 32, and a number after it adds 60 and ends at 92.
        posizione += larghezza * larghezzaCarattere * 2 / 3;
        c.posizioni.push_back(posizione);
        c.allineamenti.push_back(allineamento);
    }
    return c;
}

} // namespace clinora::grid
