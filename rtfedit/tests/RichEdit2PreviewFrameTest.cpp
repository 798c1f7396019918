// The editor's preview window: the suite's preview window over the editor's printout.
#include "rtfedit/views/RichEdit2PreviewFrame.h"

#include <QPrinter>

#include <gtest/gtest.h>

#include <memory>

using namespace clinora;
using namespace clinora::rtfedit;

// The frame works on the caller's editor, printout and printer, which are declared before it so
// that they outlive it. The window is never shown here: the page count and the paging command work
// without that.
TEST(RichEdit2PreviewFrame, PagesThroughTheEditorsPrintout)
{
    std::string text;
    // 150 lines are enough to fill more than two A4 pages, which gives the paging below somewhere
    // to go.
    for (int i = 1; i <= 150; ++i)
        text += "Riga numero " + std::to_string(i) + " della nota clinica\n";
    TRichEdit2 editor(text);
    TRichEdit2Printout printout(editor, "Nota");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageSize(QPageSize(QPageSize::A4));
    gdi::Size m1{50, 50}, m2{50, 50};
    TRichEdit2PreviewFrame frame(nullptr, printer, printout, editor, "Anteprima", m1, m2);
    EXPECT_EQ(&frame.editor(), &editor);
    EXPECT_GE(frame.preview().paginazione().maxPage(), 3);
    frame.comando(dbkit::Preview::CmNext);
    EXPECT_EQ(frame.preview().paginazione().primaPagina(), 2);

    // With a null parent no Qt widget owns the new page, so the unique_ptr has to delete it. The
    // last argument is the page number it must carry.
    std::unique_ptr<TRichEdit2PagePreview> page(
        frame.GetNewPreviewPage(nullptr, printout, frame.preview().pagina(), 3));
    EXPECT_EQ(page->pageNum(), 3);
}

// Pages are replaced or renumbered as commands run, so the test asks the frame for them again
// after each command instead of keeping a pointer.
TEST(RichEdit2PreviewFrame, EveryPageShownIsTheFramesOwn)
{
    std::string text;
    for (int i = 1; i <= 150; ++i)
        text += "Riga numero " + std::to_string(i) + " della nota clinica\n";
    TRichEdit2 editor(text);
    TRichEdit2Printout printout(editor, "Nota");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageSize(QPageSize(QPageSize::A4));
    gdi::Size m1{50, 50}, m2{50, 50};
    TRichEdit2PreviewFrame frame(nullptr, printer, printout, editor, "Anteprima", m1, m2);
    // The size is set before show(), because the pages are made when the window appears.
    frame.resize(1000, 800);
    frame.show(); // the first pages are made here

    // The cast gives null for a missing page and for a page of another class, so one check covers
    // both.
    auto own = [](QWidget* w) { return dynamic_cast<TRichEdit2PagePreview*>(w); };
    ASSERT_TRUE(own(frame.pagina1()));
    EXPECT_EQ(own(frame.pagina1())->pageNum(), 1);
    EXPECT_FALSE(frame.prima()); // not the suite's page with margin guides
    // One page is shown at first, so the second slot is empty until CmTwoUp.
    EXPECT_FALSE(frame.pagina2());

    // Paging, two pages and zoom: whatever page is shown is still the frame's, on the right number.
    frame.comando(dbkit::Preview::CmNext);
    ASSERT_TRUE(own(frame.pagina1()));
    EXPECT_EQ(own(frame.pagina1())->pageNum(), 2);
    // Two pages start from the current one: page 2 stays on the left slot's number and page 3
    // joins it.
    frame.comando(dbkit::Preview::CmTwoUp);
    ASSERT_TRUE(own(frame.pagina1()));
    ASSERT_TRUE(own(frame.pagina2()));
    EXPECT_EQ(own(frame.pagina1())->pageNum(), 2);
    EXPECT_EQ(own(frame.pagina2())->pageNum(), 3);
    // The geometries can be compared because both pages have the same parent and so share one
    // coordinate system.
    EXPECT_EQ(frame.pagina2()->parentWidget(), frame.pagina1()->parentWidget());
    EXPECT_FALSE(frame.pagina2()->geometry().intersects(frame.pagina1()->geometry()));
    frame.comando(dbkit::Preview::CmZoom);
    ASSERT_TRUE(own(frame.pagina1()));
    EXPECT_GT(frame.pagina1()->height(), 0);

    // The page draws the editor's text without an error.
    EXPECT_FALSE(frame.pagina1()->grab().toImage().isNull());
    // grab() has just made the page paint itself, so an empty error here speaks of a drawing that
    // really took place. Asked before the grab, it could say nothing about it.
    EXPECT_EQ(own(frame.pagina1())->error(), "");
}

TEST(RichEdit2PreviewFrame, PagesOfAWindowNotYetShownComeWithItsFirstCommand)
{
    TRichEdit2 editor("Una riga sola\n");
    TRichEdit2Printout printout(editor, "Nota");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    gdi::Size m1{50, 50}, m2{50, 50};
    TRichEdit2PreviewFrame frame(nullptr, printer, printout, editor, "Anteprima", m1, m2);
    // Without show() no page exists yet; the command that follows has to make the pages itself
    // before it can arrange them.
    EXPECT_FALSE(frame.pagina1());
    frame.comando(dbkit::Preview::CmTwoUp);
    ASSERT_TRUE(dynamic_cast<TRichEdit2PagePreview*>(frame.pagina1()));
    ASSERT_TRUE(dynamic_cast<TRichEdit2PagePreview*>(frame.pagina2()));
    // A text of one page still gets a second page widget in two-page view. Its number is 0, so
    // code that reads pageNum() must be ready for a page with no contents.
    EXPECT_EQ(dynamic_cast<TRichEdit2PagePreview*>(frame.pagina2())->pageNum(), 0); // no second page
}
