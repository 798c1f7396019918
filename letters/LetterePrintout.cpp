// The pages of a letter (see LetterePrintout.h).
#include "letters/LetterePrintout.h"

#include "core/TestiPaziente.h"
#include "dbkit/FontIni.h"

#include <utility>

namespace clinora::letters {

// The label layout is dropped inside the initializer because the base class is built before this
// body runs. Without it the base neither checks a label size nor counts pages by sheet.
TLetterePrintout::TLetterePrintout(std::string titolo, gdi::Size& margine1, gdi::Size& margine2,
                                   TEticStruct impostazioni, const std::string& testo,
                                   const TLettereRec& opzioni)
    : TEticPrintout(std::move(titolo), margine1, margine2,
                    [&] {
                        impostazioni.etichette.reset();
                        return std::move(impostazioni);
                    }()),
      testo_(testo), opzioni_(opzioni)
{
}

void TLetterePrintout::setPrintParams(gdi::Canvas* canvas, gdi::Size pageSize)
{
    TEticPrintout::setPrintParams(canvas, pageSize);
    // Follows the base call, which resets the range to one page. Each record is a page, so a
    // cursor with no records gives 0 and nothing is printed.
    if (conCursore()) a_ = static_cast<int>(contaRecord());
}

void TLetterePrintout::printPage(int page, gdi::Rect&, unsigned)
{
    if (!canvas()) return;
    gdi::Canvas& dc = *canvas();
    const gdi::Size& m1 = margine1();
    const gdi::Size& m2 = margine2();
    const int W = pageSize().cx, H = pageSize().cy;

    const dbkit::TFontIni font(impostazioni().chiaveFont, kPunti, &dc.caps(), fileFont());
    // The font found on the canvas is kept and selected again at the end of the page.
    const gdi::LogFont prima = dc.selectFont(font.font());
    if (opzioni_.studio) {
        int y = m1.cy;
        core::StampaIntesStudio(dc, m1, y, &font.font());
    }
    const gdi::TextMetrics tm = dc.textMetrics();
    // The line step has 2 units to spare: a height of 30 with a leading of 2 gives 34. The
    // fallback of 10 keeps the steps above zero when the metrics give no height.
    const int L = tm.height > 0 ? tm.height + tm.externalLeading + 2 : 10;

    // With blocks of one record the page number is the record number. If the record cannot be
    // read, the address is left out and the letter is still printed.
    if (opzioni_.paziente && conCursore() && LeggiBlocco(page, 1) > 0) {
        const gdi::Brush pennello = dc.selectBrush(gdi::kNullBrush);
        const TIndirizzoRec ind = Indirizzo(0);
        // The full form wins when both are set; with neither, no address is printed. On a page of
        // 4800 x 6600 its area is the right half from 1100 to 2200, ending where the text begins.
        if (opzioni_.completa)
            StampaIndirizzo(dc, {W / 2, H / 6, W, H / 3}, ind, opzioni_.suffisso);
        else if (opzioni_.ridotta)
            StampaIndirizzoBreve(dc, {m1.cx, H / 3 - 2 * L, W, H - m2.cy}, ind);
        dc.selectBrush(pennello);
    }

    gdi::Rect testo{m1.cx, H / 3, W - m2.cx, H - m2.cy};
    if (opzioni_.data) {
        dc.textOut({testo.left, testo.top}, kData + oggi_.text());
        // The date takes the first line and the text starts two line steps lower, which leaves a
        // blank line between them.
        testo.top += 2 * L;
    }
    dc.drawText(testo_, testo, kFormatoTesto);
    dc.selectFont(prima);
}

} // namespace clinora::letters
