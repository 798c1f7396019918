// The editor's preview window: the suite's preview window over the editor's printout.
#include "rtfedit/views/RichEdit2PreviewFrame.h"

#include <QPrinter>

#include <gtest/gtest.h>

#include <memory>

using namespace clinora;
using namespace clinora::rtfedit;

TEST(RichEdit2PreviewFrame, PagesThroughTheEditorsPrintout)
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
    EXPECT_EQ(&frame.editor(), &editor);
    EXPECT_GE(frame.preview().paginazione().maxPage(), 3);
    frame.comando(dbkit::Preview::CmNext);
    EXPECT_EQ(frame.preview().paginazione().primaPagina(), 2);

    std::unique_ptr<TRichEdit2PagePreview> page(
        frame.GetNewPreviewPage(nullptr, printout, frame.preview().pagina(), 3));
    EXPECT_EQ(page->pageNum(), 3);
}
