// The list printout (see ElencoPrintout.h).
#include "lists/grid/ElencoPrintout.h"

#include "dbkit/FileIni.h"
#include "dbkit/FontIni.h"
#include "lists/grid/DrawTabbedLine.h"
#include "platform/path/Path.h"

#include <algorithm>
#include <climits>

namespace clinora::grid {

// Splits a list into pages and draws each one with a title line, column titles and rows.
// setPrintParams comes first: it measures the line height and derives from it the rows per page,
// the page range and the scaled columns that the other methods read. righeDellaPagina turns a page
// number into a range of rows, which printPage cuts at the end of the list and draws. Sizes are
// scaled with MulDiv, which works on magnitudes and puts the sign back at the end.
int MulDiv(int a, int b, int c)
{
    if (c == 0) return 0;
    const long long prodotto = static_cast<long long>(a) * b;
    const long long meta = (c > 0 ? c : -static_cast<long long>(c)) / 2;
    const bool negativo = (prodotto < 0) != (c < 0);
    // Half the divisor is added before the truncating division, which rounds halves up in
    // magnitude: 7 x 1 / 2 gives (7 + 1) / 2 = 4, and -7 gives -4.
    const long long modulo = (prodotto < 0 ? -prodotto : prodotto) + meta;
    long long q = modulo / (c > 0 ? c : -static_cast<long long>(c));
    if (negativo) q = -q;
    return static_cast<int>(std::clamp<long long>(q, INT_MIN, INT_MAX));
}

TElencoPrintout::TElencoPrintout(std::string titolo, gdi::Size& margine1, gdi::Size& margine2,
                                 const RigheElenco& elenco, const TElencoStruct& impostazioni)
    : gdi::Printout(std::move(titolo)), margine1_(margine1), margine2_(margine2), elenco_(elenco),
      impostazioni_(impostazioni)
{
}

gdi::LogFont TElencoPrintout::carattere(const gdi::Canvas& dc) const
{
    // Stays empty when there is no settings object.
    std::filesystem::path locale;
    if (const dbkit::CFileIni* ini = dbkit::cFileIni())
        locale = path::toNative(ini->GetFileIni(dbkit::e_sec_type::Locale));
    return dbkit::TFontIni(impostazioni_.chiaveFont, kPunti, &dc.caps(), locale).font();
}

void TElencoPrintout::setPrintParams(gdi::Canvas* canvas, gdi::Size pageSize)
{
    gdi::Printout::setPrintParams(canvas, pageSize);
    altezzaRiga_ = kAltezzaRigaMinima;
    // Two pixels are added to the font's height; without a canvas or a usable height the minimum
    // set above stays.
    if (canvas)
        if (const int h = gdi::lineHeight(*canvas, carattere(*canvas)); h > 0) altezzaRiga_ = h + 2;
    // However small the page, each one carries a row, so that the list always comes to an end.
    righePerPagina_ =
        std::max(1, MulDiv(pageSize.cy - margine1_.cy - margine2_.cy, 1, altezzaRiga_) - kRigheRiservate);

    daPagina_ = 1;
    aPagina_ = 1;
    // Without rows there is just the one page, for the title and the header block.
    if (impostazioni_.stampaRighe) {
        const long long posti =
            static_cast<long long>(elenco_.ContaRighe()) +
            (impostazioni_.conIntestazione ? std::max(0, impostazioni_.righeIntestazione) : 0);
        // Rounds up to whole pages: 100 rows and a 5 line header block at 42 lines per page give
        // (105 + 41) / 42 = 3.
        aPagina_ = static_cast<int>(
            std::clamp<long long>((posti + righePerPagina_ - 1) / righePerPagina_, 1, INT_MAX));
    }

    const GridLayout& colonne = elenco_.Colonne();
    posizioni_ = colonne.posizioni();
    allineamenti_ = colonne.allineamenti();
    const int ultima = colonne.ultimaPosizione();
    // Stretches or shrinks the columns so that the last ends exactly at the printable width: with
    // a last position of 160 and a width of 800, a boundary at 60 moves to 300.
    if (ultima > 0) {
        const int larghezza = pageSize.cx - margine1_.cx - margine2_.cx;
        for (int& p : posizioni_)
            p = MulDiv(p, larghezza, ultima);
    }
}

void TElencoPrintout::getDialogInfo(int& minPage, int& maxPage, int& selFromPage, int& selToPage)
{
    gdi::Printout::getDialogInfo(minPage, maxPage, selFromPage, selToPage);
    gdi::offerPages(daPagina_, aPagina_, minPage, maxPage, selFromPage, selToPage);
}

bool TElencoPrintout::hasPage(int page)
{
    return page >= daPagina_ && page <= aPagina_;
}

std::pair<long long, long long> TElencoPrintout::righeDellaPagina(int pagina) const
{
    if (pagina < 1 || righePerPagina_ < 1) return {0, 0};
    // A page holds righePerPagina_ places; on page 1 the header block takes the first of them.
    const long long blocco = impostazioni_.conIntestazione ? std::max(0, impostazioni_.righeIntestazione) : 0;
    // The block shifts every later page by its lines. With 42 lines per page and a block of 5,
    // page 1 holds rows 0 to 36 and page 2 starts at row 37. The end may lie past the last row, so
    // callers must check it against the row count.
    const long long primo = std::max(0LL, static_cast<long long>(pagina - 1) * righePerPagina_ - blocco);
    const long long dopo = std::max(0LL, static_cast<long long>(pagina) * righePerPagina_ - blocco);
    return {primo, dopo};
}

void TElencoPrintout::printPage(int page, gdi::Rect&, unsigned)
{
    gdi::Canvas* dc = canvas();
    if (!dc || righePerPagina_ < 1) return;
    // The previous font, background mode and text alignment are kept and put back at the end,
    // since the canvas is shared with the caller.
    const gdi::LogFont fontPrima = dc->selectFont(carattere(*dc));
    const gdi::BkMode modoPrima = dc->setBkMode(gdi::BkMode::Transparent);
    const gdi::Size pagina = pageSize();

    gdi::Rect r{margine1_.cx, margine1_.cy, pagina.cx - margine2_.cx, margine1_.cy + altezzaRiga_};
    const auto giu = [&r, this] { r = r.offset(0, altezzaRiga_); };

    const unsigned allineamento = dc->setTextAlign(gdi::ta::Left | gdi::ta::Top);
    dc->textOut({margine1_.cx, margine1_.cy}, impostazioni_.titolo);
    const dbkit::TData oggi = oggi_ ? *oggi_ : dbkit::TData::today();
    dc->setTextAlign(gdi::ta::Right | gdi::ta::Top);
    dc->textOut({pagina.cx - margine2_.cx, margine1_.cy},
                "Pag. " + std::to_string(page) + " - " + oggi.text());
    dc->setTextAlign(gdi::ta::Left | gdi::ta::Top);
    giu();

    if (page == 1 && impostazioni_.intestazione && impostazioni_.conIntestazione) {
        // Only one line is stepped over afterwards, so a block of several lines must move r down
        // itself: one of 5 lines by 4.
        impostazioni_.intestazione(*dc, r, altezzaRiga_, impostazioni_.dati);
        giu();
    }

    if (impostazioni_.stampaRighe) {
        if (const auto& testata = elenco_.Colonne().testata()) {
            DrawTabbedLine(*dc, r, *testata, posizioni_, allineamenti_);
            giu();
        }
        const auto [primo, dopo] = righeDellaPagina(page);
        const long long conta = elenco_.ContaRighe();
        for (long long i = primo; i < dopo && i < conta; ++i) {
            DrawTabbedLine(*dc, r, elenco_.Riga(static_cast<int>(i)), posizioni_, allineamenti_);
            giu();
        }
    }

    dc->setTextAlign(allineamento);
    dc->setBkMode(modoPrima);
    dc->selectFont(fontPrima);
}

} // namespace clinora::grid
