// The photo window on a patients table of the test's own: where a new photo comes from (a file, a packed
// bitmap, a captured frame) and that only OK writes it, only into the picture field of the row read
// again under its lock; the packed bitmaps that are refused; the placement under "FotoDlg".
#include "imaging/acquire/FotoPaziente.h"
#include "dbkit/MotoreDB.h"
#include "imaging/acquire/Exports.h"
#include "imaging/acquire/OKBottomDlg1.h"
#include "imaging/acquire/tests/FotoFixture.h"
#include "imaging/acquire/views/Form1.h"
#include "imaging/acquire/views/OKBottomDlg1View.h"
#include "platform/registry/Registry.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/scripted/ScriptedUi.h"
#include "tests/support/SaneProva.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestSession.h"

#include <QBuffer>
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <functional>

using namespace clinora;
using namespace clinora::imaging;
using namespace clinora::imaging::fototest;

namespace {

// Each way of getting a photo goes through the same call and the same checks. Patient 9 and the
// surname of patient 7 are looked at in every round, because a write that strays to another row or
// field would still leave a good picture behind.
TEST_F(FotoTable, WhatTheWindowTakesIsStoredOnOkOnly)
{
    const QImage red = filled(12, 8, qRgb(200, 0, 0));
    const std::filesystem::path file = folder / "nuova.bmp";
    ASSERT_TRUE(red.save(QString::fromStdString(file.string()), "BMP"));

    struct Case
    {
        const char* name;
        std::function<bool(FotoPaziente&)> action; // what the user does; its answer is OK or Cancel
        // True when the picture field must hold a new bitmap afterwards, false when it must still
        // hold the bytes "vecchia".
        bool stored;
    };
    // A loader's result doubles as the user's answer, so a load that fails counts as Cancel and
    // its round fails for want of a stored bitmap. The cancel round negates it: a successful load
    // gives false, which is Cancel with a new photo pending.
    const std::vector<Case> cases = {
        {"SANE test backend", [](FotoPaziente& f) { return f.Scansiona(); }, true},
        {"file", [&](FotoPaziente& f) { return f.CaricaFile(file); }, true},
        {"packed bitmap", [&](FotoPaziente& f) { return f.CaricaDib(packedDib(red)); }, true},
        {"captured frame", [&](FotoPaziente& f) { return f.CaricaImmagine(red); }, true},
        {"cancel after a new photo", [&](FotoPaziente& f) { return !f.CaricaFile(file); }, false},
        {"ok without a change", [](FotoPaziente&) { return true; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<engine::Cursor> reset;
        {
            // Patient 7 is the first row. Its old picture is put back before each round, or the
            // two rounds that store nothing would find the bitmap of the round before them.
            ASSERT_EQ(session->openTable(table, &reset), rc::Ok);
            engine::Record r = reset->makeRecord();
            ASSERT_EQ(reset->next(&r), rc::Ok);
            ASSERT_EQ(r.putBytes(kFoto, "vecchia"), rc::Ok);
            ASSERT_EQ(reset->modify(r), rc::Ok);
        }
        int shown = 0;
        ui::ScopedDialog<FotoPaziente> window([&](FotoPaziente& f) {
            ++shown;
            return c.action(f);
        });
        // The result tells OK from Cancel, not whether anything was written: "ok without a change"
        // expects true although its `stored` is false.
        EXPECT_EQ(MOSTRAFOTO(table.c_str(), "Foto", 7, nullptr),
                  c.stored || std::string(c.name) == "ok without a change");
        EXPECT_EQ(shown, 1);
        const std::string photo = value(7, kFoto);
        if (c.stored) {
            const HeldPicture p = readStoredPicture(photo);
            ASSERT_EQ(p.kind, PictureKind::Bitmap);
            // The scanned picture's content is up to the backend, so only its kind is checked. The
            // other sources all start from the same red image and must keep its colour.
            if (std::string(c.name) != "SANE test backend") {
                EXPECT_EQ(p.image.pixel(3, 3), qRgb(200, 0, 0));
            }
        } else {
            EXPECT_EQ(photo, "vecchia");
        }
        EXPECT_EQ(value(9, kFoto), "vecchia");
        EXPECT_EQ(value(7, kCognome), "Rossi");
    }
}

// Code 8 lies between the stored 7 and 9, so a search that settled for the nearest key would open
// another patient's photo here.
TEST_F(FotoTable, NoRowWithTheCodeOpensNoWindow)
{
    ui::ScriptedUi ui;
    ui.expect(fotoBox("codice 8"));
    int shown = 0;
    // The runner would answer OK if it were ever called, so a count that stays 0 shows the refusal
    // comes before the window and not from a Cancel.
    ui::ScopedDialog<FotoPaziente> window([&](FotoPaziente&) { return ++shown > 0; });
    EXPECT_FALSE(MOSTRAFOTO(table.c_str(), "Foto", 8, nullptr));
    EXPECT_EQ(shown, 0);

    // A picture field the table lacks is refused the same way.
    ui.expect(fotoBox("Ritratto"));
    EXPECT_FALSE(MOSTRAFOTO(table.c_str(), "Ritratto", 7, nullptr));
    EXPECT_EQ(shown, 0);
}

TEST_F(FotoTable, OkWritesOnlyThePictureOfTheRowReadUnderItsLock)
{
    // Another workstation changes the surname while the window is open: the change stays.
    std::unique_ptr<engine::Session> other =
        test::startTestSession(folder / "lock", folder / "priv2", "altro");
    // Both sessions use the same lock folder, which is what lets one meet the other's locks; the
    // private folder is separate for each.
    ASSERT_TRUE(other);
    std::unique_ptr<engine::Cursor> theirs;
    ASSERT_EQ(other->openTable(table, &theirs), rc::Ok);
    // Finds patient 7 by an exact key and reads the row with the lock asked for. A failed ASSERT
    // in here leaves only the lambda, and the test body goes on.
    const auto onRow7 = [&](engine::Record* r, engine::LockType lock) {
        engine::Record key = theirs->makeRecord();
        ASSERT_EQ(key.putInt(kCodice, 7), rc::Ok);
        ASSERT_EQ(theirs->setToKey(engine::KeySearch::Exact, 1, key), rc::Ok);
        ASSERT_EQ(theirs->next(r, lock), rc::Ok);
    };
    // The runner acts while the window is open, after the row was first looked up and before OK
    // writes. Writing back a record read at opening would turn "Rossi Verdi" into "Rossi" again.
    ui::ScopedDialog<FotoPaziente> window([&](FotoPaziente& f) {
        engine::Record r = theirs->makeRecord();
        onRow7(&r, engine::LockType::None);
        EXPECT_EQ(r.putString(kCognome, "Rossi Verdi"), rc::Ok);
        EXPECT_EQ(theirs->modify(r), rc::Ok);
        return f.CaricaImmagine(filled(4, 4, qRgb(0, 0, 255)));
    });
    EXPECT_TRUE(MOSTRAFOTO(table.c_str(), "Foto", 7, nullptr));
    EXPECT_EQ(value(7, kCognome), "Rossi Verdi");
    EXPECT_EQ(readStoredPicture(value(7, kFoto)).kind, PictureKind::Bitmap);

    // A row another user holds locked is not written, and the user is told.
    {
        engine::Record r = theirs->makeRecord();
        // The lock stays with the cursor `theirs`, not with the record, so it outlasts this block
        // and holds until releaseLock further down.
        onRow7(&r, engine::LockType::Write);
    }
    // By now the field holds the blue picture from the first half. Comparing the whole value shows
    // that the green one offered below left no trace.
    const std::string before = value(7, kFoto);
    ui::ScriptedUi ui;
    ui.expect(fotoBox("in uso"));
    ui::ScopedDialog<FotoPaziente> again(
        [&](FotoPaziente& f) { return f.CaricaImmagine(filled(4, 4, qRgb(0, 255, 0))); });
    EXPECT_FALSE(MOSTRAFOTO(table.c_str(), "Foto", 7, nullptr));
    EXPECT_EQ(value(7, kFoto), before);
    EXPECT_EQ(theirs->releaseLock(), rc::Ok);
    // The cursor was opened on `other`, so it goes before that session is stopped.
    theirs.reset();
    test::stopTestSession(other);
}

// One FotoPaziente serves two windows in turn. Loading a file changes only what the window shows;
// done(Accepted) hands the picture to the FotoPaziente, and Salva then writes it to the table. A
// rejected window therefore leaves Modificata false.
TEST_F(FotoTable, TheWindowHandsOverTheFileItLoaded)
{
    ui::ScriptedUi ui;
    const std::filesystem::path file = folder / "nuova.bmp";
    ASSERT_TRUE(filled(6, 6, qRgb(0, 120, 0)).save(QString::fromStdString(file.string()), "BMP"));
    FotoPaziente foto;
    ASSERT_TRUE(foto.Apri(*session, table, "Foto", 9));
    {
        TForm1 w(foto);
        EXPECT_EQ(w.windowTitle(), "Foto");
        EXPECT_TRUE(w.SpeedButtonFile()->isEnabled());
        // The answer is queued before the click, because the click itself asks for the file.
        ui.queueOpenFile(file);
        w.SpeedButtonFile()->click();
        w.done(QDialog::Rejected);
        EXPECT_FALSE(foto.Modificata());
    }
    {
        TForm1 w(foto);
        ui.queueOpenFile(file);
        w.SpeedButtonFile()->click();
        w.done(QDialog::Accepted);
        EXPECT_TRUE(foto.Modificata());
    }
    EXPECT_TRUE(foto.Salva());
    EXPECT_EQ(readStoredPicture(value(9, kFoto)).image.pixel(2, 2), qRgb(0, 120, 0));
    EXPECT_EQ(value(7, kFoto), "vecchia");
}

// A scanner of the test's own: whether the service is there, and the one picture it gives.
class FakeScanner final : public Scanner
{
public:
    bool service = true;
    // Left null, it plays a scan that was cancelled.
    QImage picture;
    // The device name of each request in order, empty when no device has been chosen.
    std::vector<std::string> asked;
    bool available() override { return service; }
    std::vector<ScannerDevice> devices() override { return {{"fake:0", "Prova piana"}}; }
    QImage acquire(const std::string& device, std::string* errore) override
    {
        asked.push_back(device);
        if (picture.isNull()) *errore = "Acquisizione annullata.";
        return picture;
    }
};

TEST_F(FotoTable, TheScannerButtonFollowsTheService)
{
    ui::ScriptedUi ui;
    // Declared before `foto`, which keeps being used with its address, so that it is destroyed
    // after it.
    FakeScanner scanner;
    FotoPaziente foto;
    foto.UsaScanner(&scanner);
    ASSERT_TRUE(foto.Apri(*session, table, "Foto", 7));
    {
        scanner.service = false;
        // The service is switched before each window is built, and each state is checked on a new
        // window.
        TForm1 w(foto);
        EXPECT_FALSE(w.SpeedButtonTwain()->isEnabled());
    }
    scanner.service = true;
    TForm1 w(foto);
    ASSERT_TRUE(w.SpeedButtonTwain()->isEnabled());
    // A cancelled scan is told and changes nothing; the window is on top again.
    ui.expect(fotoBox("annullata"));
    w.SpeedButtonTwain()->click();
    EXPECT_FALSE(w.DBImageEx1()->DataLink().isModified());
    EXPECT_TRUE(w.windowFlags() & Qt::WindowStaysOnTopHint);
    // The chosen device is the one asked for.
    foto.ScegliDispositivo("fake:0");
    scanner.picture = filled(5, 5, qRgb(9, 9, 9));
    w.SpeedButtonTwain()->click();
    // The first click came before any device was chosen and passed an empty name. Comparing the
    // whole list also shows that each click made exactly one request.
    EXPECT_EQ(scanner.asked, (std::vector<std::string>{"", "fake:0"}));
    EXPECT_TRUE(w.DBImageEx1()->DataLink().isModified());
    w.done(QDialog::Accepted);
    EXPECT_TRUE(foto.Salva());
    EXPECT_EQ(readStoredPicture(value(7, kFoto)).image.pixel(1, 1), qRgb(9, 9, 9));
}

TEST_F(ProxyWindow, PalettedRepliesLoadAndAreStoredOnOk)
{
    // Both replies are filled with palette index 1, so the expected colour is the second entry of
    // each palette. A loader that lost or shifted the colour table would show another colour.
    for (const auto& [mode, colour] :
         {std::pair{"mono", qRgb(255, 255, 0)}, std::pair{"indexed", qRgb(70, 80, 90)}}) {
        SCOPED_TRACE(mode);
        open(mode);
        acquire();
        ASSERT_TRUE(w->DBImageEx1()->DataLink().isModified());
        EXPECT_EQ(w->DBImageEx1()->Picture().image.pixel(1, 1), colour);
        w->done(QDialog::Accepted);
        EXPECT_TRUE(foto.Salva());
        EXPECT_EQ(readStoredPicture(value(7, kFoto)).image.pixel(1, 1), colour);
        w.reset();
        // Closing the window closed its proxy.
        EXPECT_TRUE(QTest::qWaitFor([&] { return logged().find("chiuso") != std::string::npos; }, kAttesa));
        // The log goes only after "chiuso" has been seen. Left in place, the first round's note
        // would satisfy the second round's wait before its proxy had closed.
        std::filesystem::remove(log);
    }
}

TEST_F(ProxyWindow, EmptyMalformedOrSilentRepliesLoadNothing)
{
    // The second string is a piece of the message the user must see. It is blank for "empty",
    // since a reply without data is passed over with no message.
    for (const auto& [mode, box] : {std::pair{"empty", ""}, std::pair{"garbage", "non è valida"},
                                    std::pair{"silent", "non ha inviato"}}) {
        SCOPED_TRACE(mode);
        open(mode);
        if (*box) ui.expect(fotoBox(box));
        // The limit is set on the object Proxy() gives, so one click is made first to have it.
        // This mode sends no reply, so the wait in acquire() ends by the 300 ms limit.
        if (std::string(mode) == "silent") {
            w->SpeedButtonTwain()->click();
            w->Proxy()->Chiudi(); // nothing awaited: the button again with a short limit
            w->Proxy()->replyLimit = std::chrono::milliseconds(300);
        }
        acquire();
        EXPECT_FALSE(w->DBImageEx1()->DataLink().isModified());
        // The window is accepted on purpose: with nothing loaded, even OK followed by a successful
        // Salva must leave the old picture.
        w->done(QDialog::Accepted);
        EXPECT_TRUE(foto.Salva());
        EXPECT_EQ(value(7, kFoto), "vecchia");
        w.reset();
    }
}

TEST_F(ProxyWindow, ASecondAcquisitionClosesTheFirstProxy)
{
    // A proxy that never replies keeps the first acquisition pending, so the second click meets
    // one still running.
    open("silent");
    w->SpeedButtonTwain()->click();
    ASSERT_TRUE(w->Proxy() && w->Proxy()->InAttesa());
    w->SpeedButtonTwain()->click();
    // Two proxies were asked for a picture; the first one was closed, the second still waits. A proxy
    // notes a command as it handles it, which may be after the post's receipt.
    const auto asked = [&] {
        const std::string text = logged();
        std::size_t n = 0;
        for (std::size_t at = 0; (at = text.find("comando 100", at)) != std::string::npos; ++at)
            ++n;
        return n;
    };
    // Both conditions share one wait because the two proxies are separate processes and write
    // their notes in no fixed order.
    ASSERT_TRUE(QTest::qWaitFor([&] { return logged().find("chiuso") != std::string::npos && asked() == 2; },
                                kAttesa))
        << logged();
    const std::string text = logged();
    // A log line is a process id, a blank and the note. If the log starts with "4711 comando 100",
    // the next check looks for "4711 chiuso".
    const std::string first = text.substr(0, text.find(' '));
    EXPECT_NE(text.find(first + " chiuso"), std::string::npos) << text;
    EXPECT_TRUE(w->Proxy()->InAttesa());
}

TEST(SaneScanner, TheTestBackendScans)
{
    SaneScanner sane;
    EXPECT_TRUE(sane.available());
    const std::vector<ScannerDevice> devices = sane.devices();
    ASSERT_FALSE(devices.empty());
    // rfind limited to position 0 is a test for the prefix.
    EXPECT_EQ(devices.front().name.rfind("test:", 0), 0u);
    // The empty name is what the photo window passes while no device is chosen, so it has to scan
    // as well as a named one.
    for (const std::string& device : {std::string(), devices.back().name}) {
        std::string why;
        const QImage image = sane.acquire(device, &why);
        EXPECT_FALSE(image.isNull()) << why;
    }
    std::string why;
    EXPECT_TRUE(sane.acquire("test:no-such-device", &why).isNull());
    EXPECT_NE(why.find("non si può aprire"), std::string::npos) << why;
}

TEST(PackedBitmap, PalettedAndTrueColourLoadWhatIsNotAPictureIsRefused)
{
    QImage mono(9, 5, QImage::Format_Mono);
    mono.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 0)});
    mono.fill(1);
    // One pixel takes index 0 while the rest stay at 1, so both colours of the table are checked.
    mono.setPixel(0, 0, 0);
    QImage indexed(7, 3, QImage::Format_Indexed8);
    indexed.setColorTable({qRgb(10, 20, 30), qRgb(40, 50, 60), qRgb(70, 80, 90)});
    indexed.fill(2);
    const std::string monoDib = packedDib(mono), indexedDib = packedDib(indexed);
    const std::string rgb = packedDib(filled(3, 3, qRgb(1, 2, 3)));

    for (const auto& [name, dib, pixel, colour] :
         {std::tuple{"1-bit", monoDib, QPoint(1, 1), qRgb(255, 255, 0)},
          std::tuple{"1-bit, first colour", monoDib, QPoint(0, 0), qRgb(0, 0, 0)},
          std::tuple{"8-bit", indexedDib, QPoint(6, 2), qRgb(70, 80, 90)},
          std::tuple{"24-bit", rgb, QPoint(2, 2), qRgb(1, 2, 3)}}) {
        SCOPED_TRACE(name);
        std::string why;
        const HeldPicture p = dibInImmagine(dib, &why);
        ASSERT_FALSE(p.empty()) << why;
        EXPECT_EQ(p.image.pixel(pixel), colour);
    }

    std::string huge = rgb;
    // Bytes 4 to 7 hold the width, low byte first: ff ff ff 00 is 16,777,215. The top byte stays 0
    // to keep the number positive, so the case is about size and not sign.
    huge[4] = '\xff';
    huge[5] = '\xff';
    huge[6] = '\xff';
    huge[7] = '\x00'; // 16 million pixels wide
    std::string badHeader = rgb;
    // The header opens with its own size, 40 in what Qt writes. With 12 there, the size no longer
    // fits the fields that follow.
    badHeader[0] = 12;
    // The cuts fall in different places: 30 bytes end inside the 40-byte header, while "rows
    // missing" keeps the header whole. Three 24-bit pixels take 9 bytes, padded to 12, so three
    // rows need 36 and only 28 are left.
    for (const auto& [name, dib] : {std::pair{"empty", std::string()}, std::pair{"short", rgb.substr(0, 30)},
                                    std::pair{"header size", badHeader}, std::pair{"too wide", huge},
                                    std::pair{"rows missing", rgb.substr(0, rgb.size() - 8)},
                                    std::pair{"garbage", std::string(200, '\x7f')}}) {
        SCOPED_TRACE(name);
        std::string why;
        EXPECT_TRUE(dibInImmagine(dib, &why).empty());
        EXPECT_FALSE(why.empty());
    }
}

TEST_F(VideoCapture, FirstUseAsksForTheCameraAndACancelledChoiceLeavesNone)
{
    TOKBottomDlg1 d(camera);
    // True means that no choice is stored yet and the user has to be asked for a camera.
    EXPECT_TRUE(d.FormShow());
    d.Driver1Click(std::nullopt);
    EXPECT_EQ(d.Indice(), -1);
    EXPECT_FALSE(d.Preview());
    d.BtStartStopClick(); // nothing live: nothing happens
    EXPECT_FALSE(d.SalvaAbilitato());
    // The first argument is OK, yet the result is null because no frame was ever captured.
    EXPECT_TRUE(d.FormClose(true, 1, 2, 3, 4, false).isNull());
    // The next time the stored "no camera" is kept without asking.
    TOKBottomDlg1 again(camera);
    EXPECT_FALSE(again.FormShow());
    EXPECT_EQ(again.Indice(), -1);
}

TEST_F(VideoCapture, CaptureHandsTheFrameBackOnlyOnSaveAndNeverTouchesTheClipboard)
{
    QGuiApplication::clipboard()->setText("appunti dell'utente");
    camera.frame = filled(8, 6, qRgb(0, 0, 200));
    registry::Registry reg(registry::Hive::CurrentUser);
    // Index 1 is the second of the fake's two cameras, so opening it shows that the stored choice
    // is used and not simply the first device.
    ASSERT_TRUE(reg.writeInt(kChiaveVcap, "index", 1));
    for (const bool ok : {true, false}) {
        SCOPED_TRACE(ok);
        TOKBottomDlg1 d(camera);
        EXPECT_FALSE(d.FormShow());
        EXPECT_EQ(camera.opened, 1);
        EXPECT_TRUE(d.Preview());
        d.BtStartStopClick();
        EXPECT_FALSE(d.Preview());
        EXPECT_TRUE(d.SalvaAbilitato());
        // After the answer come top, left, width and height, then the proportional flag; they are
        // read back from the registry below.
        const QImage back = d.FormClose(ok, 10, 20, 500, 400, false);
        EXPECT_EQ(back.isNull(), !ok);
        if (ok) {
            EXPECT_EQ(back.pixel(1, 1), qRgb(0, 0, 200));
        }
        // The camera is released on Cancel as well as on OK.
        EXPECT_EQ(camera.opened, -1);
    }
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "appunti dell'utente");
    const PosizioneVideo p = TOKBottomDlg1::LeggiPosizione();
    EXPECT_EQ(p.top, 10);
    EXPECT_EQ(p.width, 500);
    EXPECT_EQ(p.proporzionale, false);

    // A stored placement without "Height" keeps the values before it and nothing after.
    ASSERT_TRUE(reg.deleteValue(kChiaveVcapForm, "Height"));
    const PosizioneVideo q = TOKBottomDlg1::LeggiPosizione();
    EXPECT_EQ(q.left, 20);
    EXPECT_FALSE(q.height);
    EXPECT_FALSE(q.adatta);
}

TEST_F(VideoCapture, TheDialogFreezesAFrameOnCapture)
{
    camera.frame = filled(8, 6, qRgb(0, 90, 0));
    registry::Registry reg(registry::Hive::CurrentUser);
    // A stored camera lets the preview start without a question when the dialog is shown.
    ASSERT_TRUE(reg.writeInt(kChiaveVcap, "index", 0));
    TOKBottomDlg1 d(camera);
    OKBottomDlg1View w(d);
    w.show();
    EXPECT_EQ(w.windowTitle(), "Acquisizione video");
    EXPECT_TRUE(w.CheckPrev()->isChecked());
    EXPECT_FALSE(w.Salva()->isEnabled());
    w.BtStartStop()->click();
    EXPECT_FALSE(w.CheckPrev()->isChecked());
    EXPECT_TRUE(w.Salva()->isEnabled());
    w.Salva()->click();
    EXPECT_EQ(d.Risultato().pixel(0, 0), qRgb(0, 90, 0));
}

TEST_F(FotoTable, TheCameraButtonTakesTheFrameTheDialogHandsBack)
{
    FakeCamera camera;
    FotoPaziente foto;
    foto.UsaTelecamera(&camera);
    ASSERT_TRUE(foto.Apri(*session, table, "Foto", 7));
    {
        camera.names.clear();
        TForm1 w(foto);
        EXPECT_FALSE(w.SpeedButtonTel()->isEnabled());
    }
    camera.names = {"Prova USB"};
    camera.frame = filled(6, 6, qRgb(120, 0, 120));
    TForm1 w(foto);
    w.show();
    ASSERT_TRUE(w.SpeedButtonTel()->isEnabled());
    // Cancel goes first: after a saved frame the control would already count as modified, and the
    // cancelled round could prove nothing.
    for (const bool save : {false, true}) {
        SCOPED_TRACE(save);
        bool hidden = false;
        ui::ScopedDialog<TOKBottomDlg1> video([&](TOKBottomDlg1& d) {
            // Noted while the video dialog runs, as the photo window is hidden only for that time
            // and is back once the click returns.
            hidden = !w.isVisible();
            // No camera is stored in this test's registry, so the runner picks the first one
            // itself before it captures.
            d.Driver1Click(0);
            d.BtStartStopClick();
            (void)d.FormClose(save, 0, 0, 559, 454, false);
            return save;
        });
        w.SpeedButtonTel()->click();
        EXPECT_TRUE(hidden);
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(w.DBImageEx1()->DataLink().isModified(), save);
    }
    w.done(QDialog::Accepted);
    EXPECT_TRUE(foto.Salva());
    EXPECT_EQ(readStoredPicture(value(7, kFoto)).image.pixel(2, 2), qRgb(120, 0, 120));
}

class Placement : public ::testing::Test
{
protected:
    // Members are built in the order they are declared, and the registry's paths are made from
    // this folder.
    test::TempFolder folder{"clinora-fotodlg"};
    test::RedirectedRegistry registry{folder / "config", folder / "machine" / "registry.ini"};
};

TEST_F(Placement, StoredValuesApplyAsFarAsTheyGo)
{
    FotoPaziente foto; // no table: the window only shows an empty control
    {
        TForm1 w(foto);
        EXPECT_EQ(w.size(), QSize(kLarghezzaFoto, kAltezzaFoto));
        const QPoint centre = QGuiApplication::primaryScreen()->availableGeometry().center();
        // Centres are whole pixels, so halving an odd size may put the two one apart.
        EXPECT_LE(std::abs(w.geometry().center().x() - centre.x()), 1);
        EXPECT_LE(std::abs(w.geometry().center().y() - centre.y()), 1);
        EXPECT_TRUE(w.windowFlags() & Qt::WindowStaysOnTopHint);
    }

    registry::Registry reg(registry::Hive::CurrentUser);
    ASSERT_TRUE(reg.writeInt(kChiaveFotoDlg, "Top", 40));
    ASSERT_TRUE(reg.writeInt(kChiaveFotoDlg, "Left", 50));
    ASSERT_TRUE(reg.writeInt(kChiaveFotoDlg, "Width", 400));
    ASSERT_TRUE(reg.writeInt(kChiaveFotoDlg, "InitMax", 1)); // after the missing "Height": not read
    const PosizioneFoto p = LeggiPosizioneFoto();
    EXPECT_EQ(p.top, 40);
    EXPECT_EQ(p.left, 50);
    EXPECT_EQ(p.width, 400);
    EXPECT_FALSE(p.height);
    EXPECT_FALSE(p.initMax);
    {
        TForm1 w(foto);
        EXPECT_EQ(w.pos(), QPoint(50, 40));
        // The width comes from the registry, while the height, which is not stored, falls back to
        // its default.
        EXPECT_EQ(w.size(), QSize(400, kAltezzaFoto));
        EXPECT_FALSE(w.windowState() & Qt::WindowMaximized);
        w.move(60, 70);
        w.resize(300, 250);
        w.done(QDialog::Rejected); // every close keeps the placement
    }
    const PosizioneFoto q = LeggiPosizioneFoto();
    EXPECT_EQ(q.top, 70);
    EXPECT_EQ(q.left, 60);
    EXPECT_EQ(q.width, 300);
    EXPECT_EQ(q.height, 250);
    // The 1 stored earlier has been replaced: the window was not maximized when it closed. The
    // value is reached now because the close also stored "Height".
    EXPECT_EQ(q.initMax, false);
}

// Every test of this program scans through SANE's "test" backend only.
[[maybe_unused]] ::testing::Environment* const kSane =
    ::testing::AddGlobalTestEnvironment(new test::SaneTestBackend);

} // namespace
