// Paging a note below the lines a printout has already used, and drawing its pages on a recording
// canvas, on a picture and into a PDF file.
#include "rtfedit/RichEditOlePr.h"
#include "platform/gdi/PainterCanvas.h"
#include "platform/gdi/PrintJob.h"
#include "platform/gdi/Printout.h"
#include "platform/gdi/RecordingCanvas.h"
#include "rtfedit/Rtf.h"
#include "tests/support/TempFolder.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <filesystem>

using namespace clinora;
using namespace clinora::rtfedit;

namespace {

// An A4 page at 600 dpi with no unprintable border.
gdi::DeviceCaps a4()
{
    return gdi::DeviceCaps::forPixels(4961, 7016, 600, 600, gdi::Technology::RasterPrinter);
}

void fill(QTextDocument& doc, int lines)
{
    rtf::resetDocument(doc);
    QTextCursor c(&doc);
    for (int i = 0; i < lines; ++i) {
        if (i > 0) c.insertBlock();
        c.insertText(QStringLiteral("Riga %1 della nota clinica").arg(i + 1));
    }
}

int blockAt(const QTextDocument& doc, int position)
{
    return doc.findBlock(position).blockNumber();
}

// A printout that prints `used` lines of its own on its first page and the note after them, as the
// folder printout does.
class FolderLikePrintout : public gdi::Printout
{
public:
    FolderLikePrintout(const QTextDocument& doc, int used)
        : gdi::Printout("Cartella"), note_(&doc, this), used_(used)
    {
    }
    void setPrintParams(gdi::Canvas* canvas, gdi::Size size) override
    {
        gdi::Printout::setPrintParams(canvas, size);
        const gdi::Size margin{300, 300};
        pages_ = 1 + std::max(0, note_.SetPrintParams(canvas, used_, 1, margin, margin, 3, 40));
    }
    bool hasPage(int page) override { return page >= 1 && page <= pages_; }
    void printPage(int page, gdi::Rect& rect, unsigned flags) override { note_.PrintPage(page, rect, flags); }
    TRichEditOlePr& note() { return note_; }

private:
    TRichEditOlePr note_;
    int used_;
    int pages_ = 0;
};

} // namespace

TEST(RichEditOlePr, ThreePagesBelowTenUsedLinesGiveTwoMore)
{
    QTextDocument doc;
    fill(doc, 140);
    gdi::RecordingCanvas printer(a4());
    TRichEditOlePr pr(&doc, nullptr);
    ASSERT_EQ(pr.SetPrintParams(&printer, 10, 1, {0, 0}, {0, 0}, 3, 40), 2);
    EXPECT_EQ(pr.pageCount(), 3);
    EXPECT_EQ(pr.startLine(), 10);
    const std::vector<int>& starts = pr.pageStarts();
    ASSERT_EQ(starts.size(), 4u);
    EXPECT_EQ(starts[0], 0);
    EXPECT_GT(starts[1], 0);
    EXPECT_GT(starts[2], starts[1]);
    EXPECT_GE(starts[3], pr.textLength());
    // Pages break between lines, and the first page (below 3 heading and 10 used lines) holds fewer
    // lines than a full page (below the 3 heading lines only).
    EXPECT_EQ(doc.findBlock(starts[1]).position(), starts[1]);
    EXPECT_EQ(doc.findBlock(starts[2]).position(), starts[2]);
    const int first = blockAt(doc, starts[1]);
    const int second = blockAt(doc, starts[2]) - first;
    EXPECT_LT(first, second);
    EXPECT_NEAR(double(first) / second, 27.0 / 37.0, 0.05);
    // The rectangles, in twips of the page.
    EXPECT_EQ(pr.pageRect(), (gdi::Rect{0, 0, 4961 * 1440 / 600, 7016 * 1440 / 600}));
    EXPECT_EQ(pr.lineHeight(), pr.pageRect().bottom / 40);
    EXPECT_EQ(pr.fullRect().top, 3 * pr.lineHeight());
    EXPECT_EQ(pr.firstPageRect().top, 13 * pr.lineHeight());
}

TEST(RichEditOlePr, EmptyTextShortTextAndLaterFirstPages)
{
    QTextDocument doc;
    rtf::resetDocument(doc);
    gdi::RecordingCanvas printer(a4());
    TRichEditOlePr empty(&doc, nullptr);
    EXPECT_EQ(empty.SetPrintParams(&printer, 0, 1, {}, {}, 0, 40), -1);
    EXPECT_EQ(empty.pageStarts(), std::vector<int>{0});

    fill(doc, 3);
    TRichEditOlePr shortText(&doc, nullptr);
    EXPECT_EQ(shortText.SetPrintParams(&printer, 5, 1, {}, {}, 0, 40), 0);

    // The printout's lines ran onto its third page: the text starts on page 3, 5 lines down.
    TRichEditOlePr later(&doc, nullptr);
    EXPECT_EQ(later.SetPrintParams(&printer, 85, 3, {}, {}, 0, 40), 0);
    EXPECT_EQ(later.startLine(), 5);
    later.PrintPage(1, printer);
    later.PrintPage(2, printer);
    EXPECT_TRUE(printer.records().empty()); // pages before the text's first draw nothing
    later.PrintPage(3, printer);
    ASSERT_EQ(printer.recordsOf(gdi::RecordKind::Picture).size(), 1u);
    EXPECT_EQ(printer.recordsOf(gdi::RecordKind::Picture)[0].rect.top,
              later.firstPageRect().top * 600 / 1440);
    EXPECT_TRUE(later.formatted());

    // No room left on the first page: that page has no text, and nothing is lost.
    fill(doc, 50);
    TRichEditOlePr full(&doc, nullptr);
    const int more = full.SetPrintParams(&printer, 40, 1, {}, {}, 0, 40);
    EXPECT_EQ(more, 1);
    EXPECT_EQ(full.pageStarts()[1], 0);
    EXPECT_GE(full.pageStarts().back(), full.textLength());
}

TEST(RichEditOlePr, PagesDrawBelowTheUsedLinesOnPaperAndInPdf)
{
    QTextDocument doc;
    fill(doc, 140);
    // On a picture of the page (a preview at 100 dpi of the 600-dpi page): no ink above the first
    // page's rectangle, ink below it.
    FolderLikePrintout printout(doc, 10);
    const gdi::DeviceCaps page = a4();
    QImage image(827, 1169, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        gdi::ImageCanvas canvas(image, page);
        printout.setPrintParams(&canvas, {page.horzRes, page.vertRes});
        gdi::Rect r{0, 0, page.horzRes, page.vertRes};
        printout.printPage(1, r, gdi::kPrintAll);
    }
    const int top = printout.note().firstPageRect().top * 100 / 1440;
    auto inkInRows = [&](int from, int to) {
        for (int y = std::max(from, 0); y < std::min(to, image.height()); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qGray(image.pixel(x, y)) < 128) return true;
        return false;
    };
    EXPECT_FALSE(inkInRows(0, top - 1));
    EXPECT_TRUE(inkInRows(top, top + 20));

    // The whole printout into a PDF file: three pages.
    const clinora::test::TempFolder dir("clx-notepr");
    const auto file = dir / "nota.pdf";
    FolderLikePrintout pdf(doc, 10);
    const gdi::PrintResult result = gdi::PrintJob::printToPdf(pdf, file);
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(result.pages, 3);
    EXPECT_EQ(clinora::test::readFile(file).rfind("%PDF", 0), 0u);
}
