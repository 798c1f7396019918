// The stored forms of a picture field over small fixture files: what each reads as, what is written
// back, and that no bytes (cut, foreign, random, lying about their size) get past the reader unsafely.
#include "imaging/components/StoredPicture.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <tuple>

using namespace clinora::imaging;
using clinora::test::readFile;

namespace {

std::string fixture(const char* name)
{
    const std::string bytes = readFile(std::filesystem::path(CLINORA_TEST_DATA) / name);
    EXPECT_FALSE(bytes.empty()) << name;
    return bytes;
}

} // namespace

TEST(StoredPicture, FormsTable)
{
    struct Case
    {
        const char* file;
        PictureKind kind;
        bool damaged;
        // What writing the picture back into a graphic field gives: the same bytes, the graphic form
        // of the file, or an empty field.
        enum
        {
            Same,
            Headed,
            Empty
        } written;
    };
    const Case cases[] = {
        {"header-bmp.bin", PictureKind::Bitmap, false, Case::Same},
        {"plain.bmp", PictureKind::Bitmap, false, Case::Headed},
        {"wrong-size.bin", PictureKind::Bitmap, false, Case::Headed},
        {"photo.jpg", PictureKind::Jpeg, false, Case::Same},
        {"icon.ico", PictureKind::None, true, Case::Empty},
        {"random.bin", PictureKind::None, true, Case::Empty},
    };
    const std::string plainBmp = fixture("plain.bmp");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string bytes = fixture(c.file);
        bool damaged = !c.damaged;
        const HeldPicture p = readStoredPicture(bytes, &damaged);
        EXPECT_EQ(p.kind, c.kind);
        EXPECT_EQ(damaged, c.damaged);
        EXPECT_EQ(p.empty(), c.kind == PictureKind::None);
        if (c.kind == PictureKind::Bitmap) {
            EXPECT_EQ(p.image.size(), QSize(6, 4));
            EXPECT_EQ(p.image.pixel(0, 0) & 0xFFFFFF, 0x0000FFu);
            // Any bitmap goes back as the graphic header and the BMP, or the BMP alone in another BLOB.
            EXPECT_EQ(storedForm(p), graphicHeader(std::uint32_t(plainBmp.size())) + plainBmp);
            EXPECT_EQ(storedForm(p, false), plainBmp);
        }
        const std::string written = storedForm(p);
        if (c.written == Case::Same) {
            EXPECT_EQ(written, bytes);
        }
        if (c.kind == PictureKind::None) {
            EXPECT_TRUE(written.empty());
        }
    }
    EXPECT_EQ(readStoredPicture(fixture("photo.jpg")).image.size(), QSize(6, 4));
}

TEST(StoredPicture, HeaderLayout)
{
    const std::string h = graphicHeader(0x01020304);
    ASSERT_EQ(h.size(), kGraphicHeaderSize);
    EXPECT_EQ(h, std::string("\x01\x00\x00\x01\x04\x03\x02\x01", 8));
}

TEST(StoredPicture, EmptyAndForeignFields)
{
    bool damaged = true;
    EXPECT_TRUE(readStoredPicture({}, &damaged).empty());
    EXPECT_FALSE(damaged) << "an empty field is no picture, not a damaged one";

    // A PNG is no stored form: the field shows empty instead of guessing.
    QImage image(3, 3, QImage::Format_RGB32);
    image.fill(Qt::red);
    EXPECT_TRUE(readStoredPicture(encodeImage(image, "PNG"), &damaged).empty());
    EXPECT_TRUE(damaged);
}

TEST(StoredPicture, CutAndLyingBytesDecodeSafely)
{
    // Every cut of every fixture, and each with a byte spoiled, reads as a picture or none.
    for (const char* name : {"header-bmp.bin", "plain.bmp", "photo.jpg", "icon.ico"}) {
        const std::string bytes = fixture(name);
        for (std::size_t n = 0; n < bytes.size(); ++n) {
            (void)readStoredPicture(std::string_view(bytes).substr(0, n)); // no crash is the check
            std::string spoiled = bytes;
            spoiled[n] = char(~spoiled[n]);
            (void)readStoredPicture(spoiled);
        }
    }
    // A cut bitmap is no picture: its missing rows would be whatever memory the decoder got.
    for (const char* name : {"header-bmp.bin", "plain.bmp"}) {
        const std::string bytes = fixture(name);
        for (std::size_t n = 0; n < bytes.size(); ++n)
            EXPECT_TRUE(readStoredPicture(std::string_view(bytes).substr(0, n)).empty())
                << name << " cut at " << n;
    }
    // A bitmap header that announces 100000 pixels a side is refused before anything is allocated.
    std::string huge = fixture("plain.bmp");
    const std::int32_t width = 100000;
    std::memcpy(&huge[18], &width, sizeof width);
    bool damaged = false;
    EXPECT_TRUE(readStoredPicture(huge, &damaged).empty());
    EXPECT_TRUE(damaged);
}

TEST(StoredPicture, PicturesFromOutsideAreChecked)
{
    std::string error;
    HeldPicture p = decodePicture(fixture("plain.bmp"), &error);
    EXPECT_EQ(p.kind, PictureKind::Bitmap);
    EXPECT_TRUE(error.empty());

    const std::string jpeg = fixture("photo.jpg");
    p = decodePicture(jpeg, &error);
    EXPECT_EQ(p.kind, PictureKind::Jpeg);
    EXPECT_EQ(p.jpeg, jpeg) << "a JPEG keeps its own bytes";

    p = decodePicture(fixture("icon.ico"), &error);
    EXPECT_EQ(p.kind, PictureKind::Other);
    EXPECT_EQ(p.image.size(), QSize(16, 16));
    EXPECT_TRUE(storedForm(p).empty()) << "an icon empties the field";

    struct Refused
    {
        const char* what;
        std::string bytes;
        const char* reason;
    };
    const Refused refused[] = {
        {"empty", {}, "vuoto"},
        {"random", fixture("random.bin"), "non è riconosciuto"},
        {"cut bitmap", fixture("plain.bmp").substr(0, 40), "danneggiata"},
        {"too many bytes", std::string(std::size_t(kMaxPictureBytes) + 1, 'B'), "troppo grande"},
    };
    for (const Refused& r : refused) {
        SCOPED_TRACE(r.what);
        error.clear();
        EXPECT_TRUE(decodePicture(r.bytes, &error).empty());
        EXPECT_NE(error.find(r.reason), std::string::npos) << error;
    }

    EXPECT_TRUE(bitmapOf(QImage()).empty());
    EXPECT_TRUE(bitmapOf(QImage(kMaxPictureSide + 1, 1, QImage::Format_Mono)).empty());
    EXPECT_EQ(bitmapOf(QImage(2, 2, QImage::Format_RGB32)).kind, PictureKind::Bitmap);
}

TEST(StoredPicture, AScanBehindAZeroedFileHeaderReadsAsABitmap)
{
    // A scan is kept as "BM", twelve zero bytes (no file size, no offset of the bits) and the packed
    // DIB: the offset is found from the info header and its colour table.
    QImage mono(9, 5, QImage::Format_Mono);
    mono.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 0)});
    mono.fill(1);
    mono.setPixel(0, 0, 0);
    QImage rgb(4, 3, QImage::Format_RGB32);
    rgb.fill(qRgb(10, 20, 30));
    for (const auto& [name, image, colour] :
         {std::tuple{"1-bit", mono, qRgb(255, 255, 0)}, std::tuple{"32-bit", rgb, qRgb(10, 20, 30)}}) {
        SCOPED_TRACE(name);
        const std::string bmp = encodeImage(image, "BMP");
        const std::string stored = std::string("BM") + std::string(12, '\0') + bmp.substr(14);
        bool damaged = true;
        const HeldPicture p = readStoredPicture(stored, &damaged);
        EXPECT_FALSE(damaged);
        EXPECT_EQ(p.kind, PictureKind::Bitmap);
        EXPECT_EQ(p.image.size(), image.size());
        EXPECT_EQ(p.image.pixel(2, 2) & 0xFFFFFF, colour & 0xFFFFFF);
        // The same DIB cut short is no picture.
        EXPECT_TRUE(readStoredPicture(std::string_view(stored).substr(0, stored.size() - 4)).empty());
    }
    std::string why;
    EXPECT_TRUE(bmpFileOfDib(std::string(30, 'x'), &why).empty());
    EXPECT_FALSE(why.empty());
}
