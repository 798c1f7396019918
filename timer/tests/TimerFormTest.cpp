// The timer window's logic: settings, the minutes field, the buttons, the end of time and the settings
// dialog.
#include "timer/TimerForm.h"
#include "platform/registry/Registry.h"
#include "platform/ui/Dialogs.h"
#include "timer/OKBottomDlg.h"
#include "timer/tests/TimerFixture.h"

#include <gtest/gtest.h>

namespace clinora::timer {
namespace {

using Form = test::TimerFixture;

// Exercises TForm1 and TOKBottomDlg without any window. A form is built on the hand-moved clock,
// FormCreate fills it from the user's hive and FormClose writes it back, so a round trip needs two
// forms and one hive. Time passes by advancing the clock and then calling dxfTimer.Tick().
// Whatever would reach the user is caught instead: ScopedDialog answers the settings dialog with a
// lambda, the fixture's player keeps the sounds, and its user interface keeps beeps, boxes and
// file requests.
registry::Registry user()
{
    return registry::Registry(registry::Hive::CurrentUser);
}

TEST_F(Form, FreshWindowShowsThirtyMinutesOfDigits)
{
    TForm1 form(clock);
    // The hive is still empty, so everything checked below is a default. Top stays without a value
    // until a position has been stored.
    form.FormCreate(user());
    EXPECT_EQ(form.Edit1, "30");
    EXPECT_EQ(form.dxfTimer.GetCurrentT(), "00:30:00");
    EXPECT_EQ(form.dxfTimer.DisplayStyle(), tsIndicator);
    EXPECT_EQ(form.dxfTimer.IncrementStyle(), isBack);
    EXPECT_TRUE(form.Play);
    EXPECT_EQ(form.FormStyle, kStileInPrimoPiano);
    EXPECT_FALSE(form.Top);
}

TEST_F(Form, SettingsRoundTrip)
{
    {
        // The inner block destroys the first form, so the second one can know the values only from
        // the hive.
        TForm1 form(clock);
        form.FormCreate(user());
        form.Top = 120;
        form.Left = 300;
        form.Play = false;
        form.Sound = "/suoni/fine.wav";
        form.FormStyle = kStileNormale;
        ASSERT_TRUE(form.dxfTimer.SetDisplayStyle(tsRevolvingDrum));
        registry::Registry hive = user();
        form.FormClose(hive);
    }
    const registry::Registry hive = user();
    // The style is stored as its number, 2 for tsRevolvingDrum, and "OnTop" is 0 for
    // kStileNormale.
    EXPECT_EQ(hive.readInt(kChiaveTimer, "Forma Timer"), 2);
    EXPECT_EQ(hive.readInt(kChiaveTimer, "OnTop"), 0);
    TForm1 again(clock);
    again.FormCreate(hive);
    EXPECT_EQ(again.Top, 120);
    EXPECT_EQ(again.Left, 300);
    EXPECT_FALSE(again.Play);
    EXPECT_EQ(again.Sound, "/suoni/fine.wav");
    EXPECT_EQ(again.FormStyle, kStileNormale);
    EXPECT_EQ(again.dxfTimer.DisplayStyle(), tsRevolvingDrum);
}

TEST_F(Form, AMissingValueEndsTheReadingAndKeepsWhatCameBefore)
{
    registry::Registry hive = user();
    ASSERT_TRUE(hive.writeInt(kChiaveTimer, "Top", 10));
    ASSERT_TRUE(hive.writeInt(kChiaveTimer, "Left", 20));
    ASSERT_TRUE(hive.writeInt(kChiaveTimer, "Forma Timer", 0));
    // no "Play": "Sound" and "OnTop" are not read
    ASSERT_TRUE(hive.writeString(kChiaveTimer, "Sound", "/x.wav"));
    // If this were read, the form would take the normal style; keeping kStileInPrimoPiano below
    // shows that reading ended at "Play".
    ASSERT_TRUE(hive.writeInt(kChiaveTimer, "OnTop", 0));
    TForm1 form(clock);
    form.FormCreate(hive);
    EXPECT_EQ(form.Top, 10);
    EXPECT_EQ(form.dxfTimer.DisplayStyle(), tsText);
    EXPECT_EQ(form.Sound, "");
    EXPECT_EQ(form.FormStyle, kStileInPrimoPiano);
}

TEST_F(Form, StoredHourGlassOpensAndTheDialogShowsNoStyle)
{
    registry::Registry hive = user();
    for (const char* name : {"Top", "Left"})
        ASSERT_TRUE(hive.writeInt(kChiaveTimer, name, 5));
    // 3 is the hour glass. "Play" is missing after it, which ends the reading, but the style has
    // been applied by then.
    ASSERT_TRUE(hive.writeInt(kChiaveTimer, "Forma Timer", 3));
    TForm1 form(clock);
    form.FormCreate(hive);
    EXPECT_EQ(form.dxfTimer.DisplayStyle(), tsHourGlass);
    // Neither a list position nor the -1 for "no choice", so a dialog that was never opened would
    // be noticed.
    int shown = -2;
    // Returning false stands for Cancel: the form keeps its hour glass although the dialog could
    // not show it.
    ui::ScopedDialog<TOKBottomDlg> dialog([&](TOKBottomDlg& d) {
        shown = d.Forma;
        return false;
    });
    form.Impostazioni();
    EXPECT_EQ(shown, -1);
    EXPECT_EQ(form.dxfTimer.DisplayStyle(), tsHourGlass);
}

TEST_F(Form, SettingsDialogOkTakesEveryChoice)
{
    TForm1 form(clock);
    form.FormCreate(user());
    int styleChanges = 0;
    form.OnFormStyle = [&] { ++styleChanges; };
    // Positions in the dialog's list are not the stored style numbers: text is position 2 here but
    // is stored as 0.
    ui::ScopedDialog<TOKBottomDlg> dialog([](TOKBottomDlg& d) {
        EXPECT_TRUE(d.Suona);
        EXPECT_EQ(d.Forma, 1);
        EXPECT_TRUE(d.InPrimoPiano);
        d.Suona = false;
        d.Suono = "/a.wav";
        d.Forma = 2; // "Testo"
        d.InPrimoPiano = false;
        return true;
    });
    form.Impostazioni();
    EXPECT_FALSE(form.Play);
    EXPECT_EQ(form.Sound, "/a.wav");
    EXPECT_EQ(form.dxfTimer.DisplayStyle(), tsText);
    EXPECT_EQ(form.FormStyle, kStileNormale);
    EXPECT_EQ(styleChanges, 1);
}

// The text is taken as minutes and must give a whole number of seconds: 0,25 * 60 = 15 passes,
// 1,01 * 60 = 60.6 does not. Blanks around the number are allowed, a point or a second comma is
// not. The sign and the day's limit are not judged here, so -2 gives -120; the twenty nines are
// too large for 64 bits.
TEST(MinutesField, ReadWithTheDecimalComma)
{
    struct Case
    {
        const char* text;
        std::optional<std::int64_t> seconds;
    };
    const Case cases[] = {
        {"1,5", 90},
        {" 45 ", 2700},
        {"0", 0},
        {"0,25", 15},
        {"-2", -120},
        {"abc", std::nullopt},
        {"1,5x", std::nullopt},
        {"", std::nullopt},
        {",", std::nullopt},
        {"1,01", std::nullopt}, // 60.6 s
        {"1.5", std::nullopt},
        {"1,5,0", std::nullopt},
        {"99999999999999999999", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TForm1::SecondiDiCampo(c.text), c.seconds) << c.text;
}

TEST_F(Form, ResetTakesTheFieldOrNothing)
{
    TForm1 form(clock);
    form.FormCreate(user());
    form.StartClick();
    clock.advance(5000);
    form.dxfTimer.Tick();
    form.Edit1 = "1,5";
    form.ResetClick();
    EXPECT_EQ(form.dxfTimer.Total(), 90);
    EXPECT_EQ(form.dxfTimer.Elapsed(), 0);
    // The text in force is kept as typed, not rebuilt from the 90 seconds.
    EXPECT_EQ(form.MinutiInVigore(), "1,5");

    // Three seconds are counted first, so a refused reset that still cleared the count would show
    // as 0. 1500 minutes are 90,000 s, over the limit of 86,399.
    clock.advance(3000);
    form.dxfTimer.Tick();
    for (const char* bad : {"abc", "1,01", "1500"}) { // letters, a part of a second, past the limit
        form.Edit1 = bad;
        form.ResetClick();
        EXPECT_EQ(form.dxfTimer.Total(), 90) << bad;
        EXPECT_EQ(form.dxfTimer.Elapsed(), 3) << bad;
    }
    EXPECT_TRUE(ui.boxes.empty());

    form.Edit1 = "0"; // counts up from now on
    form.ResetClick();
    EXPECT_EQ(form.dxfTimer.IncrementStyle(), isForward);
    // The ten minutes become the total, but the direction set by the zero stays.
    form.Edit1 = "10";
    form.ResetClick();
    EXPECT_EQ(form.dxfTimer.IncrementStyle(), isForward);
}

TEST_F(Form, SetTimeHoldsToTheLimitAndTheFieldShowsTheTimeInForce)
{
    TForm1 form(clock);
    form.FormCreate(user());
    // Held to 1439 minutes, which is 86,340 s and reads 23:59:00. The field shows the time really
    // in force, not the 1500 asked for.
    form.SetTime(1500, true);
    EXPECT_EQ(form.dxfTimer.Total(), 1439 * 60);
    EXPECT_EQ(form.Edit1, "1439");
    EXPECT_TRUE(form.dxfTimer.Running());
    EXPECT_EQ(form.dxfTimer.GetCurrentT(), "23:59:00");
    // A negative time changes nothing in the field, whereas the zero after it is a valid time and
    // turns the counter to counting up.
    form.SetTime(-5, false);
    EXPECT_EQ(form.Edit1, "1439");
    form.SetTime(0, false);
    EXPECT_EQ(form.dxfTimer.IncrementStyle(), isForward);
    EXPECT_EQ(form.Edit1, "0");
}

TEST_F(Form, DisplayClickBeepsAndToggles)
{
    TForm1 form(clock);
    form.FormCreate(user());
    // The first click starts the counter and the second stops it, each with its own beep.
    form.DisplayClick();
    EXPECT_TRUE(form.dxfTimer.Running());
    form.DisplayClick();
    EXPECT_FALSE(form.dxfTimer.Running());
    EXPECT_EQ(ui.beeps, 2);
}

TEST_F(Form, EndOfTimePlaysTheSoundWhenSwitchedOn)
{
    TForm1 form(clock);
    form.FormCreate(user());
    // One minute is 60 s, so the tick at 61 s comes late; the end is still noticed, and the sound
    // plays once.
    form.SetTime(1, true);
    clock.advance(61'000);
    form.dxfTimer.Tick();
    ASSERT_EQ(player.played.size(), 1u);
    EXPECT_EQ(player.played[0], suonoPredefinito()); // empty "Sound": the suite's own
    EXPECT_TRUE(std::filesystem::exists(suonoPredefinito()));

    // No such file exists in the test. The name is handed to the player as it stands, so a missing
    // file is not replaced by the default sound.
    form.Sound = "/suoni/gong.wav";
    form.SetTime(1, true);
    clock.advance(60'000);
    form.dxfTimer.Tick();
    ASSERT_EQ(player.played.size(), 2u);
    EXPECT_EQ(player.played[1], std::filesystem::path("/suoni/gong.wav"));

    // The counter ends a third time, but the number of sounds stays at two.
    form.Play = false;
    form.SetTime(1, true);
    clock.advance(60'000);
    form.dxfTimer.Tick();
    EXPECT_EQ(player.played.size(), 2u);
}

TEST_F(Form, SoundNamesAndTheDialogButtons)
{
    EXPECT_EQ(fileSuono(""), suonoPredefinito());
    // A path in Windows form gives the default sound, just as an empty name does.
    EXPECT_EQ(fileSuono("C:\\WINDOWS\\Media\\logoff.wav"), suonoPredefinito());
    TOKBottomDlg dlg;
    dlg.Suono = "/suoni/prova.wav";
    dlg.TestaSuono();
    ASSERT_EQ(player.played.size(), 1u);
    EXPECT_EQ(player.played[0], std::filesystem::path("/suoni/prova.wav"));

    // One answer is queued for the file dialog. The first Sfoglia() uses it up, so the second
    // finds none and counts as cancelled.
    ui.files.push_back("/suoni/nuovo.wav");
    dlg.Sfoglia();
    EXPECT_EQ(dlg.Suono, "/suoni/nuovo.wav");
    ASSERT_EQ(ui.fileRequests.size(), 1u);
    ASSERT_EQ(ui.fileRequests[0].filters.size(), 1u);
    EXPECT_EQ(ui.fileRequests[0].filters[0].description, "Suono");
    EXPECT_EQ(ui.fileRequests[0].filters[0].patterns, (std::vector<std::string>{"*.wav"}));
    dlg.Sfoglia(); // cancelled: the name stays
    EXPECT_EQ(dlg.Suono, "/suoni/nuovo.wav");
}

} // namespace
} // namespace clinora::timer
