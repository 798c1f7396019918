// Waiting for the scanner program without stopping the windows: a proxy that is slow to start or never
// opens its window leaves timers and painting running, the photo window takes no input meanwhile, a
// close asked during the wait is carried out after it, and the wait keeps its limit. Only the window's
// own proxy is heard and closed; the source chooser goes to it. The capture dialog's status bar, the
// driver-only entries it shows disabled and its camera chooser.
#include "imaging/acquire/OKBottomDlg1.h"
#include "imaging/acquire/tests/FotoFixture.h"
#include "imaging/acquire/views/OKBottomDlg1View.h"
#include "imaging/acquire/views/SelectDriverDlg.h"
#include "platform/ipc/Endpoint.h"
#include "platform/ipc/Window.h"
#include "platform/process/Process.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>

#include <functional>
#include <utility>

using namespace clinora;
using namespace clinora::imaging;
using namespace clinora::imaging::fototest;

namespace {

// Counts the ticks of a 20 ms timer and notes whether the window was held off during one of them.
struct Ticker
{
    explicit Ticker(TForm1& w)
    {
        QObject::connect(&timer, &QTimer::timeout, [this, &w] {
            ++ticks;
            if (w.InAttesa() && !w.isEnabled()) heldOff = true;
            if (duranteAttesa && w.InAttesa()) std::exchange(duranteAttesa, nullptr)();
        });
        timer.start(20);
    }
    QTimer timer;
    int ticks = 0;
    bool heldOff = false;
    std::function<void()> duranteAttesa; // run once, on the first tick of the wait
};

TEST_F(ProxyWindow, WaitingForTheProxyKeepsTheEventLoopRunningWithinItsLimit)
{
    struct Case
    {
        const char* mode;
        std::chrono::milliseconds limit;
        bool picture;
    };
    for (const Case& c : {Case{"slow", std::chrono::milliseconds(20000), true},
                          Case{"hidden", std::chrono::milliseconds(500), false}}) {
        SCOPED_TRACE(c.mode);
        open(c.mode);
        w->show();
        w->CollegamentoProxy(foto.ComandoProxy()).startLimit = c.limit;
        if (!c.picture) ui.expect(fotoBox("non risponde"));
        Ticker ticker(*w);
        QElapsedTimer clock;
        clock.start();
        w->SpeedButtonTwain()->click();
        // The proxy opens its window a second late, or never: timers kept firing all along, and the
        // window took no input while it waited.
        EXPECT_GT(ticker.ticks, 10);
        EXPECT_TRUE(ticker.heldOff);
        EXPECT_TRUE(w->isEnabled());
        EXPECT_FALSE(w->InAttesa());
        if (c.picture) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return !w->Proxy()->InAttesa(); }, kAttesa));
            EXPECT_TRUE(w->DBImageEx1()->DataLink().isModified());
            EXPECT_EQ(w->DBImageEx1()->Picture().image.pixel(1, 1), qRgb(255, 255, 0));
        } else {
            // The hidden proxy would live a minute: the wait ended at its own limit, long before.
            EXPECT_LT(clock.elapsed(), 15000);
            EXPECT_FALSE(w->DBImageEx1()->DataLink().isModified());
            EXPECT_TRUE(w->windowFlags() & Qt::WindowStaysOnTopHint);
        }
        w.reset();
    }
}

TEST_F(ProxyWindow, ACloseAskedDuringTheWaitIsCarriedOutAfterIt)
{
    open("slow");
    w->show();
    Ticker ticker(*w);
    ticker.duranteAttesa = [&] { w->reject(); };
    w->SpeedButtonTwain()->click();
    EXPECT_TRUE(ticker.heldOff);
    // The window closed once the proxy link was free again, and its proxy went with it.
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(w->result(), QDialog::Rejected);
    EXPECT_FALSE(w->Proxy());
    EXPECT_TRUE(QTest::qWaitFor([&] { return logged().find("chiuso") != std::string::npos; }, kAttesa));
}

TEST_F(ProxyWindow, OnlyItsOwnProxyIsHeardAndClosed)
{
    // Another program's proxy runs already; the window starts its own beside it.
    const std::filesystem::path theirLog = folder / "altro.log";
    process::Command command;
    command.arguments = {FAKE_TWAIN_PROXY, "silent", theirLog.string()};
    process::Process theirs = process::Process::start(command);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (const ipc::Window& x : ipc::findWindows(kClasseProxy))
                if (x.pid == theirs.pid()) return true;
            return false;
        },
        kAttesa));
    open("silent");
    w->SpeedButtonTwain()->click();
    ASSERT_TRUE(w->Proxy()->InAttesa());
    // A picture from anyone but the window's proxy is turned away while one is awaited.
    ipc::Endpoint stranger("Estraneo");
    ipc::CallOptions from;
    from.from = &stranger;
    from.timeout = test::kWaitLimit;
    const std::optional<std::int64_t> answer =
        ipc::sendCopyData("Clinora_Foto", 0, packedDib(filled(4, 4, qRgb(1, 1, 1))), from);
    ASSERT_TRUE(answer);
    EXPECT_EQ(*answer, 0);
    EXPECT_TRUE(w->Proxy()->InAttesa());
    EXPECT_FALSE(w->DBImageEx1()->DataLink().isModified());
    // Closing the window closes its own proxy only.
    w.reset();
    EXPECT_TRUE(QTest::qWaitFor([&] { return logged().find("chiuso") != std::string::npos; }, kAttesa));
    EXPECT_TRUE(theirs.running());
    EXPECT_EQ(test::readFile(theirLog).find("chiuso"), std::string::npos);
    (void)theirs.terminate(); // the test's own stand-in
    EXPECT_TRUE(theirs.wait(test::kWaitLimit));
}

TEST_F(ProxyWindow, TheSourceChooserIsTheProxys)
{
    open("silent");
    QMenu* popup = w->findChild<QMenu*>();
    ASSERT_TRUE(popup);
    QAction* seleziona = popup->actions().value(0);
    ASSERT_TRUE(seleziona);
    EXPECT_EQ(seleziona->text(), "Seleziona TWain");
    EXPECT_EQ(w->SpeedButton1()->text(), ">>");
    const std::vector<std::pair<const char*, std::function<void()>>> ways = {
        {">>", [&] { w->SpeedButton1()->click(); }},
        {"Seleziona TWain", [&] { seleziona->trigger(); }},
    };
    int asked = 0;
    for (const auto& [name, choose] : ways) {
        SCOPED_TRACE(name);
        choose();
        ++asked;
        const auto count = [&](const std::string& what) {
            const std::string text = logged();
            int n = 0;
            for (std::size_t at = 0; (at = text.find(what, at)) != std::string::npos; ++at)
                ++n;
            return n;
        };
        // The chooser waits for no picture; the proxy that showed it before is closed first.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return count("comando 101") == asked && count("chiuso") == asked - 1; }, kAttesa))
            << logged();
        EXPECT_EQ(count("comando 100"), 0);
        EXPECT_FALSE(w->Proxy()->InAttesa());
    }
}

TEST_F(VideoCapture, TheStatusBarTellsWhatTheCameraAndTheDialogDid)
{
    struct Case
    {
        const char* name;
        int index;
        bool frame;
        std::function<void(OKBottomDlg1View&)> action;
        const char* text;
    };
    const auto nothing = [](OKBottomDlg1View&) {};
    const std::vector<Case> cases = {
        {"no camera chosen", -1, true, nothing, "Nessuna telecamera scelta"},
        {"first camera", 0, true, nothing, "Anteprima: Prova USB"},
        {"second camera", 1, true, nothing, "Anteprima: Seconda"},
        {"camera no longer there", 5, true, nothing, "La telecamera non si può aprire"},
        {"frame captured", 0, true, [](OKBottomDlg1View& v) { v.BtStartStop()->click(); },
         "Fotogramma catturato"},
        {"no frame yet", 0, false, [](OKBottomDlg1View& v) { v.BtStartStop()->click(); },
         "Nessun fotogramma da catturare"},
        {"preview off", 0, true, [](OKBottomDlg1View& v) { v.CheckPrev()->click(); }, "Anteprima sospesa"},
        {"preview on again", 0, true,
         [](OKBottomDlg1View& v) {
             v.BtStartStop()->click();
             v.CheckPrev()->click();
         },
         "Anteprima: Prova USB"},
        {"the camera tells", 0, true,
         [&](OKBottomDlg1View&) { camera.onStato("Errore della telecamera: scollegata"); },
         "Errore della telecamera: scollegata"},
    };
    registry::Registry reg(registry::Hive::CurrentUser);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(reg.writeInt(kChiaveVcap, "index", c.index));
        camera.frame = c.frame ? filled(8, 6, qRgb(0, 0, 90)) : QImage();
        TOKBottomDlg1 d(camera);
        OKBottomDlg1View v(d);
        v.show();
        c.action(v);
        EXPECT_EQ(v.StatusBar1()->currentMessage().toStdString(), c.text);
        v.reject();
    }
    EXPECT_FALSE(camera.onStato); // the dialog let go of the camera
}

TEST_F(VideoCapture, TheCameraChooserWorksAndDriverOnlyEntriesAreThereDisabledSayingWhy)
{
    registry::Registry reg(registry::Hive::CurrentUser);
    ASSERT_TRUE(reg.writeInt(kChiaveVcap, "index", 0));
    TOKBottomDlg1 d(camera);
    OKBottomDlg1View v(d);
    v.show();
    std::vector<std::string> texts;
    for (QAction* a : v.Opzioni()->actions()) {
        texts.push_back(a->isSeparator() ? "-" : a->text().toStdString());
        if (a->isSeparator()) continue;
        SCOPED_TRACE(texts.back());
        const bool chooser = texts.size() == 1;
        EXPECT_EQ(a->isEnabled(), chooser);
        if (!chooser) {
            EXPECT_NE(a->toolTip().indexOf("Non disponibile"), -1);
        }
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"Selezione &Driver", "-", "Sorgente &Video", "&Formato Video",
                                               "&Opzioni video", "&Compressione video"}));
    EXPECT_EQ(v.Opzioni()->title(), "&Opzioni");
    EXPECT_EQ(v.CheckOverl()->text(), "O&verlay");
    EXPECT_FALSE(v.CheckOverl()->isEnabled());
    EXPECT_NE(v.CheckOverl()->toolTip().indexOf("Non disponibile"), -1);
    // "&Preview" follows the camera: enabled with one chosen.
    EXPECT_TRUE(v.CheckPrev()->isEnabled());

    // The chooser lists the cameras, the one in use chosen, and takes the one picked.
    std::vector<std::string> offerte;
    std::string titolo;
    int preselezionata = -1;
    QTimer risponde; // answers the chooser once it is up
    risponde.setInterval(10);
    QObject::connect(&risponde, &QTimer::timeout, [&] {
        auto* scelta = dynamic_cast<TSelectDriverDlg*>(QApplication::activeModalWidget());
        if (!scelta) return;
        risponde.stop();
        titolo = scelta->windowTitle().toStdString();
        preselezionata = scelta->ComboBox1()->currentIndex();
        for (int i = 0; i < scelta->ComboBox1()->count(); ++i)
            offerte.push_back(scelta->ComboBox1()->itemText(i).toStdString());
        scelta->ComboBox1()->setCurrentIndex(1);
        scelta->accept();
    });
    risponde.start();
    v.Opzioni()->actions().front()->trigger(); // "Selezione &Driver"
    EXPECT_EQ(titolo, "Seleziona driver Vfw");
    EXPECT_EQ(offerte, (std::vector<std::string>{"Prova USB", "Seconda"}));
    EXPECT_EQ(preselezionata, 0) << "the camera in use";
    EXPECT_EQ(d.Indice(), 1);
    EXPECT_EQ(v.StatusBar1()->currentMessage().toStdString(), "Anteprima: Seconda");
    v.reject();
}

} // namespace
