// The oval button: its mouse rules, the group, its shape, faces and caption layouts.
#include "timer/DxfColorButton.h"
#include "platform/gdi/RecordingCanvas.h"
#include "timer/GetColor.h"

#include <gtest/gtest.h>

namespace clinora::timer {
namespace {

// Drives the button directly through its mouse methods and checks its state, then paints on a
// recording canvas and inspects the recorded shapes, colours and text positions. This helper plays
// a whole click, including the final leave, so that a button still pressed afterwards is held by
// its group and not by the mouse. Expected positions are worked out from measured text, while face
// colours come from GetColor itself.
void click(TdxfColorButton& b)
{
    b.MouseEnter();
    b.MouseDown();
    b.MouseUp();
    b.MouseLeave();
}

TEST(ColorButton, PlainButtonClicksAndComesBackUp)
{
    TdxfColorButton b;
    int clicks = 0;
    b.OnClick = [&] { ++clicks; };
    b.MouseEnter();
    b.MouseDown();
    EXPECT_TRUE(b.Pressed());
    b.MouseLeave(); // dragged off: shown up, no click on release
    EXPECT_FALSE(b.Pressed());
    // Coming back with the button still held shows it pressed again without a second MouseDown,
    // and this time the release counts as the one click.
    b.MouseEnter();
    EXPECT_TRUE(b.Pressed());
    b.MouseUp();
    EXPECT_FALSE(b.Pressed());
    EXPECT_FALSE(b.Down());
    EXPECT_EQ(clicks, 1);

    b.Enabled = false;
    click(b);
    EXPECT_EQ(clicks, 1);
    b.SetDown(true); // no group: refused
    EXPECT_FALSE(b.Down());
}

TEST(ColorButton, GroupedButtonsReleaseEachOther)
{
    TButtonParent parent;
    TdxfColorButton first(&parent);
    TdxfColorButton second(&parent);
    TdxfColorButton other(&parent);
    first.GroupIndex = second.GroupIndex = 1;
    other.GroupIndex = 2;
    // Set down beforehand so that the clicks in group 1 can be shown to leave group 2 alone.
    other.SetDown(true);
    click(first);
    EXPECT_TRUE(first.Down());
    EXPECT_TRUE(first.Pressed()); // stays shown down after the mouse leaves
    click(second);
    EXPECT_TRUE(second.Down());
    EXPECT_FALSE(first.Down());
    EXPECT_FALSE(first.Pressed());
    EXPECT_TRUE(other.Down()); // another group

    click(second); // down stays down without AllowAllUp
    EXPECT_TRUE(second.Down());
    second.AllowAllUp = true;
    click(second);
    EXPECT_FALSE(second.Down());

    // SetDown must release the rest of the group just as a click does.
    first.SetDown(true);
    second.SetDown(true);
    EXPECT_FALSE(first.Down());
}

TEST(ColorButton, RegionIsTheEllipseAndNothingWhenHidden)
{
    TdxfColorButton b;
    b.SetSize(40, 25);
    // The bounds reach one pixel past the 40 x 25 button on each side.
    EXPECT_EQ(b.Region(), (gdi::Rect{-1, -1, 41, 26}));
    b.Visible = false;
    EXPECT_FALSE(b.Region());
}

TEST(ColorButton, FacesShadeFromTheDarkColourTowardsWhite)
{
    TdxfColorButton b;
    b.SetSize(40, 25);
    // Only a change of the version is required, not a particular number.
    const int version = b.FacesVersion();
    b.SetColor(gdi::Colour::rgb(200, 100, 0));
    EXPECT_NE(b.FacesVersion(), version);
    // Two fifths of the way to black: (200, 100, 0) becomes (120, 60, 0).
    const gdi::Colour dark = GetColor(b.Color(), gdi::colours::Black, 5, 2);

    gdi::RecordingCanvas up;
    b.PaintFace(up, false);
    const auto upRects = up.recordsOf(gdi::RecordKind::Rectangle);
    ASSERT_EQ(upRects.size(), 1u);
    EXPECT_EQ(upRects[0].brush.colour, dark);
    const auto upEllipses = up.recordsOf(gdi::RecordKind::Ellipse);
    // The root of 544 is about 23.3, truncated to 23. Steps 0 to 23 are both included, hence D + 1
    // ellipses.
    const int D = 23; // trunc(sqrt(20^2 + 12^2))
    ASSERT_EQ(upEllipses.size(), static_cast<std::size_t>(D + 1));
    EXPECT_EQ(upEllipses.front().rect, (gdi::Rect{0, 0, 40, 25}));
    EXPECT_EQ(upEllipses.back().rect, (gdi::Rect{8, 5, 8, 5})); // converged on the upper left
    // The last step stops short of white: 23/27 of the way from (120, 60, 0) gives (235, 226,
    // 217).
    EXPECT_EQ(upEllipses.back().brush.colour, GetColor(dark, gdi::colours::White, 27, 23));

    gdi::RecordingCanvas down;
    b.PaintFace(down, true);
    const auto downEllipses = down.recordsOf(gdi::RecordKind::Ellipse);
    EXPECT_NE(downEllipses.size(), upEllipses.size());
    // The second highlight converges on the lower right of the inner box.
    EXPECT_GT(downEllipses.back().rect.left, 20);
    EXPECT_GT(downEllipses.back().rect.top, 12);
}

TEST(ColorButton, CaptionLayouts)
{
    TdxfColorButton b;
    b.SetSize(100, 40);
    b.Caption = {"Start", "Ab"};
    b.Font.height = -10;
    b.Glyph = gdi::Picture(16, 12);
    gdi::RecordingCanvas canvas;
    canvas.selectFont(b.Font);
    // Measured with the button's font selected, so the expectations follow the canvas's own text
    // metrics.
    const int tw = canvas.textExtent("Start").cx;
    const int lh = canvas.textExtent("Wg").cy;
    struct Case
    {
        TdxfButtonLayout layout;
        gdi::Point glyph;
        gdi::Point text;
    };
    // The glyph, a gap of 4 and the text are centred as one block. Beside the text, the glyph's
    // own top is (40 - 12) / 2 = 14; above or below it, its left is (100 - 16) / 2 = 42.
    const int mx = (100 - 16 - 4 - tw) / 2;
    const int my = (40 - 12 - 2 * lh - 4) / 2;
    const Case cases[] = {
        {dxfGlyphLeft, {mx, 14}, {mx + 20, (40 - 2 * lh) / 2}},
        {dxfGlyphRight, {mx + tw + 4, 14}, {mx, (40 - 2 * lh) / 2}},
        {dxfGlyphTop, {42, my}, {(100 - tw) / 2, my + 16}},
        {dxfGlyphBottom, {42, my + 2 * lh + 4}, {(100 - tw) / 2, my}},
    };
    for (const Case& c : cases) {
        b.Layout = c.layout;
        const CaptionPlacement p = b.Placement(canvas);
        EXPECT_EQ(p.glyph, c.glyph) << c.layout;
        EXPECT_EQ(p.text, c.text) << c.layout;
    }

    // Lines right-aligned in the block for the right layout; pressed moves all by (1, 1).
    b.Layout = dxfGlyphRight;
    canvas.clearRecords();
    b.PaintCaption(canvas);
    auto texts = canvas.recordsOf(gdi::RecordKind::Text);
    ASSERT_EQ(texts.size(), 2u);
    // The two lines differ in length, so equal right edges show right alignment.
    EXPECT_EQ(texts[1].rect.right, texts[0].rect.right);
    // The group comes first, since SetDown is refused without one. The earlier records in texts
    // serve as the unpressed position.
    b.GroupIndex = 1;
    b.SetDown(true);
    canvas.clearRecords();
    b.PaintCaption(canvas);
    EXPECT_EQ(canvas.recordsOf(gdi::RecordKind::Text)[0].rect.left, texts[0].rect.left + 1);

    // Disabled: highlight at (+1, +1), then shadow in place.
    b.Enabled = false;
    // A single line leaves exactly two text records, highlight and shadow. The button is still
    // down here, so the two are compared with each other and not with the unpressed position.
    b.Caption = {"Stop"};
    canvas.clearRecords();
    b.PaintCaption(canvas);
    texts = canvas.recordsOf(gdi::RecordKind::Text);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].textColour, gdi::colours::White);
    EXPECT_EQ(texts[1].textColour, gdi::colours::Gray);
    EXPECT_EQ(texts[0].rect.left, texts[1].rect.left + 1);
}

} // namespace
} // namespace clinora::timer
