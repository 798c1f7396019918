// The status picker of the appointment dialog: a row of ten slots 18 pixels wide, the first empty (no
// status), then the status icons 1 to 9; a click picks the slot under it and a focus frame marks the
// value. Painting goes through a canvas, so the view only forwards its paint and click events.
#pragma once

#include "platform/gdi/Canvas.h"

namespace clinora::agenda {

class IconStato
{
public:
    static constexpr int kLarghezzaPosto = 18;
    static constexpr int kMassimo = 9;

    // value := n, at most 9 (below 0 counts as 0).
    void ImpostaStato(int n);
    int Stato() const { return valore_; }
    // A click at x (pixels from the control's left edge).
    void EvLButtonDown(int x) { ImpostaStato(x / kLarghezzaPosto); }
    // Icons 1 to 9 from slot 1 on, and the focus frame round the value's slot.
    void Disegna(gdi::Canvas& dc, gdi::Rect client) const;
    // The control's natural size: ten slots by 16 pixels.
    static gdi::Size Dimensione() { return {kLarghezzaPosto * (kMassimo + 1) + 2, 17}; }

private:
    int valore_ = 0;
};

} // namespace clinora::agenda
