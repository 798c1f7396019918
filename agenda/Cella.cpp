// The cells of the book's grids and their painting (see Cella.h).
#include "agenda/Cella.h"

#include "agenda/ArchivioCelle.h"
#include "platform/ui/Ui.h"

#include <algorithm>
#include <string>

namespace clinora::agenda {

bool NomiVisibili = true;
bool InStampa = false;
bool ColoriInStampa = true;

namespace {

namespace dt = gdi::dt;

// The brush and, for the cursor on screen, the text colour of a cell (rules of Cella.h).
struct Colori
{
    gdi::Brush pennello;
    std::optional<gdi::Colour> testo;
};

// The order of the tests is the priority. The text colour is set only for the cursor of a cell
// that writes text; a month cell writes none, so it gets none.
Colori colori(bool cursore, std::int32_t colore, bool attivo, bool vuota, bool mese)
{
    if (InStampa && !ColoriInStampa) return {gdi::solidBrush(mese ? kGialloChiaro : gdi::colours::White), {}};
    // On paper this test is skipped, so the cell under the cursor prints in its own colour like
    // its neighbours.
    if (cursore && !InStampa)
        return {gdi::solidBrush(kColoreCursore), mese ? std::nullopt : std::optional(kTestoCursore)};
    // The value 0 means that the appointment has no colour, so it falls through to the rules for
    // free and plain cells.
    if (colore != 0) return {gdi::solidBrush(gdi::Colour(static_cast<std::uint32_t>(colore))), {}};
    if (!attivo && vuota) return {PennelloNonAttivo, {}};
    return {gdi::solidBrush(kGialloChiaro), {}};
}

// The block both kinds of cell paint: false when the cell paints nothing (r has moved on already);
// otherwise the block is drawn and r covers the whole appointment.
bool blocco(gdi::Canvas& dc, gdi::Rect& r, bool cursore, bool coperto, bool attivo, bool vuota,
            std::int16_t tempo, std::int32_t colore, bool mese, std::optional<gdi::Colour>* testo)
{
    // The height of one slot must be taken before the bottom is stretched below.
    const int h = r.height();
    // A covered slot with no text lies under an appointment painted from its first slot, so
    // painting it would cut a hole in that block, even under the cursor. A free working slot is
    // left as the background unless the cursor is on it.
    if ((coperto && vuota) || (attivo && vuota && !cursore)) {
        r = r.offset(0, h);
        return false;
    }
    // Tempo counts the slots after the first: with slots 20 high and a Tempo of 2 the block grows
    // by 40 to 60, three slots. A negative Tempo counts as 0.
    r.bottom += std::max<int>(0, tempo) * h;
    const Colori c = colori(cursore, colore, attivo, vuota, mese);
    const gdi::Brush prima = dc.selectBrush(c.pennello);
    // One pixel more above and to the right lets the borders of adjoining blocks overlap instead
    // of doubling.
    dc.rectangle({r.left, r.top - 1, r.right + 1, r.bottom});
    dc.selectBrush(prima);
    // The colour in force goes back to the caller, which must restore it after writing its text.
    if (c.testo) *testo = dc.setTextColour(*c.testo);
    return true;
}

// Back to one slot, then down by it.
void avanti(gdi::Rect& r, int h)
{
    // The next cell starts one slot down, not below the appointment: a block from 100 to 160 with
    // slots of 20 becomes 100 to 120, then 120 to 140. The covered slots are thus still visited,
    // and skip themselves.
    r.bottom = r.top + h;
    r = r.offset(0, h);
}

} // namespace

// The digits are read as a number, so "7" and "07" both give 7, while "0", "10" and "3a" give
// nothing.
std::optional<int> IconaStato(std::string_view stato)
{
    if (stato.empty()) return std::nullopt;
    int n = 0;
    for (const char c : stato) {
        if (c < '0' || c > '9') return std::nullopt;
        n = n * 10 + (c - '0');
        // Leaving at the first value above 9 also keeps a long run of digits from overflowing n.
        if (n > 9) return std::nullopt;
    }
    if (n < 1) return std::nullopt;
    return n;
}

void DisegnaIconaStato(gdi::Canvas& dc, gdi::Point p, int n)
{
    // A numbered disc, one colour per status.
    static constexpr gdi::Colour kColori[] = {
        gdi::Colour::rgb(0, 160, 0),   gdi::Colour::rgb(220, 0, 0),   gdi::Colour::rgb(0, 0, 220),
        gdi::Colour::rgb(230, 140, 0), gdi::Colour::rgb(140, 0, 160), gdi::Colour::rgb(0, 150, 150),
        gdi::Colour::rgb(120, 80, 0),  gdi::Colour::rgb(90, 90, 90),  gdi::Colour::rgb(0, 0, 0)};
    // A number outside 1 to 9 takes the nearest colour, so the table is not read past its ends.
    const gdi::Colour c = kColori[std::clamp(n, 1, 9) - 1];
    const gdi::Pen pen = dc.selectPen(gdi::solidPen(c));
    const gdi::Brush brush = dc.selectBrush(gdi::solidBrush(c));
    dc.ellipse({p.x, p.y, p.x + kLatoIcona, p.y + kLatoIcona});
    dc.selectBrush(brush);
    dc.selectPen(pen);
}

void DisegnaIconaNota(gdi::Canvas& dc, gdi::Point p)
{
    // A sheet with two lines of writing.
    const gdi::Pen pen = dc.selectPen(gdi::solidPen(gdi::colours::Black));
    const gdi::Brush brush = dc.selectBrush(gdi::solidBrush(gdi::colours::White));
    dc.rectangle({p.x + 2, p.y, p.x + kLatoIcona - 2, p.y + kLatoIcona});
    dc.line({p.x + 4, p.y + 4}, {p.x + kLatoIcona - 4, p.y + 4});
    dc.line({p.x + 4, p.y + 8}, {p.x + kLatoIcona - 4, p.y + 8});
    dc.selectBrush(brush);
    dc.selectPen(pen);
}

void Cella::Disegna(gdi::Canvas& dc, gdi::Rect& r, bool cursore, int vista) const
{
    const int h = r.height();
    std::optional<gdi::Colour> testoPrima;
    // On false blocco has already moved r down one slot and changed no text colour, so nothing is
    // left to restore.
    if (!blocco(dc, r, cursore, rec.Coperto, rec.Attivo != 0, rec.Testo.empty(), rec.Tempo, rec.Colore, false,
                &testoPrima))
        return;
    if (!rec.Testo.empty()) {
        const std::string testo = NomiVisibili ? rec.Testo : "***";
        const std::optional<int> icona = IconaStato(rec.Stato);
        // Vertical centring works only on a single line, so a one-slot appointment is centred and
        // a longer one wraps from the top.
        const unsigned formato =
            rec.Tempo <= 0 ? dt::SingleLine | dt::VCenter | dt::NoPrefix : dt::WordBreak | dt::NoPrefix;
        gdi::Rect t = r;
        t.top -= 1;
        if (rec.Tempo > 0) t.bottom -= 1;
        if (icona) {
            DisegnaIconaStato(dc, t.topLeft(), *icona);
            // The icon's 14 pixels and one of gap.
            t.left += 15;
        }
        dc.drawText(testo, t, formato);
        if (!rec.Nota.empty()) {
            // The week and names grids show only that a note exists; the day grid writes its
            // heading from 30 pixels right of the middle, so in a cell 400 wide it starts at 230.
            if (vista == 0) {
                DisegnaIconaNota(dc, {r.right - 15, r.top});
            } else if (vista == 1) {
                gdi::Rect n{r.left + r.width() / 2 + 30, r.top - 1, r.right, r.bottom - 1};
                dc.drawText(rec.Nota, n, dt::SingleLine | dt::VCenter | dt::NoPrefix);
            }
        }
    }
    if (testoPrima) dc.setTextColour(*testoPrima);
    avanti(r, h);
}

bool Cella::CopiaInAppunti(ArchivioCelle& agende, int agenda) const
{
    // The appointment is looked up again by date and time instead of being built from the painted
    // fields.
    const std::optional<BloccoAppuntamento> b = agende.CopiaInMemoria(agenda, rec.Data, rec.Ora);
    return b && BloccoInAppunti(*b);
}

void CellaM::Disegna(gdi::Canvas& dc, gdi::Rect& r, bool cursore) const
{
    const int h = r.height();
    std::optional<gdi::Colour> testoPrima;
    // An empty Iniziale marks the slot as free. With the month flag on, blocco never sets
    // testoPrima, so there is no colour to put back here.
    if (!blocco(dc, r, cursore, Coperto, Attivo != 0, rec.Iniziale.empty(), rec.Tempo, rec.Colore, true,
                &testoPrima))
        return;
    avanti(r, h);
}

bool CellaM::CopiaInAppunti(ArchivioCelle& agende, int agenda) const
{
    const std::optional<BloccoAppuntamento> b = agende.CopiaInMemoria(agenda, rec.Data, rec.Ora);
    return b && BloccoInAppunti(*b);
}

bool BloccoInAppunti(const BloccoAppuntamento& blocco)
{
    ui::ClipboardContent c;
    c.items.push_back({kFormatoBloccoAppuntamento, blocco});
    return ui::current().setClipboard(c);
}

} // namespace clinora::agenda
