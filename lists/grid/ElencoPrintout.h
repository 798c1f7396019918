// The printout of a grid list: on every page a title line (the title at the left, "Pag. N - dd/mm/yyyy"
// at the right margin), on the first page an optional header block that the caller draws, then the
// column titles and the rows, with the list's columns stretched so that the last ends at the right
// margin. Rows and columns are drawn by DrawTabbedLine, as on the screen. The same printout goes to a
// printer, a PDF file and the toolkit's preview.
#pragma once

#include "dbkit/Data.h"
#include "lists/grid/RigheElenco.h"
#include "platform/gdi/Canvas.h"
#include "platform/gdi/Printout.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace clinora::grid {

// The caller's settings of a list printout; they must outlive it.
struct TElencoStruct
{
    // Draws the header block of page 1 from `riga` (one line high, may be moved further down).
    using Intestazione =
        std::function<void(gdi::Canvas& dc, gdi::Rect& riga, int altezzaRiga, std::intptr_t dati)>;

    std::string chiaveFont; // the font under "[Font]" of the local settings file
    std::string titolo;     // at the top left of every page
    Intestazione intestazione;
    int righeIntestazione = 0; // lines the header block takes on page 1
    std::intptr_t dati = 0;    // handed to `intestazione` unchanged
    bool stampaRighe = true;   // the column titles and the rows
    bool conIntestazione = false;
};

class TElencoPrintout : public gdi::Printout
{
public:
    static constexpr int kPunti = 8;
    // Lines of a page kept for the title line, the column titles and a spare one.
    static constexpr int kRigheRiservate = 3;
    static constexpr int kAltezzaRigaMinima = 10;

    // `margine1` (left, top) and `margine2` (right, bottom) in device pixels, the list and the settings
    // are the caller's and must outlive the printout.
    TElencoPrintout(std::string titolo, gdi::Size& margine1, gdi::Size& margine2, const RigheElenco& elenco,
                    const TElencoStruct& impostazioni);

    // The font, the line height, the lines per page (at least one, however small the page), the pages
    // (from 1 to as many as the header block and the rows fill, at least 1) and the columns scaled to
    // the printable width (as they are when the last position is not above 0).
    void setPrintParams(gdi::Canvas* canvas, gdi::Size pageSize) override;
    // The base's values; with more than one page, the pages of the list.
    void getDialogInfo(int& minPage, int& maxPage, int& selFromPage, int& selToPage) override;
    bool hasPage(int page) override;
    void printPage(int page, gdi::Rect& rect, unsigned flags) override;

    // The date of the page text; today unless set (tests, reprints of a day).
    void setOggi(dbkit::TData oggi) { oggi_ = oggi; }

    int altezzaRiga() const { return altezzaRiga_; }
    int righePerPagina() const { return righePerPagina_; }
    int daPagina() const { return daPagina_; }
    int aPagina() const { return aPagina_; }
    const std::vector<int>& posizioniScalate() const { return posizioni_; }

    // The first row of page `pagina` and the row after its last, by the page layout.
    std::pair<long long, long long> righeDellaPagina(int pagina) const;

private:
    gdi::LogFont carattere(const gdi::Canvas& dc) const;

    gdi::Size& margine1_;
    gdi::Size& margine2_;
    const RigheElenco& elenco_;
    const TElencoStruct& impostazioni_;
    std::optional<dbkit::TData> oggi_;
    int altezzaRiga_ = kAltezzaRigaMinima;
    int righePerPagina_ = 0;
    int daPagina_ = 0;
    int aPagina_ = 0;
    std::vector<int> posizioni_;
    std::vector<int> allineamenti_;
};

// a x b / c rounded to the nearest whole number, halves away from zero; 0 when c is 0.
int MulDiv(int a, int b, int c);

} // namespace clinora::grid
