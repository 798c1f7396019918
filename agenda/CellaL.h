// One label of the book's grids: a time label down the left side (orientation 0) or a column header
// (orientation 1: a day and its date, an agenda's name, a day number). It paints its text, two border
// lines and, when asked, the cursor mark; the label arrays (ArrayCellaL.h) lay the labels out.
#pragma once

#include "platform/gdi/Canvas.h"

#include <string>

namespace clinora::agenda {

class CellaL
{
public:
    static constexpr std::size_t kLunghezzaTesto = 19; // bytes of a label's text

    CellaL() = default;
    // `testo` is cut to 19 bytes.
    CellaL(std::string_view testo, int orientamento);

    // Paints the label in `r` and moves `r` on by one label (down for orientation 0, right for 1). The
    // text shown is `quanti` characters of the text from character `inizio` (0: to its end). The cursor
    // mark (never while printing) is the caption colours or, with `spessa`, a thick black frame.
    void Disegna(gdi::Canvas& dc, gdi::Rect& r, int inizio, int quanti, bool cursore, bool spessa) const;
    // Called on the label that has the cursor, standing `vecchio` labels from `r` (the rectangle of the
    // array's first label): repaints it without the cursor (on light grey, or on `colore`) and marks
    // `nuova`, which stands `nuovo` labels along; `r` ends on that label. Without a colour the mark is
    // the caption colours, with one a thick black frame.
    void SpostaCursore(gdi::Canvas& dc, int vecchio, int nuovo, gdi::Rect& r, int inizio, int quanti,
                       const gdi::Colour* colore, const CellaL& nuova) const;
    void ImpostaTesto(std::string_view testo);

    std::string testo;
    int orientamento = 0;

private:
    // The rectangle `n` labels on from `r`.
    gdi::Rect avanti(const gdi::Rect& r, int n) const;
    // A step of one pixel across the labels' direction (up for headers, left for time labels).
    gdi::Rect indietro(const gdi::Rect& r, int n) const;
};

} // namespace clinora::agenda
