// Paging, layout, margins and page drawing of the print preview.
#include "dbkit/Preview.h"

#include "dbkit/FileIni.h"
#include "dbkit/LuoghiStampa.h"
#include "dbkit/MarginiDialog.h"
#include "platform/gdi/Canvas.h"
#include "platform/gdi/PainterCanvas.h"
#include "platform/gdi/PrintJob.h"
#include "platform/gdi/PrinterSettings.h"
#include "platform/profile/IniFile.h"
#include "platform/ui/Dialogs.h"

#include <QImage>
#include <QPainter>
#include <QPen>
#include <QPrinter>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <utility>

namespace clinora::dbkit {

namespace fs = std::filesystem;

// ---- Margins ----

std::string TestoMargini(const gdi::Size& m1, const gdi::Size& m2)
{
    return "(" + std::to_string(m1.cx) + "," + std::to_string(m1.cy) + ")(" + std::to_string(m2.cx) + "," +
           std::to_string(m2.cy) + ")";
}

namespace {

// A forward-only cursor over a text it does not own, so the characters behind the string_view must
// outlive it. Each read skips blanks and tabs first and moves past a token only when it is
// accepted; a refused one stays in place.
class Lettore
{
public:
    explicit Lettore(std::string_view s) : s_(s) {}
    void spazi()
    {
        while (p_ < s_.size() && (s_[p_] == ' ' || s_[p_] == '\t'))
            ++p_;
    }
    bool carattere(char c)
    {
        spazi();
        if (p_ < s_.size() && s_[p_] == c) {
            ++p_;
            return true;
        }
        return false;
    }
    // from_chars reports both a missing number and one too large for int through ec. A minus sign
    // would parse, so negative values are refused separately; by then v has already been
    // overwritten, which is why callers read into temporaries.
    bool numero(int& v)
    {
        spazi();
        const auto [fine, ec] = std::from_chars(s_.data() + p_, s_.data() + s_.size(), v);
        if (ec != std::errc() || v < 0) return false;
        p_ = static_cast<std::size_t>(fine - s_.data());
        return true;
    }
    bool finito()
    {
        spazi();
        return p_ == s_.size();
    }

private:
    std::string_view s_;
    // Index of the next unread character; it never passes s_.size(), which is what finito compares
    // it with.
    std::size_t p_ = 0;
};

// The && chain fixes the reading order and stops at the first mismatch, so on false s may hold a
// new cx beside an old cy.
bool leggiPunto(Lettore& l, gdi::Size& s)
{
    return l.carattere('(') && l.numero(s.cx) && l.carattere(',') && l.numero(s.cy) && l.carattere(')');
}

} // namespace

// Accepts exactly two points, such as "(10,20)(30,40)", with blanks allowed around the tokens. A
// single point or trailing text is refused. Both points go through a and b, so m1 and m2 keep
// their values unless the whole text is good.
bool LeggiTestoMargini(std::string_view testo, gdi::Size& m1, gdi::Size& m2)
{
    Lettore l(testo);
    gdi::Size a, b;
    if (!leggiPunto(l, a) || !leggiPunto(l, b) || !l.finito()) return false;
    m1 = a;
    m2 = b;
    return true;
}

void GetPrintMargin(gdi::Size& m1, gdi::Size& m2, const fs::path& fileUtente)
{
    const std::string testo =
        profile::IniFile(fileUtente).readString(kSezioneStampante, kChiaveMargini, kMarginiPredefiniti);
    // A stored text that does not parse is replaced as a whole by the defaults, never mixed with
    // them half by half.
    if (!LeggiTestoMargini(testo, m1, m2)) LeggiTestoMargini(kMarginiPredefiniti, m1, m2);
}

bool ScriviMargini(const fs::path& fileUtente, const gdi::Size& m1, const gdi::Size& m2)
{
    profile::IniFile ini(fileUtente);
    if (!ini.writeString(kSezioneStampante, kChiaveMargini, TestoMargini(m1, m2))) return false;
    ini.flush();
    return true;
}

gdi::Point PosizioneCentrata(const gdi::Size& finestra, const gdi::Rect& area)
{
    // A window larger than the area gets a negative offset and sticks out equally on both sides:
    // 120 wide in an area from 0 to 100 gives -10, while 40 wide gives 30.
    return {area.left + (area.width() - finestra.cx) / 2, area.top + (area.height() - finestra.cy) / 2};
}

// ---- Paging ----

void Paginazione::setMax(int max)
{
    // The order matters: each clamp uses the bound settled just before it, which keeps min_ <=
    // from_ <= to_ <= max_. Pages 5 - 6 cut to a maximum of 3 become 3 - 3.
    max_ = std::max(max, min_);
    to_ = std::clamp(to_, min_, max_);
    from_ = std::clamp(from_, min_, to_);
}

void Paginazione::previous()
{
    // Both ends move together, so a pair stays a pair; from_ is the end that meets the lower limit
    // here, as to_ meets the upper one in next().
    if (min_ < from_) {
        --from_;
        --to_;
    }
}

void Paginazione::next()
{
    if (to_ < max_) {
        ++from_;
        ++to_;
    }
}

void Paginazione::twoUp(bool verticale)
{
    if (!verticale || due_) return;
    due_ = true;
    // On the last page there is no following page to add, so the pair extends backwards: page 4 of
    // 4 becomes 3 - 4. With a single page from_ and to_ stay equal although due_ is set, and
    // testo() allows for that.
    if (from_ == max_) {
        if (from_ >= 2) {
            to_ = from_;
            --from_;
        }
    } else {
        to_ = from_ + 1;
    }
}

void Paginazione::oneUp()
{
    due_ = false;
    // The first page of the pair is the one kept, so going to two pages from the last page 4 and
    // back again ends on page 3.
    to_ = from_;
}

std::string Paginazione::testo() const
{
    if (due_ && from_ != to_) return "Page " + std::to_string(from_) + " - " + std::to_string(to_);
    return "Page " + std::to_string(from_);
}

// ---- Preview ----

const char* Preview::Suggerimento(int comando)
{
    switch (comando) {
    case CmPrevious:
        return "Indietro";
    case CmNext:
        return "Avanti";
    case CmOneUp:
        return "1 pagina";
    case CmTwoUp:
        return "2 pagine";
    case CmMargin:
        return "Margini stampa";
    case CmZoom:
        return "Zoom";
    case CmClose:
        return "Chiudi";
    default:
        return "";
    }
}

Preview::Preview(gdi::Printout& printout, const gdi::DeviceCaps& pagina, gdi::Size& margine1,
                 gdi::Size& margine2, fs::path fileUtente)
    : printout_(printout), caps_(pagina), m1_(margine1), m2_(margine2), fileUtente_(std::move(fileUtente))
{
}

void Preview::SetupWindow()
{
    // Starts again from page 1 in single view; setMax then only widens the range, so the page
    // shown stays the first.
    pag_ = Paginazione(1, 1, 1, 1, false);
    pag_.setMax(contaPagine());
}

int Preview::contaPagine()
{
    // Measured on a canvas of the printer's page, as the printout will be set up when it prints.
    gdi::PainterCanvas canvas(caps_);
    int minPage = 1, maxPage = 1, da = 0, a = 0;
    // Declared outside the try so that a printout that throws while its pages are being counted
    // keeps the pages found so far.
    int pagine = 0;
    try {
        // The page size has to be set before the questions below, since the number of pages can
        // depend on it.
        printout_.setPrintParams(&canvas, {caps_.horzRes, caps_.vertRes});
        printout_.getDialogInfo(minPage, maxPage, da, a);
        minPage = std::max(1, minPage);
        // A maximum below the first page, or one at kPaginaMassima or above, is not taken as a
        // real count; the pages are then probed one by one up to the first that hasPage denies.
        if (maxPage >= minPage && maxPage < kPaginaMassima) return maxPage;
        while (pagine < kPaginaMassima && printout_.hasPage(pagine + 1))
            ++pagine;
    } catch (const std::exception&) {
        // A printout that cannot say shows its first page.
    }
    return std::max(1, pagine);
}

// Tells disponi which side to fit first. By orientation, only a landscape page goes by width.
// Otherwise the client's shape decides against the page's short side as a per cent of its long
// one: for 2100 x 2970 that is 70, so a client of 800 x 500 goes by width (500 < 560) and one of
// 800 x 600 does not.
bool AdattaInLarghezza(Adattamento regola, const gdi::DeviceCaps& pagina, gdi::Size client)
{
    const long long w = std::max(1, pagina.horzRes);
    const long long h = std::max(1, pagina.vertRes);
    if (regola == Adattamento::Orientamento) return h < w;
    const long long r = 100 * std::min(w, h) / std::max(w, h);
    return client.cy < client.cx * r / 100;
}

Preview::Disposizione Preview::disponi(gdi::Size client) const
{
    const long long w = std::max(1, caps_.horzRes);
    const long long h = std::max(1, caps_.vertRes);
    // For a page of 2100 x 2970 these give 134 and 67. Because of the 95 and the truncation they
    // are not inverses of each other, so a page fitted by width is a little squatter than one
    // fitted by height.
    const int percentoAltezza = static_cast<int>(h * 95 / w); // height as a whole per cent of the width
    const int percentoLarghezza = static_cast<int>(w * 95 / h);
    Disposizione d;
    gdi::Rect& r = d.prima;
    r.left = 5;
    r.top = 5;
    if (zoom_) {
        // Zoom fits the width alone and lets the height run past the client. A client of 820 x 600
        // with 134 per cent gives a page 800 wide and 1072 high, ending at 1077; 482 pixels are
        // then left to scroll, rounded up to whole units.
        r.right = std::max(r.left + 1, client.cx - 15);
        r.bottom = r.top + std::max(1, r.width() * percentoAltezza / 100);
        // At least the usual range, and always enough to reach the page's bottom.
        const int oltre = r.bottom + 5 - client.cy;
        d.scorrimento = std::max(kScorrimentoZoom, (oltre + kUnitaScorrimento - 1) / kUnitaScorrimento);
    } else {
        // The pages as large as the client holds them side by side, 5 around and between them, with
        // the shape of the normal aspect; then centred.
        const int pagine = pag_.duePagine() ? 2 : 1;
        // The lower limit is the number of pages, so that dividing by it below still leaves each
        // page at least one pixel wide in a tiny client.
        const int spazioX = std::max(pagine, client.cx - 10 - (pagine - 1) * 5);
        const int spazioY = std::max(1, client.cy - 10);
        int larghezza = 0, altezza = 0;
        if (AdattaInLarghezza(adattamento_, caps_, client)) {
            larghezza = spazioX / pagine;
            altezza = std::max(1, larghezza * percentoAltezza / 100);
            // Too tall, so the height rules instead, using the same percentage inverted to keep
            // the shape. Two pages in a client of 820 x 400 start at 402 x 538 and end at 291 x
            // 390.
            if (altezza > spazioY) {
                altezza = spazioY;
                larghezza = std::max(1, altezza * 100 / std::max(1, percentoAltezza));
            }
        } else {
            altezza = spazioY;
            larghezza = std::max(1, altezza * percentoLarghezza / 100);
            if (larghezza * pagine > spazioX) {
                larghezza = spazioX / pagine;
                altezza = std::max(1, larghezza * 100 / std::max(1, percentoLarghezza));
            }
        }
        // The pages are centred as one block, gap included: two of 291 make 587, which in a client
        // 820 wide starts at 116. The limit of 5 keeps the block from starting outside the client.
        r.left = std::max(5, (client.cx - (pagine * larghezza + (pagine - 1) * 5)) / 2);
        r.top = std::max(5, (client.cy - altezza) / 2);
        r.right = r.left + larghezza;
        r.bottom = r.top + altezza;
    }
    if (pag_.duePagine()) d.seconda = gdi::Rect{r.right + 5, r.top, r.right + 5 + r.width(), r.bottom};
    return d;
}

bool Preview::PPR_Margin(ui::Owner owner)
{
    TMarginiDialog dialogo(m1_, m2_);
    dialogo.setOwner(owner);
    if (!ui::dialogs().run(dialogo)) return false;
    // Without a settings file (a plug-in's preview) the margins hold for this preview only.
    if (!fileUtente_.empty() && !ScriviMargini(fileUtente_, m1_, m2_))
        ui::messageBox("Impossibile salvare i margini di stampa in " + fileUtente_.string(), "Errore",
                       ui::Icon::Error, ui::Buttons::Ok, owner);
    // True means the dialog was confirmed, even when saving failed: the user has been told and the
    // preview goes on.
    return true;
}

// ---- Drawing and printing ----

std::string DisegnaPagina(gdi::Printout& printout, const gdi::DeviceCaps& pagina, int numero,
                          QImage& immagine, const gdi::Size& m1, const gdi::Size& m2)
{
    if (immagine.isNull()) return {};
    immagine.fill(Qt::white);
    // Leaves a blank white sheet without guides and without an error; it also keeps zero out of
    // the divisions that scale the guides.
    if (numero <= 0 || pagina.horzRes <= 0 || pagina.vertRes <= 0) return {};
    std::string errore;
    try {
        // The canvas lives only inside this block, so it is gone before the guides open their own
        // QPainter on the same image; Qt allows one active painter per device.
        gdi::ImageCanvas canvas(immagine, pagina);
        const gdi::Size dimensioni{pagina.horzRes, pagina.vertRes};
        try {
            printout.setPrintParams(&canvas, dimensioni);
            printout.beginPrinting();
            printout.beginDocument(numero, numero, gdi::kPrintAll);
            // A number past the end is no error: the sheet stays white and still gets its guides.
            if (printout.hasPage(numero)) {
                gdi::Rect r{0, 0, dimensioni.cx, dimensioni.cy};
                printout.printPage(numero, r, gdi::kPrintAll);
            }
            printout.endDocument();
            printout.endPrinting();
        } catch (const std::exception& e) {
            errore =
                std::string("Errore nell'anteprima della pagina ") + std::to_string(numero) + ": " + e.what();
        }
    } catch (const std::exception& e) {
        if (errore.empty())
            errore =
                std::string("Errore nell'anteprima della pagina ") + std::to_string(numero) + ": " + e.what();
    }
    // The guides one screen pixel wide at the margins (printer units scaled to the picture).
    QPainter guide(&immagine);
    QPen penna(QColor(0, 0, 255));
    penna.setWidth(0);
    penna.setStyle(Qt::DotLine);
    guide.setPen(penna);
    // An image 500 wide for a page of 2000 units gives 0.25, so margins of 200 on both sides put
    // the guides at 50 and 450. m2 is measured inwards from the right and bottom edges.
    const double sx = double(immagine.width()) / pagina.horzRes;
    const double sy = double(immagine.height()) / pagina.vertRes;
    const int x1 = static_cast<int>(std::lround(m1.cx * sx));
    const int x2 = static_cast<int>(std::lround((pagina.horzRes - m2.cx) * sx));
    const int y1 = static_cast<int>(std::lround(m1.cy * sy));
    const int y2 = static_cast<int>(std::lround((pagina.vertRes - m2.cy) * sy));
    guide.drawLine(x1, 0, x1, immagine.height() - 1);
    guide.drawLine(x2, 0, x2, immagine.height() - 1);
    guide.drawLine(0, y1, immagine.width() - 1, y1);
    guide.drawLine(0, y2, immagine.width() - 1, y2);
    return errore;
}

bool StampaConDialogo(gdi::Printout& printout, QPrinter& stampante, ui::Owner owner)
{
    ui::PrintRequest richiesta;
    richiesta.settings = gdi::readPrintSettings(stampante);
    richiesta.minPage = 1;
    richiesta.maxPage = 0;
    richiesta.owner = owner;
    const auto scelta = ui::current().printDialog(richiesta);
    // Cancelling returns false just as a failed print does, but without a message.
    if (!scelta) return false;
    // Must come before the print, which works from the printer object; the chosen settings stay on
    // it afterwards.
    gdi::applyPrintSettings(*scelta, stampante);
    const gdi::PrintResult esito = gdi::PrintJob::print(printout, stampante, gdi::pageRange(*scelta));
    if (!esito.ok) {
        ui::messageBox(esito.error, "Errore", ui::Icon::Error, ui::Buttons::Ok, owner);
        return false;
    }
    return true;
}

RichiestaAnteprima RichiestaAnteprimaUtente(gdi::Printout& printout, QPrinter* stampante, gdi::Size& margine1,
                                            gdi::Size& margine2, std::string titolo, ui::Owner owner)
{
    // Only addresses are stored for the printout, the printer and the margins, so they must all
    // outlive the request.
    RichiestaAnteprima r;
    r.printout = &printout;
    r.stampante = stampante;
    r.margine1 = &margine1;
    r.margine2 = &margine2;
    r.titolo = std::move(titolo);
    if (const CFileIni* ini = cFileIni()) r.fileUtente = FileImpostazioni(*ini, e_sec_type::Utente);
    r.owner = owner;
    return r;
}

bool MostraAnteprima(const RichiestaAnteprima& richiesta)
{
    if (!richiesta.printout || !richiesta.stampante || !richiesta.margine1 || !richiesta.margine2)
        return false;
    // The dialog runs on a copy, leaving the caller's request as it was, but the copied pointers
    // still lead to the caller's own margins and printer.
    RichiestaAnteprima r = richiesta;
    return ui::dialogs().run(r);
}

} // namespace clinora::dbkit
