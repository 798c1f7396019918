// Picture files and drawing pictures.
#include "platform/gdi/Picture.h"
#include "platform/gdi/PainterCanvas.h"
#include "platform/gdi/RecordingCanvas.h"
#include "tests/support/TempFolder.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

using namespace clinora::gdi;
namespace fs = std::filesystem;
using clinora::test::TempFolder;

namespace {

class PictureTest : public ::testing::Test
{
protected:
    const TempFolder tmp_{"clinora-gdi-pic"};
    // Members are initialised in the order they are declared, so tmp_ must stay above dir, which
    // takes its path from it. GoogleTest builds a new fixture for each test, so no test sees the
    // files of another.
    const fs::path dir = tmp_.path();
};

} // namespace

TEST_F(PictureTest, BitmapsRoundTripThroughBmpFiles)
{
    Picture p(3, 2);
    p.setPixel(0, 0, colours::LightRed);
    p.setPixel(1, 0, Colour::rgb(1, 2, 3));
    p.setPixel(2, 1, colours::LightBlue);
    p.setPixel(9, 9, colours::Black); // outside: ignored
    const fs::path file = dir / "sfondo.bmp";
    p.saveBmp(file);

    std::ifstream in(file, std::ios::binary);
    char magic[2] = {};
    in.read(magic, 2);
    EXPECT_EQ(std::string(magic, 2), "BM");

    const Picture q = Picture::load(file);
    ASSERT_EQ(q.width(), 3);
    ASSERT_EQ(q.height(), 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(q.pixel(x, y), p.pixel(x, y)) << x << "," << y;
    // Reading outside the picture gives black instead of failing, so a caller cannot tell it from
    // a black pixel.
    EXPECT_EQ(q.pixel(-1, 0), colours::Black);
}

TEST_F(PictureTest, UnreadableFilesAreReportedByName)
{
    const fs::path missing = dir / "manca.bmp";
    const fs::path garbage = dir / "rotto.bmp";
    // The text begins with the BM signature, so the file has to be rejected for what follows it.
    // The temporary stream closes at the end of the statement, before the file is loaded.
    std::ofstream(garbage, std::ios::binary) << "BM this is not a bitmap";
    const fs::path empty = dir / "vuoto.bmp";
    // Opening the stream is enough to create the empty file. The braces matter: with parentheses
    // this would declare a new variable called empty.
    std::ofstream{empty};
    for (const fs::path& f : {missing, garbage, empty, dir}) {
        SCOPED_TRACE(f.string());
        try {
            // The message has to be examined, so the exception is caught by hand; without the
            // failure after it, a load that succeeded would pass unnoticed.
            Picture::load(f);
            ADD_FAILURE() << "no error";
        } catch (const GdiError& e) {
            EXPECT_NE(std::string(e.what()).find(f.string()), std::string::npos) << e.what();
        }
    }
    EXPECT_THROW(Picture(2, 2).saveBmp(dir / "no" / "such" / "x.bmp"), GdiError);
    // A picture without pixels has nothing to save and is refused, although the folder exists.
    EXPECT_THROW(Picture().saveBmp(dir / "null.bmp"), GdiError);
}

TEST_F(PictureTest, PicturesAreStretchedOverTheirDestination)
{
    Picture p(2, 2, colours::White);
    p.setPixel(0, 0, colours::LightRed);
    p.setPixel(1, 1, colours::LightBlue);

    RecordingCanvas rec;
    rec.drawPicture({10, 10, 110, 60}, p);
    rec.drawPicture({0, 0, 10, 10}, p, {1, 1, 5, 5}); // source cut to the picture
    rec.drawPictureAt({5, 5}, p);
    rec.drawPicture({0, 0, 10, 10}, Picture()); // nothing to draw
    const auto r = rec.recordsOf(RecordKind::Picture);
    // Four calls leave three records, since an empty picture adds none. Without a source rectangle
    // the whole picture is taken; {1, 1, 5, 5} is cut to {1, 1, 2, 2}.
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[0].rect, (Rect{10, 10, 110, 60}));
    EXPECT_EQ(r[0].source, (Rect{0, 0, 2, 2}));
    EXPECT_EQ(r[1].source, (Rect{1, 1, 2, 2}));
    // Drawn at a point, the picture keeps its own size of 2 by 2.
    EXPECT_EQ(r[2].rect, (Rect{5, 5, 7, 7}));

    QImage img(100, 100, QImage::Format_RGB32);
    img.fill(Qt::white);
    {
        ImageCanvas canvas(img, 96);
        canvas.drawPicture({0, 0, 100, 100}, p);
    }
    const auto colourAt = [&](int x, int y) {
        const QRgb c = img.pixel(x, y);
        return Colour::rgb(qRed(c), qGreen(c), qBlue(c));
    };
    // Each source pixel covers 50 by 50 pixels of the image. The points tested are far from the
    // seams at 50, where neighbouring colours could blend.
    EXPECT_EQ(colourAt(10, 10), colours::LightRed);
    EXPECT_EQ(colourAt(90, 90), colours::LightBlue);
    EXPECT_EQ(colourAt(90, 10), colours::White);
}
