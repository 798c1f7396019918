// The mapping between picture and view, and the handles' rules.
#include "tools/zones/Mappa.h"
#include "tools/zones/FileZone.h"

#include <gtest/gtest.h>

using namespace clinora;
using namespace clinora::zones;

// Checks the arithmetic that carries a zone from picture pixels to view pixels and back, and the
// rules for the handles around its rectangle. A view coordinate is the picture coordinate times
// the zoom, minus the scroll: at zoom 2 with a scroll of 15, an X of 10 lands on 5. The zone's
// point becomes a square reaching 3 picture pixels to each side, hence the 9 and 15 around an XT
// of 12. The round trip writes into a fresh zone, so the values compared come from the reading
// back.
TEST(Mappa, PlacesAndReadsBackAtEveryZoomAndScroll)
{
    const Zona z{0, "18", 10, 20, 30, 45, 12, 22};
    for (const Vista v : {Vista{1, 0, 0}, Vista{2, 15, 7}, Vista{3, 40, 90}}) {
        const gdi::Rect r = RettangoloVista(v, z);
        EXPECT_EQ(r.left, v.zoom * 10 - v.sx);
        EXPECT_EQ(r.top, v.zoom * 20 - v.sy);
        EXPECT_EQ(r.width(), v.zoom * 20);
        EXPECT_EQ(r.height(), v.zoom * 25);
        const gdi::Rect p = PuntoVista(v, z);
        EXPECT_EQ(p,
                  (gdi::Rect{v.zoom * 9 - v.sx, v.zoom * 19 - v.sy, v.zoom * 15 - v.sx, v.zoom * 25 - v.sy}));
        Zona indietro;
        RettangoloDaVista(v, r, indietro);
        PuntoDaVista(v, p, indietro);
        EXPECT_EQ((std::array{indietro.X, indietro.Y, indietro.X1, indietro.Y1, indietro.XT, indietro.YT}),
                  (std::array{10, 20, 30, 45, 12, 22}))
            << "zoom " << v.zoom;
    }
}

TEST(Mappa, AMoveAtZoomTwoWithScrollingKeepsPictureCoordinates)
{
    // X 100 shows at 2 * 100 - 50 = 150; dragged by 10 it reads back as (160 + 50) / 2 = 105.
    const Vista v{2, 50, 30};
    Zona z{0, "18", 100, 60, 120, 90, 0, 0};
    // Dragged 10 view pixels right and 4 down: 5 and 2 picture pixels, both corners alike.
    RettangoloDaVista(v, RettangoloVista(v, z).offset(10, 4), z);
    EXPECT_EQ((std::array{z.X, z.Y, z.X1, z.Y1}), (std::array{105, 62, 125, 92}));
    EXPECT_EQ(PuntoImmagine(v, {0, 0}), (gdi::Point{25, 15})) << "the view's corner";
}

TEST(Mappa, HandlesSitAroundTheRectangleAndResizeByTheirEdges)
{
    const gdi::Rect r{100, 50, 140, 80}; // w 40, h 30
    struct Caso
    {
        Maniglia m;
        // The handle's top left, 3 pixels before the spot it marks: 97 for the edge at 100, 117
        // for the middle at 120.
        gdi::Point posizione;
        gdi::Point rilascio; // where the handle is released
        gdi::Rect atteso;
    };
    const std::vector<Caso> casi = {
        {Maniglia::AltoSinistra, {97, 47}, {87, 37}, {90, 40, 140, 80}},
        {Maniglia::AltoDestra, {137, 47}, {147, 57}, {100, 60, 150, 80}},
        {Maniglia::BassoDestra, {137, 77}, {157, 87}, {100, 50, 160, 90}},
        {Maniglia::BassoSinistra, {97, 77}, {107, 67}, {110, 50, 140, 70}},
        {Maniglia::Alto, {117, 47}, {117, 27}, {100, 30, 140, 80}},
        {Maniglia::Basso, {117, 77}, {117, 97}, {100, 50, 140, 100}},
        {Maniglia::Sinistra, {97, 62}, {77, 62}, {80, 50, 140, 80}},
        {Maniglia::Destra, {137, 62}, {127, 62}, {100, 50, 130, 80}},
        // Past the opposite edge: an empty zone, not a turned-over one.
        {Maniglia::Destra, {137, 62}, {50, 62}, {100, 50, 100, 80}},
    };
    for (const Caso& c : casi) {
        EXPECT_EQ(PosizioneManiglia(r, c.m), c.posizione) << static_cast<int>(c.m);
        // The release point is a handle position too, so 3 is added to find the new edge: 87 gives
        // 90. In the last case 50 gives 53, which is left of the edge at 100, so the right edge
        // stops at 100 and the width is 0.
        EXPECT_EQ(RidimensionaConManiglia(r, c.m, c.rilascio), c.atteso) << static_cast<int>(c.m);
    }
    // The middles move along one axis only, the corners freely.
    EXPECT_EQ(TrascinaManiglia(Maniglia::Alto, {117, 47}, 5, -9), (gdi::Point{117, 38}));
    EXPECT_EQ(TrascinaManiglia(Maniglia::Basso, {117, 77}, 5, 9), (gdi::Point{117, 86}));
    EXPECT_EQ(TrascinaManiglia(Maniglia::Sinistra, {97, 62}, -5, 9), (gdi::Point{92, 62}));
    EXPECT_EQ(TrascinaManiglia(Maniglia::Destra, {137, 62}, 5, 9), (gdi::Point{142, 62}));
    EXPECT_EQ(TrascinaManiglia(Maniglia::BassoDestra, {137, 77}, 5, 9), (gdi::Point{142, 86}));
}
