// The printable picture on the recording canvas: the printed box and size from the report units and the
// two resolutions, each mode with a JPEG field, an empty field, and an element without a picture field.
#include "imaging/components/QRDBImageEx.h"
#include "platform/gdi/RecordingCanvas.h"
#include "platform/ui/scripted/ScriptedUi.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestSession.h"

#include <gtest/gtest.h>

using namespace clinora;
using namespace clinora::imaging;
namespace rc = engine::rc;

namespace {

// A band's data set: one row with a code and a graphic field holding what the test puts.
class Band : public ::testing::Test
{
protected:
    void SetUp() override
    {
        session = test::startTestSession(folder / "lock", folder / "priv");
        ASSERT_TRUE(session);
        engine::TableDesc d;
        d.path = (folder / "foto.db").string();
        d.fields = {{0, "Numero", engine::FieldType::Long, 0, {}},
                    {0, "Foto", engine::FieldType::Graphic, 0, {}}};
        d.indexes = {{"", {1}, true, true, false, false, 0}};
        ASSERT_EQ(session->createTable(d, false), rc::Ok);
        ASSERT_EQ(session->openTable(d.path, &cursor), rc::Ok);
        element.DataSet = cursor.get();
        element.DataField = "Foto";
        element.Caption = "Foto";
        element.Frame = false;
        element.Color = gdi::colours::Red;
    }
    void TearDown() override
    {
        element.Unprepare();
        cursor.reset();
        test::stopTestSession(session);
    }

    void row(const std::string& bytes)
    {
        engine::Record r = cursor->makeRecord();
        ASSERT_EQ(r.putInt(1, 1), rc::Ok);
        if (!bytes.empty()) {
            ASSERT_EQ(r.putBytes(2, bytes), rc::Ok);
        }
        ASSERT_EQ(cursor->insert(r), rc::Ok);
    }

    // The element printed for the band instance at (10, 20) tenths of a millimetre on a 300-dpi page.
    std::vector<gdi::Record> print()
    {
        gdi::RecordingCanvas canvas(gdi::DeviceCaps::forPixels(2480, 3508, 300, 300));
        element.Print(canvas, 10, 20, units);
        return canvas.records();
    }

    ui::ScriptedUi ui;
    test::TempFolder folder{"clinora-qrimg"};
    std::unique_ptr<engine::Session> session;
    std::unique_ptr<engine::Cursor> cursor;
    TQRDBImageEx element;
    QRPrinterUnits units; // 300 dpi printer, 96 ppi screen
};

// 105 x 105 tenths of a millimetre at (10, 20): printer pixels 12..136 by 24..148 (124 x 124).
constexpr gdi::Rect kBox{12, 24, 136, 148};

TEST(QRPrinterUnits, ConvertsTenthsOfMillimetres)
{
    const QRPrinterUnits u{600, 300, 96, 96};
    EXPECT_EQ(u.XPos(254), 600);
    EXPECT_EQ(u.YPos(254), 300);
    EXPECT_EQ(u.XSize(105), 248);
}

TEST_F(Band, JpegFieldPrintsInEachModeAtItsPrintedSize)
{
    row(test::readFile(std::filesystem::path(CLINORA_TEST_DATA) / "photo.jpg")); // 6 x 4 pixels
    element.Prepare();
    ASSERT_NE(element.Field(), nullptr);
    EXPECT_EQ(element.Caption, "");
    EXPECT_EQ(element.Picture().kind, PictureKind::Jpeg);

    // 6 x 4 screen pixels at 96 ppi are 18.75 x 12.5 printer pixels at 300 dpi: 19 x 13.
    struct Caso
    {
        const char* modo;
        bool resize, stretch, center;
        bool filled;
        gdi::Rect picture;
        std::optional<gdi::Rect> clip;
    };
    const std::vector<Caso> casi = {
        {"resize", true, false, false, true, {12, 24, 31, 37}, {}},
        {"resize centred", true, false, true, true, {64, 79, 83, 92}, {}},
        {"stretch", false, true, false, true, kBox, {}},
        {"natural", false, false, false, false, {12, 24, 31, 37}, kBox},
        {"natural centred", false, false, true, false, {64, 79, 83, 92}, kBox},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.modo);
        element.Resize = c.resize;
        element.Stretch = c.stretch;
        element.Center = c.center;
        const std::vector<gdi::Record> records = print();
        ASSERT_EQ(records.size(), c.filled ? 2U : 1U);
        if (c.filled) {
            EXPECT_EQ(records[0].kind, gdi::RecordKind::Rectangle);
            EXPECT_EQ(records[0].rect, kBox);
            EXPECT_EQ(records[0].brush.colour, gdi::colours::Red);
        }
        const gdi::Record& p = records.back();
        EXPECT_EQ(p.kind, gdi::RecordKind::Picture);
        EXPECT_EQ(p.rect, c.picture);
        EXPECT_EQ(p.pictureSize, (gdi::Size{6, 4}));
        EXPECT_EQ(p.clip, c.clip);
    }
}

TEST_F(Band, LargePictureShrinksIntoTheBox)
{
    QImage big(960, 480, QImage::Format_RGB32); // 3000 x 1500 printer pixels
    big.fill(Qt::blue);
    row(storedForm(bitmapOf(big)));
    element.Prepare();
    const std::vector<gdi::Record> records = print();
    ASSERT_EQ(records.size(), 2U);
    EXPECT_EQ(records[1].rect, (gdi::Rect{12, 24, 136, 86})); // 124 x 62, the proportions kept
}

TEST_F(Band, EmptyOrUnreadableFieldPrintsOnlyTheFill)
{
    bool first = true;
    for (const std::string& bytes : {std::string(), std::string("no picture at all")}) {
        if (!first) {
            ASSERT_EQ(cursor->remove(), rc::Ok);
        }
        first = false;
        row(bytes);
        element.Prepare();
        for (const bool stretch : {false, true}) {
            element.Resize = !stretch;
            element.Stretch = stretch;
            const std::vector<gdi::Record> records = print();
            ASSERT_EQ(records.size(), 1U);
            EXPECT_EQ(records[0].kind, gdi::RecordKind::Rectangle);
            EXPECT_EQ(records[0].rect, kBox);
        }
        element.Resize = element.Stretch = false;
        EXPECT_TRUE(print().empty()); // natural: nothing to place
    }
}

TEST_F(Band, WithoutAPictureFieldOnlyTheFramePrints)
{
    row("");
    element.Frame = true;
    for (const char* field : {"Numero", "Manca"}) {
        element.DataField = field;
        element.Caption = "Foto";
        element.Prepare();
        EXPECT_EQ(element.Caption, "Foto");
        const std::vector<gdi::Record> records = print();
        ASSERT_FALSE(records.empty()) << field;
        for (const gdi::Record& r : records)
            EXPECT_NE(r.kind, gdi::RecordKind::Picture);
        EXPECT_NE(records[0].brush.colour, gdi::colours::Red) << field; // no fill
    }
    element.DataSetRemoved();
    EXPECT_EQ(element.DataSet, nullptr);
    EXPECT_EQ(element.Field(), nullptr);
}

} // namespace
