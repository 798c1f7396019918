// Page layout and drawing of an editor's text for the printer and the preview.
#include "rtfedit/RichEdit2Printout.h"

#include "platform/gdi/Canvas.h"
#include "platform/gdi/PainterCanvas.h"

#include <QImage>
#include <QPainter>

namespace clinora::rtfedit {

// Lays the editor's text out in twips for one device and draws it a page at a time. setPrintParams
// does the measuring: it fills formatRange_, counts the pages and records in pageStarts_ where
// each begins. printPage then formats the characters between two neighbouring entries with those
// same rectangles, so the drawn pages break where the measured ones did. The counts that hasPage,
// getDialogInfo and PageOfOffset rely on are therefore only meaningful after setPrintParams.
// PaintPreviewPage runs the whole sequence for one page on an image.
TRichEdit2Printout::TRichEdit2Printout(TRichEdit2& editor, std::string title,
                                       std::optional<PageMargins> margins)
    : gdi::Printout(std::move(title)), editor_(editor), margins_(margins)
{
}

TRichEdit2Printout::~TRichEdit2Printout()
{
    // Only printPage sets formatted_; the measuring in setPrintParams makes this closing call
    // itself.
    if (formatted_) editor_.FormatRange();
}

void TRichEdit2Printout::setPrintParams(gdi::Canvas* canvas, gdi::Size pageSize)
{
    gdi::Printout::setPrintParams(canvas, pageSize);
    // Reset before the early returns, so that a missing canvas or unusable device sizes read as
    // "no pages" instead of keeping the last device's count.
    pageCount_ = 0;
    textLength_ = 0;
    if (!canvas) return;
    const gdi::DeviceCaps& caps = canvas->caps();
    ppiX_ = caps.logPixelsX;
    ppiY_ = caps.logPixelsY;
    // The whole sheet is preferred; a device that reports no physical size falls back to its
    // printable area.
    pageSize_ = {caps.physicalWidth > 0 ? caps.physicalWidth : caps.horzRes,
                 caps.physicalHeight > 0 ? caps.physicalHeight : caps.vertRes};
    if (ppiX_ <= 0 || ppiY_ <= 0 || pageSize_.cx <= 0 || pageSize_.cy <= 0) return;
    formatRange_.SetTargetDC(canvas);
    formatRange_.SetRenderDC(canvas);
    // Pixels to twips, 1440 to the inch: 4960 pixels at 600 per inch give 11904. The LL makes the
    // product 64-bit, so it cannot overflow int before the division.
    const gdi::Rect page{0, 0, static_cast<int>(pageSize_.cx * 1440LL / ppiX_),
                         static_cast<int>(pageSize_.cy * 1440LL / ppiY_)};
    formatRange_.SetPageRect(page);
    PageMargins margins;
    if (margins_) {
        margins = *margins_;
    } else if (editor_.printSetup()) {
        margins = editor_.printSetup()->margins;
    }
    formatRange_.SetRenderRect({page.left + static_cast<int>(marginTwips(margins.left)),
                                page.top + static_cast<int>(marginTwips(margins.top)),
                                page.right - static_cast<int>(marginTwips(margins.right)),
                                page.bottom - static_cast<int>(marginTwips(margins.bottom))});
    textLength_ = static_cast<int>(editor_.GetTextLength());
    if (textLength_ <= 0) return;
    formatRange_.SetRange(0, -1);
    // Each pass measures from cpMin to the end of the text and gets back the first character that
    // did not fit. A text of 5000 characters breaking at 2100 and 4300 ends with pageStarts_ {0,
    // 2100, 4300, 5000} and pageCount_ 3.
    for (;;) {
        const long next = editor_.FormatRange(formatRange_, false);
        if (next <= formatRange_.chrg.cpMin) break; // no progress: nothing more fits a page
        ++pageCount_;
        // Entries of an earlier layout are overwritten in place; entry 0 stays 0, and the resize
        // below cuts off what a longer layout left.
        if (static_cast<std::size_t>(pageCount_) < pageStarts_.size())
            pageStarts_[static_cast<std::size_t>(pageCount_)] = static_cast<int>(next);
        else
            pageStarts_.push_back(static_cast<int>(next));
        formatRange_.SetRange(next, -1);
        if (next >= textLength_) break;
    }
    pageStarts_.resize(static_cast<std::size_t>(pageCount_) + 1);
    editor_.FormatRange();
}

void TRichEdit2Printout::getDialogInfo(int& minPage, int& maxPage, int& selFromPage, int& selToPage)
{
    if (pageCount_ <= 0 || textLength_ <= 0) {
        minPage = maxPage = selFromPage = selToPage = 0;
        return;
    }
    minPage = 1;
    maxPage = pageCount_;
    TChar2Range selection;
    editor_.GetSelRange(selection);
    selFromPage = selection.cpMin == selection.cpMax ? 1 : PageOfOffset(static_cast<int>(selection.cpMin));
    selToPage = selFromPage < pageCount_ ? selFromPage + 1 : 0;
}

int TRichEdit2Printout::PageOfOffset(int offset) const
{
    // Both ends are inclusive and the lowest page wins: with starts {0, 2100, 4300}, offset 2100
    // gives page 1 and 2101 gives page 2.
    for (int n = 1; n <= pageCount_; ++n)
        if (pageStarts_[static_cast<std::size_t>(n - 1)] <= offset &&
            pageStarts_[static_cast<std::size_t>(n)] >= offset)
            return n;
    return 0;
}

void TRichEdit2Printout::printPage(int page, gdi::Rect& rect, unsigned /*flags*/)
{
    if (!hasPage(page) || !canvas()) return;
    // A copy, so that formatRange_ keeps the layout's own range while the rectangles and canvas
    // are reused.
    TFormatRange2 range = formatRange_;
    range.SetRange(pageStarts_[static_cast<std::size_t>(page - 1)],
                   pageStarts_[static_cast<std::size_t>(page)]);
    const bool wholePage =
        rect.isEmpty() ||
        (rect.left == 0 && rect.top == 0 && rect.right >= pageSize_.cx && rect.bottom >= pageSize_.cy) ||
        rect == gdi::Rect{0, 0, pageSize().cx, pageSize().cy};
    if (wholePage) {
        editor_.FormatRange(range, false);
        formatted_ = true;
        editor_.DisplayBand(range.rc);
        return;
    }
    // A smaller surface: the printer's page scaled into the rectangle.
    auto* painterCanvas = dynamic_cast<gdi::PainterCanvas*>(canvas());
    if (!painterCanvas || !painterCanvas->painter())
        throw gdi::GdiError("Il testo formattato si disegna solo su una superficie di disegno attiva");
    QPainter* p = painterCanvas->painter();
    p->save();
    p->translate(rect.left, rect.top);
    // Formatting goes on in the printer's pixels and the painter shrinks it: a rectangle 496 wide
    // for a page of 4960 scales by 0.1, with the line breaks unchanged.
    p->scale(double(rect.width()) / pageSize_.cx, double(rect.height()) / pageSize_.cy);
    // The painter is restored on failure too, or the caller would go on drawing with this page's
    // scale.
    try {
        editor_.FormatRange(range, true);
    } catch (...) {
        p->restore();
        throw;
    }
    formatted_ = true;
    p->restore();
}

std::string PaintPreviewPage(gdi::Printout& printout, const gdi::DeviceCaps& printer, int page, QImage& image)
{
    if (image.isNull()) return {};
    image.fill(Qt::white);
    if (printer.horzRes <= 0 || printer.vertRes <= 0) return {};
    try {
        gdi::ImageCanvas canvas(image, printer);
        const gdi::Size size{printer.horzRes, printer.vertRes};
        printout.setPrintParams(&canvas, size);
        if (printout.hasPage(page)) {
            printout.beginPrinting();
            printout.beginDocument(page, page, gdi::kPrintAll);
            gdi::Rect rect{0, 0, size.cx, size.cy};
            printout.printPage(page, rect, gdi::kPrintAll);
            printout.endDocument();
            printout.endPrinting();
        }
    } catch (const std::exception& e) {
        // The page may be half drawn when the error comes. The canvas was local to the try block,
        // so it is already gone when the image is filled again.
        image.fill(Qt::white);
        return "Errore nell'anteprima della pagina " + std::to_string(page) + ": " + e.what();
    }
    return {};
}

} // namespace clinora::rtfedit
