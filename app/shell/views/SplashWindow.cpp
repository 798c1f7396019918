// The splash window over a picture drawn here, the picture's size plus a text strip below it.
#include "app/shell/views/SplashWindow.h"

#include <QApplication>
#include <QPainter>
#include <QPixmap>
#include <QSplashScreen>

namespace clinora::shell {

std::shared_ptr<void> MostraSplash(const std::string& versione)
{
    constexpr int larghezza = 519, altezza = 302, striscia = 35;
    QPixmap immagine(larghezza, altezza + striscia);
    immagine.fill(QApplication::palette().color(QPalette::Button));
    {
        QPainter p(&immagine);
        p.fillRect(0, 0, larghezza, altezza, QColor(0x1f, 0x4e, 0x79));
        QFont f = p.font();
        f.setPointSize(28);
        f.setBold(true);
        p.setFont(f);
        p.setPen(Qt::white);
        p.drawText(QRect(0, 0, larghezza, altezza), Qt::AlignCenter, QStringLiteral("Clinora 2001"));
    }
    auto splash = std::make_shared<QSplashScreen>(immagine);
    splash->setObjectName("Splash");
    splash->show();
    splash->showMessage(QString::fromStdString(versione), Qt::AlignLeft | Qt::AlignBottom);
    splash->repaint(); // painted at once: the event loop has not started yet
    return splash;
}

} // namespace clinora::shell
