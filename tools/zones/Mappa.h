// Between picture pixels and the editor's view: the view shows the picture `zoom` times larger and
// scrolled by (sx, sy), so a picture point p lies at zoom * p - scroll. Back from the view, divisions
// are whole (towards zero). Also the eight handles around a selected rectangle and how dragging one
// resizes it. All in view pixels unless named otherwise.
#pragma once

#include "platform/gdi/Geometry.h"

#include <array>
#include <optional>

namespace clinora::zones {

struct Zona;

struct Vista
{
    int zoom = 1;
    int sx = 0;
    int sy = 0;
};

inline constexpr int kManiglia = 6; // side of a handle
inline constexpr int kPunto = 6;    // side of a text point at zoom 1

// The rectangle of a zone in the view, and the square of its text point (6 x 6 at zoom 1).
gdi::Rect RettangoloVista(const Vista& v, const Zona& z);
gdi::Rect PuntoVista(const Vista& v, const Zona& z);
// The zone's X, Y, X1, Y1 from its rectangle in the view; XT, YT from its point's square.
void RettangoloDaVista(const Vista& v, const gdi::Rect& r, Zona& z);
void PuntoDaVista(const Vista& v, const gdi::Rect& punto, Zona& z);
// A view position in picture pixels.
gdi::Point PuntoImmagine(const Vista& v, gdi::Point vista);

enum class Maniglia
{
    AltoSinistra,
    AltoDestra,
    BassoDestra,
    BassoSinistra,
    Alto,
    Basso,
    Sinistra,
    Destra
};
inline constexpr std::array<Maniglia, 8> kManiglie = {
    Maniglia::AltoSinistra, Maniglia::AltoDestra, Maniglia::BassoDestra, Maniglia::BassoSinistra,
    Maniglia::Alto,         Maniglia::Basso,      Maniglia::Sinistra,    Maniglia::Destra};

// The top-left corner of a handle around `r`.
gdi::Point PosizioneManiglia(const gdi::Rect& r, Maniglia m);
// Where a handle goes when dragged from `da` (its top-left at the press) by the mouse's offset:
// the top and bottom middles move only vertically, the left and right middles only horizontally.
gdi::Point TrascinaManiglia(Maniglia m, gdi::Point da, int dx, int dy);
// The rectangle after a handle was released with its top-left at `maniglia`: the handle's edges follow
// it, the other edges stay.
gdi::Rect RidimensionaConManiglia(const gdi::Rect& r, Maniglia m, gdi::Point maniglia);

// The selection: the eight kManiglia-square handles around the selected zone's rectangle, in the order
// of kManiglie, one of them possibly following the mouse while it is dragged.
class TShapeSelect
{
public:
    explicit TShapeSelect(const gdi::Rect& r);
    // Handle `m` drawn with its top-left at `angolo` (while dragged).
    void Sposta(Maniglia m, gdi::Point angolo);
    // The top-left corners of the handles.
    const std::array<gdi::Point, 8>& Posizioni() const { return posizioni_; }
    // The square of handle i.
    gdi::Rect Quadrato(std::size_t i) const;
    // The handle under `p` (the first in order), if any.
    std::optional<Maniglia> ManigliaA(gdi::Point p) const;

private:
    std::array<gdi::Point, 8> posizioni_{};
};

} // namespace clinora::zones
