// The data-aware picture control on a table of its own: what a field shows, when and how it is written
// (only after a change the user made, only with a picture that was checked), the menu and keys, the
// preview, and what each drawing mode puts on the recording canvas.
#include "imaging/components/views/DBImageEx.h"
#include "imaging/components/views/FormImg.h"
#include "platform/gdi/RecordingCanvas.h"
#include "platform/ui/scripted/ScriptedUi.h"
#include "tests/support/ExpectedBox.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestSession.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <gtest/gtest.h>

using namespace clinora;
using namespace clinora::imaging;
namespace rc = engine::rc;
using test::readFile;

namespace {

constexpr int kFoto = 3;

std::string fixture(const char* name)
{
    return readFile(std::filesystem::path(CLINORA_TEST_DATA) / name);
}

QImage filled(int w, int h, QRgb colour = qRgb(10, 200, 10))
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// A table of photos (a name and a graphic field), one row whose photo the test chooses, and a cursor
// standing on it.
class PictureTable : public ::testing::Test
{
protected:
    void SetUp() override
    {
        session = test::startTestSession(folder / "lock", folder / "priv");
        ASSERT_TRUE(session);
        engine::TableDesc d;
        d.path = (folder / "foto.db").string();
        d.fields = {{0, "Numero", engine::FieldType::Long, 0, {}},
                    {0, "Nome", engine::FieldType::Alpha, 20, {}},
                    {0, "Foto", engine::FieldType::Graphic, 0, {}}};
        d.indexes = {{"", {1}, true, true, false, false, 0}};
        ASSERT_EQ(session->createTable(d, false), rc::Ok);
        ASSERT_EQ(session->openTable(d.path, &cursor), rc::Ok);
    }
    void TearDown() override
    {
        image.reset();
        cursor.reset();
        test::stopTestSession(session);
    }

    // Adds the row with `photo` in its field (none when empty) and binds a control of 200 x 100 to it.
    void row(const std::string& photo)
    {
        engine::Record r = cursor->makeRecord();
        ASSERT_EQ(r.putInt(1, 1), rc::Ok);
        ASSERT_EQ(r.putString(2, "Rossi"), rc::Ok);
        if (!photo.empty()) {
            ASSERT_EQ(r.putBytes(kFoto, photo), rc::Ok);
        }
        ASSERT_EQ(cursor->insert(r), rc::Ok);
        image = std::make_unique<TDBImageEx>();
        image->SetBorderStyle(TDBImageEx::BorderStyle::None);
        image->resize(200, 100);
        image->SetDataField(cursor.get(), "Foto");
    }

    // The field as the table holds it.
    std::string stored()
    {
        std::unique_ptr<engine::Blob> blob;
        EXPECT_EQ(cursor->openBlob(kFoto, engine::BlobMode::ReadOnly, &blob), rc::Ok);
        std::int64_t size = 0;
        EXPECT_EQ(blob->size(&size), rc::Ok);
        std::string out;
        if (size > 0) {
            EXPECT_EQ(blob->read(0, size, &out), rc::Ok);
        }
        return out;
    }

    test::TempFolder folder{"clinora-img"};
    std::unique_ptr<engine::Session> session;
    std::unique_ptr<engine::Cursor> cursor;
    std::unique_ptr<TDBImageEx> image;
};

} // namespace

TEST_F(PictureTable, DamagedFieldShowsEmptyAndIsNeverRewritten)
{
    const std::string random = fixture("random.bin");
    row(random);
    EXPECT_TRUE(image->PictureLoaded());
    EXPECT_TRUE(image->Picture().empty());
    EXPECT_TRUE(image->Damaged());

    // Leaving the control and writing the row, the other fields changed, keep the bytes as they were.
    EXPECT_EQ(image->DataLink().post(), rc::Ok);
    engine::Record r = cursor->makeRecord();
    ASSERT_EQ(cursor->getRecord(&r), rc::Ok);
    ASSERT_EQ(r.putString(2, "Bianchi"), rc::Ok);
    ASSERT_EQ(cursor->modify(r), rc::Ok);
    image->DataChange();
    EXPECT_EQ(stored(), random);

    // So does a picture that loads but is never changed: the JPEG stays byte for byte.
    ui::ScriptedUi ui;
    ASSERT_EQ(cursor->remove(), rc::Ok);
    const std::string jpeg = fixture("photo.jpg");
    row(jpeg);
    EXPECT_EQ(image->Picture().kind, PictureKind::Jpeg);
    EXPECT_EQ(image->DataLink().post(), rc::Ok);
    EXPECT_EQ(stored(), jpeg);
}

TEST_F(PictureTable, FilesAreCheckedThenStoredInTheirForm)
{
    row(fixture("photo.jpg"));
    ui::ScriptedUi ui;
    test::TempFolder files{"clinora-img-files"};
    auto file = [&](const char* name, const std::string& bytes) {
        const std::filesystem::path p = files / name;
        test::writeFile(p, bytes);
        return p;
    };

    // A ".bmp" chosen in "Carica da file" is written in the graphic form.
    ui.queueOpenFile(CLINORA_TEST_DATA "/plain.bmp");
    image->LoadFromFile();
    ASSERT_EQ(ui.openFileRequests().size(), 1u);
    EXPECT_EQ(ui.openFileRequests()[0].filters[0].patterns,
              (std::vector<std::string>{"*.bmp", "*.jpg", "*.jpeg", "*.ico"}));
    EXPECT_EQ(image->Picture().kind, PictureKind::Bitmap);
    EXPECT_EQ(image->DataLink().post(), rc::Ok);
    const std::string bmp = fixture("plain.bmp");
    EXPECT_EQ(stored(), graphicHeader(std::uint32_t(bmp.size())) + bmp);

    // Refused files leave the picture and the field as they were.
    const std::string before = stored();
    for (const auto& [name, bytes, reason] :
         {std::tuple{"rotta.jpg", fixture("random.bin"), "non contiene un'immagine utilizzabile"},
          std::tuple{"vuota.bmp", std::string(), "non contiene un'immagine utilizzabile"},
          std::tuple{"tagliata.bmp", bmp.substr(0, 60), "danneggiata"}}) {
        ui.expect(test::boxContaining("Attenzione", reason, ui::Answer::Ok));
        EXPECT_FALSE(image->LoadFile(file(name, bytes))) << name;
        EXPECT_FALSE(image->DataLink().isModified()) << name;
    }
    ui.expect(test::boxContaining("Attenzione", "Impossibile leggere", ui::Answer::Ok));
    EXPECT_FALSE(image->LoadFile(files / "manca.bmp"));
    EXPECT_EQ(image->DataLink().post(), rc::Ok);
    EXPECT_EQ(stored(), before);

    // An icon is shown once the user agrees, and empties the field when the row is written.
    ui.expect(test::boxContaining("Conferma", "non è una bitmap", ui::Answer::No));
    EXPECT_FALSE(image->LoadFile(CLINORA_TEST_DATA "/icon.ico"));
    EXPECT_EQ(image->Picture().kind, PictureKind::Bitmap);
    ui.expect(test::boxContaining("Conferma", "non è una bitmap", ui::Answer::Yes));
    EXPECT_TRUE(image->LoadFile(CLINORA_TEST_DATA "/icon.ico"));
    EXPECT_EQ(image->Picture().kind, PictureKind::Other);
    EXPECT_EQ(image->DataLink().post(), rc::Ok);
    EXPECT_EQ(stored(), "");

    // A JPEG file goes in as its own bytes.
    EXPECT_TRUE(image->LoadFile(CLINORA_TEST_DATA "/photo.jpg"));
    EXPECT_EQ(image->DataLink().post(), rc::Ok);
    EXPECT_EQ(stored(), fixture("photo.jpg"));
}

TEST_F(PictureTable, ClipboardKeysAndChecks)
{
    row("");
    ui::ScriptedUi ui;
    EXPECT_FALSE(image->PictureLoaded() && !image->Picture().empty());

    auto key = [&](int k, Qt::KeyboardModifiers m) {
        QKeyEvent e(QEvent::KeyPress, k, m);
        QApplication::sendEvent(image.get(), &e);
    };
    // A picture on the clipboard is pasted (Shift+Insert) as a bitmap and stored in the graphic form.
    ui::ClipboardContent c;
    const std::string png = encodeImage(filled(7, 5), "PNG");
    c.imagePng = ui::Bytes(png.begin(), png.end());
    ASSERT_TRUE(ui.setClipboard(c));
    key(Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(image->Picture().kind, PictureKind::Bitmap);
    EXPECT_EQ(image->Picture().image.size(), QSize(7, 5));
    EXPECT_EQ(image->DataLink().post(), rc::Ok);
    const std::string written = stored();
    EXPECT_EQ(readStoredPicture(written).image.size(), QSize(7, 5));
    EXPECT_EQ(written.substr(0, 4), std::string("\x01\x00\x00\x01", 4));

    // Clipboard bytes that are no picture are refused with a box; nothing changes.
    const std::string garbage = fixture("random.bin");
    c.imagePng = ui::Bytes(garbage.begin(), garbage.end());
    ASSERT_TRUE(ui.setClipboard(c));
    ui.expect(test::boxContaining("Attenzione", "Gli appunti", ui::Answer::Ok));
    key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(image->Picture().image.size(), QSize(7, 5));
    EXPECT_FALSE(image->DataLink().isModified());

    // Ctrl+C copies, Shift+Delete cuts: the clipboard holds the picture, the field is emptied on post.
    ASSERT_TRUE(ui.setClipboard({}));
    key(Qt::Key_C, Qt::ControlModifier);
    ASSERT_TRUE(ui.clipboardImagePng());
    key(Qt::Key_Delete, Qt::ShiftModifier);
    EXPECT_TRUE(image->Picture().empty());
    EXPECT_EQ(image->DataLink().post(), rc::Ok);
    EXPECT_EQ(stored(), "");

    // Escape drops a change not yet written: the stored picture comes back.
    c.imagePng = ui::Bytes(png.begin(), png.end());
    ASSERT_TRUE(ui.setClipboard(c));
    key(Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_FALSE(image->Picture().empty());
    key(Qt::Key_Escape, Qt::NoModifier);
    EXPECT_TRUE(image->Picture().empty());
    EXPECT_FALSE(image->DataLink().isModified());

    // A read-only link takes nothing.
    image->SetReadOnly(true);
    key(Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_TRUE(image->LoadFile(CLINORA_TEST_DATA "/plain.bmp") == false);
    EXPECT_TRUE(image->Picture().empty());
}

TEST_F(PictureTable, PopupMenu)
{
    row("");
    QMenu* menu = image->PopupMenu();
    std::vector<std::string> items;
    for (QAction* a : menu->actions())
        items.push_back(a->isSeparator() ? "-"
                                         : a->text().toStdString() + "/" + a->objectName().toStdString());
    EXPECT_EQ(items, (std::vector<std::string>{"Apri/FPreview1", "-", "Copia/FCopy1", "Incolla/FPaste1",
                                               "Taglia/FCut1", "Elimina/FDelete1", "-",
                                               "Ridimensiona/FResize1", "Adatta/FStretch1", "Centra/FCenter1",
                                               "-", "Carica da file/FOpen1"}));
    EXPECT_EQ(menu->defaultAction()->objectName(), "FPreview1");
    EXPECT_TRUE(menu->defaultAction()->font().bold());

    auto action = [&](const char* name) { return menu->findChild<QAction*>(name); };
    image->SetStretch(true);
    image->RefreshMenu();
    EXPECT_TRUE(action("FResize1")->isChecked());
    EXPECT_TRUE(action("FStretch1")->isChecked());
    EXPECT_TRUE(action("FCenter1")->isChecked());
    action("FResize1")->trigger();
    action("FCenter1")->trigger();
    EXPECT_FALSE(image->Resize());
    EXPECT_FALSE(image->Center());
    image->RefreshMenu();
    EXPECT_FALSE(action("FResize1")->isChecked());
    EXPECT_FALSE(action("FCenter1")->isChecked());
}

TEST_F(PictureTable, PreviewShowsTheStoredPictureZoomedToTheScreen)
{
    row(encodeImage(filled(3000, 2000), "JPEG"));
    ui::ScriptedUi ui;
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));

    // A change not yet written: the preview still shows the picture of the field.
    const std::string png = encodeImage(filled(40, 30), "PNG");
    ui::ClipboardContent c;
    c.imagePng = ui::Bytes(png.begin(), png.end());
    ASSERT_TRUE(ui.setClipboard(c));
    image->PasteFromClipboard();
    ASSERT_EQ(image->Picture().image.size(), QSize(40, 30));

    ASSERT_EQ(image->DataLink().updateRecord(), rc::Ok); // as leaving the control does
    TFormImg* form = image->Preview();
    ASSERT_TRUE(form);
    EXPECT_EQ(form->Picture().width(), 3000);
    EXPECT_EQ(form->Picture().height(), 2000);
    form->ResizeImg(QSize(1024, 768));
    EXPECT_TRUE(form->windowState() & Qt::WindowMaximized);
    EXPECT_EQ(form->width(), 1024);
    EXPECT_EQ(form->windowTitle().toStdString(), "3000x2000 Zoom 34,13%");
    EXPECT_TRUE(form->Stretched());
    EXPECT_EQ(form->Image1()->pos(), QPoint(0, 0));
    EXPECT_EQ(form->Image1()->width(), form->width()) << "the width decides the zoom";
    EXPECT_EQ(form->Image1()->height(), (form->width() * 2 + 1) / 3);
    form->close(); // frees itself
    QApplication::processEvents();

    // A picture that fits the screen is shown at its size, the caption only its size.
    TFormImg small;
    small.setAttribute(Qt::WA_DeleteOnClose, false);
    small.SetPicture(filled(40, 30));
    small.ResizeImg(QSize(1024, 768));
    EXPECT_EQ(small.windowTitle().toStdString(), "40x30");
    EXPECT_EQ(small.size(), QSize(40, 30));
    EXPECT_EQ(small.Image1()->size(), QSize(40, 30));
    EXPECT_FALSE(small.Stretched());
    QLocale::setDefault(before);
}

TEST_F(PictureTable, PaintsEachModeOnTheCanvas)
{
    row("");
    struct Case
    {
        const char* what;
        QSize picture;
        bool resize, stretch, center;
        gdi::Rect target;                  // where the picture goes
        std::optional<gdi::Point> waiting; // where "Waiting..." is written
    };
    const Case cases[] = {
        {"resize, small landscape centred",
         {40, 30},
         true,
         false,
         true,
         {80, 35, 120, 65},
         gdi::Point{80, 45}},
        {"resize, small landscape top-left", {40, 30}, true, false, false, {0, 0, 40, 30}, gdi::Point{5, 5}},
        {"resize, small portrait to the height",
         {30, 40},
         true,
         false,
         true,
         {62, 0, 137, 100},
         gdi::Point{80, 45}},
        {"resize, wide picture clamps", {800, 100}, true, false, true, {0, 37, 200, 62}, gdi::Point{80, 45}},
        {"stretch over the client area", {40, 30}, false, true, true, {0, 0, 200, 100}, std::nullopt},
        {"natural size centred", {40, 30}, false, false, true, {80, 35, 120, 65}, std::nullopt},
        {"natural size top-left", {40, 30}, false, false, false, {0, 0, 40, 30}, std::nullopt},
        {"natural size larger than the control",
         {300, 50},
         false,
         false,
         true,
         {-50, 25, 250, 75},
         std::nullopt},
    };
    ui::ScriptedUi ui;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(image->SetPicture(bitmapOf(filled(c.picture.width(), c.picture.height()))));
        image->SetResize(c.resize);
        image->SetStretch(c.stretch);
        image->SetCenter(c.center);
        gdi::RecordingCanvas canvas;
        image->Paint(canvas);
        const std::vector<gdi::Record> rects = canvas.recordsOf(gdi::RecordKind::Rectangle);
        ASSERT_FALSE(rects.empty());
        EXPECT_EQ(rects[0].rect, (gdi::Rect{0, 0, 200, 100})) << "the background first";
        const std::vector<gdi::Record> pictures = canvas.recordsOf(gdi::RecordKind::Picture);
        ASSERT_EQ(pictures.size(), 1u);
        EXPECT_EQ(pictures[0].rect, c.target);
        const std::vector<gdi::Record> texts = canvas.recordsOf(gdi::RecordKind::Text);
        if (c.waiting) {
            ASSERT_EQ(texts.size(), 1u);
            EXPECT_EQ(texts[0].text, "Waiting...");
            EXPECT_EQ(texts[0].rect.topLeft(), *c.waiting);
            EXPECT_EQ(canvas.records().back().kind, gdi::RecordKind::Picture)
                << "the picture covers the text";
        } else
            EXPECT_TRUE(texts.empty());
    }

    // An empty picture only fills the background, in resize and in stretch mode.
    for (bool resize : {true, false}) {
        image->SetResize(resize);
        image->SetStretch(!resize);
        image->DeletePicture();
        gdi::RecordingCanvas canvas;
        image->Paint(canvas);
        EXPECT_EQ(canvas.records().size(), 1u);
    }

    // Before the picture is loaded the field's name shows, in brackets.
    image->SetAutoDisplay(false);
    image->DataChange();
    gdi::RecordingCanvas canvas;
    image->Paint(canvas);
    EXPECT_EQ(canvas.texts(), (std::vector<std::string>{"(Foto)"}));
}

TEST_F(PictureTable, FocusFrame)
{
    row(fixture("plain.bmp"));
    QWidget form;
    image->setParent(&form);
    form.show();
    form.activateWindow();
    image->setFocus();
    QApplication::processEvents();
    if (!image->hasFocus()) GTEST_SKIP() << "no focus on this platform";
    gdi::RecordingCanvas canvas;
    image->Paint(canvas);
    const std::vector<gdi::Record> rects = canvas.recordsOf(gdi::RecordKind::Rectangle);
    ASSERT_EQ(rects.size(), 5u) << "the background and the four sides of the frame";
    EXPECT_EQ(rects[1].brush.colour, gdi::colours::Black);

    // Leaving the control puts a changed picture into the row; the table keeps its own until the post.
    ui::ScriptedUi ui;
    ui::ClipboardContent c;
    const std::string png = encodeImage(filled(7, 5), "PNG");
    c.imagePng = ui::Bytes(png.begin(), png.end());
    ASSERT_TRUE(ui.setClipboard(c));
    image->PasteFromClipboard();
    QLineEdit other(&form);
    other.show();
    other.setFocus();
    QApplication::processEvents();
    std::string inRow;
    ASSERT_EQ(image->DataLink().read(&inRow), rc::Ok);
    EXPECT_EQ(readStoredPicture(inRow).image.size(), QSize(7, 5));
    EXPECT_EQ(stored(), fixture("plain.bmp"));
    EXPECT_EQ(image->DataLink().post(), rc::Ok);
    EXPECT_EQ(readStoredPicture(stored()).image.size(), QSize(7, 5));
    image->setParent(nullptr);
}

TEST_F(PictureTable, ALinkOnARowBufferReadsAndPutsTheBufferOnly)
{
    // The stored row's picture stays in the table when the row is read into a buffer: the link shows
    // it from the row, and a change goes into the buffer only, for its owner to write.
    const std::string jpeg = fixture("photo.jpg");
    row(jpeg);
    engine::Bookmark letta;
    ASSERT_EQ(cursor->getBookmark(&letta), rc::Ok);
    engine::Record buffer = cursor->makeRecord();
    ASSERT_EQ(cursor->getRecord(&buffer), rc::Ok);
    image->SetDataLink(FieldLink(cursor.get(), "Foto", &buffer, letta));
    EXPECT_EQ(image->Picture().kind, PictureKind::Jpeg);
    int cambi = 0;
    image->onPictureChanged = [&] { ++cambi; };
    ASSERT_TRUE(image->SetPicture(bitmapOf(filled(4, 3))));
    EXPECT_EQ(cambi, 1);
    ASSERT_EQ(image->DataLink().post(), rc::Ok);
    EXPECT_EQ(stored(), jpeg) << "the table is the owner's to write";
    std::string bytes;
    ASSERT_EQ(buffer.getBytes(kFoto, &bytes), rc::Ok);
    EXPECT_EQ(readStoredPicture(bytes).image.size(), QSize(4, 3));
    // What the buffer holds is what shows.
    image->DataChange();
    EXPECT_EQ(image->Picture().image.size(), QSize(4, 3));

    // A new row's buffer, nothing stored behind it: an empty picture, and a change goes into it.
    engine::Record nuova = cursor->makeRecord();
    image->SetDataLink(FieldLink(cursor.get(), "Foto", &nuova, std::nullopt));
    EXPECT_TRUE(image->Picture().empty());
    ASSERT_TRUE(image->SetPicture(bitmapOf(filled(2, 2))));
    ASSERT_EQ(image->DataLink().post(), rc::Ok);
    ASSERT_EQ(nuova.getBytes(kFoto, &bytes), rc::Ok);
    EXPECT_FALSE(bytes.empty());
}
