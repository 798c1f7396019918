// The status picker of the appointment dialog (see IconStato.h).
#include "agenda/IconStato.h"

#include "agenda/Cella.h"

#include <algorithm>

namespace clinora::agenda {

void IconStato::ImpostaStato(int n)
{
    valore_ = std::clamp(n, 0, kMassimo);
}

void IconStato::Disegna(gdi::Canvas& dc, gdi::Rect client) const
{
    dc.fillRect(client, gdi::colours::White);
    for (int i = 0; i < kMassimo; ++i)
        DisegnaIconaStato(dc, {client.left + kLarghezzaPosto * (i + 1), client.top + 1}, i + 1);
    // The focus frame: dotted, round the chosen slot.
    const gdi::Pen pen = dc.selectPen(gdi::Pen{gdi::PenStyle::Dot, 0, gdi::colours::Black});
    const gdi::Brush brush = dc.selectBrush(gdi::kNullBrush);
    const int x = client.left + kLarghezzaPosto * valore_;
    dc.rectangle({x, client.top, x + kLarghezzaPosto, client.top + 16});
    dc.selectBrush(brush);
    dc.selectPen(pen);
}

} // namespace clinora::agenda
