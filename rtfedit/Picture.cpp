// Decoding of the picture data found in RTF \pict groups.
#include "rtfedit/Picture.h"

#include <QBuffer>
#include <QImageReader>

#include <algorithm>
#include <cstdint>

namespace clinora::rtf {

namespace {

// Bitmaps larger than this (in pixels) are not decoded: no note holds one, and damaged sizes must not
// make us allocate gigabytes.
constexpr qint64 kMaxPixels = 40'000'000;
// Applies to each side on top of the pixel limit: 30,000 by 1,333 passes, 30,000 by 1,334 exceeds
// 40 million pixels and is refused.
constexpr int kMaxSide = 30'000;

// Reads a little-endian number: bytes 34 12 give 0x1234. The casts to uint8_t keep bytes above
// 0x7F from being sign-extended. The caller makes sure that both bytes exist.
uint16_t u16(const QByteArray& b, qsizetype at)
{
    return static_cast<uint16_t>(static_cast<uint8_t>(b[at]) | (static_cast<uint8_t>(b[at + 1]) << 8));
}

uint32_t u32(const QByteArray& b, qsizetype at)
{
    return static_cast<uint32_t>(u16(b, at)) | (static_cast<uint32_t>(u16(b, at + 2)) << 16);
}

int32_t i32(const QByteArray& b, qsizetype at)
{
    return static_cast<int32_t>(u32(b, at));
}

void put16(QByteArray& b, uint16_t v)
{
    b.append(static_cast<char>(v & 0xFF));
    b.append(static_cast<char>(v >> 8));
}

void put32(QByteArray& b, uint32_t v)
{
    put16(b, static_cast<uint16_t>(v & 0xFFFF));
    put16(b, static_cast<uint16_t>(v >> 16));
}

// Asks for the size before decoding, so that an oversized picture is refused before its pixels are
// allocated. When the reader cannot tell the size, decoding is tried anyway. Failure gives a null
// image.
QImage decodeWith(const QByteArray& bytes, const char* format)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    const QSize size = reader.size();
    if (size.isValid() && (size.width() > kMaxSide || size.height() > kMaxSide ||
                           static_cast<qint64>(size.width()) * size.height() > kMaxPixels))
        return {};
    QImage image;
    if (!reader.read(&image)) return {};
    return image;
}

// Device-dependent bitmap rows as \wbitmap stores them: top-down, each row widthBytes long.
QImage fromDdb(const Picture& p)
{
    const int w = p.width;
    const int h = p.height;
    if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide || static_cast<qint64>(w) * h > kMaxPixels)
        return {};
    if (p.planes != 1) return {};
    const int bpp = p.bitsPerPixel;
    if (bpp != 1 && bpp != 16 && bpp != 24 && bpp != 32) return {};
    // Rows of a device-dependent bitmap are padded to 16 bits.
    const qint64 minRow = (static_cast<qint64>(w) * bpp + 15) / 16 * 2;
    // A stated row length wins over the computed one. For 5 pixels at 24 bits the pixels take 15
    // bytes and the computed row 16.
    const qint64 row = p.widthBytes > 0 ? p.widthBytes : minRow;
    // A stated row may lack the padding but must hold its pixels, and the data must hold h full
    // rows; the loops below read without further checks.
    if (row < (static_cast<qint64>(w) * bpp + 7) / 8 || row * h > p.data.size()) return {};
    const auto* bits = reinterpret_cast<const uint8_t*>(p.data.constData());
    if (bpp == 1) {
        QImage image(w, h, QImage::Format_Mono);
        image.setColorCount(2);
        image.setColor(0, qRgb(0, 0, 0));
        image.setColor(1, qRgb(255, 255, 255));
        // Copied row by row because QImage pads its rows to 32 bits, while the source rows have
        // their own length.
        for (int y = 0; y < h; ++y)
            std::copy_n(bits + y * row, (w + 7) / 8, image.scanLine(y));
        return image;
    }
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        const uint8_t* src = bits + y * row;
        auto* dst = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            if (bpp == 16) {
                const unsigned v = src[2 * x] | (src[2 * x + 1] << 8);
                // Five bits per colour with the top bit ignored, scaled so that 31 becomes 255; 16
                // becomes 131.
                dst[x] = qRgb(((v >> 10) & 31) * 255 / 31, ((v >> 5) & 31) * 255 / 31, (v & 31) * 255 / 31);
            } else {
                const uint8_t* px = src + x * (bpp / 8);
                // Bytes are stored blue, green, red; the fourth byte of a 32-bit pixel is ignored.
                dst[x] = qRgb(px[2], px[1], px[0]);
            }
        }
    }
    return image;
}

} // namespace

// Puts the 14-byte file header that a DIB lacks in front of it and hands the result to the BMP
// decoder. The sizes are checked first, since the offset of the pixels has to be computed from
// them.
QImage Picture::fromDib(const QByteArray& dib)
{
    if (dib.size() < 12) return {};
    const uint32_t headerSize = u32(dib, 0);
    // Either the old 12-byte header or one of 40 to 124 bytes lying wholly in the data; the
    // fixed-offset reads below rely on this.
    if (headerSize != 12 && (headerSize < 40 || headerSize > 124 || headerSize > uint32_t(dib.size())))
        return {};
    qint64 width = 0;
    qint64 height = 0;
    unsigned bitCount = 0;
    qint64 paletteBytes = 0;
    if (headerSize == 12) {
        width = u16(dib, 4);
        height = static_cast<int16_t>(u16(dib, 6));
        bitCount = u16(dib, 10);
        // Palette entries of the old header take 3 bytes, so 8 bits per pixel give 768 bytes.
        paletteBytes = bitCount <= 8 ? (qint64(1) << bitCount) * 3 : 0;
    } else {
        width = i32(dib, 4);
        height = i32(dib, 8);
        bitCount = u16(dib, 14);
        const uint32_t compression = u32(dib, 16);
        const uint32_t used = u32(dib, 32);
        if (used > 256 && bitCount <= 8) return {};
        // A count of zero means the full palette of the depth: 4 bits give 16 entries, 64 bytes.
        qint64 colours = used != 0 ? used : (bitCount <= 8 ? (qint64(1) << bitCount) : 0);
        if (used > 65536) return {};
        paletteBytes = colours * 4;
        // Colour masks follow a 40-byte header as separate data, three or four of 4 bytes; longer
        // headers contain them.
        if (headerSize == 40 && (compression == 3 || compression == 6))
            paletteBytes += compression == 3 ? 12 : 16;
    }
    if (bitCount == 0 || bitCount > 32) return {};
    // A negative height marks rows stored top-down; the size checks need its magnitude.
    const qint64 absHeight = height < 0 ? -height : height;
    if (width <= 0 || absHeight == 0 || width > kMaxSide || absHeight > kMaxSide ||
        width * absHeight > kMaxPixels)
        return {};
    // Counted from the start of the file, hence the 14 taken off again when compared with dib. A
    // 40-byte header with 256 colours gives 14 + 40 + 1024 = 1078.
    const qint64 offset = 14 + qint64(headerSize) + paletteBytes;
    if (offset - 14 > dib.size()) return {};
    // Uncompressed bits must all be there: a cut bitmap would show as garbage.
    const uint32_t compression = headerSize == 12 ? 0 : u32(dib, 16);
    // DIB rows are padded to 32 bits: 5 pixels at 24 bits take 16 bytes.
    const qint64 stride = (width * bitCount + 31) / 32 * 4;
    if ((compression == 0 || compression == 3 || compression == 6) &&
        offset - 14 + stride * absHeight > dib.size())
        return {};
    QByteArray file;
    file.reserve(dib.size() + 14);
    file.append('B');
    file.append('M');
    put32(file, static_cast<uint32_t>(dib.size() + 14));
    put32(file, 0);
    put32(file, static_cast<uint32_t>(offset));
    file.append(dib);
    return decodeWith(file, "BMP");
}

// Does not play the drawing: it walks the records and returns the first embedded bitmap that
// decodes, or a null image.
QImage Picture::fromWmf(const QByteArray& wmf)
{
    qsizetype at = 0;
    // An Aldus placeable header may come first; the metafile proper follows it.
    if (wmf.size() >= 22 && u32(wmf, 0) == 0x9AC6CDD7u) at = 22;
    if (wmf.size() < at + 18) return {};
    const uint16_t type = u16(wmf, at);
    const uint16_t headerWords = u16(wmf, at + 2);
    if ((type != 1 && type != 2) || headerWords != 9) return {};
    at += 18;
    // Records: size in 16-bit words (including the 6-byte head), function, parameters.
    while (at + 6 <= wmf.size()) {
        const qint64 bytes = qint64(u32(wmf, at)) * 2;
        const uint16_t function = u16(wmf, at + 4);
        // A record shorter than its own head is refused; a size of zero would keep the loop at the
        // same place forever.
        if (bytes < 6 || at + bytes > wmf.size()) return {};
        if (function == 0) break;
        // Offset of the bitmap from the start of the record, head included; zero means that the
        // record is of no interest here.
        qint64 dibAt = 0;
        switch (function) {
        case 0x0F43:
            dibAt = 28;
            break; // StretchDIBits
        case 0x0B41:
            dibAt = 26;
            break; // DIBStretchBlt
        case 0x0940:
            dibAt = 22;
            break; // DIBBitBlt
        case 0x0D33:
            dibAt = 24;
            break; // SetDIBitsToDevice
        default:
            break;
        }
        if (dibAt != 0 && bytes > dibAt + 12) {
            QImage image = fromDib(wmf.mid(at + dibAt, bytes - dibAt));
            // A bitmap that does not decode is passed over and the search goes on with the next
            // record.
            if (!image.isNull()) return image;
        }
        at += bytes;
    }
    return {};
}

// Works like fromWmf(), but sizes are in bytes and the first record must be the header, type 1.
QImage Picture::fromEmf(const QByteArray& emf)
{
    if (emf.size() < 8 || u32(emf, 0) != 1) return {};
    qsizetype at = 0;
    while (at + 8 <= emf.size()) {
        const uint32_t type = u32(emf, at);
        const qint64 size = u32(emf, at + 4);
        if (size < 8 || at + size > emf.size()) return {};
        if (type == 14) // EOF
            break;
        if (type == 81 && size >= 80) { // StretchDIBits
            const qint64 offBmi = u32(emf, at + 48);
            const qint64 cbBmi = u32(emf, at + 52);
            const qint64 offBits = u32(emf, at + 56);
            const qint64 cbBits = u32(emf, at + 60);
            // The offsets count from the start of the record. Held in 64 bits, the sums of two
            // 32-bit values cannot wrap round and pass the test.
            if (offBmi + cbBmi <= size && offBits + cbBits <= size && cbBmi >= 12) {
                QByteArray dib = emf.mid(at + offBmi, cbBmi);
                // Header and pixels may lie apart in the record; they are joined because fromDib()
                // expects the pixels right after the palette.
                dib.append(emf.mid(at + offBits, cbBits));
                QImage image = fromDib(dib);
                if (!image.isNull()) return image;
            }
        }
        at += size;
    }
    return {};
}

// A null image stands both for a kind that is not decoded and for data that failed to decode.
QImage Picture::toImage() const
{
    switch (kind) {
    case PictureKind::Png:
        return decodeWith(data, "PNG");
    case PictureKind::Jpeg:
        return decodeWith(data, "JPEG");
    case PictureKind::Dib:
        return fromDib(data);
    case PictureKind::Ddb:
        return fromDdb(*this);
    case PictureKind::Wmf:
        return fromWmf(data);
    case PictureKind::Emf:
        return fromEmf(data);
    case PictureKind::MacPict:
    case PictureKind::Unknown:
        break;
    }
    return {};
}

QSizeF Picture::displaySize(const QImage& image) const
{
    // The goal size, in twips, wins over the pixel size; each side falls back separately.
    double w = goalWidth > 0 ? goalWidth / kTwipsPerPixel : image.width();
    double h = goalHeight > 0 ? goalHeight / kTwipsPerPixel : image.height();
    // The scale is a percentage held to 1 to 1000: 200 pixels at 50 give 100, and a scale of 0
    // counts as 1.
    w = w * std::clamp(scaleX, 1, 1000) / 100.0;
    h = h * std::clamp(scaleY, 1, 1000) / 100.0;
    return {w, h};
}

} // namespace clinora::rtf
