// Drawing through QPainter into pictures in memory: the pixels land where the canvas says.
#include "platform/gdi/PainterCanvas.h"

#include <QImage>
#include <gtest/gtest.h>

using namespace clinora::gdi;

namespace {

QImage whiteImage(int w, int h)
{
    // A new QImage holds uninitialised pixels, so it must be filled before anything is compared
    // with white.
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::white);
    return img;
}

// The bounding box of pixels that are not white; empty when there is none.
Rect inkBox(const QImage& img)
{
    // The box starts inside out, with left and top at the far edges, so that the first inked pixel
    // sets all four sides. Without ink it stays that way and counts as empty.
    Rect box{img.width(), img.height(), 0, 0};
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixel(x, y) != qRgb(255, 255, 255)) {
                box.left = std::min(box.left, x);
                box.top = std::min(box.top, y);
                // Right and bottom lie one past the last inked pixel, as in the other rectangles,
                // so that width() is the number of columns.
                box.right = std::max(box.right, x + 1);
                box.bottom = std::max(box.bottom, y + 1);
            }
    return box.isEmpty() ? Rect{} : box;
}

Colour at(const QImage& img, int x, int y)
{
    const QRgb c = img.pixel(x, y);
    return Colour::rgb(qRed(c), qGreen(c), qBlue(c));
}

// The sign of the height matters: a negative one gives the character height, a positive one the
// height of the whole cell.
LogFont dejaVu(int height)
{
    LogFont f;
    f.height = height;
    f.weight = fw::Normal;
    f.faceName = "DejaVu Sans";
    return f;
}

} // namespace

TEST(PainterCanvas, DrawTextPutsTheInkWhereTheAlignmentSays)
{
    struct Case
    {
        unsigned format;
        int expectedCentreX; // -1: not checked
        int expectedCentreY;
    } cases[] = {
        {dt::SingleLine | dt::Center | dt::VCenter, 200, 50},
        {dt::SingleLine | dt::Left | dt::VCenter, -1, 50},
        {dt::SingleLine | dt::Right | dt::Bottom, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        QImage img = whiteImage(400, 100);
        int width = 0;
        {
            // The canvas lives in an inner block so that it has finished with the image before the
            // pixels are read.
            ImageCanvas canvas(img, 96);
            canvas.selectFont(dejaVu(-24));
            // With a transparent background only the glyphs can count as ink, not the cell around
            // them.
            canvas.setBkMode(BkMode::Transparent);
            Rect r{0, 0, 400, 100};
            canvas.drawText("MMMM", r, c.format);
            width = canvas.textExtent("MMMM").cx;
        }
        const Rect ink = inkBox(img);
        ASSERT_FALSE(ink.isEmpty());
        // The extent measures the advance of the letters, which includes the small gaps at their
        // sides, so the ink can differ by a few pixels.
        EXPECT_NEAR(ink.width(), width, 6);
        if (c.expectedCentreX >= 0) {
            EXPECT_NEAR((ink.left + ink.right) / 2, c.expectedCentreX, 3);
        }
        if (c.expectedCentreY >= 0) {
            // The cell is what gets centred, and capitals leave its descent empty, so their ink
            // sits a little off the middle.
            EXPECT_NEAR((ink.top + ink.bottom) / 2, c.expectedCentreY, 6);
        }
        if (c.format & dt::Right) {
            EXPECT_GE(ink.right, 393);
            // The 15 pixels allowed at the bottom are room for the descent, which the letter M
            // does not reach.
            EXPECT_GE(ink.bottom, 85);
        } else if (!(c.format & dt::Center)) {
            EXPECT_LE(ink.left, 4);
        }
    }
}

TEST(PainterCanvas, OpaqueTextFillsItsCellWithTheBackground)
{
    QImage img = whiteImage(200, 60);
    {
        ImageCanvas canvas(img, 96);
        canvas.selectFont(dejaVu(-20));
        canvas.setBkColour(colours::LightYellow); // opaque is the default mode
        canvas.textOut({10, 10}, "Pag. 1");
    }
    // One pixel inside the corner of the cell, above and beside the strokes of the P, where only
    // the background can show.
    EXPECT_EQ(at(img, 11, 11), colours::LightYellow);
    EXPECT_EQ(at(img, 5, 5), colours::White);
}

TEST(PainterCanvas, ShapesCoverTheirRectangleWithoutRightAndBottomEdges)
{
    QImage img = whiteImage(120, 60);
    {
        ImageCanvas canvas(img, 96);
        canvas.selectBrush(solidBrush(colours::LightBlue));
        // No pen has been selected yet, so the outline comes from the default black one. The shape
        // covers columns 10 to 49 and rows 10 to 29; column 50 and row 30 stay white.
        canvas.rectangle({10, 10, 50, 30});
        canvas.fillRect({60, 10, 70, 20}, colours::LightRed);
        canvas.frameRect({80, 10, 100, 30}, solidBrush(colours::Green));
        // Without a pen the ellipse is made by the brush alone. Its centre (10, 45) is black,
        // while (1, 36), near the corner of its rectangle, lies outside the curve.
        canvas.selectPen(kNullPen);
        canvas.selectBrush(solidBrush(colours::Black));
        canvas.ellipse({0, 35, 20, 55});
    }
    struct Case
    {
        int x, y;
        Colour c;
    } cases[] = {
        {10, 10, colours::Black},    {49, 29, colours::Black}, {49, 20, colours::Black},
        {50, 20, colours::White},    {30, 30, colours::White}, {30, 20, colours::LightBlue},
        {69, 19, colours::LightRed}, {70, 19, colours::White}, {60, 20, colours::White},
        {80, 20, colours::Green},    {99, 29, colours::Green}, {90, 20, colours::White},
        {10, 45, colours::Black},    {1, 36, colours::White},
    };
    for (const Case& c : cases)
        EXPECT_EQ(at(img, c.x, c.y), c.c) << c.x << "," << c.y;
}

TEST(PainterCanvas, ClippingAndLinesWithPens)
{
    QImage img = whiteImage(100, 100);
    {
        ImageCanvas canvas(img, 96);
        canvas.setClipRect({0, 0, 50, 50});
        canvas.fillRect({0, 0, 100, 100}, colours::Black);
        // The line at y = 80 is outside the clip and would not appear if the clip were still set.
        canvas.clearClip();
        // A pen 3 pixels wide is centred on the line, so y = 80 covers rows 79 to 81.
        canvas.selectPen(solidPen(colours::LightRed, 3));
        canvas.line({60, 80}, {95, 80});
    }
    EXPECT_EQ(at(img, 49, 49), colours::Black);
    EXPECT_EQ(at(img, 50, 50), colours::White);
    EXPECT_EQ(at(img, 75, 79), colours::LightRed);
    EXPECT_EQ(at(img, 75, 81), colours::LightRed);
    EXPECT_EQ(at(img, 75, 84), colours::White);
}

TEST(PainterCanvas, RealMetricsKeepTheirRelations)
{
    QImage img = whiteImage(10, 10);
    ImageCanvas canvas(img, 96);
    canvas.selectFont(LogFont::fromPoints("DejaVu Sans", 12, 96)); // 16-pixel characters
    const TextMetrics m = canvas.textMetrics();
    EXPECT_EQ(m.height, m.ascent + m.descent);
    // Twelve points at 96 dpi are 12 * 96 / 72 = 16 pixels of character height; whatever the cell
    // has beyond that is the internal leading.
    EXPECT_EQ(m.internalLeading, m.height - 16);
    EXPECT_GE(m.externalLeading, 0);
    EXPECT_GT(m.aveCharWidth, 0);
    EXPECT_LT(canvas.textExtent("iiii").cx, canvas.textExtent("MMMM").cx);
    EXPECT_EQ(canvas.textExtent("").cx, 0);

    // A positive height is the whole cell.
    canvas.selectFont(dejaVu(30));
    EXPECT_NEAR(canvas.textMetrics().height, 30, 1);
}

TEST(PainterCanvas, APrinterPageCanBeDrawnScaledIntoAPreview)
{
    const DeviceCaps a4 = DeviceCaps::forPixels(4961, 7016, 600, 600, Technology::RasterPrinter);
    QImage img = whiteImage(200, 283);
    {
        ImageCanvas canvas(img, a4);
        // The canvas reports the resolution of the printer, not of the image, so a page laid out
        // for paper is drawn unchanged and only its pixels are scaled.
        EXPECT_EQ(canvas.caps().logPixelsY, 600);
        canvas.fillRect({0, 0, 2480, 3508}, colours::Black); // the top-left quarter of the sheet
    }
    EXPECT_EQ(at(img, 50, 50), colours::Black);
    // The quarter ends at about 2480 * 200 / 4961 = 100 across and 3508 * 283 / 7016 = 141.5 down,
    // so this pixel is just inside it.
    EXPECT_EQ(at(img, 98, 140), colours::Black);
    EXPECT_EQ(at(img, 150, 200), colours::White);
}

TEST(PainterCanvas, DrawingWithoutAPainterIsRefused)
{
    PainterCanvas canvas(DeviceCaps::forPixels(100, 100));
    EXPECT_GT(canvas.textExtent("abc").cx, 0); // measuring needs no painter
    EXPECT_THROW(canvas.line({0, 0}, {10, 10}), std::logic_error);
    QImage empty;
    // A null image has no pixels to paint on, so the constructor itself throws.
    EXPECT_THROW(ImageCanvas bad(empty), GdiError);
}

TEST(PainterCanvas, EscapementTurnsTextCounterClockwise)
{
    QImage img = whiteImage(100, 200);
    {
        ImageCanvas canvas(img, 96);
        LogFont f = dejaVu(-20);
        // Escapement is in tenths of a degree: 900 is a quarter turn.
        f.escapement = 900;
        canvas.selectFont(f);
        canvas.setBkMode(BkMode::Transparent);
        // With baseline alignment the reference point is the start of the baseline. Once turned,
        // the baseline is the vertical line x = 50, and the text runs upwards from y = 150.
        canvas.setTextAlign(ta::Left | ta::Baseline);
        canvas.textOut({50, 150}, "MMMM");
    }
    const Rect ink = inkBox(img);
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_GT(ink.height(), 2 * ink.width()); // standing up
    EXPECT_LE(ink.bottom, 152);               // rising from the reference point
    EXPECT_LE(ink.right, 51);                 // the glyphs' tops face left
}
