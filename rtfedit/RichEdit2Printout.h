// Printing of a RichEdit 2.0 editor's text: the whole page belongs to the text, laid out for the
// printer page by page between the page set-up's margins. The same printout draws the pages of the
// preview (views/RichEdit2PagePreview), where the canvas scales the printer's page to the window.
#pragma once

#include "rtfedit/FormatRange2.h"
#include "rtfedit/RichEdit2.h"

#include "platform/gdi/Printout.h"

#include <optional>
#include <string>
#include <vector>

class QImage;

namespace clinora::rtfedit {

class TRichEdit2Printout : public gdi::Printout
{
public:
    // The page set-up's margins come from `margins` when given, else from the editor's default
    // printer; a margin of 0 (or no printer) prints as 20 mm.
    TRichEdit2Printout(TRichEdit2& editor, std::string title, std::optional<PageMargins> margins = {});
    // Tells the editor to drop the layout it made for the printer.
    ~TRichEdit2Printout() override;

    // Lays the text out for the canvas's device: page and render rectangles, the page count and the
    // first character of each page.
    void setPrintParams(gdi::Canvas* canvas, gdi::Size pageSize) override;
    // All four 0 with no pages; else 1 to the page count, the selection's pages as the dialog offers them.
    void getDialogInfo(int& minPage, int& maxPage, int& selFromPage, int& selToPage) override;
    void beginPrinting() override {}
    bool hasPage(int page) override { return page >= 1 && page <= pageCount_; }
    // Draws the page's characters into the render rectangle; `flags` are not used.
    void printPage(int page, gdi::Rect& rect, unsigned flags) override;
    void endPrinting() override {}

    // The page (from 1) holding the offset: an offset equal to a page's start belongs to the page
    // before it. 0 when no page holds it.
    int PageOfOffset(int offset) const;

    int pageCount() const { return pageCount_; }
    int textLength() const { return textLength_; }
    // Entry n: first character of page n + 1; entry pageCount(): the first after the last page.
    const std::vector<int>& pageStarts() const { return pageStarts_; }
    const TFormatRange2& formatRange() const { return formatRange_; }
    bool formatted() const { return formatted_; }
    const gdi::Size& pageSizePixels() const { return pageSize_; }

private:
    TRichEdit2& editor_;
    std::optional<PageMargins> margins_;
    gdi::Size pageSize_{};
    int ppiX_ = 0;
    int ppiY_ = 0;
    TFormatRange2 formatRange_;
    bool formatted_ = false;
    int textLength_ = 0;
    int pageCount_ = 0;
    std::vector<int> pageStarts_{0};
};

// What a preview page draws: the page of the printout laid out for the printer `printer` and scaled
// onto `image`, or white when the printout has no such page. An error of the printout is returned
// (Italian), the page left white; empty when all went well.
std::string PaintPreviewPage(gdi::Printout& printout, const gdi::DeviceCaps& printer, int page,
                             QImage& image);

} // namespace clinora::rtfedit
