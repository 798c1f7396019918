// A picture as an RTF \pict group carries it: the kind of data, the sizes the group states and the
// bytes, turned into an image the document can show. Old notes hold bitmaps in several wrappings
// (PNG, JPEG, a packed DIB, a device-dependent bitmap, or a metafile that only draws a DIB), so each
// is unwrapped here; a metafile that draws anything else has no image and is left out by the reader.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QSizeF>

namespace clinora::rtf {

enum class PictureKind
{
    Unknown,
    Png,     // \pngblip
    Jpeg,    // \jpegblip
    Dib,     // \dibitmap: BITMAPINFO followed by the bits
    Ddb,     // \wbitmap: raw scan lines described by \wbmbitspixel, \wbmwidthbytes, \picw, \pich
    Wmf,     // \wmetafile
    Emf,     // \emfblip
    MacPict, // \macpict
};

struct Picture
{
    PictureKind kind = PictureKind::Unknown;
    int width = 0;        // \picw: pixels for bitmaps, hundredths of a millimetre for metafiles
    int height = 0;       // \pich
    int goalWidth = 0;    // \picwgoal, twips (0: not given)
    int goalHeight = 0;   // \pichgoal, twips
    int scaleX = 100;     // \picscalex, percent
    int scaleY = 100;     // \picscaley, percent
    int bitsPerPixel = 1; // \wbmbitspixel
    int planes = 1;       // \wbmplanes
    int widthBytes = 0;   // \wbmwidthbytes (0: computed from the width)
    QByteArray data;

    // The image the data holds; a null image when the data is damaged, of a kind we cannot show, or
    // larger than the limits of the image readers.
    QImage toImage() const;

    // Size to show the picture at, in document pixels (96 per inch): the goal size when the group gives
    // one, else the image's own size, both scaled by \picscalex/\picscaley.
    QSizeF displaySize(const QImage& image) const;

    // A packed DIB (header, colour table, bits) as an image; null when damaged.
    static QImage fromDib(const QByteArray& dib);
    // The bitmap that a Windows or enhanced metafile draws, when it draws one; null otherwise.
    static QImage fromWmf(const QByteArray& wmf);
    static QImage fromEmf(const QByteArray& emf);
};

// Document pixels per twip: the editor lays text out at 96 pixels per inch, RTF measures in twips
// (1440 per inch), so one pixel is exactly 15 twips.
inline constexpr double kTwipsPerPixel = 15.0;

} // namespace clinora::rtf
