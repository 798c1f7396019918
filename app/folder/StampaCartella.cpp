// The clinical folder printout (see StampaCartella.h).
#include "app/folder/StampaCartella.h"

#include "core/Globali.h"
#include "core/TestiPaziente.h"
#include "dbkit/LuoghiStampa.h"
#include "dbkit/Preview.h"
#include "platform/gdi/Canvas.h"
#include "platform/gdi/Picture.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <string_view>

namespace clinora::folder {

namespace {

// A chart picture larger than this (pixels) is left out rather than risk the memory of the print.
constexpr long long kPixelMassimi = 64LL * 1024 * 1024;

// VCenter works only together with SingleLine, and NoPrefix makes an ampersand in a description
// print as itself.
constexpr unsigned kFormatoCella = gdi::dt::SingleLine | gdi::dt::VCenter | gdi::dt::Left | gdi::dt::NoPrefix;

} // namespace

// The smaller of the two axis ratios wins, so neither side leaves the band. An extent of 400 x 300
// in a band 1000 wide and 500 high, from 0 and 100, gives ratios 2.5 and 1.67; the chart becomes
// 667 x 500 and lands at x 166 to 833, y 100 to 600.
std::optional<gdi::Rect> PosizioneGrafico(const QRect& estensione, int sinistra, int destra, int alto,
                                          int basso)
{
    const int larghezza = destra - sinistra, altezza = basso - alto;
    if (estensione.isEmpty() || larghezza <= 0 || altezza <= 0) return std::nullopt;
    const double scala = std::min(static_cast<double>(larghezza) / estensione.width(),
                                  static_cast<double>(altezza) / estensione.height());
    // The lower bound keeps a very long, thin extent from rounding to a side of zero pixels. The
    // early return above guarantees that the upper bounds are at least 1, as std::clamp requires.
    const int w = std::clamp(static_cast<int>(std::lround(estensione.width() * scala)), 1, larghezza);
    const int h = std::clamp(static_cast<int>(std::lround(estensione.height() * scala)), 1, altezza);
    const int x = sinistra + (larghezza - w) / 2;
    return gdi::Rect{x, alto, x + w, alto + h};
}

QImage ImmagineGrafico(const GraficoStampabile& grafico, gdi::Size dimensione)
{
    const QRect estensione = grafico.Estensione();
    // The cast comes before the product so that two large int sides cannot overflow.
    if (estensione.isEmpty() || dimensione.cx <= 0 || dimensione.cy <= 0 ||
        static_cast<long long>(dimensione.cx) * dimensione.cy > kPixelMassimi)
        return {};
    QImage immagine(dimensione.cx, dimensione.cy, QImage::Format_RGB32);
    if (immagine.isNull()) return {};
    immagine.fill(Qt::white);
    QPainter p(&immagine);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // QPainter applies the last transformation set first, so a chart point is shifted by the
    // extent's corner in chart units and only then scaled. With left 10, width 200 and an image
    // 400 wide, x 10 lands on 0 and x 210 on 400.
    p.scale(static_cast<double>(dimensione.cx) / estensione.width(),
            static_cast<double>(dimensione.cy) / estensione.height());
    p.translate(-estensione.left(), -estensione.top());
    grafico.Disegna(p);
    return immagine;
}

// Members are initialised in declaration order, and diario_ reads scelta_.diario, so scelta_ must
// stay declared before diario_.
TClinPrintout::TClinPrintout(std::string titolo, const gdi::Size& margine1, const gdi::Size& margine2,
                             const GraficoStampabile* grafico, const std::vector<std::string>& righe,
                             const QTextDocument* note, std::string paziente)
    : gdi::Printout(std::move(titolo)), margine1_(margine1), margine2_(margine2), grafico_(grafico),
      righe_(righe), paziente_(std::move(paziente)), scelta_(core::LeggiStampaClinica()),
      diario_(scelta_.diario ? note : nullptr, this)
{
}

TClinPrintout::~TClinPrintout() = default;

// setPrintParams measures and printPage draws with this same font, which keeps the rows as high as
// their text; the size depends on the canvas resolution.
gdi::LogFont TClinPrintout::Carattere(const gdi::Canvas& dc)
{
    gdi::LogFont font = gdi::LogFont::fromPoints(kCarattere, kPunti, dc.caps().logPixelsY);
    font.weight = gdi::fw::Normal;
    return font;
}

bool TClinPrintout::conGrafico() const
{
    return scelta_.grafico && grafico_ != nullptr;
}

// Uses altezzaTestata_ and altezzaRiga_, so setPrintParams must set both before calling it.
int TClinPrintout::inizioRighe(int pagina) const
{
    int y = margine1_.cy + altezzaTestata_;
    if (pagina == 1 && conGrafico()) {
        // Two lines above the chart; the lines start half the printable height below it, and never
        // above the middle of the page that the chart may reach.
        y += 2 * altezzaRiga_;
        const int meta = (pageSize().cy - margine1_.cy - margine2_.cy) / 2;
        // The half-page minimum takes effect when the bottom margin is much larger than the top
        // one. With H 3000, margins of 100, h 50 and a letterhead, y is 300 + 1400 = 1700, already
        // below 1500.
        y = std::max(y + meta, pageSize().cy / 2);
    }
    return y;
}

// With 24 lines on the first page, 52 on later ones and 86 in all, pages 1 to 3 get 0-24, 24-76
// and 76-86. Pages past the text, which hold only diary, get the empty range 86-86, and so does
// page 0 with 0-0.
std::pair<std::size_t, std::size_t> TClinPrintout::righeDellaPagina(int pagina) const
{
    const long long totale = static_cast<long long>(righe_.size());
    long long primo = 0, fine = 0;
    if (pagina == 1) {
        fine = std::min<long long>(righePrima_, totale);
    } else if (pagina > 1) {
        primo = righePrima_ + static_cast<long long>(pagina - 2) * righePerPagina_;
        fine = primo + righePerPagina_;
    }
    primo = std::clamp(primo, 0LL, totale);
    fine = std::clamp(fine, primo, totale);
    return {static_cast<std::size_t>(primo), static_cast<std::size_t>(fine)};
}

// The steps depend on each other: line height, then heading height, then the start of the lines,
// then the page counts, and last the diary, which begins where the text ends.
void TClinPrintout::setPrintParams(gdi::Canvas* canvas, gdi::Size pageSize)
{
    gdi::Printout::setPrintParams(canvas, pageSize);
    altezzaRiga_ = kAltezzaRigaMinima;
    if (canvas)
        if (const int h = gdi::lineHeight(*canvas, Carattere(*canvas)); h > 0) altezzaRiga_ = h;
    const int h = altezzaRiga_;
    const int L = margine1_.cx, T = margine1_.cy, R = margine2_.cx, B = margine2_.cy;
    const int W = pageSize.cx, H = pageSize.cy;
    const int utile = H - T - B;
    // A page too small for its heading still carries one line, so that the printout always ends.
    righePerPagina_ = std::max(1, utile / h - kRigheRiservate);

    // Integer twenty-fourths of the printable width: with W 2400 and no side margins u is 100 and
    // the stops are 250, 500, 2100 and 2200.
    const int u = (W - L - R) / 24;
    colonne_[0] = L + 3 * u - u / 2;
    colonne_[1] = L + 5 * u;
    colonne_[2] = W - R - 3 * u;
    colonne_[3] = W - R - 2 * u;

    // The letterhead line (when there is a letterhead) and the patient's line.
    altezzaTestata_ = (core::_intestazione ? h : 0) + h;

    // Cleared first so that a new page size or an empty extent cannot leave an earlier rectangle
    // behind.
    rettangoloGrafico_.reset();
    if (conGrafico())
        rettangoloGrafico_ =
            PosizioneGrafico(grafico_->Estensione(), L, W - R, T + altezzaTestata_ + 2 * h, H / 2);

    // May be 0 when the chart and heading leave no room; all the lines then start on page 2.
    righePrima_ = std::max(0, (H - B - inizioRighe(1)) / h);
    const long long totale = static_cast<long long>(righe_.size());
    daPagina_ = 1;
    ultimaRighe_ = 1;
    // Rounds up to whole pages: 86 lines with 24 and 52 per page give 1 + (62 + 51) / 52 = 3.
    if (totale > righePrima_)
        ultimaRighe_ = 1 + static_cast<int>((totale - righePrima_ + righePerPagina_ - 1) / righePerPagina_);
    aPagina_ = ultimaRighe_;

    if (scelta_.diario) {
        // The diary starts below the last text line, in the diary's own lines of the page.
        const auto [primo, fine] = righeDellaPagina(ultimaRighe_);
        const int yFine = inizioRighe(ultimaRighe_) + static_cast<int>(fine - primo) * h;
        const double rigaDiario = static_cast<double>(utile) / righePerPagina_;
        // Diary lines are taller than text rows, because the reserved lines are shared out among
        // them. With 2800 printable pixels and 52 lines each takes 53.8; text ending 600 below the
        // margin fills 11.1, rounded up to 12 so the diary cannot overlap the last row, less 3
        // leading lines: 9 used.
        int usate = std::max(0, static_cast<int>(std::ceil((yFine - T) / rigaDiario)) - kRigheDiTestaDiario);
        int primaPagina = ultimaRighe_;
        // No diary line is left under the text, so the diary opens at the top of the next page.
        if (usate >= righePerPagina_) {
            ++primaPagina;
            usate = 0;
        }
        // The starting line is counted through all the pages before: page 3 with 9 lines used
        // gives 2 * 52 + 9 = 113. A negative result leaves the last text page as the last page.
        const int oltre =
            diario_.SetPrintParams(canvas, (primaPagina - 1) * righePerPagina_ + usate, primaPagina,
                                   margine1_, margine2_, kRigheDiTestaDiario, righePerPagina_);
        if (oltre >= 0) aPagina_ = primaPagina + oltre;
    }
}

void TClinPrintout::getDialogInfo(int& minPage, int& maxPage, int& selFromPage, int& selToPage)
{
    gdi::Printout::getDialogInfo(minPage, maxPage, selFromPage, selToPage);
    gdi::offerPages(daPagina_, aPagina_, minPage, maxPage, selFromPage, selToPage);
}

bool TClinPrintout::hasPage(int page)
{
    return page >= daPagina_ && page <= aPagina_;
}

void TClinPrintout::printPage(int page, gdi::Rect&, unsigned)
{
    gdi::Canvas* dc = canvas();
    if (!dc) return;
    const int h = altezzaRiga_;
    const int L = margine1_.cx, R = margine2_.cx, B = margine2_.cy;
    const int W = pageSize().cx, H = pageSize().cy;
    const gdi::LogFont prima = dc->selectFont(Carattere(*dc));

    gdi::Point punto{L, margine1_.cy};
    const gdi::Size limite{W - R, H - B};
    (void)core::StampaIntesStudio1linea(*dc, punto, h, &limite, &page); // it moves the point itself
    dc->textOut(punto, "Paziente: " + paziente_);
    punto.y += h;
    dc->line({L, punto.y}, {W - R, punto.y});

    // The rectangle is set only when conGrafico() holds, so grafico_ is not null here.
    if (page == 1 && rettangoloGrafico_) {
        // Painted for this page and dropped with it; a chart that cannot be painted is left out.
        const gdi::Rect& r = *rettangoloGrafico_;
        const QImage immagine = ImmagineGrafico(*grafico_, {r.width(), r.height()});
        if (!immagine.isNull()) dc->drawPicture(r, gdi::Picture(immagine));
    }

    const auto [primo, fine] = righeDellaPagina(page);
    int y = inizioRighe(page);
    for (std::size_t i = primo; i < fine; ++i) {
        riga(*dc, righe_[i], y);
        y += h;
    }
    // The caller's font is put back before the diary draws on the same canvas.
    dc->selectFont(prima);
    if (scelta_.diario) diario_.PrintPage(page);
}

// Each tab closes a cell at the next column stop, and what remains runs to the right margin. A row
// with two tabs therefore has two narrow cells and one wide one, with no rule at the third and
// fourth stops.
void TClinPrintout::riga(gdi::Canvas& dc, const std::string& testo, int y) const
{
    const int sinistra = margine1_.cx;
    const int destra = pageSize().cx - margine2_.cx;
    const int basso = y + altezzaRiga_;
    if (testo == kRigaSeparatore) {
        const int meta = y + altezzaRiga_ / 2;
        dc.line({sinistra, meta}, {destra, meta});
        return;
    }
    std::string_view resto = testo;
    int bordo = sinistra; // where the next cell starts
    // The limit of four keeps k inside colonne_.
    for (int k = 0; k < 4 && resto.find('\t') != std::string_view::npos; ++k) {
        const std::size_t tab = resto.find('\t');
        gdi::Rect cella{bordo + 2, y, colonne_[k] - 2, basso};
        dc.drawText(resto.substr(0, tab), cella, kFormatoCella);
        dc.line({colonne_[k], y}, {colonne_[k], basso});
        bordo = colonne_[k] + 1;
        resto = resto.substr(tab + 1);
    }
    // Tabs past the fourth stop are shown as blanks in the last cell.
    std::string ultimo(resto);
    std::replace(ultimo.begin(), ultimo.end(), '\t', ' ');
    gdi::Rect cella{bordo + 2, y, destra - 2, basso};
    if (!ultimo.empty()) dc.drawText(ultimo, cella, kFormatoCella);
    dc.line({destra, y}, {destra, basso});
    // The bottom rule of a row falls on the top rule of the next, since printPage advances by
    // exactly one row height.
    dc.line({sinistra - 1, y}, {destra + 1, y});
    dc.line({sinistra - 1, basso}, {destra + 1, basso});
}

bool StampaClinica(QPrinter& stampante, ui::Owner owner, const GraficoStampabile* grafico,
                   const std::vector<std::string>& righe, const QTextDocument* note, std::string paziente,
                   bool anteprima)
{
    gdi::Size m1, m2;
    dbkit::GetPrintMargin(m1, m2);
    // The printout lives in this call and refers to righe, grafico and note, so printing or
    // preview must be over before it returns.
    TClinPrintout printout(TClinPrintout::kTitolo, m1, m2, grafico, righe, note, std::move(paziente));
    if (!anteprima) return dbkit::StampaConDialogo(printout, stampante, owner);
    return dbkit::MostraAnteprima(
        dbkit::RichiestaAnteprimaUtente(printout, &stampante, m1, m2, "Anteprima di stampa", owner));
}

} // namespace clinora::folder
