// Centring of dialogs in the desktop's work area.
#include "dbkit/views/CenterDialog.h"

#include "dbkit/Preview.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace clinora::dbkit {

// Moves a dialog so that its frame is centred in the available area of its screen, or of the
// primary one; without a dialog or a screen it does nothing.
void CenterDialog(QWidget* dialogo)
{
    if (!dialogo) return;
    QScreen* schermo = dialogo->screen() ? dialogo->screen() : QGuiApplication::primaryScreen();
    if (!schermo) return;
    const QRect area = schermo->availableGeometry();
    const QSize dimensioni = dialogo->frameGeometry().size();
    // QRect's right() and bottom() are inclusive, hence the + 1: 1920 pixels from 0 end at 1919.
    const gdi::Point p = PosizioneCentrata({dimensioni.width(), dimensioni.height()},
                                           {area.left(), area.top(), area.right() + 1, area.bottom() + 1});
    dialogo->move(p.x, p.y);
}

} // namespace clinora::dbkit
