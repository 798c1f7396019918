// The stored forms of a picture field (see StoredPicture.h).
#include "imaging/components/StoredPicture.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>

namespace clinora::imaging {

namespace {

constexpr std::size_t kFileHeaderSize = 14;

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
    if (b.size() < kFileHeaderSize + 12 || b[0] != 'B' || b[1] != 'M') return false;
    const std::uint32_t offset = le32(b, 10);
    const std::uint32_t infoSize = le32(b, kFileHeaderSize);
    std::int64_t width = 0;
    std::int64_t height = 0;
    std::uint32_t bits = 0;
    std::uint32_t compression = 0;
    if (infoSize == 12) { // the old OS/2 core header
        width = le16(b, kFileHeaderSize + 4);
        height = le16(b, kFileHeaderSize + 6);
        bits = le16(b, kFileHeaderSize + 10);
    } else {
        if (infoSize < 40 || b.size() < kFileHeaderSize + 40) return false;
        width = std::int32_t(le32(b, kFileHeaderSize + 4));
        height = std::int32_t(le32(b, kFileHeaderSize + 8));
        bits = le16(b, kFileHeaderSize + 14);
        compression = le32(b, kFileHeaderSize + 16);
    }
    if (compression != 0 && compression != 3) return false; // plain pixels or bit fields only
    if (height < 0) height = -height;
    if (width <= 0 || height <= 0 || width > kMaxPictureSide || height > kMaxPictureSide) return false;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return false;
    if (offset < kFileHeaderSize + infoSize) return false;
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

std::string bmpFileOfDib(std::string_view block, std::string* error)
{
    const auto refuse = [&](const char* why) {
        if (error) *error = why;
        return std::string();
    };
    if (block.empty()) return refuse("Nessuna immagine ricevuta.");
    if (std::int64_t(block.size()) > kMaxPictureBytes) return refuse("L'immagine ricevuta è troppo grande.");
    // BITMAPINFOHEADER (40 bytes) or one of its later forms (V4 108, V5 124).
    if (block.size() < 40) return refuse("L'immagine ricevuta non è valida.");
    const std::uint32_t headerSize = le32(block, 0);
    if ((headerSize != 40 && headerSize != 108 && headerSize != 124) || headerSize > block.size())
        return refuse("L'immagine ricevuta non è valida.");
    const auto width = std::int32_t(le32(block, 4));
    const auto height = std::int32_t(le32(block, 8));
    const std::uint32_t planes = le16(block, 12);
    const std::uint32_t bits = le16(block, 14);
    if (planes != 1 || width <= 0 || height == 0 || width > kMaxPictureSide || height > kMaxPictureSide ||
        height < -kMaxPictureSide)
        return refuse("L'immagine ricevuta non è valida.");
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return refuse("L'immagine ricevuta non è valida.");
    const std::uint32_t compression = le32(block, 16);
    std::uint32_t colours = le32(block, 32);
    if (bits <= 8 && colours == 0) colours = 1u << bits;
    if (colours > 256) return refuse("L'immagine ricevuta non è valida.");
    std::uint64_t bitsOffset = headerSize + std::uint64_t{colours} * 4;
    if (compression == 3 && headerSize == 40) bitsOffset += 12; // the three masks after the header
    if (compression == 0 || compression == 3) {
        const std::uint64_t stride = ((std::uint64_t{std::uint32_t(width)} * bits + 31) / 32) * 4;
        const std::uint64_t rows = std::uint64_t(height < 0 ? -std::int64_t{height} : height);
        if (bitsOffset + stride * rows > block.size()) return refuse("L'immagine ricevuta è incompleta.");
    } else if (bitsOffset > block.size()) {
        return refuse("L'immagine ricevuta è incompleta.");
    }
    // The file header, with the offset of the bits filled in so that every reader finds them.
    std::string file(kFileHeaderSize, '\0');
    file[0] = 'B';
    file[1] = 'M';
    const auto put32 = [&](std::size_t at, std::uint64_t v) {
        for (int i = 0; i < 4; ++i)
            file[at + std::size_t(i)] = char((v >> (8 * i)) & 0xff);
    };
    put32(2, kFileHeaderSize + block.size());
    put32(10, kFileHeaderSize + bitsOffset);
    file.append(block);
    if (error) error->clear();
    return file;
}

HeldPicture readStoredPicture(std::string_view bytes, bool* damaged)
{
    if (damaged) *damaged = false;
    HeldPicture p;
    if (bytes.empty()) return p;
    const bool headed = bytes.size() >= kGraphicHeaderSize && le16(bytes, 0) == 1 && le16(bytes, 2) == 0x0100;
    const bool exact = headed && le32(bytes, 4) == bytes.size() - kGraphicHeaderSize;
    const std::string_view bmp = exact ? bytes.substr(kGraphicHeaderSize) : bytes;
    QImage image = decodeAs(bmp, "bmp");
    // A header whose size is wrong (a field cut or padded by an old copy) still has its bitmap behind it.
    if (image.isNull() && headed && !exact) image = decodeAs(bytes.substr(kGraphicHeaderSize), "bmp");
    // A scan is stored behind a file header whose size and offset fields are left zero: the offset is
    // worked out from the info header instead.
    if (image.isNull() && bmp.size() > kFileHeaderSize && bmp[0] == 'B' && bmp[1] == 'M')
        if (const std::string file = bmpFileOfDib(bmp.substr(kFileHeaderSize), nullptr); !file.empty())
            image = decodeAs(file, "bmp");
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
