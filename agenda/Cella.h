// The cells of the book's grids: `Cella`, one time slot of the week, day or names grid, which owns the
// appointment of that slot and paints it (colour by the rules below, status icon, text, note icon or
// note heading, cursor colours); `CellaM`, one slot of the month grid, which paints a coloured block
// only. The grids fill the records and ask the cells to paint; the cells know nothing of the tables.
//
// Colour of a painted cell, first rule that holds: printing without colours (white; light yellow for a
// month cell); the cursor on screen (the active caption's colour); the appointment's colour; a free
// non-working slot (the dotted pattern); otherwise light yellow.
//
// User-interface thread only (the book-wide values below belong to it).
#pragma once

#include "agenda/AppuntamentoRec.h"
#include "platform/gdi/Canvas.h"

#include <optional>
#include <string_view>

namespace clinora::agenda {

class ArchivioCelle;

// Book-wide values the cells read. `NomiVisibili` false shows "***" in place of every appointment text;
// `InStampa` is raised while a view is printed or previewed; `ColoriInStampa` ([Stampa] "Colori" of
// agenda.ini) keeps the cells' colours on paper.
extern bool NomiVisibili;
extern bool InStampa;
extern bool ColoriInStampa;

// The colours and the pattern the cells paint with.
inline constexpr gdi::Colour kGialloChiaro = gdi::Colour::rgb(255, 255, 128);
inline constexpr gdi::Colour kColoreCursore = gdi::Colour::rgb(0, 0, 128);    // active caption
inline constexpr gdi::Colour kTestoCursore = gdi::Colour::rgb(255, 255, 255); // its text
// The dotted pattern of a non-working slot.
inline constexpr gdi::Brush PennelloNonAttivo{gdi::BrushStyle::Hatched, gdi::Colour::rgb(128, 128, 128),
                                              gdi::HatchStyle::DiagCross};
// The side of the status and note icons.
inline constexpr int kLatoIcona = 14;

// The icon number of a status text: 1 to 9 have an icon; anything else (empty, 0, not a number) none.
std::optional<int> IconaStato(std::string_view stato);
// The status icon `n` and the note icon, top-left at `p`.
void DisegnaIconaStato(gdi::Canvas& dc, gdi::Point p, int n);
void DisegnaIconaNota(gdi::Canvas& dc, gdi::Point p);

class Cella
{
public:
    Cella() { rec.Attivo = 1; }

    // Paints the cell in `r`, the rectangle of one slot (an appointment's first slot paints the whole
    // appointment), then moves `r` down one slot. `vista`: 0 week or names grid, 1 day grid, 2 month.
    void Disegna(gdi::Canvas& dc, gdi::Rect& r, bool cursore, int vista) const;
    // The appointment of the cell's date and time in agenda `agenda` of `archivio`, on the clipboard as a
    // block; false when there is none or the clipboard refused it.
    bool CopiaInAppunti(ArchivioCelle& archivio, int agenda) const;

    // The appointment starting at this slot (empty text: none), with the grid's marks Coperto (some
    // appointment covers the slot) and Attivo (the slot is a working slot).
    TAppuntamentoRec rec;
};

class CellaM
{
public:
    CellaM() = default;

    void Disegna(gdi::Canvas& dc, gdi::Rect& r, bool cursore) const;
    bool CopiaInAppunti(ArchivioCelle& archivio, int agenda) const;

    TAppuntamentoMeseRec rec;
    bool Coperto = false;
    std::int8_t Attivo = 1;
};

// Puts a block on the clipboard under the book's own format; false when the clipboard refused it.
bool BloccoInAppunti(const BloccoAppuntamento& blocco);

} // namespace clinora::agenda
