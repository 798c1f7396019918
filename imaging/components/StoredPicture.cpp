// The stored forms of a picture field (see StoredPicture.h).
#include "imaging/components/StoredPicture.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>

namespace clinora::imaging {

namespace {

std::uint32_t le16(std::string_view b, std::size_t at)
{
    return std::uint32_t(std::uint8_t(b[at])) | (std::uint32_t(std::uint8_t(b[at + 1])) << 8);
}

std::uint32_t le32(std::string_view b, std::size_t at)
{
    return le16(b, at) | (le16(b, at + 2) << 16);
}

bool fitsLimits(QSize size)
{
    return size.width() > 0 && size.height() > 0 && size.width() <= kMaxPictureSide &&
           size.height() <= kMaxPictureSide;
}

// True when a BMP file's header describes pixels that the bytes hold in full. The decoder fills a cut
// file's missing rows with whatever memory it got, so a cut bitmap must never reach it; run-length
// compressed bitmaps, whose length cannot be told from the header, are refused likewise.
bool bmpComplete(std::string_view b)
{
    constexpr std::size_t kFileHeader = 14;
    if (b.size() < kFileHeader + 12 || b[0] != 'B' || b[1] != 'M') return false;
    const std::uint32_t offset = le32(b, 10);
    const std::uint32_t infoSize = le32(b, kFileHeader);
    std::int64_t width = 0;
    std::int64_t height = 0;
    std::uint32_t bits = 0;
    std::uint32_t compression = 0;
    if (infoSize == 12) { // the old OS/2 core header
        width = le16(b, kFileHeader + 4);
        height = le16(b, kFileHeader + 6);
        bits = le16(b, kFileHeader + 10);
    } else {
        if (infoSize < 40 || b.size() < kFileHeader + 40) return false;
        width = std::int32_t(le32(b, kFileHeader + 4));
        height = std::int32_t(le32(b, kFileHeader + 8));
        bits = le16(b, kFileHeader + 14);
        compression = le32(b, kFileHeader + 16);
    }
    if (compression != 0 && compression != 3) return false; // plain pixels or bit fields only
    if (height < 0) height = -height;
    if (width <= 0 || height <= 0 || width > kMaxPictureSide || height > kMaxPictureSide) return false;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return false;
    if (offset < kFileHeader + infoSize) return false;
    const std::int64_t stride = (width * bits + 31) / 32 * 4;
    return std::int64_t(offset) + stride * height <= std::int64_t(b.size());
}

// Decodes `bytes` as exactly `format` (no guessing from the content), refusing a picture whose header
// announces more pixels than the limits before anything is allocated for it.
QImage decodeAs(std::string_view bytes, const char* format)
{
    if (bytes.empty() || std::int64_t(bytes.size()) > kMaxPictureBytes) return {};
    if (std::string_view(format) == "bmp" && !bmpComplete(bytes)) return {};
    const QByteArray data = QByteArray::fromRawData(bytes.data(), qsizetype(bytes.size()));
    QBuffer buffer;
    buffer.setData(data);
    if (!buffer.open(QIODevice::ReadOnly)) return {};
    QImageReader reader(&buffer, format);
    reader.setAutoDetectImageFormat(false);
    reader.setDecideFormatFromContent(false);
    if (!reader.canRead()) return {};
    const QSize announced = reader.size();
    if (announced.isValid() && !fitsLimits(announced)) return {};
    QImage image = reader.read();
    if (image.isNull() || !fitsLimits(image.size())) return {};
    return image;
}

// The format QImage sees in `bytes` by their content, lower case ("bmp", "jpeg", "ico" ...).
std::string formatOf(std::string_view bytes)
{
    const QByteArray data = QByteArray::fromRawData(bytes.data(), qsizetype(bytes.size()));
    QBuffer buffer;
    buffer.setData(data);
    if (!buffer.open(QIODevice::ReadOnly)) return {};
    return QImageReader::imageFormat(&buffer).toLower().toStdString();
}

} // namespace

std::string encodeImage(const QImage& image, const char* format)
{
    QByteArray out;
    QBuffer buffer(&out);
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, format)) return {};
    return std::string(out.constData(), std::size_t(out.size()));
}

std::string graphicHeader(std::uint32_t payload)
{
    std::string h(kGraphicHeaderSize, '\0');
    h[0] = 1; // count
    h[1] = 0;
    h[2] = 0x00; // type 0x0100
    h[3] = 0x01;
    for (int i = 0; i < 4; ++i)
        h[std::size_t(4 + i)] = char((payload >> (8 * i)) & 0xFF);
    return h;
}

HeldPicture readStoredPicture(std::string_view bytes, bool* damaged)
{
    if (damaged) *damaged = false;
    HeldPicture p;
    if (bytes.empty()) return p;
    const bool headed = bytes.size() >= kGraphicHeaderSize && le16(bytes, 0) == 1 && le16(bytes, 2) == 0x0100;
    const bool exact = headed && le32(bytes, 4) == bytes.size() - kGraphicHeaderSize;
    QImage image = decodeAs(exact ? bytes.substr(kGraphicHeaderSize) : bytes, "bmp");
    // A header whose size is wrong (a field cut or padded by an old copy) still has its bitmap behind it.
    if (image.isNull() && headed && !exact) image = decodeAs(bytes.substr(kGraphicHeaderSize), "bmp");
    if (!image.isNull()) {
        p.kind = PictureKind::Bitmap;
        p.image = std::move(image);
        return p;
    }
    if (image = decodeAs(bytes, "jpeg"); !image.isNull()) {
        p.kind = PictureKind::Jpeg;
        p.image = std::move(image);
        p.jpeg.assign(bytes);
        return p;
    }
    if (damaged) *damaged = true;
    return p;
}

std::string storedForm(const HeldPicture& picture, bool graphicField)
{
    if (picture.empty()) return {};
    if (picture.kind == PictureKind::Jpeg) return picture.jpeg;
    if (picture.kind != PictureKind::Bitmap) return {};
    const std::string bmp = encodeImage(picture.image, "BMP");
    if (bmp.empty() || !graphicField) return bmp;
    return graphicHeader(std::uint32_t(bmp.size())) + bmp;
}

HeldPicture decodePicture(std::string_view bytes, std::string* error)
{
    HeldPicture p;
    auto refuse = [&](const char* why) {
        if (error) *error = why;
        return HeldPicture{};
    };
    if (bytes.empty()) return refuse("Il file è vuoto.");
    if (std::int64_t(bytes.size()) > kMaxPictureBytes)
        return refuse("L'immagine è troppo grande (più di 64 MB).");
    const std::string format = formatOf(bytes);
    if (format.empty()) return refuse("Il formato dell'immagine non è riconosciuto.");
    const char* qtFormat = format == "bmp" ? "bmp" : format == "jpeg" || format == "jpg" ? "jpeg" : nullptr;
    QImage image = decodeAs(bytes, qtFormat ? qtFormat : format.c_str());
    if (image.isNull()) return refuse("L'immagine è danneggiata oppure più grande di 16384 punti per lato.");
    p.image = std::move(image);
    if (format == "bmp")
        p.kind = PictureKind::Bitmap;
    else if (qtFormat) {
        p.kind = PictureKind::Jpeg;
        p.jpeg.assign(bytes);
    } else
        p.kind = PictureKind::Other;
    if (error) error->clear();
    return p;
}

HeldPicture bitmapOf(const QImage& image)
{
    HeldPicture p;
    if (image.isNull() || !fitsLimits(image.size())) return p;
    p.kind = PictureKind::Bitmap;
    p.image = image;
    return p;
}

} // namespace clinora::imaging
