// TRichEditOlePr: prints the text of a rich-text window inside a printout that prints lines of its own
// first (the folder printout: the heading, the patient's data, then the notes). It measures the page,
// lays the text out page by page starting below the lines already used on the first page, keeps where
// each page starts, and draws one page on request on the printout's canvas: a printer, a PDF file or a
// preview page.
//
// Rectangles are in twips of the printer page, as the printouts compute them; the text is laid out
// once, with design metrics at 96 dots per inch, on a copy of the document taken by SetPrintParams, so
// the pages of the preview and of the print break at the same characters.
#pragma once

#include "platform/gdi/Geometry.h"

#include <QImage>

#include <memory>
#include <vector>

class QTextDocument;

namespace clinora::gdi {
class Canvas;
class Printout;
} // namespace clinora::gdi

namespace clinora::rtfedit {

class TRichEditOlePr
{
public:
    // `editor` is the document whose text is printed, `printout` the printout whose canvas PrintPage
    // draws on (either may be null: nothing is laid out or drawn then).
    TRichEditOlePr(const QTextDocument* editor, gdi::Printout* printout);
    ~TRichEditOlePr();
    TRichEditOlePr(const TRichEditOlePr&) = delete;
    TRichEditOlePr& operator=(const TRichEditOlePr&) = delete;

    // Lays the text out for the device of `dc`: the printout has used `linesUsed` lines (counted from
    // its first page) of pages of `linesPerPage` lines, each with `headLines` heading lines, and the text
    // starts on page `firstPage`. Margins are in device pixels. Returns the number of pages the text
    // needs beyond its first: 0 when it fits there, -1 for an empty text. `linesPerPage` below 1 counts
    // as 1.
    int SetPrintParams(gdi::Canvas* dc, int linesUsed, int firstPage, const gdi::Size& marginTopLeft,
                       const gdi::Size& marginBottomRight, int headLines, int linesPerPage);
    // Draws page `page` of the printout (pages before the text's first draw nothing) on the printout's
    // canvas, else on the canvas given to SetPrintParams. `rect` and `flags` are not used.
    void PrintPage(int page, const gdi::Rect& rect = {}, unsigned flags = 0);
    // The same on a canvas of the caller's (a preview page).
    void PrintPage(int page, gdi::Canvas& canvas);

    // Entry 0 is 0, entry n the first character of page n of the text; one entry more than pages.
    const std::vector<int>& pageStarts() const { return pageStarts_; }
    int pageCount() const { return pageCount_; }
    int textLength() const { return textLength_; }
    int startLine() const { return startLine_; }
    int firstPage() const { return firstPage_; }
    int lineHeight() const { return lineHeight_; } // twips
    // Twips of the printer page.
    const gdi::Rect& pageRect() const { return pageRect_; }
    const gdi::Rect& fullRect() const { return fullRect_; }
    const gdi::Rect& firstPageRect() const { return firstRect_; }
    bool formatted() const { return formatted_; }

private:
    struct Band
    {
        double top = 0; // document pixels of the laid-out copy
        double bottom = 0;
    };

    const QTextDocument* editor_;
    gdi::Printout* printout_;
    gdi::Canvas* dc_ = nullptr;
    int dpiX_ = 0;
    int dpiY_ = 0;
    int pageWidth_ = 0;
    int pageHeight_ = 0;
    int startLine_ = 0;
    int firstPage_ = 1;
    int lineHeight_ = 0;
    bool formatted_ = false;
    int textLength_ = 0;
    int pageCount_ = 0;
    std::vector<int> pageStarts_{0};
    std::vector<Band> bands_;
    gdi::Rect pageRect_;
    gdi::Rect fullRect_;
    gdi::Rect firstRect_;
    QImage layoutDevice_; // the 96-dpi surface the copy is laid out for
    std::unique_ptr<QTextDocument> layout_;
};

} // namespace clinora::rtfedit
