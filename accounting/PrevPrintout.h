// The printout of an invoice or a quote, for the preview, the printer and PDF files. The dialogs compose
// the document as a short heading (repeated on every page) and a body, both in the line form of
// RigaDocumento.h; the printout adds what is not text of the document: the surgery's letterhead at the
// top of each page, the address block at the right (the invoice holder, or the current patient or the
// patient's payer), "Pag. N" on the row of the first heading line when there is more than one page, a
// rule under the last body line of every page but the last, and on the last page the footer of the
// document kind (signature line and notes of a quote; notes and the VAT-exemption line of an invoice).
// Lines are printed as composed: never wrapped, never clipped.
//
// Paging: the room above the body (letterhead, address block, heading) is measured on the device before
// the first page, so the page count follows the real heights and every body line prints exactly once,
// in order; a page with room for no line still takes one. The slice of a page depends only on its
// number, so pages can be drawn in any order.
//
// Settings, read through the process's settings object: the base font [Font] "Stampa Preventivo" or
// "Stampa Fatture" of the workstation's file (10 points); the footers from [Preventivo] "Firma
// accettazione", "Note Attive", "Note" and [Fattura] "Note", "Decreto" of the invoices' file.
#pragma once

#include "core/DatabaseContab.h"
#include "platform/gdi/Canvas.h"
#include "platform/gdi/Printout.h"
#include "platform/ui/Ui.h"

#include <string>
#include <string_view>
#include <vector>

namespace clinora::accounting {

class TPrevPrintout : public gdi::Printout
{
public:
    // The document kinds; any other number prints no footer.
    static constexpr int kPreventivo = 0;
    static constexpr int kFattura = 1;

    static constexpr int kPunti = 10;
    static constexpr int kAltezzaRigaMinima = 10; // the line height when the font cannot be measured
    static constexpr std::size_t kMaxNote = 120;  // characters of a note or exemption line
    static constexpr const char* kFontPreventivo = "Stampa Preventivo";
    static constexpr const char* kFontFattura = "Stampa Fatture";
    static constexpr const char* kFirma = "Firma per accettazione";
    static constexpr const char* kDecretoPredefinito =
        "Esente IVA ai sensi dell'Art. 10 comma 1N18 DPR 633/1972 e successive modificazioni";

    // Everything is the caller's and must outlive the printout: the lines, the margins (first the left
    // and top ones, then the right and bottom ones, in device units; a change made in the preview
    // reaches the pages), the title above the address block (`suffisso`, empty for none) and the holder.
    // `titolo` is the job's title ("Fattura", "Preventivo"). `intestatario` null prints the current
    // patient's block; `senzaDecreto` leaves out an invoice's exemption line.
    TPrevPrintout(std::string titolo, const std::vector<std::string>& righeCorpo,
                  const std::vector<std::string>& righeTitolo, gdi::Size& margineSxAlto,
                  gdi::Size& margineDxBasso, ui::Owner finestra, int tipoDoc, const std::string& suffisso,
                  bool senzaDecreto, const core::TContabRecAn* intestatario);

    // Measures the line height and the room above the body on `canvas`, then counts the pages.
    void setPrintParams(gdi::Canvas* canvas, gdi::Size pageSize) override;
    // The base's values; with more than one page, 1 to the page count.
    void getDialogInfo(int& minPage, int& maxPage, int& fromPage, int& toPage) override;
    bool hasPage(int page) override;
    void printPage(int page, gdi::Rect& rect, unsigned flags) override;

    // One line of RigaDocumento.h with its left part at `inizio` (text top) and its right column flush
    // with `destraX`; a rule runs through the middle of the line's height `altezza`. Left alignment
    // is in force afterwards.
    static void StampaRiga(gdi::Canvas& dc, std::string_view riga, gdi::Point inizio, int altezza,
                           int destraX);
    // The holder's address block (title when not empty, name, address, post code with town and
    // province, tax code) flush right at `destraX` with its top at `y`; `y` moves to its bottom.
    static void StampaIntestatario(gdi::Canvas& dc, int destraX, int& y, std::string_view titolo,
                                   const core::TContabRecAn& intestatario);

    int AltezzaRiga() const { return altezzaRiga_; }
    int RighePerPagina() const { return righePerPagina_; }
    // Body lines on each page, and pages, as setPrintParams found them.
    int RigheCorpoPerPagina() const { return corpoPerPagina_; }
    int Pagine() const { return pagine_; }
    ui::Owner finestra() const { return finestra_; }

private:
    // The base font's key.
    const char* chiaveFont() const;
    // The y where the body starts, from the top margin, for the current fonts: the letterhead's advance,
    // two lines, the address block, two lines and the heading lines.
    int altezzaSopraCorpo(gdi::Canvas& dc) const;
    void stampaPiede(gdi::Canvas& dc, int destra, int basso) const;

    const std::vector<std::string>& righeCorpo_;
    const std::vector<std::string>& righeTitolo_;
    gdi::Size& margineSxAlto_;
    gdi::Size& margineDxBasso_;
    ui::Owner finestra_;
    int tipoDoc_;
    const std::string& suffisso_;
    bool senzaDecreto_;
    const core::TContabRecAn* intestatario_;

    int altezzaRiga_ = kAltezzaRigaMinima;
    int righePerPagina_ = 0;
    int corpoPerPagina_ = 1;
    int pagine_ = 1;
};

} // namespace clinora::accounting
