// The editor's mapping between picture and view.
#include "tools/zones/Mappa.h"

#include "tools/zones/FileZone.h"

namespace clinora::zones {

// Converts zones between picture and view pixels and works out the selection handles. Going to the
// view multiplies by the zoom and then subtracts the scroll; coming back adds the scroll first and
// then divides, so the order must stay mirrored. At zoom 2 and scroll 10, X 20 lies at 30, and (30
// + 10) / 2 gives 20 again. Handles are placed from a rectangle, moved by the mouse offset, and
// turned back into a resized rectangle.
gdi::Rect RettangoloVista(const Vista& v, const Zona& z)
{
    const int left = v.zoom * z.X - v.sx;
    const int top = v.zoom * z.Y - v.sy;
    return {left, top, left + v.zoom * (z.X1 - z.X), top + v.zoom * (z.Y1 - z.Y)};
}

gdi::Rect PuntoVista(const Vista& v, const Zona& z)
{
    // The 3 is taken off before zooming, so the square stays centred on the text point: XT 50 at
    // zoom 2 and scroll 10 gives left 84, right 96, centre 90.
    const int left = v.zoom * (z.XT - 3) - v.sx;
    const int top = v.zoom * (z.YT - 3) - v.sy;
    return {left, top, left + kPunto * v.zoom, top + kPunto * v.zoom};
}

void RettangoloDaVista(const Vista& v, const gdi::Rect& r, Zona& z)
{
    // Division drops the remainder: at zoom 3 without scroll, a left edge of 10 is stored as 3 and
    // shown again at 9.
    z.X = (r.left + v.sx) / v.zoom;
    z.Y = (r.top + v.sy) / v.zoom;
    z.X1 = (r.left + r.width() + v.sx) / v.zoom;
    z.Y1 = (r.top + r.height() + v.sy) / v.zoom;
}

void PuntoDaVista(const Vista& v, const gdi::Rect& punto, Zona& z)
{
    // The 3 is in picture pixels, so it is added after the division: (84 + 10) / 2 + 3 gives 50.
    z.XT = (punto.left + v.sx) / v.zoom + 3;
    z.YT = (punto.top + v.sy) / v.zoom + 3;
}

gdi::Point PuntoImmagine(const Vista& v, gdi::Point vista)
{
    return {(vista.x + v.sx) / v.zoom, (vista.y + v.sy) / v.zoom};
}

gdi::Point PosizioneManiglia(const gdi::Rect& r, Maniglia m)
{
    // The 3 in each case is half of kManiglia, centring the handle on its corner or edge middle;
    // the two must change together.
    const int l = r.left, t = r.top, w = r.width(), h = r.height();
    switch (m) {
    case Maniglia::AltoSinistra:
        return {l - 3, t - 3};
    case Maniglia::AltoDestra:
        return {l + w - 3, t - 3};
    case Maniglia::BassoDestra:
        return {l + w - 3, t + h - 3};
    case Maniglia::BassoSinistra:
        return {l - 3, t + h - 3};
    case Maniglia::Alto:
        return {l + w / 2 - 3, t - 3};
    case Maniglia::Basso:
        return {l + w / 2 - 3, t + h - 3};
    case Maniglia::Sinistra:
        return {l - 3, t + h / 2 - 3};
    case Maniglia::Destra:
        return {l + w - 3, t + h / 2 - 3};
    }
    return {l, t};
}

gdi::Point TrascinaManiglia(Maniglia m, gdi::Point da, int dx, int dy)
{
    if (m == Maniglia::Alto || m == Maniglia::Basso) dx = 0;
    if (m == Maniglia::Sinistra || m == Maniglia::Destra) dy = 0;
    return {da.x + dx, da.y + dy};
}

gdi::Rect RidimensionaConManiglia(const gdi::Rect& r, Maniglia m, gdi::Point maniglia)
{
    int left = r.left, top = r.top, width = r.width(), height = r.height();
    const bool alto = m == Maniglia::Alto || m == Maniglia::AltoSinistra || m == Maniglia::AltoDestra;
    const bool basso = m == Maniglia::Basso || m == Maniglia::BassoSinistra || m == Maniglia::BassoDestra;
    const bool sinistra =
        m == Maniglia::Sinistra || m == Maniglia::AltoSinistra || m == Maniglia::BassoSinistra;
    const bool destra = m == Maniglia::Destra || m == Maniglia::AltoDestra || m == Maniglia::BassoDestra;
    if (alto) {
        // The edge lies 3 below the handle's top-left. Height must be computed while top still
        // holds the old value, which keeps the bottom fixed: top 10, height 20, handle at 2 give
        // height 25 and top 5, bottom still 30.
        height = height + top - maniglia.y - 3;
        top = maniglia.y + 3;
    }
    if (basso) height = maniglia.y - top + 3;
    if (sinistra) {
        width = width + left - maniglia.x - 3;
        left = maniglia.x + 3;
    }
    if (destra) width = maniglia.x - left + 3;
    // An edge dragged past the opposite one leaves an empty zone, never a turned-over one.
    if (width < 0) width = 0;
    if (height < 0) height = 0;
    return {left, top, left + width, top + height};
}

TShapeSelect::TShapeSelect(const gdi::Rect& r)
{
    for (std::size_t i = 0; i < kManiglie.size(); ++i)
        posizioni_[i] = PosizioneManiglia(r, kManiglie[i]);
}

void TShapeSelect::Sposta(Maniglia m, gdi::Point angolo)
{
    // Using the enum value as index relies on kManiglie listing the handles in the enum's own
    // order.
    posizioni_[static_cast<std::size_t>(m)] = angolo;
}

gdi::Rect TShapeSelect::Quadrato(std::size_t i) const
{
    const gdi::Point a = posizioni_.at(i);
    return {a.x, a.y, a.x + kManiglia, a.y + kManiglia};
}

std::optional<Maniglia> TShapeSelect::ManigliaA(gdi::Point p) const
{
    // On a small zone the squares overlap, and the corners, listed first, win over the edge
    // middles.
    for (std::size_t i = 0; i < posizioni_.size(); ++i)
        if (Quadrato(i).contains(p)) return kManiglie[i];
    return std::nullopt;
}

} // namespace clinora::zones
