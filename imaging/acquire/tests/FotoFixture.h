// What the photo window's tests share: a patients table of their own, the window on it with the fake
// proxy program, a camera of their own and the user hive the capture dialog keeps its settings in.
#pragma once

#include "dbkit/MotoreDB.h"
#include "imaging/acquire/FotoPaziente.h"
#include "imaging/acquire/Telecamera.h"
#include "imaging/acquire/views/Form1.h"
#include "platform/ipc/tests/IpcTestSupport.h"
#include "platform/registry/Registry.h"
#include "platform/ui/scripted/ScriptedUi.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestSession.h"
#include "tests/support/Wait.h"

#include <QBuffer>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace clinora::imaging::fototest {

namespace rc = engine::rc;

// The wait for the scanner program, in milliseconds as QTest::qWaitFor counts.
inline constexpr int kAttesa = static_cast<int>(test::kWaitLimit.count());

inline constexpr int kCodice = 1, kCognome = 2, kFoto = 3;

inline QImage filled(int w, int h, QRgb colour)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// The packed DIB of `image` as a clipboard or a scanner hands it over: the BMP file less its 14-byte header.
inline std::string packedDib(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, "BMP"));
    return std::string(bytes.constData() + 14, static_cast<std::size_t>(bytes.size() - 14));
}

// A box of the photo window whose text holds `fragment`.
inline ui::BoxExpectation fotoBox(std::string fragment)
{
    ui::BoxExpectation e;
    e.caption = "Foto";
    e.textContains = std::move(fragment);
    return e;
}

// A patients table ("Codice Cliente", "Cognome", "Foto") with patients 7 and 9, the process's database
// handle on it and the user hive of the test's own.
class FotoTable : public ::testing::Test
{
protected:
    void SetUp() override
    {
        session = test::startTestSession(folder / "lock", folder / "priv");
        ASSERT_TRUE(session);
        table = (folder / "PAZIENTI.db").string();
        engine::TableDesc d;
        d.path = table;
        d.fields = {{0, "Codice Cliente", engine::FieldType::Short, 0, {}},
                    {0, "Cognome", engine::FieldType::Alpha, 30, {}},
                    {0, "Foto", engine::FieldType::Graphic, 0, {}}};
        d.indexes = {{"", {1}, true, true, false, false, 0}};
        ASSERT_EQ(session->createTable(d, false), rc::Ok);
        std::unique_ptr<engine::Cursor> c;
        ASSERT_EQ(session->openTable(table, &c), rc::Ok);
        for (const auto& [codice, cognome] : {std::pair{7, "Rossi"}, std::pair{9, "Bianchi"}}) {
            engine::Record r = c->makeRecord();
            ASSERT_EQ(r.putInt(kCodice, codice), rc::Ok);
            ASSERT_EQ(r.putString(kCognome, cognome), rc::Ok);
            ASSERT_EQ(r.putBytes(kFoto, "vecchia"), rc::Ok);
            ASSERT_EQ(c->insert(r), rc::Ok);
        }
        *dbkit::GetphDb() = session.get();
    }
    void TearDown() override
    {
        *dbkit::GetphDb() = nullptr;
        test::stopTestSession(session);
    }

    // Field `field` of patient `codice` as the table holds it.
    std::string value(int codice, int field)
    {
        std::unique_ptr<engine::Cursor> c;
        EXPECT_EQ(session->openTable(table, &c), rc::Ok);
        engine::Record r = c->makeRecord();
        while (c->next(&r) == rc::Ok) {
            std::int32_t code = 0;
            EXPECT_EQ(r.getInt(kCodice, &code), rc::Ok);
            if (code != codice) continue;
            std::string out;
            if (field != kFoto) {
                EXPECT_EQ(r.getString(field, &out), rc::Ok);
                return out;
            }
            std::unique_ptr<engine::Blob> blob;
            EXPECT_EQ(c->openBlob(kFoto, engine::BlobMode::ReadOnly, &blob), rc::Ok);
            std::int64_t size = 0;
            EXPECT_EQ(blob->size(&size), rc::Ok);
            if (size > 0) {
                EXPECT_EQ(blob->read(0, size, &out), rc::Ok);
            }
            return out;
        }
        ADD_FAILURE() << "no patient " << codice;
        return {};
    }

    // The window's endpoint and the fake proxies in a messaging folder of this test's own: test
    // programs running beside it have a "Clinora_Foto" and proxies of their own.
    ipctest::RuntimeSandbox messaggi;
    test::TempFolder folder{"clinora-foto"};
    test::RedirectedRegistry registry{folder / "config", folder / "machine" / "registry.ini"};
    std::unique_ptr<engine::Session> session;
    std::string table;
};

// The window on patient 7 with the fake proxy in `mode`; what the proxies did goes to `log`.
class ProxyWindow : public FotoTable
{
protected:
    void open(const std::string& mode)
    {
        foto.UsaComandoProxy({FAKE_TWAIN_PROXY, mode, log.string()});
        ASSERT_TRUE(foto.Apri(*session, table, "Foto", 7));
        w = std::make_unique<TForm1>(foto);
        ASSERT_TRUE(w->SpeedButtonTwain()->isEnabled());
    }
    // Clicks the scanner button and waits for the end of the acquisition.
    void acquire()
    {
        w->SpeedButtonTwain()->click();
        ASSERT_TRUE(w->Proxy());
        EXPECT_TRUE(QTest::qWaitFor([&] { return !w->Proxy()->InAttesa(); }, kAttesa));
        EXPECT_TRUE(w->windowFlags() & Qt::WindowStaysOnTopHint);
    }
    std::string logged() { return test::readFile(log); }
    void TearDown() override
    {
        w.reset();
        FotoTable::TearDown();
    }

    ui::ScriptedUi ui;
    std::filesystem::path log = folder / "proxy.log";
    FotoPaziente foto;
    std::unique_ptr<TForm1> w;
};

// A camera of the test's own: its names, what was opened, and the frame it shows.
class FakeCamera final : public Telecamera
{
public:
    std::vector<std::string> names{"Prova USB", "Seconda"};
    QImage frame;
    int opened = -1;
    std::vector<std::string> dispositivi() override { return names; }
    bool apri(int index) override
    {
        if (index < 0 || index >= static_cast<int>(names.size())) return false;
        opened = index;
        return true;
    }
    void chiudi() override { opened = -1; }
    QImage fotogramma() const override { return opened >= 0 ? frame : QImage(); }
};

class VideoCapture : public ::testing::Test
{
protected:
    test::TempFolder folder{"clinora-vcap"};
    test::RedirectedRegistry registry{folder / "config", folder / "machine" / "registry.ini"};
    FakeCamera camera;
};

} // namespace clinora::imaging::fototest
