// One row of a grid list drawn on a canvas: the row is a text whose columns end with tab characters,
// each column's text goes into its cell (inset two pixels, aligned as the column asks, centred
// vertically) with a grid line at the cell's right boundary, and whatever follows the last column's tab
// fills the space up to the row's right edge. The list box, its header strip and the list printout all
// draw through this one routine, so the screen and the paper follow the same layout rule.
#pragma once

#include "platform/gdi/Canvas.h"

#include <string_view>
#include <vector>

namespace clinora::grid {

// Horizontal alignments of a column, as the drawing formats number them.
inline constexpr int kAllineaSinistra = 0;
inline constexpr int kAllineaCentro = 1;
inline constexpr int kAllineaDestra = 2;

// Draws `testo` over `r` with the canvas's current pen, font and colours. `posizioni` are the right
// boundaries of the columns in units from r.left (null: no columns, the row is one cell); `allineamenti`
// one per column (null: all left); `n` the columns taken from both arrays, which must hold that many.
// A column whose tab is missing draws nothing, nor does any column after it.
void DrawTabbedLine(gdi::Canvas& dc, const gdi::Rect& r, std::string_view testo, const int* posizioni,
                    const int* allineamenti, int n);

// The same over vectors; `n` is capped at the size of `posizioni` (and of `allineamenti` when not empty).
void DrawTabbedLine(gdi::Canvas& dc, const gdi::Rect& r, std::string_view testo,
                    const std::vector<int>& posizioni, const std::vector<int>& allineamenti);

} // namespace clinora::grid

// The exported form for callers that find it by name: a null canvas, rectangle or text draws nothing.
extern "C" void DrawTabbedLine(clinora::gdi::Canvas* dc, const clinora::gdi::Rect* r, const char* testo,
                               const int* posizioni, const int* allineamenti, int n);
