// The drawing of one grid row (see DrawTabbedLine.h).
#include "lists/grid/DrawTabbedLine.h"

#include <algorithm>

namespace clinora::grid {

namespace {

// Draws one grid row by cutting its text at the tabs and ruling lines around the pieces. The
// vector overload and the exported function both end in the overload taking raw arrays, which
// walks the columns from left to right and uses up one piece of text per tab. Nothing is kept
// between calls.
unsigned formato(int allineamento)
{
    switch (allineamento) {
    case kAllineaCentro:
        return gdi::dt::Center;
    case kAllineaDestra:
        return gdi::dt::Right;
    default:
        return gdi::dt::Left;
    }
}

void lineaVerticale(gdi::Canvas& dc, int x, int top, int bottom)
{
    dc.moveTo({x, top});
    dc.lineTo({x, bottom});
}

} // namespace

void DrawTabbedLine(gdi::Canvas& dc, const gdi::Rect& r, std::string_view testo, const int* posizioni,
                    const int* allineamenti, int n)
{
    gdi::Rect cella = r;
    std::string_view resto = testo;
    constexpr unsigned kRiga = gdi::dt::SingleLine | gdi::dt::VCenter | gdi::dt::NoPrefix;

    // Text without a tab is drawn as one cell over the whole row, even when columns are given.
    if (posizioni && n > 0 && testo.find('\t') != std::string_view::npos) {
        bool trovati = true;
        for (int i = 0; i < n; ++i) {
            cella.right = r.left + posizioni[i];
            if (trovati) {
                const std::size_t tab = resto.find('\t');
                if (tab == std::string_view::npos) {
                    // From here on no column has its text, and nothing is left over for the end.
                    trovati = false;
                } else {
                    gdi::Rect dentro{cella.left + 2, cella.top, cella.right - 2, cella.bottom};
                    dc.drawText(resto.substr(0, tab), dentro,
                                formato(allineamenti ? allineamenti[i] : kAllineaSinistra) | kRiga);
                    resto.remove_prefix(tab + 1);
                }
            }
            // Ruled even for a column without text, so the grid stays complete. With r.left 10 and
            // positions 60 and 120 the lines fall at 70 and 130, and the second cell starts at 71.
            lineaVerticale(dc, cella.right, cella.top, cella.bottom);
            cella.left = cella.right + 1;
        }
        // Text after the last tab found belongs to a column that was never closed, so it is
        // dropped: "a\tb" over two columns draws only "a".
        if (!trovati) resto = {};
    }

    cella.right = r.right;
    if (!resto.empty()) {
        dc.drawText(resto, cella, kRiga);
        lineaVerticale(dc, cella.right, cella.top, cella.bottom);
    }
    dc.line({r.left - 1, r.top}, {r.right + 1, r.top});
    dc.line({r.left - 1, r.bottom}, {r.right + 1, r.bottom});
}

void DrawTabbedLine(gdi::Canvas& dc, const gdi::Rect& r, std::string_view testo,
                    const std::vector<int>& posizioni, const std::vector<int>& allineamenti)
{
    int n = static_cast<int>(posizioni.size());
    // The raw overload reads one alignment per column, so a shorter alignment list also shortens
    // the columns drawn.
    if (!allineamenti.empty()) n = std::min(n, static_cast<int>(allineamenti.size()));
    DrawTabbedLine(dc, r, testo, posizioni.empty() ? nullptr : posizioni.data(),
                   allineamenti.empty() ? nullptr : allineamenti.data(), n);
}

} // namespace clinora::grid

extern "C" void DrawTabbedLine(clinora::gdi::Canvas* dc, const clinora::gdi::Rect* r, const char* testo,
                               const int* posizioni, const int* allineamenti, int n)
{
    if (!dc || !r || !testo) return;
    clinora::grid::DrawTabbedLine(*dc, *r, testo, posizioni, allineamenti, n);
}
