// The printout of the price list: on every page the surgery's letterhead on one line with the page
// number, an empty line, then one boxed row per line of text, cut at its tabs into three columns (code,
// description, price) and a last one for the rest. A line "^L" leaves its row empty.
#pragma once

#include "platform/gdi/LogFont.h"
#include "platform/gdi/Printout.h"

#include <string>
#include <vector>

namespace clinora::shell {

class TCodPrintout final : public gdi::Printout
{
public:
    static constexpr int kPunti = 10;
    static constexpr int kAltezzaRigaMinima = 10; // when the font's metrics cannot be read
    static constexpr int kRigheRiservate = 4;     // rows a page keeps for the heading
    static constexpr const char* kTitoloStampa = "Prestazioni";
    static constexpr const char* kTitoloAnteprima = "Prezziario";

    // `righe`, `margine1` (left, top) and `margine2` (right, bottom, printer pixels) stay the caller's
    // and must outlive the printout.
    TCodPrintout(std::string titolo, const std::vector<std::string>& righe, const gdi::Size& margine1,
                 const gdi::Size& margine2);

    void setPrintParams(gdi::Canvas* canvas, gdi::Size pageSize) override;
    void getDialogInfo(int& minPage, int& maxPage, int& selFromPage, int& selToPage) override;
    bool hasPage(int page) override;
    void printPage(int page, gdi::Rect& rect, unsigned flags) override;

    int AltezzaRiga() const { return altezzaRiga_; }
    // At least 1, however small the page.
    int RighePerPagina() const { return righePerPagina_; }
    int UltimaPagina() const { return aPagina_; }
    // The right edges of the three columns, from the left margin.
    const int* Colonne() const { return colonne_; }

    static gdi::LogFont Carattere(const gdi::Canvas& dc);

private:
    void rigaIncorniciata(gdi::Canvas& dc, const std::string& riga, int y) const;

    const std::vector<std::string>& righe_;
    gdi::Size margine1_, margine2_;
    int altezzaRiga_ = kAltezzaRigaMinima;
    int righePerPagina_ = 1;
    int colonne_[3] = {0, 0, 0};
    unsigned allineamenti_[3] = {0, 0, 0};
    int daPagina_ = 1, aPagina_ = 1;
};

} // namespace clinora::shell
