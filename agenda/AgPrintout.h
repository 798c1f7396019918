// The printout of the grid the book shows (week, day, month or names view): a title line, the column
// headers, the time labels, the cells with their appointments and the ruling between them. The grid
// window hands it the margins and its three collections; the cells paint themselves into the rectangles
// the printout gives them. A grid with more slots than one page holds goes on over further pages, each
// with the title and the headers again.
#pragma once

#include "platform/gdi/LogFont.h"
#include "platform/gdi/Printout.h"

#include <string>

namespace clinora::agenda {

class TArrayCellaL;
class TAbsArrayCellaPaint;

class TAgPrintout : public gdi::Printout
{
public:
    // `titolo` is the agenda's name; the margins (device units: left and top, right and bottom) are
    // read at each page, so a change made in the preview shows at once. The collections are not owned.
    TAgPrintout(std::string titolo, const gdi::Size& margine1, const gdi::Size& margine2,
                TArrayCellaL* intestazioni, TArrayCellaL* orari, TAbsArrayCellaPaint* celle);

    // Takes the measures for this device: label width, line height, column width and the rows a page holds.
    void setPrintParams(gdi::Canvas* canvas, gdi::Size pageSize) override;
    void getDialogInfo(int& minPage, int& maxPage, int& selFromPage, int& selToPage) override;
    bool hasPage(int page) override;
    void printPage(int page, gdi::Rect& rect, unsigned flags) override;

    // The measures of the last setPrintParams.
    int LarghezzaColonna() const { return larghezzaColonna_; }
    int LarghezzaEtichette() const { return larghezzaEtichette_; }
    int AltezzaRiga() const { return altezzaRiga_; }
    int RighePerPagina() const { return righePerPagina_; }
    int Pagine() const { return pagine_; }
    // "Stampa agenda: <title> in data dd/mm/yyyy".
    std::string Intestazione() const;

    // 10-point Arial for a device of `logPixelsY` dots per inch.
    static gdi::LogFont Carattere(int logPixelsY);

private:
    const gdi::Size& m1_;
    const gdi::Size& m2_;
    TArrayCellaL* intestazioni_;
    TArrayCellaL* orari_;
    TAbsArrayCellaPaint* celle_;
    int larghezzaColonna_ = 0;
    int larghezzaEtichette_ = 0;
    int altezzaRiga_ = 1;
    int righePerPagina_ = 1;
    int pagine_ = 1;
};

} // namespace clinora::agenda
