// One label of the book's grids (see CellaL.h).
#include "agenda/CellaL.h"

#include "agenda/Cella.h"

#include <algorithm>

namespace clinora::agenda {

// The text goes through ImpostaTesto so that the length limit is applied in one place.
CellaL::CellaL(std::string_view t, int o) : orientamento(o)
{
    ImpostaTesto(t);
}

void CellaL::ImpostaTesto(std::string_view t)
{
    testo = std::string(t.substr(0, kLunghezzaTesto));
}

// Labels are taken to be all the same size: from a header 80 wide, n = 3 lands 240 pixels to the
// right.
gdi::Rect CellaL::avanti(const gdi::Rect& r, int n) const
{
    return orientamento == 1 ? r.offset(n * r.width(), 0) : r.offset(0, n * r.height());
}

// A negative n undoes the step, which is how SpostaCursore gets back to the label's true
// rectangle.
gdi::Rect CellaL::indietro(const gdi::Rect& r, int n) const
{
    return orientamento == 1 ? r.offset(0, -n) : r.offset(-n, 0);
}

void CellaL::Disegna(gdi::Canvas& dc, gdi::Rect& r, int inizio, int quanti, bool cursore, bool spessa) const
{
    // The start is held within the text because substr throws beyond its end. From "Lun
    // 12/03/2001", inizio 4 and quanti 2 show "12"; an inizio past the end shows nothing.
    const std::size_t da = std::min<std::size_t>(static_cast<std::size_t>(std::max(0, inizio)), testo.size());
    const std::string mostrato =
        testo.substr(da, quanti > 0 ? static_cast<std::size_t>(quanti) : std::string::npos);
    const bool segno = cursore && !InStampa;
    std::optional<gdi::Colour> testoPrima;
    // The fill comes before the text, which it would otherwise cover; the thick frame is drawn
    // after it for the same reason.
    if (segno && !spessa) {
        // The inverted label: caption colours under the text.
        dc.fillRect(r, kColoreCursore);
        testoPrima = dc.setTextColour(kTestoCursore);
    }
    if (orientamento == 1) {
        gdi::Rect t{r.left, r.top - 1, r.right, r.bottom};
        dc.drawText(mostrato, t, gdi::dt::Center | gdi::dt::NoPrefix);
        dc.line({r.right, r.top}, {r.right, r.bottom});
        dc.line({r.left, r.top}, {r.left, r.bottom});
    } else {
        gdi::Rect t = r;
        dc.drawText(mostrato, t,
                    gdi::dt::Center | gdi::dt::SingleLine | gdi::dt::VCenter | gdi::dt::NoClip |
                        gdi::dt::NoPrefix);
        dc.line({r.left, r.bottom}, {r.right, r.bottom});
        dc.line({r.left, r.top}, {r.right, r.top});
    }
    if (testoPrima) dc.setTextColour(*testoPrima);
    if (segno && spessa) {
        const gdi::Pen pen = dc.selectPen(gdi::solidPen(gdi::colours::Black, 2));
        // With the null brush only the outline is drawn and the text inside stays visible.
        const gdi::Brush brush = dc.selectBrush(gdi::kNullBrush);
        dc.rectangle(r);
        dc.selectBrush(brush);
        dc.selectPen(pen);
    }
    r = avanti(r, 1);
}

void CellaL::SpostaCursore(gdi::Canvas& dc, int vecchio, int nuovo, gdi::Rect& r, int inizio, int quanti,
                           const gdi::Colour* colore, const CellaL& nuova) const
{
    // The area cleared is shifted one pixel across the row, up for headers and left for times; the
    // label itself is then drawn back in its true place.
    const gdi::Rect c = indietro(avanti(r, vecchio), 1);
    std::optional<gdi::Pen> penPrima;
    if (colore) {
        dc.fillRect(c, *colore);
    } else {
        dc.fillRect(c, gdi::colours::LightGray);
        // The black pen is for the border lines of both labels and is put back at the end; with a
        // colour given, the caller's pen draws them.
        penPrima = dc.selectPen(gdi::solidPen(gdi::colours::Black));
    }
    gdi::Rect qui = indietro(c, -1);
    // The old label is repainted before the new one is marked, so the mark survives even when both
    // are the same label. It works on a copy, as r must still be the first label's rectangle
    // below.
    Disegna(dc, qui, inizio, quanti, false, false);
    // r keeps the one-pixel shift on return; only the copy used for painting is moved back.
    r = indietro(avanti(r, nuovo), 1);
    gdi::Rect la = indietro(r, -1);
    nuova.Disegna(dc, la, inizio, quanti, true, colore != nullptr);
    if (penPrima) dc.selectPen(*penPrima);
}

} // namespace clinora::agenda
