// A document that prints page by page: the print job (or the preview) sets it up for a canvas at the
// device's resolution, asks which pages it has, and has it draw each one. Printouts of the suite derive
// from it and override what they need, as they did from the old framework's printout class.
#pragma once

#include "platform/gdi/Geometry.h"

#include <string>

namespace clinora::gdi {

class Canvas;
struct LogFont;

// Flags handed to beginDocument and printPage: the whole page is drawn (no banding).
inline constexpr unsigned kPrintAll = 3;

class Printout
{
public:
    explicit Printout(std::string title);
    virtual ~Printout();
    Printout(const Printout&) = delete;
    Printout& operator=(const Printout&) = delete;

    const std::string& title() const { return title_; }

    // Called once per job, before anything else, with the canvas the pages go to and the printable page
    // size in device pixels. The base keeps both (canvas(), pageSize()); overrides call it first.
    virtual void setPrintParams(Canvas* canvas, Size pageSize);

    // Pages the print dialog offers: the base gives 1 to a very large number with no selection (0, 0),
    // so that the pages run while hasPage() answers true.
    virtual void getDialogInfo(int& minPage, int& maxPage, int& selFromPage, int& selToPage);

    virtual void beginPrinting();
    virtual void beginDocument(int startPage, int endPage, unsigned flags);
    // The base has page 1 only.
    virtual bool hasPage(int page);
    // Draws one page on canvas(); `rect` is the page's printable area in device pixels.
    virtual void printPage(int page, Rect& rect, unsigned flags) = 0;
    virtual void endDocument();
    virtual void endPrinting();

    Canvas* canvas() const { return canvas_; }
    Size pageSize() const { return pageSize_; }

private:
    std::string title_;
    Canvas* canvas_ = nullptr;
    Size pageSize_{};
};

// The height of a line in `font` on `canvas`: its text height plus external leading; 0 when the canvas
// gives no height. The canvas keeps the font it had.
int lineHeight(Canvas& canvas, const LogFont& font);

// For a printout of pages `first` to `last`, after the base's getDialogInfo: with more than one page
// the print dialog offers and selects that range.
void offerPages(int first, int last, int& minPage, int& maxPage, int& selFromPage, int& selToPage);

} // namespace clinora::gdi
