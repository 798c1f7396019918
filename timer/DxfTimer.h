// The timer display: a counter of seconds up or down towards an end time, and its four ways of
// drawing the time (text, seven-segment digits, a revolving drum, an hour glass). The counter is a plain
// model on a monotonic clock, ticked by its window every 250 ms; painting goes through a gdi canvas so
// that a test can check what is drawn without a screen.
#pragma once

#include "platform/gdi/Canvas.h"
#include "timer/TimerClock.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace clinora::timer {

enum TdxfTimerStyle
{
    tsText = 0,
    tsIndicator = 1,
    tsRevolvingDrum = 2,
    tsHourGlass = 3
};

enum TdxfIncrementStyle
{
    isForward = 0, // counts up
    isBack = 1     // counts down
};

enum class Bevel
{
    None,
    Lowered,
    Raised
};

// The largest end time, in seconds (23:59:59).
inline constexpr int kMaxEndTotal = 86399;

// Seven-segment codes of the digits 0..9, bit 0 = segment a up to bit 6 = segment g.
inline constexpr std::array<std::uint8_t, 10> kSegmentCodes = {0x3F, 0x06, 0x5B, 0x4F, 0x66,
                                                               0x6D, 0x7D, 0x07, 0x7F, 0x6F};
// The code of a character: its segments for a digit, -1 for anything else (written as text).
int SegmentCode(char c);

// A time of day in seconds formatted like "hh:mm:ss" (h, hh, m/n, mm/nn, s, ss; other characters as
// they are).
std::string FormatTime(int seconds, const std::string& format);

class TdxfTimer
{
public:
    using TOnTimeChange = std::function<void(TdxfTimer& sender)>;
    using TOnEndOfTime = std::function<void(TdxfTimer& sender)>;

    explicit TdxfTimer(const TimerClock& clock = steadyClock());

    // ---- Counting ----
    // Start resumes; at the end (elapsed >= total > 0) it starts again from 0.
    void Start();
    void Stop();
    // Elapsed back to 0, counting on from now when running.
    void Reset();
    // The window timer's tick: counts the whole seconds that passed since the last count (a late tick
    // counts them all), fires the change events and, at the end, stops and fires OnEndOfTime once.
    void Tick();

    bool Running() const { return running_; }
    std::int64_t Elapsed() const { return elapsed_; } // seconds
    int Total() const { return EndHour_ * 3600 + EndMin_ * 60 + EndSec_; }
    // The seconds shown: elapsed counting up, what is left counting down, as a time of day.
    int Shown() const;
    std::string GetCurrentT() const { return FormatTime(Shown(), DisplayFormat_); }

    // ---- Properties. A setter that would make the total negative or above kMaxEndTotal is refused
    // (false, nothing changes); a total of 0 turns counting up and the hour glass into text. ----
    int EndHour() const { return EndHour_; }
    int EndMin() const { return EndMin_; }
    int EndSec() const { return EndSec_; }
    bool SetEndHour(int v) { return SetEnd(v, EndMin_, EndSec_); }
    bool SetEndMin(int v) { return SetEnd(EndHour_, v, EndSec_); }
    bool SetEndSec(int v) { return SetEnd(EndHour_, EndMin_, v); }
    // The end time as seconds (split into hours, minutes and seconds), refused like the others.
    bool SetEndTotal(std::int64_t seconds);

    TdxfTimerStyle DisplayStyle() const { return DisplayStyle_; }
    // The hour glass is refused while the total is 0.
    bool SetDisplayStyle(TdxfTimerStyle style);
    TdxfIncrementStyle IncrementStyle() const { return IncrementStyle_; }
    // Counting down is refused while the total is 0.
    bool SetIncrementStyle(TdxfIncrementStyle style);
    const std::string& DisplayFormat() const { return DisplayFormat_; }
    void SetDisplayFormat(std::string format);

    gdi::Colour Color = gdi::colours::LightGray;
    gdi::Colour BorderColor = gdi::colours::LightGray;
    gdi::LogFont Font;
    gdi::Colour FontColor = gdi::colours::Black;
    Bevel BevelInner = Bevel::Lowered;
    Bevel BevelOuter = Bevel::Raised;
    int BevelWidth = 1;
    int BorderWidth = 0;
    int Width = 85;
    int Height = 25;

    TOnTimeChange OnHourChange;
    TOnTimeChange OnMinuteChange;
    TOnTimeChange OnSecondChange;
    TOnEndOfTime OnEndOfTime;
    // Repaints the control at once (its window sets it); the drum's roll calls it ten times.
    std::function<void()> Repaint;

    // ---- Painting, on a canvas of Width x Height device pixels with the origin at the top-left ----
    void Paint(gdi::Canvas& canvas) const;
    // The client area less the bevels and the border.
    gdi::Rect InnerRect() const;
    int DrumStep() const { return drumStep_; }

private:
    bool SetEnd(std::int64_t h, std::int64_t m, std::int64_t s);
    void Changed(); // repaint when not running
    void UpdateDisplay();
    void PaintBevels(gdi::Canvas& canvas) const;
    void PaintText(gdi::Canvas& canvas) const;
    void PaintSegments(gdi::Canvas& canvas, const gdi::Rect& inner) const;
    void PaintDrum(gdi::Canvas& canvas, const gdi::Rect& inner) const;
    void PaintHourGlass(gdi::Canvas& canvas) const;

    const TimerClock& clock_;
    int EndHour_ = 0;
    int EndMin_ = 0;
    int EndSec_ = 0;
    TdxfTimerStyle DisplayStyle_ = tsText;
    TdxfIncrementStyle IncrementStyle_ = isForward;
    std::string DisplayFormat_ = "hh:mm:ss";
    bool running_ = false;
    std::int64_t elapsed_ = 0;
    std::int64_t referenceMs_ = 0; // the clock at the last whole second counted
    std::string lastShown_;        // for the drum's roll
    std::string previousShown_;    // what the drum rolls from
    int drumStep_ = 10;
};

// Draws one seven-segment digit of `code` in `cell` with lines of the canvas's text colour.
void PaintDigit(gdi::Canvas& canvas, const gdi::Rect& cell, int code, gdi::Colour colour);

} // namespace clinora::timer
