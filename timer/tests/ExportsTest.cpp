// The library's entries and its window: one window per process, reused, set and closed; the plug-in
// file with its entries; the window's controls driven through the mouse and the keyboard.
#include "timer/Exports.h"
#include "platform/module/Module.h"
#include "platform/registry/Registry.h"
#include "timer/TimerForm.h"
#include "timer/tests/TimerFixture.h"
#include "timer/views/OKBottomDlgView.h"
#include "timer/views/TimerControls.h"
#include "timer/views/TimerView.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <stdexcept>

namespace clinora::timer {
namespace {

// Drives the library's entries MOSTRATIMER, SETTIME and CHIUDITIMER, then looks at the process's
// window through finestraTimer() and at the counter inside it. The Exports fixture hands its
// hand-moved clock to the library before each of its tests, so time passes only when a test
// advances that clock and then calls Tick(). Settings travel through the redirected hives, which
// lets one test close a window and see the next one open with the stored values. The settings
// dialog is tested on its own view, and the plug-in is loaded by name without the fixture. Two
// tests also save a picture of the window they drove.
void foto(QWidget& w, const char* nome)
{
    // The folder comes from a macro of the build. It is created first because saving a picture
    // does not create missing folders.
    const std::filesystem::path cartella = CLINORA_SCREENSHOTS;
    std::filesystem::create_directories(cartella);
    EXPECT_TRUE(w.grab().save(QString::fromStdString((cartella / nome).string()), "PNG")) << nome;
}

struct Exports : test::TimerFixture
{
    void SetUp() override { usaOrologio(&clock); }
    // The window is closed while the fixture's clock is still alive and installed, so a window
    // left open by a test cannot outlive the clock it counts with.
    void TearDown() override
    {
        CHIUDITIMER();
        usaOrologio(nullptr);
    }
};

TEST_F(Exports, ShowReusesTheWindowAndSetsTheTime)
{
    SETTIME(10, true); // no window: nothing
    EXPECT_EQ(finestraTimer(), nullptr);

    MOSTRATIMER(30, false);
    TimerView* view = finestraTimer();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->isVisible());
    EXPECT_EQ(view->windowTitle(), "Timer");
    EXPECT_TRUE(view->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(view->logic().dxfTimer.GetCurrentT(), "00:30:00");
    EXPECT_FALSE(view->logic().dxfTimer.Running());
    EXPECT_EQ(view->minuti()->text(), "30");

    // The second call finds the window open: the same pointer comes back, 45 replaces 30, and the
    // second argument starts the counter.
    MOSTRATIMER(45, true);
    EXPECT_EQ(finestraTimer(), view);
    EXPECT_TRUE(view->logic().dxfTimer.Running());
    EXPECT_EQ(view->logic().dxfTimer.GetCurrentT(), "00:45:00");
    clock.advance(2000);
    // Advancing the clock alone changes nothing on the display; the counter reads it on a tick.
    // 45:00 less 2 s gives 00:44:58.
    view->logic().dxfTimer.Tick();
    EXPECT_EQ(view->logic().dxfTimer.GetCurrentT(), "00:44:58");

    // 1500 minutes is more than a day can show, so 1439 is taken: 1439 * 60 = 86,340 s, while 1440
    // minutes would be 86,400 s, one past the counter's limit of 86,399. The two seconds already
    // counted are dropped.
    SETTIME(1500, true);
    EXPECT_EQ(view->minuti()->text(), "1439");
    EXPECT_EQ(view->logic().dxfTimer.Elapsed(), 0);
    EXPECT_TRUE(view->logic().dxfTimer.Running());

    CHIUDITIMER();
    EXPECT_EQ(finestraTimer(), nullptr);
    CHIUDITIMER(); // none: nothing
}

TEST_F(Exports, ZeroMinutesCountsUp)
{
    MOSTRATIMER(0, true);
    TimerView* view = finestraTimer();
    ASSERT_NE(view, nullptr);
    clock.advance(65'000);
    view->logic().dxfTimer.Tick();
    EXPECT_EQ(view->logic().dxfTimer.GetCurrentT(), "00:01:05");
    // Once a total of zero has turned the counter to counting up, a later time does not turn it
    // back.
    SETTIME(20, true);
    EXPECT_EQ(view->logic().dxfTimer.IncrementStyle(), isForward);
}

TEST_F(Exports, ClosingByTheUserWritesTheSettingsAndTheNextShowMakesANewWindow)
{
    MOSTRATIMER(30, false);
    TimerView* view = finestraTimer();
    ASSERT_NE(view, nullptr);
    // A fresh window starts with tsIndicator, so finding tsText in the hive and in the next window
    // proves that it was stored.
    ASSERT_TRUE(view->logic().dxfTimer.SetDisplayStyle(tsText));
    view->close();
    EXPECT_EQ(finestraTimer(), nullptr);
    // No event loop runs here, so a deletion put off by closing has to be carried out by hand. The
    // view pointer must not be used after this.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const registry::Registry hive(registry::Hive::CurrentUser);
    EXPECT_EQ(hive.readInt(kChiaveTimer, "Forma Timer"), tsText);
    EXPECT_EQ(hive.readInt(kChiaveTimer, "OnTop"), kStileInPrimoPiano);
    EXPECT_TRUE(hive.readInt(kChiaveTimer, "Left"));

    MOSTRATIMER(30, false);
    ASSERT_NE(finestraTimer(), nullptr);
    EXPECT_EQ(finestraTimer()->logic().dxfTimer.DisplayStyle(), tsText);
}

TEST_F(Exports, ControlsOfTheWindow)
{
    MOSTRATIMER(30, false);
    TimerView* view = finestraTimer();
    ASSERT_NE(view, nullptr);
    TdxfTimer& display = view->logic().dxfTimer;

    QTest::mouseClick(view->display(), Qt::LeftButton);
    EXPECT_TRUE(display.Running());
    EXPECT_EQ(ui.beeps, 1);
    // The point lies near the middle of the button, well inside its elliptical mask.
    QTest::mouseClick(view->pulsante(1), Qt::LeftButton, {}, QPoint(20, 12)); // "Stop"
    EXPECT_FALSE(display.Running());
    QTest::mouseClick(view->pulsante(0), Qt::LeftButton, {}, QPoint(20, 12)); // "Start"
    EXPECT_TRUE(display.Running());

    // keyClicks adds to what the field holds; without clearing, the text would become "301,5".
    // Here 1,5 minutes gives a total of 90 s.
    view->minuti()->clear();
    QTest::keyClicks(view->minuti(), "1,5");
    QTest::mouseClick(view->pulsante(2), Qt::LeftButton, {}, QPoint(20, 12)); // "Reset"
    EXPECT_EQ(display.Total(), 90);
    // The ellipse's bounds start one pixel outside the widget at the left and top.
    EXPECT_EQ(view->pulsante(0)->mask().boundingRect(), QRect(-1, -1, 42, 27));
    foto(*view, "timer.png");
}

// A clock that fails, so that setting the time throws inside the entry.
class BrokenClock final : public TimerClock
{
public:
    std::int64_t milliseconds() const override { throw std::runtime_error("Orologio non disponibile"); }
};

TEST_F(Exports, AnExceptionIsReportedAndLeavesNoWindow)
{
    const BrokenClock broken;
    usaOrologio(&broken);
    MOSTRATIMER(30, true);
    EXPECT_EQ(finestraTimer(), nullptr);
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, "Orologio non disponibile");
    EXPECT_EQ(ui.boxes[0].icon, ui::Icon::Error);
    // The good clock goes back in before the local broken one goes out of scope.
    usaOrologio(&clock);
    MOSTRATIMER(30, false); // the next call makes a working window
    EXPECT_NE(finestraTimer(), nullptr);
}

TEST_F(Exports, SettingsViewTransfersItsControls)
{
    TOKBottomDlg logic;
    // -1 stands for a style the list does not offer; the combo box then shows no choice.
    logic.Forma = -1;
    OKBottomDlgView view(logic);
    EXPECT_EQ(view.windowTitle(), "Impostazioni Timer");
    EXPECT_EQ(view.forma()->currentIndex(), -1);
    EXPECT_EQ(view.forma()->count(), 3);
    view.forma()->setCurrentIndex(0);
    view.suona()->setChecked(false);
    view.suono()->setText("/s.wav");
    view.inPrimoPiano()->setChecked(false);
    foto(view, "timer-impostazioni.png");
    // Called directly, so no modal loop is needed; this is the step that copies the controls into
    // the logic.
    view.accept();
    EXPECT_EQ(logic.Forma, 0);
    EXPECT_FALSE(logic.Suona);
    EXPECT_EQ(logic.Suono, "/s.wav");
    EXPECT_FALSE(logic.InPrimoPiano);
}

TEST(Plugin, LoadsByNameWithItsEntriesAndItsSound)
{
    const module::Module m = module::Module::load(module::programFolder(), "cltimer5");
    for (const char* entry : {"MOSTRATIMER", "SETTIME", "CHIUDITIMER"})
        EXPECT_TRUE(m.has(entry)) << entry;
    EXPECT_TRUE(std::filesystem::exists(module::programFolder() / kSuonoPredefinito));
}

} // namespace
} // namespace clinora::timer
