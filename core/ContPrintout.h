// The printout of a folder's statement of account: the lines that CreaReport composes, under the
// surgery's one-line letterhead (with the page number) and the title "Estratto Conto: " with the
// patient's name, paged by the page's height in an 11-point Arial. A line "^L" prints as a rule across
// the text area; a line with a tab prints its text at the left margin and what follows the tab flush
// with the right margin (the amounts). The same printout serves the printer, a PDF file and the preview.
#pragma once

#include "platform/gdi/Canvas.h"
#include "platform/gdi/Printout.h"
#include "platform/ui/Ui.h"

#include <string>
#include <string_view>
#include <vector>

namespace clinora::core {

class TContPrintout : public gdi::Printout
{
public:
    static constexpr const char* kTitolo = "Contabilita";
    static constexpr const char* kTitoloRiga = "Estratto Conto: ";
    static constexpr int kPunti = 11;
    // Lines of the page kept free below the statement's lines.
    static constexpr int kRigheRiservate = 5;
    // The line height when the font's metrics cannot be had.
    static constexpr int kAltezzaRigaMinima = 10;

    // `righe` and the margins are the caller's and must outlive the printout: a margin changed in the
    // preview reaches the printing. `finestra` is the window that made the printout.
    TContPrintout(std::string titolo, const std::vector<std::string>& righe, gdi::Size& margine1,
                  gdi::Size& margine2, ui::Owner finestra = {});

    // Measures the font on `canvas`, then the line height, the lines per page (at least one, however
    // small the page) and the page range: from 1 to as many pages as the lines fill (at least one).
    void setPrintParams(gdi::Canvas* canvas, gdi::Size pageSize) override;
    // True for the pages of the range.
    bool hasPage(int page) override;
    // The base's values; with more than one page, the range's pages.
    void getDialogInfo(int& minPage, int& maxPage, int& selFromPage, int& selToPage) override;
    // Page `page` with the current patient's name as the heading ("[DeskTop]" "Anagrafica completa" of
    // the user's settings, default 1, asks for phone, address and town as well).
    void printPage(int page, gdi::Rect& rect, unsigned flags) override;

    // Draws page `pagina` of `righe` on `dc`: `margine1` holds the left and top margins, `margine2` the
    // right and bottom ones, `pagePx` is the page's size, all in the canvas's logical units.
    static void StampaPagina(gdi::Canvas& dc, const std::vector<std::string>& righe,
                             std::string_view intestazione, const gdi::Size& margine1,
                             const gdi::Size& margine2, const gdi::Size& pagePx, int pagina, int altezzaRiga,
                             int righePerPagina);
    // The statement's font for a canvas.
    static gdi::LogFont Carattere(const gdi::Canvas& dc);

    int altezzaRiga() const { return altezzaRiga_; }
    int righePerPagina() const { return righePerPagina_; }
    int daPagina() const { return daPagina_; }
    int aPagina() const { return aPagina_; }
    ui::Owner finestra() const { return finestra_; }

private:
    int altezzaRiga_ = 0;
    const std::vector<std::string>& righe_;
    gdi::Size& margine1_;
    gdi::Size& margine2_;
    ui::Owner finestra_;
    int righePerPagina_ = 0;
    int daPagina_ = 0;
    int aPagina_ = 0;
};

} // namespace clinora::core
