// Printing an editor's text: pages laid out between the margins, the print dialog's pages, the page of
// an offset, the pages drawn on a PDF and on preview pictures.
#include "rtfedit/RichEdit2Printout.h"

#include "platform/gdi/PainterCanvas.h"
#include "platform/gdi/PrintJob.h"
#include "platform/gdi/RecordingCanvas.h"
#include "tests/support/TempFolder.h"

#include <QImage>
#include <QPdfWriter>

#include <gtest/gtest.h>

#include <filesystem>

using namespace clinora;
using namespace clinora::rtfedit;

namespace {

// The page a PDF writer of 600 dpi on A4 gives, as the print job sees it.
gdi::DeviceCaps a4Caps()
{
    // A4 is 210 by 297 mm, at 600 dpi 210 / 25.4 * 600 = 4961 by 7016 pixels.
    return gdi::DeviceCaps::forPixels(4961, 7016, 600, 600, gdi::Technology::RasterPrinter);
}

// The line breaks go between the lines and none follows the last, so the text ends with a visible
// line and its length is the end of that line.
std::string lines(int count)
{
    std::string text;
    for (int i = 1; i <= count; ++i) {
        if (i > 1) text += "\n";
        text += "Riga numero " + std::to_string(i) + " della nota clinica";
    }
    return text;
}

// Lays the printout out for a canvas of `caps`; the canvas only measures.
void layOut(TRichEdit2Printout& printout, const gdi::DeviceCaps& caps)
{
    // The canvas is destroyed when this function returns. Page counts, page starts and offsets can
    // be asked for afterwards, but a test that calls printPage first sets a canvas of its own.
    gdi::RecordingCanvas canvas(caps);
    printout.setPrintParams(&canvas, {caps.horzRes, caps.vertRes});
}

// Counts the pixels that are not pure white in rows top to bottom - 1, over the full width. Rows
// outside the image are cut off, so a caller may pass a range that goes past the edge.
int inkIn(const QImage& image, int top, int bottom)
{
    int ink = 0;
    for (int y = std::max(0, top); y < std::min(image.height(), bottom); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != qRgb(255, 255, 255)) ++ink;
    return ink;
}

} // namespace

TEST(RichEdit2Printout, AnEmptyTextHasNoPages)
{
    TRichEdit2 editor;
    TRichEdit2Printout printout(editor, "Nota");
    layOut(printout, a4Caps());
    EXPECT_EQ(printout.pageCount(), 0);
    EXPECT_FALSE(printout.hasPage(1));
    // Starting from -1 shows that getDialogInfo writes all four values, even for a text with no
    // pages.
    int minPage = -1, maxPage = -1, from = -1, to = -1;
    printout.getDialogInfo(minPage, maxPage, from, to);
    EXPECT_EQ((std::vector<int>{minPage, maxPage, from, to}), (std::vector<int>{0, 0, 0, 0}));
    EXPECT_EQ(printout.PageOfOffset(0), 0);
    const clinora::test::TempFolder dir("clinora-re2");
    const gdi::PrintResult r = gdi::PrintJob::printToPdf(printout, dir / "vuoto.pdf");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.pages, 0);
    // A print with no pages is reported as failed and must leave no empty file behind.
    EXPECT_FALSE(std::filesystem::exists(dir / "vuoto.pdf"));
}

TEST(RichEdit2Printout, AOnePageText)
{
    TRichEdit2 editor(lines(3));
    TRichEdit2Printout printout(editor, "Nota");
    layOut(printout, a4Caps());
    EXPECT_EQ(printout.pageCount(), 1);
    // The list has one entry more than there are pages: entry n - 1 starts page n and the last
    // entry is the end of the text. Page numbers count from 1, so hasPage(0) is false.
    ASSERT_EQ(printout.pageStarts().size(), 2u);
    EXPECT_EQ(printout.pageStarts()[0], 0);
    EXPECT_GE(printout.pageStarts()[1], editor.GetTextLength());
    EXPECT_TRUE(printout.hasPage(1));
    EXPECT_FALSE(printout.hasPage(2));
    EXPECT_FALSE(printout.hasPage(0));
    EXPECT_FALSE(editor.hasDeviceLayout()) << "the layout is dropped once the pages are counted";
}

TEST(RichEdit2Printout, MarginsOfThePageSetup)
{
    struct Case
    {
        PageMargins margins;
        gdi::Rect render;
    };
    // The page in twips, with the fraction dropped: 4961 * 1440 / 600 = 11906 and 7016 * 1440 /
    // 600 = 16838.
    const int w = 4961 * 1440 / 600, h = 7016 * 1440 / 600;
    const Case cases[] = {
        {{0, 0, 0, 0}, {1133, 1133, w - 1133, h - 1133}}, // none given: 20 mm each
        {{2540, 1000, 500, 0}, {1440, 566, w - 283, h - 1133}},
    };
    for (const Case& c : cases) {
        TRichEdit2 editor("x");
        TRichEdit2Printout printout(editor, "Nota", c.margins);
        layOut(printout, a4Caps());
        EXPECT_EQ(printout.formatRange().rcPage, (gdi::Rect{0, 0, w, h}));
        EXPECT_EQ(printout.formatRange().rc, c.render);
    }
    // Without margins of its own the printout takes those of the editor's printer.
    TRichEdit2 editor("x");
    PrinterPage printer{a4Caps(), {2540, 2540, 2540, 2540}};
    editor.setPrinterSource([&] { return std::optional<PrinterPage>(printer); });
    // Wrapping to the printer makes the editor take up the page from its source, so this comes
    // before the printout is made and laid out.
    editor.SetWordWrap(true, true);
    TRichEdit2Printout printout(editor, "Nota");
    layOut(printout, a4Caps());
    EXPECT_EQ(printout.formatRange().rc, (gdi::Rect{1440, 1440, w - 1440, h - 1440}));
}

TEST(RichEdit2Printout, PagesFollowEachOtherAndOffsetsFindTheirPage)
{
    TRichEdit2 editor(lines(150));
    TRichEdit2Printout printout(editor, "Nota");
    layOut(printout, a4Caps());
    ASSERT_EQ(printout.pageCount(), 3);
    const std::vector<int>& starts = printout.pageStarts();
    ASSERT_EQ(starts.size(), 4u);
    EXPECT_LT(starts[0], starts[1]);
    EXPECT_LT(starts[1], starts[2]);
    // The last entry equals the text length exactly, so no character falls outside the three
    // pages.
    EXPECT_EQ(starts[3], editor.GetTextLength());
    // Pages break between lines: each page after the first starts a paragraph here.
    EXPECT_EQ(editor.GetTextRange({starts[1], starts[1] + 12}), "Riga numero ");

    struct Case
    {
        int offset;
        int page;
    };
    // Page n covers the offsets after its start up to and including the next page's start; offset
    // 0 is the exception and belongs to page 1. Negative offsets and those beyond the end give 0.
    const Case cases[] = {{0, 1},
                          {starts[1] - 1, 1},
                          {starts[1], 1}, // a page start belongs to the page before
                          {starts[1] + 1, 2},
                          {starts[2], 2},
                          {starts[2] + 1, 3},
                          {starts[3], 3},
                          {starts[3] + 1, 0},
                          {-1, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(printout.PageOfOffset(c.offset), c.page) << c.offset;

    struct Selection
    {
        int start, end;
        std::vector<int> dialog;
    };
    // The four numbers are first page, last page, from and to. From is the page of the selection
    // and to is the page after it: a selection on page 2 gives 2 and 3. On page 3 there is no
    // following page, so to is 0.
    const Selection selections[] = {{5, 5, {1, 3, 1, 2}},
                                    {starts[1] + 3, starts[1] + 9, {1, 3, 2, 3}},
                                    {starts[2] + 3, starts[2] + 9, {1, 3, 3, 0}}};
    for (const Selection& s : selections) {
        editor.SetSelection(static_cast<unsigned>(s.start), static_cast<unsigned>(s.end));
        int a = 0, b = 0, c = 0, d = 0;
        printout.getDialogInfo(a, b, c, d);
        EXPECT_EQ((std::vector<int>{a, b, c, d}), s.dialog) << s.start;
    }
}

TEST(RichEdit2Printout, AThreePageTextPrintsThreePdfPages)
{
    TRichEdit2 editor(lines(150));
    TRichEdit2Printout printout(editor, "Nota di prova");
    const clinora::test::TempFolder dir("clinora-re2");
    const auto file = dir / "tre.pdf";
    // No layout is made beforehand: the print job gives the printout its canvas and page size, and
    // the pages are counted on the way.
    const gdi::PrintResult r = gdi::PrintJob::printToPdf(printout, file);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.pages, 3);
    // The pages are counted in the file itself as well, so the number the job reports is not taken
    // at its word.
    EXPECT_EQ(clinora::test::countPdfPages(file), 3);
    EXPECT_TRUE(printout.formatted());
}

TEST(RichEdit2Printout, PreviewPagesAndAPagePastTheEnd)
{
    TRichEdit2 editor(lines(150));
    TRichEdit2Printout printout(editor, "Nota");
    const gdi::DeviceCaps caps = a4Caps();
    // About a tenth of the printer's 4961 by 7016 pixels in each direction, which keeps the shape
    // of the page.
    QImage image(496, 702, QImage::Format_RGB32);

    ASSERT_EQ(PaintPreviewPage(printout, caps, 1, image), "");
    // 20 mm margins: ink between them only.
    const int margin = 702 * 20 / 297;
    EXPECT_EQ(inkIn(image, 0, margin - 2), 0);
    EXPECT_GT(inkIn(image, margin, 702 - margin), 0);
    EXPECT_EQ(inkIn(image, 702 - margin + 2, 702), 0);

    ASSERT_EQ(PaintPreviewPage(printout, caps, 3, image), "");
    EXPECT_GT(inkIn(image, 0, 702), 0);
    const int lastPageInk = inkIn(image, 0, 702);
    ASSERT_EQ(PaintPreviewPage(printout, caps, 2, image), "");
    EXPECT_GT(inkIn(image, 0, 702), lastPageInk) << "the last page is only partly filled";

    // The image starts black, so white at the end proves that PaintPreviewPage clears the picture
    // even when it has no text to draw. It returns an empty string, so a page past the end is no
    // error.
    image.fill(Qt::black);
    ASSERT_EQ(PaintPreviewPage(printout, caps, 4, image), "");
    EXPECT_EQ(inkIn(image, 0, 702), 0) << "a page past the end is white";
}

TEST(RichEdit2Printout, APageIntoASmallerRectangleIsScaled)
{
    TRichEdit2 editor(lines(10));
    TRichEdit2Printout printout(editor, "Nota");
    const gdi::DeviceCaps caps = a4Caps();
    QImage image(496, 702, QImage::Format_RGB32);
    // A new QImage has undefined contents and printPage draws onto what is there, so the white
    // ground has to be laid first for the ink count to mean anything.
    image.fill(Qt::white);
    gdi::ImageCanvas canvas(image, caps);
    printout.setPrintParams(&canvas, {caps.horzRes, caps.vertRes});
    // The rectangle is in printer pixels, the right half and upper half of the page: x from 2480,
    // y up to 3508. On the image that is x from 248 and y up to 351.
    gdi::Rect right{caps.horzRes / 2, 0, caps.horzRes, caps.vertRes / 2};
    printout.printPage(1, right, gdi::kPrintAll);
    int leftInk = 0, rightInk = 0;
    // The count is split at column 248, the left edge of the rectangle once it is scaled to the
    // image.
    for (int y = 0; y < 702; ++y)
        for (int x = 0; x < 496; ++x)
            if (image.pixel(x, y) != qRgb(255, 255, 255)) (x < 248 ? leftInk : rightInk)++;
    EXPECT_EQ(leftInk, 0);
    EXPECT_GT(rightInk, 0);
    EXPECT_EQ(inkIn(image, 352, 702), 0) << "the lower half stays white";
}

TEST(RichEdit2Printout, DrawingNeedsAPainterAndTheLayoutGoesWithThePrintout)
{
    TRichEdit2 editor(lines(2));
    {
        TRichEdit2Printout printout(editor, "Nota");
        gdi::RecordingCanvas canvas(a4Caps());
        printout.setPrintParams(&canvas, {4961, 7016});
        gdi::Rect page{0, 0, 4961, 7016};
        // A RecordingCanvas is enough to measure pages but has no painter to draw with, so
        // printPage throws rather than losing the page silently.
        EXPECT_THROW(printout.printPage(1, page, gdi::kPrintAll), gdi::GdiError);

        QImage image(100, 140, QImage::Format_RGB32);
        gdi::ImageCanvas drawn(image, a4Caps());
        // The same printout is given a second canvas after the failure and must work with it.
        printout.setPrintParams(&drawn, {4961, 7016});
        printout.printPage(1, page, gdi::kPrintAll);
        // Counting pages drops the layout, drawing a page keeps it in the editor for the pages to
        // come. The printout's destructor then has to remove it, or the editor would stay laid out
        // for the printer.
        EXPECT_TRUE(editor.hasDeviceLayout());
    }
    EXPECT_FALSE(editor.hasDeviceLayout());
}

TEST(RichEdit2Printout, ALineTallerThanThePageStillGetsItsPage)
{
    TRichEdit2 editor("uno\ndue\ntre");
    // The end is turned into the largest unsigned value, which the editor cuts to the text, so the
    // format reaches all three lines.
    editor.SetSelection(0, static_cast<unsigned>(-1));
    TCharFormat2 huge;
    huge.SetHeight(TRichEdit2::kMaxHeight);
    editor.SetCharFormat(huge);
    // 17 mm between the margins: less than one line of 128 points.
    TRichEdit2Printout printout(editor, "Nota", PageMargins{2000, 14000, 2000, 14000});
    layOut(printout, a4Caps());
    EXPECT_EQ(printout.pageCount(), 3) << "no text is left unprinted";
    // One line goes on each page even though it does not fit; otherwise the layout could never
    // move forward. "uno" and "due" take 4 characters with their line break, "tre" takes 3, hence
    // 4, 8 and 11.
    EXPECT_EQ(printout.pageStarts(), (std::vector<int>{0, 4, 8, 11}));
}
