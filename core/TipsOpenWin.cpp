// Layout and painting of the tip window (see TipsOpenWin.h); the window is in views/TipsOpenWinView.
#include "core/TipsOpenWin.h"

namespace clinora::core {

// On a 1920 x 1080 screen with characters 16 high: 960 wide from x 480, 64 high from y 984 to
// 1048, which leaves half the window's height free below it.
gdi::Rect TTipsOpenWin::Posizione(gdi::Size schermo, gdi::Size carattere)
{
    const int larghezza = schermo.cx / 2;
    const int altezza = 4 * carattere.cy;
    gdi::Rect r;
    r.left = schermo.cx / 4;
    r.top = schermo.cy - (3 * altezza) / 2;
    r.right = r.left + larghezza;
    r.bottom = r.top + altezza;
    return r;
}

void TTipsOpenWin::Disegna(gdi::Canvas& dc, const gdi::Rect& area, int larghezza, gdi::Size carattere,
                           std::string_view testo)
{
    dc.fillRect(area, kSfondo);
    // Transparent text lets the yellow fill show between the letters. The old mode and alignment
    // are put back at the end for the caller's later drawing.
    const gdi::BkMode modo = dc.setBkMode(gdi::BkMode::Transparent);
    const unsigned allineamento = dc.setTextAlign(gdi::ta::Center | gdi::ta::Top);
    // With centre alignment the x given is the middle of the text.
    dc.textOut({larghezza / 2, carattere.cy}, kTitolo);
    dc.textOut({larghezza / 2, 2 * carattere.cy}, testo);
    dc.setTextAlign(allineamento);
    dc.setBkMode(modo);
}

std::unique_ptr<TTipsOpenWin> CreaTipsOpenWin(ui::Owner parent, std::string_view testo)
{
    return std::make_unique<TTipsOpenWin>(parent, std::string(testo));
}

} // namespace clinora::core
