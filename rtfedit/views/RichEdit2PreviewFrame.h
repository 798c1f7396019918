// The preview window of an editor's printout: the suite's preview window (paging, zoom, margins,
// print) over a TRichEdit2Printout, with the editor whose text is previewed. Its pages are the
// editor's own (TRichEdit2PagePreview): the printout laid out for the printer, without margin guides.
#pragma once

#include "rtfedit/RichEdit2.h"
#include "rtfedit/RichEdit2Printout.h"
#include "rtfedit/views/RichEdit2PagePreview.h"

#include "dbkit/views/PreviewWindow.h"

namespace clinora::rtfedit {

class TRichEdit2PreviewFrame : public dbkit::PreviewWindow
{
public:
    // `margine1`, `margine2` and `fileUtente` are the preview's own print margins and their setting,
    // as for every preview window; the editor's text keeps the margins of its page set-up.
    TRichEdit2PreviewFrame(QWidget* parent, QPrinter& printer, TRichEdit2Printout& printout,
                           TRichEdit2& editor, const std::string& title, gdi::Size& margine1,
                           gdi::Size& margine2, std::filesystem::path fileUtente = {});

    TRichEdit2& editor() { return editor_; }

    // A page of this preview for the printer `printer`; the window makes every page it shows here.
    TRichEdit2PagePreview* GetNewPreviewPage(QWidget* parent, gdi::Printout& printout,
                                             const gdi::DeviceCaps& printer, int pageNum) override;

private:
    TRichEdit2& editor_;
};

} // namespace clinora::rtfedit
