// The display's counter on a hand-moved clock, its limits and refusals, and what each style draws.
#include "timer/DxfTimer.h"
#include "platform/gdi/RecordingCanvas.h"
#include "timer/GetColor.h"
#include "timer/tests/FakeClock.h"

#include <gtest/gtest.h>

namespace clinora::timer {
namespace {

using test::FakeClock;

struct Counter : ::testing::Test
{
    FakeClock clock;
    TdxfTimer timer{clock};
    int ends = 0;
    int seconds = 0;
    int minutes = 0;
    int hours = 0;
    void SetUp() override
    {
        timer.OnEndOfTime = [this](TdxfTimer&) { ++ends; };
        timer.OnSecondChange = [this](TdxfTimer&) { ++seconds; };
        timer.OnMinuteChange = [this](TdxfTimer&) { ++minutes; };
        timer.OnHourChange = [this](TdxfTimer&) { ++hours; };
    }
    void countDown(int total)
    {
        ASSERT_TRUE(timer.SetEndTotal(total));
        ASSERT_TRUE(timer.SetIncrementStyle(isBack));
    }
};

TEST_F(Counter, CountsWholeSecondsAndKeepsTheRestForTheNextTick)
{
    countDown(1800);
    timer.Start();
    EXPECT_EQ(timer.GetCurrentT(), "00:30:00");
    clock.advance(750);
    timer.Tick();
    EXPECT_EQ(timer.Elapsed(), 0);
    clock.advance(750); // 1.5 s in all
    timer.Tick();
    EXPECT_EQ(timer.Elapsed(), 1);
    clock.advance(500); // the half second left over counts now
    timer.Tick();
    EXPECT_EQ(timer.Elapsed(), 2);
    EXPECT_EQ(timer.GetCurrentT(), "00:29:58");
    EXPECT_EQ(seconds, 2);
    EXPECT_EQ(minutes, 0);
    clock.advance(58'000); // one tick for 58 s: the counted time passes a whole minute
    timer.Tick();
    EXPECT_EQ(timer.Elapsed(), 60);
    EXPECT_EQ(seconds, 3);
    EXPECT_EQ(minutes, 1);
    EXPECT_EQ(hours, 0);
}

TEST_F(Counter, StopAndStartPauseWithoutLosingTheCount)
{
    countDown(600);
    timer.Start();
    clock.advance(5000);
    timer.Tick();
    timer.Stop();
    clock.advance(60'000); // stopped: not counted
    timer.Tick();
    timer.Start();
    clock.advance(1000);
    timer.Tick();
    EXPECT_EQ(timer.Elapsed(), 6);
    timer.Reset();
    EXPECT_EQ(timer.Elapsed(), 0);
    EXPECT_TRUE(timer.Running());
}

TEST_F(Counter, CountingUpPastMidnightGoesOnFromZero)
{
    timer.Start(); // total 0: counts up
    clock.advance(86'399'000);
    timer.Tick();
    EXPECT_EQ(timer.GetCurrentT(), "23:59:59");
    clock.advance(2000);
    timer.Tick();
    EXPECT_EQ(timer.GetCurrentT(), "00:00:01");
    EXPECT_EQ(timer.Elapsed(), 86'401);
    EXPECT_TRUE(timer.Running());
    EXPECT_EQ(ends, 0);
}

TEST_F(Counter, ALateTickStopsOnceAtZeroAndTheNextStartBeginsAgain)
{
    countDown(60);
    timer.Start();
    clock.advance(3'600'000); // the thread was busy for an hour
    timer.Tick();
    EXPECT_FALSE(timer.Running());
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(timer.GetCurrentT(), "00:00:00");
    clock.advance(5000);
    timer.Tick();
    EXPECT_EQ(ends, 1);
    timer.Start();
    EXPECT_EQ(timer.Elapsed(), 0);
    EXPECT_EQ(timer.GetCurrentT(), "00:01:00");
}

TEST_F(Counter, TheClockIsTheOnlyTimeItReads)
{
    // The counter sees nothing but the monotonic clock: what a change of the system time or a
    // daylight-saving shift does to the time of day never reaches it. An hour "jumped" on the wall
    // clock while one real second passed counts one second.
    countDown(1800);
    timer.Start();
    clock.advance(1000);
    timer.Tick();
    EXPECT_EQ(timer.Elapsed(), 1);
    EXPECT_TRUE(timer.Running());
    EXPECT_EQ(ends, 0);
    static_assert(std::chrono::steady_clock::is_steady);
}

TEST_F(Counter, EndTotalLimitsAndZero)
{
    countDown(1800);
    EXPECT_FALSE(timer.SetEndTotal(86'400));
    EXPECT_FALSE(timer.SetEndHour(24));
    EXPECT_FALSE(timer.SetEndSec(-1801));
    EXPECT_EQ(timer.Total(), 1800);
    EXPECT_TRUE(timer.SetEndTotal(86'399));
    EXPECT_EQ(timer.GetCurrentT(), "23:59:59");

    ASSERT_TRUE(timer.SetEndTotal(1800));
    ASSERT_TRUE(timer.SetDisplayStyle(tsHourGlass));
    EXPECT_TRUE(timer.SetEndMin(0)); // EndSec 0 as well: total 0
    EXPECT_EQ(timer.IncrementStyle(), isForward);
    EXPECT_EQ(timer.DisplayStyle(), tsText);
    EXPECT_FALSE(timer.SetDisplayStyle(tsHourGlass));
    EXPECT_FALSE(timer.SetIncrementStyle(isBack));
    EXPECT_TRUE(timer.SetEndSec(1800 - 0)); // back to thirty minutes: still counting up
    EXPECT_EQ(timer.Total(), 1800);
    EXPECT_EQ(timer.IncrementStyle(), isForward);
    timer.Start();
    clock.advance(10'000);
    timer.Tick();
    EXPECT_EQ(timer.GetCurrentT(), "00:00:10");
}

TEST(TimerFormat, TokensAndLiterals)
{
    EXPECT_EQ(FormatTime(3723, "hh:mm:ss"), "01:02:03");
    EXPECT_EQ(FormatTime(3723, "h.n.s"), "1.2.3");
    EXPECT_EQ(FormatTime(59, "nn:ss"), "00:59");
}

TEST(Segments, CodeTable)
{
    const int expected[] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};
    for (int d = 0; d < 10; ++d)
        EXPECT_EQ(SegmentCode(static_cast<char>('0' + d)), expected[d]) << d;
    EXPECT_EQ(SegmentCode(':'), -1);
}

TEST(Segments, EightLightsSevenLinesOfTheRightThickness)
{
    gdi::RecordingCanvas canvas;
    PaintDigit(canvas, {0, 0, 20, 36}, SegmentCode('8'), gdi::colours::LightGreen);
    const auto lines = canvas.recordsOf(gdi::RecordKind::Polyline);
    ASSERT_EQ(lines.size(), 7u);
    for (const auto& l : lines) {
        EXPECT_EQ(l.pen.width, 3); // 36 div 9 = 4, made odd
        EXPECT_EQ(l.pen.colour, gdi::colours::LightGreen);
    }
    // a: from (left + t, top) to (right - t, top) of the cell shrunk by t.
    EXPECT_EQ(lines[0].points.front(), (gdi::Point{6, 3}));
    EXPECT_EQ(lines[0].points.back(), (gdi::Point{14, 3}));
    canvas.clearRecords();
    PaintDigit(canvas, {0, 0, 20, 36}, SegmentCode('1'), gdi::colours::LightGreen);
    EXPECT_EQ(canvas.recordsOf(gdi::RecordKind::Polyline).size(), 2u);
}

TEST(GetColorTest, FractionsOfTheWay)
{
    EXPECT_EQ(GetColor(gdi::colours::Black, gdi::colours::White, 2, 1), gdi::Colour::rgb(127, 127, 127));
    EXPECT_EQ(GetColor(gdi::Colour::rgb(100, 0, 0), gdi::Colour::rgb(0, 0, 0), 4, 1),
              gdi::Colour::rgb(75, 0, 0));
    // Truncated after adding the start: 100 - 2.5 is 97, not 98.
    EXPECT_EQ(GetColor(gdi::Colour::rgb(100, 0, 0), gdi::Colour::rgb(90, 0, 0), 4, 1).red(), 97);
    EXPECT_EQ(GetColor(gdi::colours::White, gdi::colours::Black, 5, 5), gdi::colours::Black);
}

struct Styles : ::testing::Test
{
    FakeClock clock;
    TdxfTimer timer{clock};
    gdi::RecordingCanvas canvas{gdi::DeviceCaps::forPixels(161, 41)};
    void SetUp() override
    {
        timer.Width = 161;
        timer.Height = 41;
        timer.Color = gdi::colours::Black;
        timer.FontColor = gdi::colours::LightGreen;
        timer.Font.height = -24;
        timer.BorderWidth = 3;
        ASSERT_TRUE(timer.SetEndTotal(1800));
        ASSERT_TRUE(timer.SetIncrementStyle(isBack));
    }
    int fillsOf(gdi::Colour c) const
    {
        int n = 0;
        for (const auto& r : canvas.recordsOf(gdi::RecordKind::Rectangle))
            n += r.brush.colour == c ? 1 : 0;
        return n;
    }
};

TEST_F(Styles, TextIsCentredWithBevelsAndBorder)
{
    ASSERT_TRUE(timer.SetDisplayStyle(tsText));
    timer.Paint(canvas);
    const auto texts = canvas.recordsOf(gdi::RecordKind::Text);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "00:30:00");
    EXPECT_EQ(texts[0].textColour, gdi::colours::LightGreen);
    const int width = canvas.textExtent("00:30:00").cx;
    EXPECT_EQ(texts[0].rect.left, (161 - width) / 2);
    EXPECT_GT(fillsOf(gdi::colours::LightGray), 0); // the border frame
    EXPECT_EQ(timer.InnerRect(), (gdi::Rect{5, 5, 156, 36}));
}

TEST_F(Styles, SegmentsForDigitsAndTextForColons)
{
    ASSERT_TRUE(timer.SetDisplayStyle(tsIndicator));
    timer.Paint(canvas);
    // 00:30:00 lights 6 + 6 + 5 + 6 + 6 + 6 segments.
    EXPECT_EQ(canvas.recordsOf(gdi::RecordKind::Polyline).size(), 35u);
    EXPECT_EQ(canvas.texts(), (std::vector<std::string>{":", ":"}));
}

TEST_F(Styles, DrumRollsTenStepsWhenTheTextChanges)
{
    ASSERT_TRUE(timer.SetDisplayStyle(tsRevolvingDrum));
    std::vector<int> steps;
    timer.Repaint = [&] { steps.push_back(timer.DrumStep()); };
    timer.Start();
    EXPECT_EQ(steps, (std::vector<int>{10}));
    steps.clear();
    clock.advance(1000);
    timer.Tick();
    EXPECT_EQ(steps, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    timer.Paint(canvas);
    // The work picture is copied row by row into the inner rectangle.
    const auto rows = canvas.recordsOf(gdi::RecordKind::Picture);
    ASSERT_EQ(rows.size(), static_cast<std::size_t>(timer.InnerRect().height()));
    for (const auto& r : rows)
        EXPECT_EQ(r.rect.height(), 1);
    // The middle row lies deepest: shifted most, it leaves the widest strip at the right.
    const auto& middle = rows[rows.size() / 2];
    EXPECT_LT(middle.rect.right, rows.front().rect.right);
}

TEST_F(Styles, HourGlassFillsSandByTimeAndRunsAStream)
{
    ASSERT_TRUE(timer.SetDisplayStyle(tsHourGlass));
    const gdi::Colour olive = gdi::Colour::rgb(128, 128, 0);
    timer.Paint(canvas);
    const int full = fillsOf(olive);
    EXPECT_GT(full, 0);
    EXPECT_TRUE(canvas.recordsOf(gdi::RecordKind::Text).empty());

    timer.Start();
    clock.advance(900'000); // half the time
    timer.Tick();
    canvas.clearRecords();
    timer.Paint(canvas);
    const int running = fillsOf(olive);
    timer.Stop(); // the stream shows only while running
    canvas.clearRecords();
    timer.Paint(canvas);
    const int stream = running - fillsOf(olive);
    EXPECT_GT(stream, 0);
}

} // namespace
} // namespace clinora::timer
