// The printout of the book's grid (see AgPrintout.h).
#include "agenda/AgPrintout.h"

#include "agenda/ArrayCella.h"
#include "agenda/ArrayCellaL.h"
#include "agenda/Cella.h"
#include "dbkit/Data.h"
#include "platform/gdi/Canvas.h"

#include <algorithm>

namespace clinora::agenda {

namespace {

// The book's print flag, raised while a page is drawn (cells then keep no cursor colours).
class InStampaOra
{
public:
    // The guard keeps the earlier value instead of assuming false, so a guard built inside another
    // leaves the flag raised until the outer one ends.
    InStampaOra() : prima_(InStampa) { InStampa = true; }
    ~InStampaOra() { InStampa = prima_; }
    InStampaOra(const InStampaOra&) = delete;
    InStampaOra& operator=(const InStampaOra&) = delete;

private:
    bool prima_;
};

} // namespace

// The two margins are held by reference, so the caller's sizes must outlive the printout.
TAgPrintout::TAgPrintout(std::string titolo, const gdi::Size& margine1, const gdi::Size& margine2,
                         TArrayCellaL* intestazioni, TArrayCellaL* orari, TAbsArrayCellaPaint* celle)
    : gdi::Printout(std::move(titolo)), m1_(margine1), m2_(margine2), intestazioni_(intestazioni),
      orari_(orari), celle_(celle)
{
}

gdi::LogFont TAgPrintout::Carattere(int logPixelsY)
{
    gdi::LogFont f;
    // A negative height asks for the character height without the internal leading. Integer
    // division rounds towards zero: at 600 dots per inch 6000 / 72 gives 83, so the height is -83.
    f.height = -(10 * logPixelsY / 72);
    f.weight = 400;
    f.charSet = 1;
    f.faceName = "Arial";
    return f;
}

std::string TAgPrintout::Intestazione() const
{
    return "Stampa agenda: " + title() + " in data " + dbkit::TData::today().text();
}

void TAgPrintout::setPrintParams(gdi::Canvas* canvas, gdi::Size pageSize)
{
    gdi::Printout::setPrintParams(canvas, pageSize);
    // Without a canvas nothing can be measured, and the earlier measures stay in force.
    if (canvas == nullptr) return;
    const gdi::LogFont prima = canvas->selectFont(Carattere(canvas->caps().logPixelsY));
    const CellaL* primo = orari_ != nullptr ? orari_->Etichetta(0) : nullptr;
    gdi::Size t = canvas->textExtent(primo != nullptr ? primo->testo : std::string("00:00"));
    // An empty label may measure no height, so the font's own height stands in and the rows do not
    // collapse.
    if (t.cy <= 0) t.cy = canvas->textMetrics().height;
    canvas->selectFont(prima);
    larghezzaEtichette_ = t.cx + t.cy / 4;
    // A quarter of the text height is added as air: a text 80 high gives rows of 100. The minimum
    // of 1 protects the divisions by the row height below.
    altezzaRiga_ = std::max(1, t.cy + t.cy / 4);
    const int colonne = intestazioni_ != nullptr ? intestazioni_->Conta() : 0;
    // The division drops its remainder: 4160 units over 7 columns give 594 each and leave 2 unused
    // at the right. No headers give width 0 instead of a division by zero.
    larghezzaColonna_ = colonne > 0 ? (pageSize.cx - m1_.cx - m2_.cx - larghezzaEtichette_) / colonne : 0;
    // The rows below the title and the headers, down to the bottom margin.
    const int righe = orari_ != nullptr ? orari_->Conta() : 0;
    // Two row heights are taken off the top, one for the title and one for the headers.
    const int spazio = pageSize.cy - m2_.cy - (m1_.cy + 2 * altezzaRiga_);
    righePerPagina_ = std::max(1, spazio / altezzaRiga_);
    // This rounds up: 45 slots at 20 a page give 64 / 20 = 3 pages. An empty grid still prints one
    // page.
    pagine_ = std::max(1, (righe + righePerPagina_ - 1) / righePerPagina_);
}

void TAgPrintout::getDialogInfo(int& minPage, int& maxPage, int& selFromPage, int& selToPage)
{
    minPage = selFromPage = 1;
    maxPage = selToPage = pagine_;
}

bool TAgPrintout::hasPage(int page)
{
    return page >= 1 && page <= pagine_;
}

void TAgPrintout::printPage(int page, gdi::Rect&, unsigned)
{
    gdi::Canvas* dc = canvas();
    if (dc == nullptr || !hasPage(page)) return;
    const InStampaOra stampa;
    const gdi::LogFont prima = dc->selectFont(Carattere(dc->caps().logPixelsY));
    const int L = m1_.cx, T = m1_.cy, R = m2_.cx, W = pageSize().cx;
    const int lh = altezzaRiga_, lw = larghezzaEtichette_, cw = larghezzaColonna_;
    const int c = intestazioni_ != nullptr ? intestazioni_->Conta() : 0;
    const int tutte = orari_ != nullptr ? orari_->Conta() : 0;
    const int da = (page - 1) * righePerPagina_;
    // The last page may be short: with 45 slots at 20 a page, page 3 starts at slot 40 and has 5
    // rows.
    const int r = std::clamp(tutte - da, 0, righePerPagina_);

    dc->setTextAlign(gdi::ta::UpdateCp);
    // Under the update-position alignment the text starts at the current position, so the move has
    // to come first. The alignment is put back before the labels and cells draw at their own
    // coordinates.
    dc->moveTo({L, T});
    dc->textOut({L, T}, Intestazione());
    dc->setTextAlign(gdi::ta::Left | gdi::ta::Top);

    if (intestazioni_ != nullptr)
        intestazioni_->Disegna(*dc, {L + lw - 1, T + lh, L + lw - 1 + cw, T + 2 * lh}, 0, 0);
    if (orari_ != nullptr)
        orari_->DisegnaIntervallo(*dc, {L, T + 2 * lh - 1, L + lw, T + 3 * lh - 1}, 0, 0, da, r);
    // There are r + 2 horizontal rules: the top of the header band, its bottom, and one below each
    // row.
    for (int i = 0; i <= r + 1; ++i)
        dc->line({L, T + lh + i * lh}, {W - R, T + lh + i * lh});
    // With c columns this draws c + 1 verticals, the first one closing the label column; the outer
    // left edge follows separately.
    for (int j = 0; j <= c; ++j)
        dc->line({L + lw + j * cw, T + lh}, {L + lw + j * cw, T + lh + (r + 1) * lh});
    dc->line({L, T + lh}, {L, T + lh + (r + 1) * lh});
    if (celle_ != nullptr)
        celle_->DisegnaRighe(*dc, {L + lw, T + 2 * lh + 1, L + lw + cw, T + 3 * lh + 1}, da, r);
    dc->selectFont(prima);
}

} // namespace clinora::agenda
