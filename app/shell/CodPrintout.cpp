// The price-list printout.
#include "app/shell/CodPrintout.h"

#include "core/TestiPaziente.h"
#include "platform/gdi/Canvas.h"

#include <algorithm>
#include <cmath>

namespace clinora::shell {

namespace {

// Cuts the lines it was given into pages and draws each page as a heading followed by ruled rows.
// setPrintParams has to run first: from the canvas and the page size it works out the row height,
// the rows per page, the column edges and the last page. hasPage and getDialogInfo report that
// range, and printPage uses the same figures to find its slice of righe_. Each line goes to
// rigaIncorniciata, except one that equals this marker exactly, which only takes up the height of
// a row.
constexpr std::string_view kRigaVuota = "^L";

} // namespace

// Until setPrintParams runs, the range is page 1 alone with one row on it.
TCodPrintout::TCodPrintout(std::string titolo, const std::vector<std::string>& righe,
                           const gdi::Size& margine1, const gdi::Size& margine2)
    : gdi::Printout(std::move(titolo)), righe_(righe), margine1_(margine1), margine2_(margine2)
{
}

// Used both to measure the row height and to draw, so the two have to stay on this one font or the
// text no longer fits its boxes. The size follows the canvas resolution: 10 points are about 83
// pixels at 600 dpi.
gdi::LogFont TCodPrintout::Carattere(const gdi::Canvas& dc)
{
    gdi::LogFont font = gdi::LogFont::fromPoints("MS Sans Serif", kPunti, dc.caps().logPixelsY);
    font.weight = gdi::fw::Normal;
    font.charSet = 1; // the default character set
    return font;
}

void TCodPrintout::setPrintParams(gdi::Canvas* canvas, gdi::Size pageSize)
{
    gdi::Printout::setPrintParams(canvas, pageSize);
    // Reset on each call, so that without a canvas or readable metrics the height is 10 and not
    // the one of an earlier device.
    altezzaRiga_ = kAltezzaRigaMinima;
    if (canvas)
        if (const int h = gdi::lineHeight(*canvas, Carattere(*canvas)); h > 0) altezzaRiga_ = h;
    // A page too small for its heading still carries one row, so that the page count is never divided
    // by zero and the printout always ends.
    const double utile = pageSize.cy - margine1_.cy - margine2_.cy;
    // With 2990 usable pixels and rows of 40, 74.75 rounds to 75 rows, less 4 for the heading: 71
    // per page.
    righePerPagina_ = std::max(1, static_cast<int>(std::lround(utile / altezzaRiga_)) - kRigheRiservate);

    const int destra = pageSize.cx - margine2_.cx;
    const int d = (pageSize.cx - margine1_.cx - margine2_.cx) / 6;
    colonne_[0] = d / 2;
    colonne_[1] = destra - d;
    colonne_[2] = destra - d / 4;
    allineamenti_[0] = gdi::dt::Left;
    allineamenti_[1] = gdi::dt::Left;
    allineamenti_[2] = gdi::dt::Right;
    daPagina_ = 1;
    // The added page takes the remainder: 100 lines at 71 per page give 100 / 71 + 1 = 2. An empty
    // list still has page 1.
    aPagina_ = static_cast<int>(righe_.size()) / righePerPagina_ + 1;
}

void TCodPrintout::getDialogInfo(int& minPage, int& maxPage, int& selFromPage, int& selToPage)
{
    gdi::Printout::getDialogInfo(minPage, maxPage, selFromPage, selToPage);
    gdi::offerPages(daPagina_, aPagina_, minPage, maxPage, selFromPage, selToPage);
}

bool TCodPrintout::hasPage(int page)
{
    return page >= daPagina_ && page <= aPagina_;
}

void TCodPrintout::printPage(int page, gdi::Rect&, unsigned)
{
    gdi::Canvas* dc = canvas();
    if (!dc) return;
    const gdi::LogFont prima = dc->selectFont(Carattere(*dc));
    gdi::Point punto{margine1_.cx, margine1_.cy};
    const gdi::Size area{pageSize().cx - margine2_.cx, pageSize().cy};
    // The row is added here only on a result of 0; the boxed rows start one row below wherever
    // punto then stands.
    if (core::StampaIntesStudio1linea(*dc, punto, altezzaRiga_, &area, &page) == 0) punto.y += altezzaRiga_;
    punto.y += altezzaRiga_; // the empty line under the heading

    // Pages count from 1: at 71 rows, page 2 starts at index 71 and, with 100 lines, stops before
    // 100. The product is taken in 64 bits so that a high page number cannot overflow.
    const long long primo = static_cast<long long>(page - 1) * righePerPagina_;
    const long long ultimo = std::min<long long>(static_cast<long long>(page) * righePerPagina_,
                                                 static_cast<long long>(righe_.size()));
    for (long long i = std::max(0LL, primo); i < ultimo; ++i) {
        const std::string& riga = righe_[static_cast<std::size_t>(i)];
        if (riga != kRigaVuota) rigaIncorniciata(*dc, riga, punto.y);
        punto.y += altezzaRiga_;
    }
    dc->selectFont(prima);
}

// Draws one line between y and y + altezzaRiga_. "A\tB\tC" puts A and B in the first two columns
// and C, which has no tab after it, in the third; a fourth part would go to the last cell. A line
// without tabs skips the loop and has the whole width.
void TCodPrintout::rigaIncorniciata(gdi::Canvas& dc, const std::string& riga, int y) const
{
    const int sinistra = margine1_.cx;
    const int destra = pageSize().cx - margine2_.cx;
    const int basso = y + altezzaRiga_;
    constexpr unsigned kFormato = gdi::dt::SingleLine | gdi::dt::VCenter | gdi::dt::NoPrefix;

    std::string_view resto = riga;
    int bordo = sinistra; // the left edge of what is still to draw
    // Each part before a tab fills the next column. A line with fewer than three tabs puts what follows
    // its last tab in the next column, so that no text is lost.
    for (int c = 0; c < 3 && resto.find('\t') != std::string_view::npos; ++c) {
        const std::size_t tab = resto.find('\t');
        const int margineColonna = sinistra + colonne_[c];
        gdi::Rect r{bordo + 2, y, margineColonna - 2, basso};
        dc.drawText(resto.substr(0, tab), r, kFormato | allineamenti_[c]);
        dc.line({margineColonna, y}, {margineColonna, basso});
        bordo = margineColonna + 1;
        resto = resto.substr(tab + 1);
        // c < 2 keeps colonne_[c + 1] inside the array; after the third tab the rest goes to the
        // last cell, further tabs included.
        if (c < 2 && resto.find('\t') == std::string_view::npos && !resto.empty()) {
            const int margineSeguente = sinistra + colonne_[c + 1];
            gdi::Rect s{bordo + 2, y, margineSeguente - 2, basso};
            dc.drawText(resto, s, kFormato | allineamenti_[c + 1]);
            dc.line({margineSeguente, y}, {margineSeguente, basso});
            bordo = margineSeguente + 1;
            resto = {};
        }
    }
    gdi::Rect ultimo{bordo + (bordo == sinistra ? 0 : 2), y, destra, basso};
    if (!resto.empty()) dc.drawText(resto, ultimo, kFormato | gdi::dt::Left);
    dc.line({destra, y}, {destra, basso});
    dc.line({sinistra - 1, y}, {destra + 1, y});
    // The bottom rule lies at the y where the next row draws its top rule, so adjoining boxes
    // share one line.
    dc.line({sinistra - 1, basso}, {destra + 1, basso});
}

} // namespace clinora::shell
