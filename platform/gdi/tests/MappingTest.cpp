// Mapping modes, alone and as the canvas applies them to what it draws.
#include "platform/gdi/Mapping.h"
#include "platform/gdi/RecordingCanvas.h"

#include <gtest/gtest.h>

using namespace clinora::gdi;

// Each logical point is converted to device pixels and back, so both directions must round to the
// nearest unit: 1000 LoMetric units are 1000 * 600 / 254 = 2362.2, kept as 2362, and 2362 * 254 /
// 600 = 999.9 comes back as 1000. Truncating would return 999.
TEST(Mapping, FixedModesConvertByTheDeviceResolution)
{
    struct Case
    {
        // Apart from Text, the modes here have y pointing up, so a negative logical y lands at a
        // positive device y.
        MapMode mode;
        Point logical;
        Point device;
    } cases[] = {
        {MapMode::Text, {123, 45}, {123, 45}},
        {MapMode::LoMetric, {254, -254}, {600, 600}}, // 25.4 mm is an inch
        {MapMode::LoMetric, {1000, -500}, {2362, 1181}},
        {MapMode::HiMetric, {2540, -1270}, {600, 300}},
        {MapMode::LoEnglish, {100, -50}, {600, 300}},
        {MapMode::HiEnglish, {1000, -1000}, {600, 600}},
        {MapMode::Twips, {1440, -720}, {600, 300}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        Mapping m(600, 600);
        m.setMode(c.mode);
        EXPECT_EQ(m.toDevice(c.logical), c.device);
        EXPECT_EQ(m.toLogical(c.device), c.logical);
    }
    // Different resolutions on the two axes are honoured.
    Mapping m(300, 600);
    m.setMode(MapMode::LoMetric);
    EXPECT_EQ(m.toDevice({254, -254}), (Point{300, 600}));
}

// The window origin is subtracted before scaling and the viewport origin added after it. For x,
// (264 - 10) * 600 / 254 + 100 = 700; for y, 254 becomes -600, and 7000 - 600 = 6400.
TEST(Mapping, OriginsShiftBeforeAndAfterScaling)
{
    Mapping m(600, 600);
    m.setMode(MapMode::LoMetric);
    m.setViewportOrg({100, 7000}); // y up from near the bottom of the sheet
    m.setWindowOrg({10, 0});
    EXPECT_EQ(m.toDevice({264, 254}), (Point{700, 6400}));
    EXPECT_EQ(m.rectToDevice(Rect{10, 254, 264, 0}), (Rect{100, 6400, 700, 7000}));
    // Lengths take the scale and the sign of the axis but no origin, otherwise the 7000 would
    // appear in the result.
    EXPECT_EQ(m.lengthToDeviceY(-254), 600);
    EXPECT_EQ(m.lengthToLogicalX(600), 254);
}

TEST(Mapping, ExtentsCountOnlyInTheScaledModes)
{
    Mapping m(96, 96);
    m.setMode(MapMode::LoMetric);
    EXPECT_FALSE(m.setWindowExt({10, 10}));
    EXPECT_FALSE(m.setViewportExt({10, 10}));

    m.setMode(MapMode::Anisotropic); // keeps LoMetric's extents until changed
    EXPECT_EQ(m.toDevice({254, -254}), (Point{96, 96}));
    EXPECT_TRUE(m.setWindowExt({1000, 500}));
    EXPECT_TRUE(m.setViewportExt({200, 300}));
    // A zero extent would leave nothing to divide by. It is refused and the earlier extents stay
    // in force: 500 * 200 / 1000 = 100 and 250 * 300 / 500 = 150.
    EXPECT_FALSE(m.setWindowExt({0, 5}));
    EXPECT_EQ(m.toDevice({500, 250}), (Point{100, 150}));

    // Isotropic keeps a unit equally long on both axes by narrowing the viewport on the longer one.
    m.setMode(MapMode::Isotropic);
    m.setWindowExt({1000, 1000});
    // The x axis gets 0.2 pixels a unit and y 0.4, so the viewport height is cut from 400 to 200.
    m.setViewportExt({200, 400});
    EXPECT_EQ(m.viewportExt(), (Size{200, 200}));
    EXPECT_EQ(m.toDevice({1000, 1000}), (Point{200, 200}));
    // Only the size is narrowed. The sign survives, so an axis that was flipped stays flipped.
    m.setViewportExt({-300, 150});
    EXPECT_EQ(m.viewportExt(), (Size{-150, 150}));
}

// The records hold device pixels, whatever mode was used to draw. The font height goes through the
// same scale and keeps its sign: 42 * 600 / 254 = 99.2, stored as -99.
TEST(Mapping, TheCanvasDrawsInDevicePixelsAndSizesFontsByTheMapping)
{
    RecordingCanvas c(DeviceCaps::forPixels(4961, 7016, 600, 600, Technology::RasterPrinter));
    c.setMapMode(MapMode::LoMetric);
    c.rectangle({0, 0, 254, -127});
    c.line({0, -254}, {508, -254});
    LogFont f;
    f.height = -42; // 4.2 mm
    c.selectFont(f);
    c.textOut({254, -254}, "A");

    const auto& r = c.records();
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[0].rect, (Rect{0, 0, 600, 300}));
    EXPECT_EQ(r[1].points, (std::vector<Point>{{0, 600}, {1200, 600}}));
    EXPECT_EQ(r[2].font.height, -99);
    EXPECT_EQ(r[2].rect.topLeft(), (Point{600, 600})); // text hangs below its reference point
    // Metrics come back in logical units.
    EXPECT_EQ(c.textMetrics().height, c.mapping().lengthToLogicalY(99 + 99 / 5));
    // The end of the line, in logical units; the text drawn after it has not moved the position.
    EXPECT_EQ(c.currentPosition(), (Point{508, -254}));
}

TEST(CanvasState, SaveAndRestoreGoBackToEarlierStates)
{
    RecordingCanvas c;
    c.setTextColour(colours::LightRed);
    // The value returned names this saved state, so that restore can later go straight back to it,
    // past any states saved after it.
    const int first = c.save();
    c.setTextColour(colours::LightBlue);
    c.setMapMode(MapMode::LoMetric);
    c.setClipRect({0, 0, 100, -100});
    c.save();
    c.setTextColour(colours::Green);
    EXPECT_TRUE(c.restore());
    EXPECT_EQ(c.textColour(), colours::LightBlue);
    EXPECT_TRUE(c.clipBox().has_value());
    // Going back to a named state uses it up as well: nothing is left for the next restore, which
    // returns false, as does a level that was never saved.
    EXPECT_TRUE(c.restore(first));
    EXPECT_EQ(c.textColour(), colours::LightRed);
    EXPECT_EQ(c.mapMode(), MapMode::Text);
    EXPECT_FALSE(c.clipBox().has_value());
    EXPECT_FALSE(c.restore());
    EXPECT_FALSE(c.restore(5));
}

TEST(CanvasState, ClippingIsKeptInDevicePixelsAndIntersects)
{
    RecordingCanvas c;
    c.setClipRect({10, 10, 100, 100});
    c.intersectClipRect({50, 0, 200, 60});
    c.setWindowOrg({5, 5}); // later mapping changes do not move the clip
    // In device pixels this is {-5, -5, 5, 5}, wholly outside the clip, yet the call is still
    // recorded, together with the clip in force.
    c.fillRect({0, 0, 10, 10}, colours::Black);
    ASSERT_EQ(c.records().size(), 1u);
    EXPECT_EQ(c.records()[0].clip, (Rect{50, 10, 100, 60}));
    // The same device clip {50, 10, 100, 60} read through the new window origin, which adds 5 to
    // each coordinate.
    EXPECT_EQ(c.clipBox(), (Rect{55, 15, 105, 65}));
    c.intersectClipRect({500, 500, 600, 600});
    EXPECT_TRUE(c.records()[0].clip.has_value());
    // An empty clip is still a clip, unlike no clip at all, so the box has a value. The empty
    // device rectangle at 0 reads as 5 through the window origin.
    EXPECT_EQ(c.clipBox(), (Rect{5, 5, 5, 5})); // nothing left to draw in
}
