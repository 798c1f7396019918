// Default behaviour of a printout.
#include "platform/gdi/Printout.h"

#include "platform/gdi/Canvas.h"

#include <climits>

namespace clinora::gdi {

// Gives a printout its default behaviour, a single page with nothing done around it, so that a
// derived class must supply only printPage. The canvas is borrowed, not owned, and must outlive
// its use here. Two helpers serve derived printouts with line heights and page ranges.
Printout::Printout(std::string title) : title_(std::move(title)) {}
Printout::~Printout() = default;

void Printout::setPrintParams(Canvas* canvas, Size pageSize)
{
    canvas_ = canvas;
    pageSize_ = pageSize;
}

void Printout::getDialogInfo(int& minPage, int& maxPage, int& selFromPage, int& selToPage)
{
    minPage = 1;
    maxPage = INT_MAX;
    selFromPage = 0;
    selToPage = 0;
}

void Printout::beginPrinting() {}
void Printout::beginDocument(int, int, unsigned) {}
bool Printout::hasPage(int page)
{
    return page == 1;
}
void Printout::endDocument() {}
void Printout::endPrinting() {}

int lineHeight(Canvas& canvas, const LogFont& font)
{
    // selectFont returns the font it replaces, which is put back once the metrics are read.
    const LogFont prima = canvas.selectFont(font);
    const TextMetrics tm = canvas.textMetrics();
    canvas.selectFont(prima);
    return tm.height > 0 ? tm.height + tm.externalLeading : 0;
}

void offerPages(int first, int last, int& minPage, int& maxPage, int& selFromPage, int& selToPage)
{
    // Pages 1 to 5 set 1, 5, 1, 5; otherwise the caller's values stay.
    if (last <= 1) return;
    minPage = selFromPage = first;
    maxPage = selToPage = last;
}

} // namespace clinora::gdi
