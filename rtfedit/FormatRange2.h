// The range of text an editor lays out for a device: where it is drawn, what it is measured on, the
// rectangles in twips and the characters. TRichEdit2::FormatRange takes it; the printout fills it.
#pragma once

#include "rtfedit/CharFormat2.h"

#include "platform/gdi/Geometry.h"

namespace clinora::gdi {
class Canvas;
}

namespace clinora::rtfedit {

struct TFormatRange2
{
    TFormatRange2() = default;
    TFormatRange2(gdi::Canvas* draw, const gdi::Canvas* measure, const gdi::Rect& render,
                  const gdi::Rect& page, const TChar2Range& range)
        : hdc(draw), hdcTarget(measure), rc(render), rcPage(page), chrg(range)
    {
    }

    void SetRenderDC(gdi::Canvas* draw) { hdc = draw; }
    void SetTargetDC(const gdi::Canvas* measure) { hdcTarget = measure; }
    void SetRenderRect(const gdi::Rect& render) { rc = render; }
    void SetPageRect(const gdi::Rect& page) { rcPage = page; }
    void SetRange(const TChar2Range& range) { chrg = range; }
    void SetRange(long start, long end) { chrg = {start, end}; }

    gdi::Canvas* hdc = nullptr;             // drawn on (may be the measuring device itself)
    const gdi::Canvas* hdcTarget = nullptr; // measured on: its resolution fixes the layout
    gdi::Rect rc;                           // render rectangle, twips from the device's origin
    gdi::Rect rcPage;                       // the whole page, twips
    TChar2Range chrg;                       // characters to lay out; cpMax -1 to the end
};

} // namespace clinora::rtfedit
