// The splash window over a picture drawn here, the picture's size plus a text strip below it.
#include "app/shell/views/SplashWindow.h"

#include "app/shell/views/Immagini.h"

#include <QApplication>
#include <QPainter>
#include <QPixmap>
#include <QSplashScreen>

namespace clinora::shell {

std::shared_ptr<void> MostraSplash(const std::string& versione)
{
    constexpr int striscia = 35;
    QPixmap immagine(kLarghezzaImmagine, kAltezzaImmagine + striscia);
    immagine.fill(QApplication::palette().color(QPalette::Button));
    QPainter(&immagine).drawPixmap(0, 0, ImmagineProgramma());
    auto splash = std::make_shared<QSplashScreen>(immagine);
    splash->setObjectName("Splash");
    new OemImage(splash.get(), kLarghezzaImmagine, kAltezzaImmagine); // over the picture's top-left
    splash->show();
    splash->showMessage(QString::fromStdString(versione), Qt::AlignLeft | Qt::AlignBottom);
    splash->repaint(); // painted at once: the event loop has not started yet
    return splash;
}

} // namespace clinora::shell
