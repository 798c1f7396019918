// Picture files through QImage.
#include "platform/gdi/Picture.h"

#include "platform/gdi/GdiTypes.h"

#include <QImageReader>
#include <QImageWriter>

namespace clinora::gdi {

namespace {
QString toQString(const std::filesystem::path& p)
{
    // fromStdString() takes the path's bytes as UTF-8.
    return QString::fromStdString(p.string());
}
} // namespace

Picture::Picture(QImage image) : image_(std::move(image)) {}

Picture::Picture(int width, int height, Colour fill)
{
    if (width < 1 || height < 1) return;
    image_ = QImage(width, height, QImage::Format_RGB32);
    // QImage reports a failed allocation by being null rather than by throwing, so it is turned
    // into an exception here.
    if (image_.isNull())
        throw GdiError("Memoria insufficiente per un'immagine di " + std::to_string(width) + " x " +
                       std::to_string(height) + " punti");
    image_.fill(QColor(fill.red(), fill.green(), fill.blue()));
}

Picture Picture::load(const std::filesystem::path& path)
{
    std::error_code ec;
    // The error_code overload does not throw, so an unreadable path, a folder and a missing file
    // all end in the same GdiError.
    if (!std::filesystem::is_regular_file(path, ec)) throw GdiError("Immagine non trovata: " + path.string());
    QImageReader reader(toQString(path));
    // The file's bytes decide the format, so a picture with the wrong extension still loads.
    reader.setDecideFormatFromContent(true);
    QImage image = reader.read();
    if (image.isNull())
        throw GdiError("Impossibile leggere l'immagine " + path.string() + ": " +
                       reader.errorString().toStdString());
    return Picture(std::move(image));
}

void Picture::saveBmp(const std::filesystem::path& path) const
{
    if (image_.isNull()) throw GdiError("Nessuna immagine da salvare in " + path.string());
    // The format is named explicitly, so the file is a bitmap whatever its extension.
    QImageWriter writer(toQString(path), "bmp");
    if (!writer.write(image_))
        throw GdiError("Impossibile scrivere l'immagine " + path.string() + ": " +
                       writer.errorString().toStdString());
}

Colour Picture::pixel(int x, int y) const
{
    // A null picture has width and height 0, so every coordinate counts as outside and reads as
    // black.
    if (x < 0 || y < 0 || x >= image_.width() || y >= image_.height()) return colours::Black;
    const QRgb c = image_.pixel(x, y);
    return Colour::rgb(qRed(c), qGreen(c), qBlue(c));
}

void Picture::setPixel(int x, int y, Colour colour)
{
    if (x < 0 || y < 0 || x >= image_.width() || y >= image_.height()) return;
    // In a palette image setPixel() expects a colour index, not a colour, so such images and those
    // of lower depth are first converted to 32 bits, keeping an alpha channel if present. Later
    // calls find 32 bits and skip this.
    if (image_.colorCount() > 0 || image_.depth() < 32)
        image_ =
            image_.convertToFormat(image_.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    image_.setPixel(x, y, qRgb(colour.red(), colour.green(), colour.blue()));
}

} // namespace clinora::gdi
