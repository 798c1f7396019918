// TClinPrintout: the printout of the open patient's clinical folder. Every page starts with the
// surgery's one-line letterhead, "Paziente: " and the patient, and a rule; the first page then holds the
// chart, scaled to the printable width and to the upper half of the page and centred; then come the
// text lines of the folder as ruled table rows (a line "^L" is a rule across its row), and after them the
// rich-text clinical diary. [Impostazioni] "Stampa Clinica" of the user's settings says whether the chart
// and the diary are printed (the list of treatments is already in the lines or not).
//
// The chart is printed as a picture: it paints itself into an image of the size it takes on the page,
// once for the page that holds it, and the image is stretched onto the page. So every canvas receives
// it, the printer, a PDF file, a preview page and the recording canvas of the tests.
//
// Page layout, in device pixels of the page (W x H, margins L, T, R, B): line height h from the 10-point
// print font, n = (H - T - B) / h - 4 lines on every page after the first, column stops S1 = L + 3u - u/2,
// S2 = L + 5u, S3 = W - R - 3u, S4 = W - R - 2u with u = (W - L - R) / 24, all four counted from the
// page's left edge. The first page holds as many lines as fit below its heading (and chart), and the page
// count follows from that, so no line is ever left off and no line runs past the bottom margin.
#pragma once

#include "core/ArrayOfItem.h"
#include "platform/gdi/Geometry.h"
#include "platform/gdi/LogFont.h"
#include "platform/gdi/Printout.h"
#include "platform/ui/Ui.h"
#include "rtfedit/RichEditOlePr.h"

#include <QRect>

#include <memory>
#include <optional>
#include <string>
#include <vector>

class QImage;
class QPainter;
class QPrinter;
class QTextDocument;

namespace clinora::folder {

// What the printout needs of the clinical chart: the extent of what it paints, in picture coordinates,
// and the painting itself, over a painter already mapped so that those coordinates land on the page.
class GraficoStampabile
{
public:
    virtual ~GraficoStampabile() = default;
    virtual QRect Estensione() const = 0;
    virtual void Disegna(QPainter& painter) const = 0;
};

// Where a chart of `estensione` goes in the band from `sinistra` to `destra` and from `alto` to `basso`
// (device pixels): scaled alike on both axes to fill the band's width or height, whichever is reached
// first, centred across it and at its top. Nothing for an empty extent or band.
std::optional<gdi::Rect> PosizioneGrafico(const QRect& estensione, int sinistra, int destra, int alto,
                                          int basso);

// The chart painted into a picture of `dimensione` pixels (the extent scaled to fill it, white behind).
// A null picture when the size is empty or too large to hold in memory.
QImage ImmagineGrafico(const GraficoStampabile& grafico, gdi::Size dimensione);

class TClinPrintout final : public gdi::Printout
{
public:
    static constexpr const char* kTitolo = "Clinica";
    static constexpr const char* kRigaSeparatore = "^L";
    static constexpr const char* kCarattere = "Arial";
    static constexpr int kPunti = 10;
    static constexpr int kAltezzaRigaMinima = 10; // when the font's metrics cannot be read
    static constexpr int kRigheRiservate = 4;     // lines of a page kept off the count per page
    static constexpr int kRigheDiTestaDiario = 3; // the diary's leading on every page

    // `righe`, the margins (left and top, right and bottom; device pixels), `grafico` (null: no chart)
    // and `note` (null: no diary) stay the caller's and must outlive the printout. `paziente` is the
    // patient's description after "Paziente: ". Reads [Impostazioni] "Stampa Clinica".
    TClinPrintout(std::string titolo, const gdi::Size& margine1, const gdi::Size& margine2,
                  const GraficoStampabile* grafico, const std::vector<std::string>& righe,
                  const QTextDocument* note, std::string paziente);
    ~TClinPrintout() override;

    void setPrintParams(gdi::Canvas* canvas, gdi::Size pageSize) override;
    void getDialogInfo(int& minPage, int& maxPage, int& selFromPage, int& selToPage) override;
    bool hasPage(int page) override;
    void printPage(int page, gdi::Rect& rect, unsigned flags) override;

    const core::SceltaStampaClinica& Scelta() const { return scelta_; }
    int AltezzaRiga() const { return altezzaRiga_; }
    int RighePerPagina() const { return righePerPagina_; }
    // The lines the first page holds (below its heading and chart).
    int RighePrimaPagina() const { return righePrima_; }
    int UltimaPagina() const { return aPagina_; }
    // The last page of the text lines (the diary may go on after it).
    int UltimaPaginaRighe() const { return ultimaRighe_; }
    // The four column stops, from the page's left edge.
    const int* Colonne() const { return colonne_; }
    // Where the chart went on the first page (after setPrintParams); nothing without a chart.
    const std::optional<gdi::Rect>& RettangoloGrafico() const { return rettangoloGrafico_; }

    static gdi::LogFont Carattere(const gdi::Canvas& dc);

private:
    bool conGrafico() const;
    // The y where the text lines of `pagina` start.
    int inizioRighe(int pagina) const;
    // The first line of `pagina` and one past its last.
    std::pair<std::size_t, std::size_t> righeDellaPagina(int pagina) const;
    void riga(gdi::Canvas& dc, const std::string& testo, int y) const;

    gdi::Size margine1_, margine2_;
    const GraficoStampabile* grafico_;
    const std::vector<std::string>& righe_;
    std::string paziente_;
    core::SceltaStampaClinica scelta_;
    rtfedit::TRichEditOlePr diario_;
    int altezzaRiga_ = kAltezzaRigaMinima;
    int altezzaTestata_ = 0;
    int righePerPagina_ = 1;
    int righePrima_ = 0;
    int colonne_[4] = {0, 0, 0, 0};
    int daPagina_ = 1, aPagina_ = 1, ultimaRighe_ = 1;
    std::optional<gdi::Rect> rettangoloGrafico_;
};

// The folder window's print (through the print dialog) or preview ("Anteprima di stampa", modal) of the
// clinical printout titled "Clinica", with the print margins of the user's settings. Failures are told
// in boxes; true when the pages were printed or the preview was shown.
bool StampaClinica(QPrinter& stampante, ui::Owner owner, const GraficoStampabile* grafico,
                   const std::vector<std::string>& righe, const QTextDocument* note, std::string paziente,
                   bool anteprima);

} // namespace clinora::folder
