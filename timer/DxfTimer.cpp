// The timer display's counter and painting.
#include "timer/DxfTimer.h"

#include "platform/gdi/PainterCanvas.h"
#include "platform/gdi/Picture.h"
#include "timer/GetColor.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>

namespace clinora::timer {

namespace {

// Counts whole seconds from a clock handed in by the owner and paints the time as text,
// seven-segment digits, a revolving drum or an hourglass. The owner calls Tick repeatedly; Tick
// moves elapsed_ forward, refreshes the display through the Repaint callback, and then reports
// changed hours, minutes and seconds and the end of the time. Paint only reads the state,
// including the previous text and the drum step that UpdateDisplay leaves for it. A total of 0
// means that there is no end, and the setters then keep backward counting and the hourglass out.
class SteadyClock final : public TimerClock
{
public:
    std::int64_t milliseconds() const override
    {
        using namespace std::chrono;
        // The steady clock does not jump when the system time is set. Its starting point is
        // arbitrary, so only differences between two readings mean anything.
        return duration_cast<std::chrono::milliseconds>(steady_clock::now().time_since_epoch()).count();
    }
};

constexpr int kDay = 86400;

int Round(double v)
{
    // Halves round away from zero: 12.5 gives 13.
    return static_cast<int>(std::lround(v));
}

// The old Frame3D: a frame of `width` pixels, light on the top and left, dark on the bottom and right;
// `r` shrinks by it.
void Frame3D(gdi::Canvas& canvas, gdi::Rect& r, gdi::Colour topLeft, gdi::Colour bottomRight, int width)
{
    // Each pass draws a one-pixel ring and steps inwards, stopping early when nothing is left of a
    // small rectangle. The light lines stop one pixel short, so the top right and bottom left
    // corners belong to the dark sides.
    for (int i = 0; i < width && !r.isEmpty(); ++i) {
        canvas.fillRect({r.left, r.top, r.right - 1, r.top + 1}, topLeft);
        canvas.fillRect({r.left, r.top, r.left + 1, r.bottom - 1}, topLeft);
        canvas.fillRect({r.left, r.bottom - 1, r.right, r.bottom}, bottomRight);
        canvas.fillRect({r.right - 1, r.top, r.right, r.bottom}, bottomRight);
        r = {r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
    }
}

void Bevel3D(gdi::Canvas& canvas, gdi::Rect& r, Bevel bevel, int width)
{
    // Leaves `r` untouched, so the next frame starts at the same edge.
    if (bevel == Bevel::None) return;
    const bool raised = bevel == Bevel::Raised;
    Frame3D(canvas, r, raised ? gdi::colours::White : gdi::colours::Gray,
            raised ? gdi::colours::Gray : gdi::colours::White, width);
}

// A vertical run of one-pixel lines from `from` at the top to `to` at the bottom.
void VerticalGradient(gdi::Canvas& canvas, const gdi::Rect& r, gdi::Colour from, gdi::Colour to)
{
    // Dividing by the height less one gives the last line exactly `to`: 10 lines use steps 0 to 9
    // of 9. The minimum of 1 keeps a single line from asking for a gradient of no steps.
    const int n = std::max(1, r.height() - 1);
    for (int y = r.top; y < r.bottom; ++y)
        canvas.fillRect({r.left, y, r.right, y + 1}, GetColor(from, to, n, y - r.top));
}

void HorizontalGradient(gdi::Canvas& canvas, const gdi::Rect& r, gdi::Colour from, gdi::Colour to)
{
    const int n = std::max(1, r.width() - 1);
    for (int x = r.left; x < r.right; ++x)
        canvas.fillRect({x, r.top, x + 1, r.bottom}, GetColor(from, to, n, x - r.left));
}

} // namespace

const TimerClock& steadyClock()
{
    // Built at the first call and kept until the program ends, so timers may go on using the
    // returned reference.
    static const SteadyClock clock;
    return clock;
}

int SegmentCode(char c)
{
    // -1 marks a character without segments, such as a colon, which PaintSegments then draws as
    // ordinary text.
    return c >= '0' && c <= '9' ? kSegmentCodes[static_cast<std::size_t>(c - '0')] : -1;
}

// Replaces h, m or n, and s, in either case, by hours, minutes and seconds, and copies other
// characters. A doubled letter pads to two digits: 3725 gives "01:02:05" for "hh:mm:ss" and
// "1:2:5" for "h:n:s". Hours are not wrapped at 24. `seconds` must not be negative, since a
// negative value stands for "not a field letter" below.
std::string FormatTime(int seconds, const std::string& format)
{
    const int h = seconds / 3600;
    const int m = seconds / 60 % 60;
    const int s = seconds % 60;
    std::string out;
    for (std::size_t i = 0; i < format.size();) {
        // The cast to unsigned char is needed because tolower is undefined for negative char
        // values, as bytes above 127 may be.
        const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(format[i])));
        int value = -1;
        if (c == 'h')
            value = h;
        else if (c == 'm' || c == 'n')
            value = m;
        else if (c == 's')
            value = s;
        if (value < 0) {
            out += format[i++];
            continue;
        }
        // Only the same letter twice makes a pair, whatever its case; "mn" is two separate minute
        // fields.
        const bool twoDigits =
            i + 1 < format.size() && std::tolower(static_cast<unsigned char>(format[i + 1])) == c;
        if (twoDigits && value < 10) out += '0';
        out += std::to_string(value);
        i += twoDigits ? 2 : 1;
    }
    return out;
}

TdxfTimer::TdxfTimer(const TimerClock& clock) : clock_(clock) {}

void TdxfTimer::Start()
{
    // A timer that has reached its end starts over from zero; one stopped earlier goes on from
    // where it was.
    if (Total() > 0 && elapsed_ >= Total()) elapsed_ = 0;
    running_ = true;
    // Taking a new reference leaves the time spent stopped out of the count.
    referenceMs_ = clock_.milliseconds();
    UpdateDisplay();
}

void TdxfTimer::Stop()
{
    // Time since the last counted second is not added. The repaint lets the hourglass drop its
    // falling stream, which is drawn only while running.
    running_ = false;
    if (Repaint) Repaint();
}

void TdxfTimer::Reset()
{
    // running_ is not touched: a running timer goes on counting from zero, with its first second
    // beginning now.
    elapsed_ = 0;
    referenceMs_ = clock_.milliseconds();
    UpdateDisplay();
}

void TdxfTimer::Tick()
{
    if (!running_) return;
    const std::int64_t now = clock_.milliseconds();
    // With the reference at 10000 and the clock at 12700, delta is 2 and the reference moves to
    // 12000, which keeps the 700 ms. A late tick thus catches up on several seconds at once.
    const std::int64_t delta = (now - referenceMs_) / 1000;
    if (delta <= 0) return;
    // Only whole seconds are counted: the part of a second left over counts at the next tick.
    referenceMs_ += delta * 1000;
    const int before = static_cast<int>(elapsed_ % kDay);
    elapsed_ += delta;
    const int after = static_cast<int>(elapsed_ % kDay);
    UpdateDisplay();
    // The comparisons use the elapsed time, also when counting backwards. From 3599 to 3600 all
    // three handlers run, hour first; a late tick of exactly 60 seconds leaves the seconds equal
    // and reports only the minute. A handler runs at most once per tick, however many boundaries
    // were passed.
    if (before / 3600 != after / 3600 && OnHourChange) OnHourChange(*this);
    if (before / 60 % 60 != after / 60 % 60 && OnMinuteChange) OnMinuteChange(*this);
    if (before % 60 != after % 60 && OnSecondChange) OnSecondChange(*this);
    // Checked after the handlers, so an end or a reset they set already counts.
    if (Total() > 0 && elapsed_ >= Total()) {
        // Stopping comes before OnEndOfTime so that the handler may call Start again, which begins
        // from zero.
        Stop();
        if (OnEndOfTime) OnEndOfTime(*this);
    }
}

int TdxfTimer::Shown() const
{
    // A late tick can carry elapsed_ past the total, so the remaining time is held at 0: a total
    // of 60 with 62 elapsed shows 0. The remainder by a day makes 90000 seconds show as 3600.
    const std::int64_t v =
        IncrementStyle_ == isForward ? elapsed_ : std::max<std::int64_t>(0, Total() - elapsed_);
    return static_cast<int>(v % kDay);
}

bool TdxfTimer::SetEnd(std::int64_t h, std::int64_t m, std::int64_t s)
{
    const std::int64_t total = h * 3600 + m * 60 + s;
    // Only the sum is checked, so 0 hours and 90 minutes pass as 5400 seconds and the parts are
    // stored as given. A refusal changes nothing.
    if (total < 0 || total > kMaxEndTotal) return false;
    EndHour_ = static_cast<int>(h);
    EndMin_ = static_cast<int>(m);
    EndSec_ = static_cast<int>(s);
    // Without an end there is nothing to count down from and no sand to divide, so both settings
    // fall back to ones that work without a total.
    if (total == 0) {
        IncrementStyle_ = isForward;
        if (DisplayStyle_ == tsHourGlass) DisplayStyle_ = tsText;
    }
    Changed();
    return true;
}

bool TdxfTimer::SetEndTotal(std::int64_t seconds)
{
    if (seconds < 0 || seconds > kMaxEndTotal) return false;
    // Splits the total into parts: 3725 becomes 1, 2 and 5.
    return SetEnd(seconds / 3600, seconds / 60 % 60, seconds % 60);
}

bool TdxfTimer::SetDisplayStyle(TdxfTimerStyle style)
{
    // Together with SetEnd this keeps the rule that an hourglass has a total above 0.
    if (style == tsHourGlass && Total() == 0) return false;
    DisplayStyle_ = style;
    Changed();
    return true;
}

bool TdxfTimer::SetIncrementStyle(TdxfIncrementStyle style)
{
    if (style == isBack && Total() == 0) return false;
    IncrementStyle_ = style;
    Changed();
    return true;
}

void TdxfTimer::SetDisplayFormat(std::string format)
{
    DisplayFormat_ = std::move(format);
    Changed();
}

void TdxfTimer::Changed()
{
    // While running, the repaint is left to the next tick that counts a second.
    if (!running_ && Repaint) Repaint();
}

void TdxfTimer::UpdateDisplay()
{
    const std::string now = GetCurrentT();
    // The drum rolls only when there is an earlier text and it differs, so the first display
    // appears at rest.
    if (DisplayStyle_ == tsRevolvingDrum && !lastShown_.empty() && now != lastShown_) {
        previousShown_ = lastShown_;
        // Repaint is called once per step with no wait in between, so it must paint at once for
        // the movement to be seen; one that merely queued a paint would show only the end.
        for (int step = 1; step <= 10; ++step) {
            drumStep_ = step;
            if (Repaint) Repaint();
        }
    } else {
        drumStep_ = 10;
        if (Repaint) Repaint();
    }
    // With both texts equal, a later repaint for another reason draws the drum at rest.
    previousShown_ = now;
    lastShown_ = now;
}

gdi::Rect TdxfTimer::InnerRect() const
{
    // Must take up the same widths that PaintBevels draws: a border of 2 and two bevels of 1 give
    // an inset of 4.
    int inset = BorderWidth;
    if (BevelOuter != Bevel::None) inset += BevelWidth;
    if (BevelInner != Bevel::None) inset += BevelWidth;
    return {inset, inset, Width - inset, Height - inset};
}

void TdxfTimer::Paint(gdi::Canvas& canvas) const
{
    canvas.fillRect({0, 0, Width, Height}, Color);
    const gdi::Rect inner = InnerRect();
    // The font comes first because the painters below measure text to place it.
    canvas.selectFont(Font);
    canvas.setTextColour(FontColor);
    canvas.setBkMode(gdi::BkMode::Transparent);
    if (DisplayStyle_ == tsText) PaintText(canvas);
    if (DisplayStyle_ == tsIndicator) PaintSegments(canvas, inner);
    // Drawn after text and segments, so that the frame covers any that reach over it, but before
    // the drum, which fills only the inner rectangle. The hourglass uses the whole area and has no
    // bevels.
    if (DisplayStyle_ != tsHourGlass) PaintBevels(canvas);
    if (DisplayStyle_ == tsRevolvingDrum) PaintDrum(canvas, inner);
    if (DisplayStyle_ == tsHourGlass) PaintHourGlass(canvas);
}

void TdxfTimer::PaintBevels(gdi::Canvas& canvas) const
{
    gdi::Rect r{0, 0, Width, Height};
    Bevel3D(canvas, r, BevelOuter, BevelWidth);
    Frame3D(canvas, r, BorderColor, BorderColor, BorderWidth);
    Bevel3D(canvas, r, BevelInner, BevelWidth);
}

void TdxfTimer::PaintText(gdi::Canvas& canvas) const
{
    const std::string text = GetCurrentT();
    const int x = (Width - canvas.textExtent(text).cx) / 2;
    // The height of "S" stands for the line, so the text does not move vertically as its
    // characters change.
    const int y = (Height - canvas.textExtent("S").cy) / 2;
    canvas.textOut({x, y}, text);
}

void PaintDigit(gdi::Canvas& canvas, const gdi::Rect& cell, int code, gdi::Colour colour)
{
    int t = cell.height() / 9;
    // The stroke is a ninth of the height, made odd so that it lies evenly about its line: a
    // height of 40 gives 4, then 3. Below 9 the division gives 0 and this step -1, which the
    // minimum of 1 puts right.
    if (t % 2 == 0) --t;
    t = std::max(1, t);
    const gdi::Rect r{cell.left + t, cell.top + t, cell.right - t, cell.bottom - t};
    const int mid = r.top + r.height() / 2;
    const gdi::Pen old = canvas.selectPen(gdi::solidPen(colour, t));
    // Bit 0 of the code is the first entry and bit 6 the last, so code 6 draws b and c. The ends
    // stop `t` short of the corners to keep neighbouring segments apart.
    const gdi::Point ends[7][2] = {
        {{r.left + t, r.top}, {r.right - t, r.top}},       // a
        {{r.right, r.top + t}, {r.right, mid - t}},        // b
        {{r.right, mid + t}, {r.right, r.bottom - t}},     // c
        {{r.left + t, r.bottom}, {r.right - t, r.bottom}}, // d
        {{r.left, mid + t}, {r.left, r.bottom - t}},       // e
        {{r.left, r.top + t}, {r.left, mid - t}},          // f
        {{r.left + t, mid}, {r.right - t, mid}},           // g
    };
    for (int bit = 0; bit < 7; ++bit)
        if (code & (1 << bit)) canvas.line(ends[bit][0], ends[bit][1]);
    canvas.selectPen(old);
}

void TdxfTimer::PaintSegments(gdi::Canvas& canvas, const gdi::Rect& inner) const
{
    const std::string text = GetCurrentT();
    const int cellHeight = canvas.textExtent("S").cy;
    const int digitWidth = canvas.textExtent("H").cx;
    // Digits share the width of "H", so the display does not shift as they change. The sum must
    // use the same widths as the drawing loop, or the text would be off centre.
    int total = 0;
    for (const char c : text)
        total += SegmentCode(c) >= 0 ? digitWidth : canvas.textExtent(std::string(1, c)).cx;
    int x = inner.left + (inner.width() - total) / 2;
    const int y = inner.top + (inner.height() - cellHeight) / 2;
    for (const char c : text) {
        const int code = SegmentCode(c);
        if (code >= 0) {
            PaintDigit(canvas, {x, y, x + digitWidth, y + cellHeight}, code, FontColor);
            x += digitWidth;
        } else {
            const std::string s(1, c);
            canvas.textOut({x, y}, s);
            x += canvas.textExtent(s).cx;
        }
    }
}

void TdxfTimer::PaintDrum(gdi::Canvas& canvas, const gdi::Rect& inner) const
{
    const int w = inner.width();
    const int h = inner.height();
    // Wide borders on a small control can leave no inner area, and there is no picture to make
    // then.
    if (w <= 0 || h <= 0) return;
    const gdi::Colour top = GetColor(Color, gdi::colours::White, 3, 2);
    const gdi::Colour bottom = GetColor(Color, gdi::colours::Black, 2, 1);

    // The drum is first drawn flat on this picture; the loop at the end copies it row by row to
    // give the curve.
    gdi::Picture work(w, h);
    {
        gdi::ImageCanvas wc(work.image(), canvas.caps().logPixelsY);
        VerticalGradient(wc, {0, 0, w, h}, top, bottom);
        wc.selectFont(Font);
        wc.setTextColour(FontColor);
        wc.setBkMode(gdi::BkMode::Transparent);
        const std::string text = GetCurrentT();
        const std::string& old = previousShown_;
        const int y0 = (h - wc.textExtent(text).cy) / 2;
        const int unit = h / 10;
        const int s = drumStep_;
        int left = 0;
        const int cells = static_cast<int>(text.size());
        for (int i = 0; i < cells; ++i) {
            // Each cell takes its share of what is left, so rounding does not add up and the last
            // cell ends exactly at `w`: 100 pixels for 8 cells give 13, 12, 13, 12, 13, 12, 13,
            // 12.
            const int width = Round(static_cast<double>(w - left) / (cells - i));
            const gdi::Rect cell{left, 0, left + width, h};
            // Keeps a wide character from spilling into the neighbouring cells.
            wc.setClipRect(cell);
            const std::string now(1, text[static_cast<std::size_t>(i)]);
            // Texts are compared by position; a position the old text did not have counts as
            // unchanged and does not roll.
            const std::string before = static_cast<std::size_t>(i) < old.size()
                                           ? std::string(1, old[static_cast<std::size_t>(i)])
                                           : now;
            auto centred = [&](const std::string& ch, int y) {
                wc.textOut({left + (width - wc.textExtent(ch).cx) / 2, y}, ch);
            };
            if (before == now || s >= 10) {
                centred(now, y0);
            } else if (IncrementStyle_ == isForward) {
                // Counting forward, the drum turns down: with a unit of 5, step 1 draws the old
                // character 5 below its place and the new one 45 above, and step 9 has the new one
                // 5 above.
                centred(before, y0 + unit * s);
                centred(now, y0 + unit * (s - 10));
            } else {
                // Counting backwards, the new character rises from below and the old one leaves at
                // the top.
                centred(now, y0 + unit * (10 - s));
                centred(before, y0 - unit * (s + 1));
            }
            wc.clearClip();
            const int right = i == cells - 1 ? w - 1 : left + width - 1;
            // A light left edge and a dark right edge make each cell stand out from the next.
            VerticalGradient(wc, {left, 0, left + 1, h}, gdi::colours::White, Color);
            VerticalGradient(wc, {right, 0, right + 1, h}, Color, gdi::colours::Black);
            left += width;
        }
    }

    // Rows nearer the middle lie further back on the cylinder: each moves left by its depth and the
    // right end it uncovers takes the bottom colour.
    const double r = h;
    // The cylinder's radius is the drum's height, and `d` is the depth at the top row. For a
    // height of 40 it is 35, so the top row shifts by 0 and the middle one by 5.
    const int d = Round(std::sqrt(r * r - (h / 2) * (h / 2)));
    for (int y = 0; y < h; ++y) {
        const int dy = y - h / 2;
        const int shift = Round(std::sqrt(r * r - static_cast<double>(dy) * dy)) - d; // >= 0
        // On a drum much taller than wide the shift can exceed the width; the limit keeps the
        // source rectangle from turning inside out.
        const int cut = std::min(shift, w);
        if (cut < w)
            canvas.drawPicture({inner.left, inner.top + y, inner.left + w - cut, inner.top + y + 1}, work,
                               {cut, y, w, y + 1});
        if (cut > 0)
            canvas.fillRect({inner.right - cut, inner.top + y, inner.right, inner.top + y + 1}, bottom);
    }
}

void TdxfTimer::PaintHourGlass(gdi::Canvas& canvas) const
{
    const int W = Width;
    const int H = Height;
    const gdi::Colour light = GetColor(gdi::colours::White, BorderColor, 4, 1);
    const gdi::Colour dark = GetColor(gdi::colours::Black, BorderColor, 4, 2);
    // The minimum of 1 keeps caps and posts visible on a very small control.
    const int cap = std::max(1, H / 15);
    const int post = std::max(1, W / 15);
    const int side = H / 15;

    VerticalGradient(canvas, {0, 0, W, cap}, light, dark);
    VerticalGradient(canvas, {0, H - cap, W, H}, light, dark);
    HorizontalGradient(canvas, {side, cap, side + post, H - cap}, light, dark);
    HorizontalGradient(canvas, {W - side - post, cap, W - side, H - cap}, light, dark);

    // The glass between the posts: two bulbs narrowing linearly to a neck in the middle.
    const int gl = side + post + 1;
    const int gr = W - side - post - 1;
    const int top = cap + 1;
    const int bottom = H - cap - 1;
    const int cx = (gl + gr) / 2;
    const int mid = (top + bottom) / 2;
    // The minimums on this line and the next keep a tiny glass drawable and `bulb` from being a
    // zero divisor.
    const int half = std::max(1, (gr - gl) / 2);
    const int bulb = std::max(1, mid - top);
    // The width grows with the distance from the middle: with `half` 41 and `bulb` 64, a row 32
    // pixels away gets 20. At the neck the result would be 0, and the minimum keeps one pixel on
    // each side.
    auto halfWidth = [&](int y) { return std::max(1, half * std::abs(y - mid) / bulb); };
    for (int y = top; y < bottom; ++y) {
        const int hw = halfWidth(y);
        // The two halves of a row meet in white at the centre, which makes the flat shape look
        // round.
        HorizontalGradient(canvas, {cx - hw, y, cx, y + 1}, GetColor(gdi::colours::White, Color, 4, 1),
                           gdi::colours::White);
        HorizontalGradient(canvas, {cx, y, cx + hw, y + 1}, gdi::colours::White,
                           GetColor(gdi::colours::White, Color, 4, 1));
    }

    // Sand: the upper bulb holds what is left, the lower one what has passed.
    const int total = std::max(1, Total());
    // Capped because a late tick can leave elapsed_ above the total, which would give a negative
    // amount of sand above.
    const std::int64_t passed = std::min<std::int64_t>(elapsed_, total);
    // Sand is measured in rows, not area, and multiplied before dividing to keep the fraction.
    // With a total of 60, 15 passed and bulbs of 64 rows, 48 rows remain above and 16 lie below.
    const int upperRows = static_cast<int>((total - passed) * (mid - top) / total);
    const int lowerRows = static_cast<int>(passed * (bottom - mid) / total);
    const gdi::Colour olive = gdi::Colour::rgb(128, 128, 0);
    auto sandRow = [&](int y) {
        const int hw = halfWidth(y);
        HorizontalGradient(canvas, {cx - hw, y, cx, y + 1}, GetColor(olive, gdi::colours::Black, 2, 1),
                           olive);
        HorizontalGradient(canvas, {cx, y, cx + hw, y + 1}, olive,
                           GetColor(olive, gdi::colours::Black, 2, 1));
    };
    // The upper sand rests on the neck and sinks from its top, while the lower sand grows from the
    // bottom.
    for (int y = mid - upperRows; y < mid; ++y)
        sandRow(y);
    for (int y = bottom - lowerRows; y < bottom; ++y)
        sandRow(y);
    // The falling stream is every second pixel from the neck down to the lower sand, and it ends
    // when the time is up.
    if (running_ && elapsed_ < Total())
        for (int y = mid; y < bottom - lowerRows; y += 2)
            canvas.fillRect({cx, y, cx + 1, y + 1}, olive);
}

} // namespace clinora::timer
