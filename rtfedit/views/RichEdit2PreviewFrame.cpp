// The editor's preview window.
#include "rtfedit/views/RichEdit2PreviewFrame.h"

namespace clinora::rtfedit {

// Hands the printer, printout, margins and title to the base preview window and supplies the pages
// it shows. The editor is held by reference, so it must outlive the window.
TRichEdit2PreviewFrame::TRichEdit2PreviewFrame(QWidget* parent, QPrinter& printer,
                                               TRichEdit2Printout& printout, TRichEdit2& editor,
                                               const std::string& title, gdi::Size& margine1,
                                               gdi::Size& margine2, std::filesystem::path fileUtente)
    : dbkit::PreviewWindow(parent, printer, printout, margine1, margine2, title, std::move(fileUtente)),
      editor_(editor)
{
}

TRichEdit2PagePreview* TRichEdit2PreviewFrame::GetNewPreviewPage(QWidget* parent, gdi::Printout& printout,
                                                                 const gdi::DeviceCaps& printer, int pageNum)
{
    // A non-null `parent` owns the page and deletes it; the printout must outlive the page.
    return new TRichEdit2PagePreview(parent, printout, printer, pageNum);
}

} // namespace clinora::rtfedit
