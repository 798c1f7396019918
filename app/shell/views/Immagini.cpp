// The program's picture, bitmap files, the logo and the preview.
#include "app/shell/views/Immagini.h"

#include "app/shell/SetupSfondi.h"
#include "platform/path/Path.h"

#include <QBitmap>
#include <QImage>
#include <QPainter>

namespace clinora::shell {

// Paints the program's picture in code, reads bitmap files through QImage, and shows them in two
// small widgets. Each widget keeps one pixmap and draws it from its paint handler; a file that
// cannot be loaded becomes a null pixmap, which the handlers skip. Where the picture goes is
// worked out by PosizioneLogo and PosizioneAnteprima from the picture's size and the widget's
// current size, so a resize needs no extra state.
QPixmap ImmagineProgramma()
{
    QPixmap immagine(kLarghezzaImmagine, kAltezzaImmagine);
    immagine.fill(QColor(0x1f, 0x4e, 0x79));
    QPainter p(&immagine);
    QFont f = p.font();
    f.setPointSize(28);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(immagine.rect(), Qt::AlignCenter, QStringLiteral("Clinora 2001"));
    return immagine;
}

QPixmap CaricaBitmap(const std::filesystem::path& file)
{
    QImage immagine;
    if (file.empty() || !immagine.load(QString::fromStdString(file.string()))) return {};
    return QPixmap::fromImage(immagine);
}

OemImage::OemImage(QWidget* parent, int larghezza, int altezza) : QWidget(parent)
{
    setObjectName("OemImage");
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Without a background of its own the widget lets what lies beneath show through the masked
    // parts.
    setAttribute(Qt::WA_NoSystemBackground);
    QImage immagine;
    const std::filesystem::path file = FileLogo();
    if (!file.empty() && immagine.load(QString::fromStdString(file.string()), "BMP")) {
        logo_ = QPixmap::fromImage(immagine);
        // The match is exact: 255,255,255 turns transparent, while 254,255,255 stays visible.
        logo_.setMask(QBitmap::fromImage(immagine.createMaskFromColor(qRgb(255, 255, 255), Qt::MaskInColor)));
    }
    // A null logo measures 0 x 0, so default sizes without a logo give an empty widget.
    resize(larghezza ? larghezza : logo_.width(), altezza ? altezza : logo_.height());
    show();
}

void OemImage::paintEvent(QPaintEvent*)
{
    if (logo_.isNull()) return;
    const gdi::Point a = PosizioneLogo({logo_.width(), logo_.height()}, {width(), height()});
    QPainter(this).drawPixmap(a.x, a.y, logo_);
}

AnteprimaBmp::AnteprimaBmp(QWidget* parent) : QWidget(parent)
{
    setObjectName(QString::number(TSetupSfondi::IdAnteprima));
    // Needed for the white Window colour below to be painted at all.
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
    setMinimumSize(150, 120);
}

void AnteprimaBmp::ImpostaImmagine(const std::optional<std::string>& percorso)
{
    // No path clears the preview.
    immagine_ = percorso ? CaricaBitmap(path::toNative(*percorso)) : QPixmap();
    update();
}

void AnteprimaBmp::paintEvent(QPaintEvent*)
{
    if (immagine_.isNull()) return;
    const gdi::Rect r = PosizioneAnteprima({immagine_.width(), immagine_.height()}, {width(), height()});
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawPixmap(QRect(r.left, r.top, r.width(), r.height()), immagine_);
}

} // namespace clinora::shell
