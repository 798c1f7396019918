// The statement of account printout.
#include "core/ContPrintout.h"

#include "core/TestiPaziente.h"
#include "dbkit/FileIni.h"
#include "platform/path/Path.h"
#include "platform/profile/IniFile.h"

#include <algorithm>

namespace clinora::core {

namespace {

// A line counts as a separator only when its whole text equals this one; a line that merely
// contains it is printed as text.
constexpr std::string_view kRigaSeparatore = "^L";

// "[DeskTop]" "Anagrafica completa" of the user's settings; 1 without settings.
bool anagraficaCompleta()
{
    // The settings are read anew for each page, since printPage calls this every time, so a change
    // made between two pages shows on the later one.
    const dbkit::CFileIni* ini = dbkit::cFileIni();
    if (!ini) return true;
    const profile::IniFile file(path::toNative(ini->GetFileIni(dbkit::e_sec_type::Utente)));
    return file.readInt("DeskTop", "Anagrafica completa", 1) != 0;
}

} // namespace

TContPrintout::TContPrintout(std::string titolo, const std::vector<std::string>& righe, gdi::Size& margine1,
                             gdi::Size& margine2, ui::Owner finestra)
    : gdi::Printout(std::move(titolo)), righe_(righe), margine1_(margine1), margine2_(margine2),
      finestra_(finestra)
{
}

gdi::LogFont TContPrintout::Carattere(const gdi::Canvas& dc)
{
    // The height comes from the canvas's own vertical resolution. setPrintParams measures this
    // font and StampaPagina draws with it, so a change made in only one of them would make rows
    // overlap or drift apart.
    gdi::LogFont font = gdi::LogFont::fromPoints("Arial", kPunti, dc.caps().logPixelsY);
    font.weight = gdi::fw::Normal;
    return font;
}

void TContPrintout::setPrintParams(gdi::Canvas* canvas, gdi::Size pageSize)
{
    gdi::Printout::setPrintParams(canvas, pageSize);
    altezzaRiga_ = kAltezzaRigaMinima;
    if (canvas)
        if (const int h = gdi::lineHeight(*canvas, Carattere(*canvas)); h > 0) altezzaRiga_ = h;
    // However small the page, a page carries at least one line, so that the statement always ends.
    const int utile = pageSize.cy - margine1_.cy - margine2_.cy;
    // With 3000 units between the margins and rows of 50, 3000 / 50 - 5 gives 55 lines. The
    // heading is drawn inside the reserved rows. The divisor is positive: either the measured
    // height or the minimum.
    righePerPagina_ = std::max(1, utile / altezzaRiga_ - kRigheRiservate);
    const int righe = static_cast<int>(righe_.size());
    daPagina_ = 1;
    // Rounds up: 56 lines at 55 per page give (56 + 54) / 55 = 2 pages. An empty statement still
    // gets one page, with the heading alone.
    aPagina_ = std::max(1, (righe + righePerPagina_ - 1) / righePerPagina_);
}

bool TContPrintout::hasPage(int page)
{
    return page >= daPagina_ && page <= aPagina_;
}

void TContPrintout::getDialogInfo(int& minPage, int& maxPage, int& selFromPage, int& selToPage)
{
    gdi::Printout::getDialogInfo(minPage, maxPage, selFromPage, selToPage);
    gdi::offerPages(daPagina_, aPagina_, minPage, maxPage, selFromPage, selToPage);
}

void TContPrintout::printPage(int page, gdi::Rect&, unsigned)
{
    // The margins are read now, but row height and lines per page date from the last
    // setPrintParams; a changed margin moves the drawing at once and the paging only when that
    // runs again.
    if (!canvas() || righePerPagina_ <= 0) return;
    StampaPagina(*canvas(), righe_, DatiAnagPaziente(anagraficaCompleta()), margine1_, margine2_, pageSize(),
                 page, altezzaRiga_, righePerPagina_);
}

void TContPrintout::StampaPagina(gdi::Canvas& dc, const std::vector<std::string>& righe,
                                 std::string_view intestazione, const gdi::Size& margine1,
                                 const gdi::Size& margine2, const gdi::Size& pagePx, int pagina,
                                 int altezzaRiga, int righePerPagina)
{
    const int destra = pagePx.cx - margine2.cx;
    gdi::Point punto{margine1.cx, margine1.cy};
    // Font and alignment are kept so that the canvas can be given back as it came.
    const gdi::LogFont fontPrima = dc.selectFont(Carattere(dc));
    const unsigned allineamento = dc.textAlign();

    // The page number goes flush with the right margin, as the amounts do.
    const gdi::Size areaTesto{destra, pagePx.cy};
    if (StampaIntesStudio1linea(dc, punto, altezzaRiga, &areaTesto, &pagina) == 0) punto.y += altezzaRiga;
    dc.textOut(punto, std::string(kTitoloRiga) + std::string(intestazione));
    punto.y += altezzaRiga;

    if (pagina >= 1 && righePerPagina >= 1) {
        // Page 2 at 55 lines covers indexes 55 to 109, cut at the last line. The wider type keeps
        // the product from overflowing for large page numbers.
        const long long primo = static_cast<long long>(pagina - 1) * righePerPagina;
        const long long ultimo = std::min<long long>(static_cast<long long>(pagina) * righePerPagina,
                                                     static_cast<long long>(righe.size()));
        for (long long i = primo; i < ultimo; ++i) {
            punto.y += altezzaRiga;
            const std::string& riga = righe[static_cast<std::size_t>(i)];
            if (riga == kRigaSeparatore) {
                // Half a row down, so that the rule runs through the middle of its row.
                const int y = punto.y + altezzaRiga / 2;
                dc.line({margine1.cx, y}, {destra, y});
            } else if (const std::size_t tab = riga.find('\t'); tab != std::string::npos) {
                dc.textOut(punto, std::string_view(riga).substr(0, tab));
                // With right alignment the x coordinate is where the text ends. The old alignment
                // must return at once, because the next row starts at the left margin.
                dc.setTextAlign((allineamento & ~gdi::ta::HorizontalMask) | gdi::ta::Right);
                dc.textOut({destra, punto.y}, std::string_view(riga).substr(tab + 1));
                dc.setTextAlign(allineamento);
            } else {
                dc.textOut(punto, riga);
            }
        }
    }
    dc.selectFont(fontPrima);
}

} // namespace clinora::core
