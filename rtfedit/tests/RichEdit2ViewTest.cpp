// The editor's window offscreen: one document, the selection in step both ways, the wrap the editor
// decides, the text limit when typing, web addresses marked, and a preview page.
#include "rtfedit/views/RichEdit2View.h"
#include "rtfedit/RichEdit2Printout.h"
#include "rtfedit/views/RichEdit2PagePreview.h"

#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

using namespace clinora;
using namespace clinora::rtfedit;

namespace {

// Zero means nothing was drawn. A pixel counts unless it is opaque pure white, so faint grey from
// smoothed text is ink too.
int ink(const QImage& image)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != qRgb(255, 255, 255)) ++n;
    return n;
}

} // namespace

TEST(RichEdit2View, SharesTheDocumentAndTheSelection)
{
    RichEdit2View view(nullptr, "alfa beta alfa");
    EXPECT_EQ(view.document(), &view.edit().document());
    QTextCursor c = view.textCursor();
    // Positions 5 to 9 cover "beta": "alfa" takes 0 to 3 and the space is 4.
    c.setPosition(5);
    c.setPosition(9, QTextCursor::KeepAnchor);
    view.setTextCursor(c);
    EXPECT_EQ(view.edit().GetSelectedText(), "beta");

    // "alfa" also stands at 0, so the expected 10 shows that a start of -1 searches on from the
    // selection, not from the beginning.
    EXPECT_EQ(view.edit().Search(-1, "alfa", false, false, false), 10);
    EXPECT_EQ(view.textCursor().selectionStart(), 10);
    EXPECT_EQ(view.textCursor().selectionEnd(), 14);

    // The search left "alfa" selected; unless the selection is collapsed first, the typed X would
    // replace it.
    view.edit().SetSelection(0, 0);
    QTest::keyClicks(&view, "X");
    EXPECT_EQ(view.edit().GetText(), "Xalfa beta alfa");
    EXPECT_TRUE(view.command(TRichEdit2::CmEditUndo));
    EXPECT_EQ(view.edit().GetText(), "alfa beta alfa");
}

TEST(RichEdit2View, WrapsAsTheEditorDecides)
{
    RichEdit2View view(nullptr, "testo");
    EXPECT_EQ(view.lineWrapMode(), QTextEdit::WidgetWidth);
    view.edit().SetWordWrap(false, false);
    EXPECT_EQ(view.lineWrapMode(), QTextEdit::NoWrap);

    PrinterPage printer;
    // 4961 by 7016 dots at 600 dpi is about 8.27 by 11.69 inches, an A4 sheet.
    printer.caps = gdi::DeviceCaps::forPixels(4961, 7016, 600, 600, gdi::Technology::RasterPrinter);
    view.edit().setPrinterSource([&] { return std::optional<PrinterPage>(printer); });
    view.edit().SetWordWrap(true, true);
    EXPECT_EQ(view.lineWrapMode(), QTextEdit::FixedPixelWidth);
    EXPECT_EQ(view.lineWrapColumnOrWidth(), view.edit().formatRect().width());
    // Without this, the equality above would also hold if both widths were zero.
    EXPECT_GT(view.lineWrapColumnOrWidth(), 100);
    view.resize(900, 300);
    const QImage shot = view.grab().toImage();
    EXPECT_FALSE(shot.isNull());
}

TEST(RichEdit2View, TypingKeepsToTheTextLimitAndAddressesAreMarked)
{
    RichEdit2View view;
    view.edit().LimitText(3);
    QTest::keyClicks(&view, "abcdef");
    EXPECT_EQ(view.edit().GetText(), "abc");

    RichEdit2View urls(nullptr, "vedi www.esempio.it e http://a.example/x");
    ASSERT_TRUE(urls.edit().autoUrlDetect()) << "turned on when the window is set up";
    // The count must be fatal, since the next line indexes the list. One address has a scheme and
    // the other only "www".
    ASSERT_EQ(urls.extraSelections().size(), 2);
    EXPECT_EQ(urls.extraSelections()[0].cursor.selectedText(), "www.esempio.it");
}

TEST(RichEdit2View, APreviewPageShowsItsPageOrWhite)
{
    std::string text;
    // Twenty short lines fit on one A4 page, which makes page 2 the first one past the end.
    for (int i = 0; i < 20; ++i)
        text += "Riga " + std::to_string(i) + "\n";
    TRichEdit2 editor(text);
    TRichEdit2Printout printout(editor, "Nota");
    const gdi::DeviceCaps printer =
        gdi::DeviceCaps::forPixels(4961, 7016, 600, 600, gdi::Technology::RasterPrinter);
    TRichEdit2PagePreview page(nullptr, printout, printer, 1);
    // About a twentieth of the printer's 4961 by 7016 dots, so the page keeps its proportions.
    page.resize(248, 351);
    EXPECT_GT(ink(page.grab().toImage()), 0);
    EXPECT_EQ(page.error(), "");
    page.setPageNum(2);
    // Zero ink also means that no frame or page number is drawn on a page that does not exist.
    EXPECT_EQ(ink(page.grab().toImage()), 0) << "past the last page";
}
