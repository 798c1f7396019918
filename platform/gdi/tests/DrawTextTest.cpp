// Text placement on the recording canvas, whose fixed text model makes positions exact: with a font of
// height -20 a character is 10 pixels wide and a line 24 pixels high (ascent 20, external leading 2).
#include "platform/gdi/RecordingCanvas.h"

#include <gtest/gtest.h>

using namespace clinora::gdi;

namespace {

// Draws text on a recording canvas and compares the records with positions worked out by hand.
// GoogleTest builds a new fixture for each test, so each starts with the same font and an empty
// list, while loops that draw several cases clear the list themselves. texts() returns copies of
// the text records, which stay valid after clearRecords. The last tests on printer units and
// extreme values use canvases of their own.
class DrawTextTest : public ::testing::Test
{
protected:
    DrawTextTest()
    {
        LogFont f;
        f.height = -20;
        f.faceName = "Arial";
        canvas.selectFont(f);
    }
    std::vector<Record> texts() const { return canvas.recordsOf(RecordKind::Text); }
    RecordingCanvas canvas;
};

} // namespace

TEST_F(DrawTextTest, MetricsFollowTheDocumentedModel)
{
    const TextMetrics m = canvas.textMetrics();
    // From em 20: height 20 + 4, descent 24 / 5 = 4, ascent the remaining 20.
    EXPECT_EQ(m.height, 24);
    EXPECT_EQ(m.ascent, 20);
    EXPECT_EQ(m.descent, 4);
    EXPECT_EQ(m.internalLeading, 4);
    EXPECT_EQ(m.externalLeading, 2);
    EXPECT_EQ(m.aveCharWidth, 10);
    EXPECT_EQ(canvas.textExtent("Però"), (Size{40, 24})); // characters, not bytes
}

TEST_F(DrawTextTest, SingleLinesAlignInTheRectangle)
{
    struct Case
    {
        unsigned format;
        Point origin;
        // Measured from the rectangle's top, not the text's: centred vertically, 88 + 24 - 50 =
        // 62; at the bottom, 126 + 24 - 50 = 100.
        int result;
    } cases[] = {
        {dt::SingleLine | dt::Left, {100, 50}, 24},
        {dt::SingleLine | dt::Center, {170, 50}, 24}, // (200 - 60) / 2
        {dt::SingleLine | dt::Right, {240, 50}, 24},
        {dt::SingleLine | dt::Center | dt::VCenter, {170, 88}, 62}, // (100 - 24) / 2; top to text bottom
        {dt::SingleLine | dt::Right | dt::Bottom, {240, 126}, 100},
        {dt::Center | dt::VCenter, {170, 50}, 24}, // vertical centring needs a single line
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        canvas.clearRecords();
        Rect r{100, 50, 300, 150};
        EXPECT_EQ(canvas.drawText("Totale", r, c.format), c.result);
        // ASSERT rather than EXPECT, since the next lines index the list and must not run on an
        // empty one.
        ASSERT_EQ(texts().size(), 1u);
        EXPECT_EQ(texts()[0].text, "Totale");
        EXPECT_EQ(texts()[0].rect.topLeft(), c.origin);
        // Without NoClip the text is clipped to the rectangle it was given.
        EXPECT_EQ(texts()[0].textClip, (Rect{100, 50, 300, 150}));
        EXPECT_EQ(r, (Rect{100, 50, 300, 150})); // drawing leaves the rectangle alone
    }
}

TEST_F(DrawTextTest, LinesBreakAtLineFeedsAndAtBlanksWhenAsked)
{
    Rect r{0, 0, 100, 500};
    // Ten characters fit a line: "uno due" (7) + " tre" would be 11.
    const int h =
        canvas.drawText("uno due tre quattro\nmolto-lunghissima x\n\nfine", r, dt::WordBreak | dt::Center);
    const auto t = texts();
    std::vector<std::string> lines;
    for (const Record& rec : t)
        lines.push_back(rec.text);
    EXPECT_EQ(lines,
              (std::vector<std::string>{"uno due", "tre", "quattro", "molto-lunghissima", "x", "fine"}));
    EXPECT_EQ(h, 7 * 24); // the empty line takes its place
    // "uno due" is 70 wide: (100 - 70) / 2 = 15. "tre" is 30 wide and starts at 35.
    EXPECT_EQ(t[0].rect.topLeft(), (Point{15, 0}));
    EXPECT_EQ(t[1].rect.topLeft(), (Point{35, 24}));
    // 17 characters are 170 wide: (100 - 170) / 2 = -35. The hyphen is no place to break.
    EXPECT_EQ(t[3].rect.left, -35); // a word longer than the line stands alone, overflowing both sides
    // The empty line leaves no record, so the sixth record is on the seventh line.
    EXPECT_EQ(t[5].rect.top, 6 * 24);

    // Without WordBreak only the line feeds break, and a final line feed opens no line.
    canvas.clearRecords();
    Rect r2{0, 0, 100, 500};
    // A carriage return with its line feed counts as one break and is not drawn.
    EXPECT_EQ(canvas.drawText("uno due tre\r\nquattro\n", r2, dt::Left), 2 * 24);
    EXPECT_EQ(texts().size(), 2u);
}

TEST_F(DrawTextTest, CalcRectMeasuresWithoutDrawing)
{
    struct Case
    {
        std::string text;
        unsigned format;
        // The top left corner stays and the other sides fit the text, even past the given width:
        // "riga due lunga" is 140 wide, so right becomes 150. Centring does not move the result.
        Rect expected;
        // With ExternalLeading each line takes 24 + 2, so two give 52. Empty text has one line's
        // height under SingleLine and none without it.
        int result;
    } cases[] = {
        {"Intestazione", dt::SingleLine | dt::Center, {10, 20, 130, 44}, 24},
        {"riga uno\nriga due lunga\nr3", dt::Left, {10, 20, 150, 92}, 72},
        {"riga uno\nriga due", dt::Left | dt::ExternalLeading, {10, 20, 90, 72}, 52},
        {"parole da andare a capo", dt::WordBreak, {10, 20, 100, 92}, 72}, // "parole da", "andare a", "capo"
        {"", dt::SingleLine, {10, 20, 10, 44}, 24},
        {"", dt::Left, {10, 20, 10, 20}, 24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // 100 wide, so word breaking has room for ten characters a line.
        Rect r{10, 20, 110, 300};
        EXPECT_EQ(canvas.drawText(c.text, r, c.format | dt::CalcRect), c.result);
        EXPECT_EQ(r, c.expected);
    }
    EXPECT_TRUE(texts().empty());
}

TEST_F(DrawTextTest, PrefixesTabsEllipsisAndClipping)
{
    Rect r{0, 0, 400, 100};
    canvas.drawText("&Stampa && Anteprima", r, dt::SingleLine);
    canvas.drawText("&Stampa", r, dt::SingleLine | dt::NoPrefix);
    canvas.drawText("a\tb", r, dt::SingleLine | dt::ExpandTabs); // tab stops every 8 average widths
    canvas.drawText("a\tb", r, dt::SingleLine | dt::NoClip);
    // Room for six characters: three letters and the three dots.
    Rect narrow{0, 0, 60, 30};
    canvas.drawText("Rossi Mario", narrow, dt::SingleLine | dt::EndEllipsis);
    const auto t = texts();
    // Five calls give six records, because an expanded tab splits its text in two.
    ASSERT_EQ(t.size(), 6u);
    EXPECT_EQ(t[0].text, "Stampa & Anteprima");
    EXPECT_EQ(t[1].text, "&Stampa");
    EXPECT_EQ(t[2].text, "a");
    EXPECT_EQ(t[3].text, "b");
    // The stop is at 8 x 10 = 80, whatever the width of the text before it.
    EXPECT_EQ(t[3].rect.left, 80);
    // Without ExpandTabs the tab becomes a blank and the text stays in one piece.
    EXPECT_EQ(t[4].text, "a b");
    EXPECT_FALSE(t[4].textClip.has_value());
    EXPECT_EQ(t[5].text, "Ros...");
}

TEST_F(DrawTextTest, TextOutPlacesTheReferencePointByTheAlignment)
{
    struct Case
    {
        unsigned align;
        // "Pag." is 40 wide: right alignment starts at 200 - 40, centring at 200 - 20. Bottom puts
        // the top at 100 - 24, baseline at 100 - 20, the ascent.
        Point origin;
    } cases[] = {
        {ta::Left | ta::Top, {200, 100}},      {ta::Right | ta::Top, {160, 100}},
        {ta::Center | ta::Top, {180, 100}},    {ta::Left | ta::Bottom, {200, 76}},
        {ta::Right | ta::Baseline, {160, 80}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.align);
        canvas.clearRecords();
        canvas.setTextAlign(c.align);
        canvas.textOut({200, 100}, "Pag.");
        ASSERT_EQ(texts().size(), 1u);
        EXPECT_EQ(texts()[0].rect.topLeft(), c.origin);
    }
}

TEST_F(DrawTextTest, UpdatingTheCurrentPositionWritesOnAfterTheText)
{
    // With UpdateCp textOut starts from the current position and ignores its point, which is why
    // the points passed here are far off.
    canvas.setTextAlign(ta::UpdateCp);
    canvas.moveTo({10, 10});
    canvas.textOut({999, 999}, "Stampa agenda: ");
    canvas.textOut({999, 999}, "Rossi");
    // 15 characters move the position from 10 to 160, five more to 210.
    EXPECT_EQ(canvas.currentPosition(), (Point{210, 10}));
    EXPECT_EQ(texts()[1].rect.topLeft(), (Point{160, 10}));
    canvas.setTextAlign(ta::UpdateCp | ta::Right);
    canvas.textOut({0, 0}, "ab");
    // Right-aligned text ends at the position and moves it back by its width, 210 - 20.
    EXPECT_EQ(canvas.currentPosition(), (Point{190, 10}));
}

TEST_F(DrawTextTest, TextCarriesColoursBackgroundAndOpaqueRectangle)
{
    canvas.setTextColour(colours::LightRed);
    canvas.setBkMode(BkMode::Transparent);
    const Rect box{0, 0, 50, 30};
    // The Opaque flag fills the box even in transparent mode, which concerns only the background
    // behind the characters.
    canvas.extTextOut({5, 5}, eto::Opaque | eto::Clipped, &box, "CO");
    const auto t = texts();
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0].textColour, colours::LightRed);
    EXPECT_EQ(t[0].bkMode, BkMode::Transparent);
    EXPECT_EQ(t[0].fill, box);
    EXPECT_EQ(t[0].textClip, box);
    EXPECT_EQ(t[0].font.faceName, "Arial");
}

TEST_F(DrawTextTest, InAMetricModeTheTextStillRunsDownTheSheet)
{
    RecordingCanvas c(DeviceCaps::forPixels(4961, 7016, 600, 600, Technology::RasterPrinter));
    // Units are tenths of a millimetre and y grows upwards, so going down the sheet makes y more
    // negative; 42 units at 600 dpi are 42 x 600 / 254 = 99 pixels.
    c.setMapMode(MapMode::LoMetric);
    LogFont f;
    f.height = -42; // 99 device pixels: advance 49, line 118
    c.selectFont(f);
    Rect r{100, -100, 1100, -600};
    c.drawText("Riga 1\nRiga 2", r, dt::Right);
    const auto t = c.recordsOf(RecordKind::Text);
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t[0].rect.right, c.toDevice({1100, 0}).x);
    EXPECT_EQ(t[0].rect.top, c.toDevice({0, -100}).y);
    // Device y grows downwards, so the second line is one line height further on.
    EXPECT_EQ(t[1].rect.top, t[0].rect.top + 118);

    Rect m{100, -100, 1100, -600};
    c.drawText("Riga 1\nRiga 2", m, dt::CalcRect);
    EXPECT_EQ(m.left, 100);
    EXPECT_EQ(m.top, -100);
    // The width is added in device pixels and then converted back, so the expected value is
    // rounded as the canvas rounds it.
    EXPECT_EQ(m.right, c.toLogical({c.toDevice({100, 0}).x + 6 * 49, 0}).x);
    EXPECT_EQ(m.bottom, c.toLogical({0, c.toDevice({0, -100}).y + 2 * 118}).y); // below the top: smaller
}

TEST_F(DrawTextTest, EscapementTurnsTextAboutItsReferencePoint)
{
    LogFont f = canvas.font();
    // Tenths of a degree: a quarter turn.
    f.escapement = 900;
    canvas.selectFont(f);
    canvas.setTextAlign(ta::Center | ta::Bottom);
    canvas.textOut({100, 100}, "Sup");
    const auto t = texts();
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0].anchor, (Point{100, 100}));
    // 30 wide and 24 high, centred above the point: 100 - 15 and 100 - 24.
    EXPECT_EQ(t[0].rect.topLeft(), (Point{85, 76})); // laid out unturned; the device turns it
    EXPECT_EQ(t[0].font.escapement, 900);
}

TEST(CanvasLimits, DamagedValuesDrawWithoutHarm)
{
    RecordingCanvas c;
    LogFont f = LogFont::parseLenient("99999999999,99999999999,0,0,400,0,0,0,0,0,0,0,0,X");
    c.selectFont(f);
    EXPECT_EQ(c.records().size(), 0u);
    // The height the text model gives for an em of 16384, the largest accepted here.
    EXPECT_LE(c.textMetrics().height, 16384 + 16384 / 5);
    // This value has no positive counterpart in an int, so it must be limited before it is
    // negated.
    f.height = INT32_MIN;
    c.selectFont(f);
    Rect r{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX};
    c.drawText("testo", r, dt::Center | dt::SingleLine | dt::VCenter);
    c.rectangle({INT32_MIN, 0, INT32_MAX, 10});
    c.line({INT32_MAX, INT32_MAX}, {INT32_MIN, INT32_MIN});
    const auto& rec = c.records();
    ASSERT_EQ(rec.size(), 3u);
    // Out-of-range sides are held at 2^27 - 1 either way, while 0 and 10 pass unchanged.
    EXPECT_EQ(rec[1].rect, (Rect{-134217727, 0, 134217727, 10}));

    // A long text without blanks in a narrow box, and one of many words.
    LogFont small;
    small.height = -10;
    c.selectFont(small);
    c.clearRecords();
    std::string words;
    for (int i = 0; i < 20000; ++i)
        words += "parola ";
    Rect box{0, 0, 100, 100};
    EXPECT_GT(c.drawText(words, box, dt::WordBreak | dt::CalcRect), 0);
    Rect one{0, 0, 100, 20};
    c.drawText(std::string(200000, 'x'), one, dt::SingleLine | dt::EndEllipsis);
    // Measuring the words recorded nothing, so only the shortened text is in the list.
    ASSERT_EQ(c.texts().size(), 1u);
    // Em 10 gives an advance of 5, so 100 pixels hold 20 characters: 17 and the dots.
    EXPECT_EQ(c.texts()[0], std::string(17, 'x') + "...");
}
