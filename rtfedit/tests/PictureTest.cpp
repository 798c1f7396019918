// Unwrapping the bitmaps that old notes carry in their pictures.
#include "TestSupport.h"

#include "rtfedit/Picture.h"

#include <gtest/gtest.h>

using namespace clinora::rtf;
using namespace clinora::rtf::test;

namespace {

// The six colours run row by row from the top, so pixel (x, y) is entry y * 3 + x and (2, 1) is
// entry 5. The entry 9, 8, 7 has three unequal channels, so a swap of any two changes it.
const std::vector<QRgb> kPixels = {qRgb(255, 0, 0), qRgb(0, 255, 0),     qRgb(0, 0, 255),
                                   qRgb(9, 8, 7),   qRgb(255, 255, 255), qRgb(0, 0, 0)};

void expectPixels(const QImage& image)
{
    // A failed ASSERT leaves just this function, and the calling test goes on. It stops the loops
    // from asking a null or smaller image for pixels it does not have.
    ASSERT_EQ(image.size(), QSize(3, 2));
    // Alpha is forced to 255 before the comparison, because qRgb builds opaque colours and the
    // alpha a loader leaves behind is of no interest here.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(image.pixel(x, y) | 0xFF000000u, kPixels[static_cast<std::size_t>(y * 3 + x)])
                << x << "," << y;
}

} // namespace

TEST(Picture, BitmapsInEveryWrapping)
{
    const QByteArray dib = makeDib(3, 2, kPixels);
    expectPixels(Picture::fromDib(dib));
    // The same bitmap is wrapped under three record functions, with and without the optional third
    // argument of makeWmf. The pixels must come out the same in all six.
    for (unsigned function : {0x0F43u, 0x0B41u, 0x0940u}) {
        expectPixels(Picture::fromWmf(makeWmf(dib, function)));
        expectPixels(Picture::fromWmf(makeWmf(dib, function, true)));
    }
    expectPixels(Picture::fromEmf(makeEmf(dib)));

    Picture p;
    p.kind = PictureKind::Dib;
    p.data = dib;
    expectPixels(p.toImage());
}

TEST(Picture, DeviceDependentBitmaps)
{
    // 24 bits per pixel, rows of 10 bytes (9 padded to 16 bits), top-down, blue-green-red.
    Picture colour;
    colour.kind = PictureKind::Ddb;
    colour.width = 3;
    colour.height = 2;
    colour.bitsPerPixel = 24;
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x) {
            const QRgb p = kPixels[static_cast<std::size_t>(y * 3 + x)];
            colour.data.append(char(qBlue(p))).append(char(qGreen(p))).append(char(qRed(p)));
        }
        // Three pixels take 9 bytes; this tenth brings the row to a multiple of 16 bits. Without
        // it the second row would be read one byte off.
        colour.data.append('\0');
    }
    expectPixels(colour.toImage());

    Picture mono;
    mono.kind = PictureKind::Ddb;
    mono.width = 3;
    mono.height = 1;
    mono.bitsPerPixel = 1;
    // 0xA0 is 1010 0000 with the leftmost pixel in the highest bit: a set bit gives white, a clear
    // one black. The second byte pads the row to 16 bits.
    mono.data = QByteArray::fromHex("a000"); // 1 0 1
    const QImage image = mono.toImage();
    ASSERT_EQ(image.size(), QSize(3, 1));
    EXPECT_EQ(image.pixel(0, 0), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(1, 0), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(2, 0), qRgb(255, 255, 255));

    mono.data = QByteArray::fromHex("a0"); // a row short
    EXPECT_TRUE(mono.toImage().isNull());
    // The full two-byte row is put back first, so that the depth of 7 is the one reason left for
    // the null image.
    mono.data = QByteArray::fromHex("a000");
    mono.bitsPerPixel = 7;
    EXPECT_TRUE(mono.toImage().isNull());
}

TEST(Picture, DamagedDataGivesNoImage)
{
    const QByteArray dib = makeDib(3, 2, kPixels);
    QByteArray hugeWidth = dib;
    // Bytes 4 to 7 of a BITMAPINFOHEADER are the little-endian width, here 0x7FFFFFFF or
    // 2147483647. Row sizes worked out from it overflow 32 bits.
    hugeWidth[4] = '\xFF';
    hugeWidth[5] = '\xFF';
    hugeWidth[6] = '\xFF';
    hugeWidth[7] = '\x7F';
    QByteArray badHeader = dib;
    badHeader[0] = 7;
    QByteArray manyColours = dib;
    manyColours[14] = 8; // 8 bits per pixel
    // Bytes 32 to 35 hold the number of colours used, and the low two now read 65535, while 8 bits
    // per pixel can index no more than 256.
    manyColours[32] = '\xFF';
    manyColours[33] = '\xFF';
    const QByteArray truncatedWmf = makeWmf(dib, 0x0F43).left(40);
    QByteArray wmfBadRecord = makeWmf(dib, 0x0F43);
    // A standard WMF header takes 18 bytes, so the first record's size starts here. Its low three
    // bytes become 0xFFFFFF, a length far beyond the end of the data.
    wmfBadRecord[18] = '\xFF';
    wmfBadRecord[19] = '\xFF';
    wmfBadRecord[20] = '\xFF';
    const QByteArray cases[] = {QByteArray(), dib.left(11), dib.left(50), hugeWidth, badHeader, manyColours};
    for (const QByteArray& c : cases)
        EXPECT_TRUE(Picture::fromDib(c).isNull()) << c.toHex().left(40).toStdString();
    EXPECT_TRUE(Picture::fromWmf(truncatedWmf).isNull());
    EXPECT_TRUE(Picture::fromWmf(wmfBadRecord).isNull());
    EXPECT_TRUE(Picture::fromWmf(QByteArray::fromHex("0100090000031200")).isNull());
    EXPECT_TRUE(Picture::fromEmf(makeEmf(dib).left(100)).isNull());
    EXPECT_TRUE(Picture::fromEmf(QByteArray(16, '\0')).isNull());
}

TEST(Picture, DisplaySize)
{
    QImage image(30, 20, QImage::Format_RGB32);
    Picture p;
    // With no goal size set, the size is the image's own in pixels.
    EXPECT_EQ(p.displaySize(image), QSizeF(30, 20));
    p.goalWidth = 1440;
    p.goalHeight = 720;
    // Goals are in twips and the result is at 96 pixels per inch: 1440 * 96 / 1440 = 96 and 720 *
    // 96 / 1440 = 48.
    EXPECT_EQ(p.displaySize(image), QSizeF(96, 48));
    p.scaleX = 50;
    p.scaleY = 200;
    // The scales are percentages applied to the goal size, each on its own axis: 96 * 50 / 100 =
    // 48 and 48 * 200 / 100 = 96.
    EXPECT_EQ(p.displaySize(image), QSizeF(48, 96));
}
