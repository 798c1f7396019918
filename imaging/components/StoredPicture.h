// The stored forms of a picture in a BLOB field, as the old workstations wrote them, and the checks a
// picture from outside (a file, the clipboard) passes before it may replace a field.
//
// Stored forms: a bitmap is the field's graphic form (an 8-byte header: 16-bit count 1, 16-bit type
// 0x0100, 32-bit size of what follows, little-endian; then a BMP file), or the BMP file alone in a BLOB
// that is not graphic; a JPEG is its own bytes from byte 0; anything else is an empty field. Reading
// trusts nothing: whatever the bytes, the answer is a picture or no picture, never a crash or an
// allocation the bytes asked for.
#pragma once

#include <QImage>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace clinora::imaging {

enum class PictureKind
{
    None,   // no picture
    Bitmap, // stored in the graphic form
    Jpeg,   // stored as its own bytes
    Other   // shown, but no stored form holds it: writing empties the field
};

// A picture as the control holds it. A JPEG keeps the bytes it came from: they are what is written back.
struct HeldPicture
{
    PictureKind kind = PictureKind::None;
    QImage image;
    std::string jpeg;

    bool empty() const { return kind == PictureKind::None || image.isNull(); }
};

inline constexpr std::size_t kGraphicHeaderSize = 8;
// The largest picture taken from outside or decoded from a field, in bytes and in pixels per side.
inline constexpr std::int64_t kMaxPictureBytes = 64 * 1024 * 1024;
inline constexpr int kMaxPictureSide = 16384;

// The picture in a field's bytes: bitmap reading (the header skipped when its count, type and size all
// match; a header with a wrong size is tried both ways), then the whole as JPEG. Bytes that hold neither give
// no picture, with `damaged` (when given) set; empty bytes give no picture and damaged false.
HeldPicture readStoredPicture(std::string_view bytes, bool* damaged = nullptr);

// The bytes to store for `picture`: a JPEG's own bytes, a bitmap in the graphic form (or, with
// `graphicField` false, the BMP file alone); empty (the field blank) for no picture or any other kind.
std::string storedForm(const HeldPicture& picture, bool graphicField = true);

// The 8-byte header of the graphic form for `payload` bytes.
std::string graphicHeader(std::uint32_t payload);

// A picture from outside: a BMP file becomes a Bitmap, a JPEG a Jpeg (bytes kept), any other format that
// decodes an Other. Bytes that are too many, a picture too large, or bytes that decode to nothing give
// no picture and an Italian reason in `error`.
HeldPicture decodePicture(std::string_view bytes, std::string* error);

// The bytes of `image` in the file format `format` ("BMP", "PNG" ...); empty when it cannot be written.
std::string encodeImage(const QImage& image, const char* format);

// A packed DIB (info header, colour table, rows) as a BMP file: the 14-byte file header with its size
// and the offset of the bits worked out, then the block unchanged. Empty, with an Italian reason in
// `error`, when the info header is not one or the block is shorter than the pixels it announces.
std::string bmpFileOfDib(std::string_view dib, std::string* error);

// A bitmap held from pixels (a pasted, scanned or captured picture); no picture for a null image or
// one larger than the limits.
HeldPicture bitmapOf(const QImage& image);

} // namespace clinora::imaging
