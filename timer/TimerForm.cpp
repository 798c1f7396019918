// The timer window's logic.
#include "timer/TimerForm.h"

#include "platform/ui/Dialogs.h"
#include "platform/ui/Ui.h"
#include "timer/OKBottomDlg.h"
#include "timer/Suono.h"

#include <cctype>

namespace clinora::timer {

namespace {

// Keeps the countdown, the minutes text and the stored settings in step. FormCreate loads the
// settings over the constructor's defaults, and FormClose writes back the current values. Minutes
// arrive either as a number through SetTime or as text that ResetClick parses. The limit here is a
// truncated division, so 1439 * 60 = 86340 stays under kMaxEndTotal.
constexpr int kMaxMinuti = kMaxEndTotal / 60; // 1439

} // namespace

// The end time is set before the direction because isBack is refused while the total is 0. The end
// callback captures this, so a copy of the form would still call the original's EndOfTime.
TForm1::TForm1(const TimerClock& clock) : dxfTimer(clock)
{
    // The form's display: black, bold lime digits, counting down thirty minutes.
    dxfTimer.Width = 161;
    dxfTimer.Height = 41;
    dxfTimer.Color = gdi::colours::Black;
    dxfTimer.FontColor = gdi::colours::LightGreen;
    dxfTimer.Font.height = -24;
    dxfTimer.Font.weight = 700;
    dxfTimer.Font.faceName = "DejaVu Sans";
    dxfTimer.BorderWidth = 3;
    dxfTimer.BorderColor = gdi::colours::LightGray;
    (void)dxfTimer.SetEndTotal(1800); // within the limit
    (void)dxfTimer.SetIncrementStyle(isBack);
    (void)dxfTimer.SetDisplayStyle(tsIndicator);
    dxfTimer.OnEndOfTime = [this](TdxfTimer&) { EndOfTime(); };
}

void TForm1::FormCreate(const registry::Registry& hive)
{
    std::optional<int> forma;
    std::optional<int> onTop;
    // One guarded block: the first missing value ends it, what was read before stays.
    [&] {
        if (!hive.openKey(kChiaveTimer)) return;
        // The assignment inside the condition stores the result even when it is empty. If Left is
        // missing, for example, Top is kept, while style, sound and window style hold their
        // earlier values.
        if (!(Top = hive.readInt(kChiaveTimer, "Top"))) return;
        if (!(Left = hive.readInt(kChiaveTimer, "Left"))) return;
        if (!(forma = hive.readInt(kChiaveTimer, "Forma Timer"))) return;
        const auto play = hive.readInt(kChiaveTimer, "Play");
        if (!play) return;
        Play = *play != 0;
        const auto sound = hive.readString(kChiaveTimer, "Sound");
        if (!sound) return;
        Sound = *sound;
        onTop = hive.readInt(kChiaveTimer, "OnTop");
    }();
    Edit1 = MinutiInVigore();
    // The range is checked before the cast, so a stored number outside the enum leaves the style
    // alone.
    if (forma && *forma >= tsText && *forma <= tsHourGlass)
        (void)dxfTimer.SetDisplayStyle(static_cast<TdxfTimerStyle>(*forma)); // the hour glass may be refused
    // Any stored number other than 3 becomes the normal style.
    if (onTop) FormStyle = *onTop == kStileInPrimoPiano ? kStileInPrimoPiano : kStileNormale;
}

void TForm1::FormClose(registry::Registry& hive) const
{
    if (!hive.createKey(kChiaveTimer)) return;
    if (Top) (void)hive.writeInt(kChiaveTimer, "Top", *Top);    // errors ignored
    if (Left) (void)hive.writeInt(kChiaveTimer, "Left", *Left); // errors ignored
    (void)hive.writeInt(kChiaveTimer, "Forma Timer", dxfTimer.DisplayStyle());
    (void)hive.writeInt(kChiaveTimer, "Play", Play ? 1 : 0);
    (void)hive.writeString(kChiaveTimer, "Sound", Sound);
    (void)hive.writeInt(kChiaveTimer, "OnTop", FormStyle);
}

void TForm1::SetTime(int minutes, bool start)
{
    if (minutes >= 0)
        (void)dxfTimer.SetEndTotal(std::int64_t{std::min(minutes, kMaxMinuti)} * 60); // in range
    Edit1 = MinutiInVigore();
    // Start alone would resume from the old elapsed time, so the count goes back to 0 first.
    dxfTimer.Reset();
    if (start) dxfTimer.Start();
}

// Reads the text as an exact fraction, avoiding floating-point rounding. "1,5" becomes 15/10, and
// 15 * 60 / 10 gives 90. "0,01" becomes 1/100, and 60 is not divisible by 100, so there is no
// result.
std::optional<std::int64_t> TForm1::SecondiDiCampo(const std::string& text)
{
    std::size_t i = 0;
    const std::size_t n = text.size();
    auto blank = [&](std::size_t k) { return std::isspace(static_cast<unsigned char>(text[k])) != 0; };
    while (i < n && blank(i))
        ++i;
    std::size_t end = n;
    while (end > i && blank(end - 1))
        --end;
    bool negative = false;
    if (i < end && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    std::int64_t numerator = 0;
    std::int64_t denominator = 1;
    bool digits = false;
    bool comma = false;
    for (; i < end; ++i) {
        const char c = text[i];
        if (c == ',' && !comma) {
            comma = true;
            continue;
        }
        if (c < '0' || c > '9') return std::nullopt;
        digits = true;
        // Checked before each multiplication: the numerator can then reach at most 10,000,000,009,
        // and the later product with 60 still fits in 64 bits.
        if (numerator > 1'000'000'000 || denominator > 1'000'000'000)
            return std::nullopt; // far past any limit
        numerator = numerator * 10 + (c - '0');
        if (comma) denominator *= 10;
    }
    // Blank text, a lone sign or a lone comma ends here; "5," passes as 5.
    if (!digits) return std::nullopt;
    if (numerator * 60 % denominator != 0) return std::nullopt;
    const std::int64_t seconds = numerator * 60 / denominator;
    return negative ? -seconds : seconds;
}

void TForm1::ResetClick()
{
    const auto seconds = SecondiDiCampo(Edit1);
    if (!seconds) return;
    if (!dxfTimer.SetEndTotal(*seconds)) return; // beyond the display's limit: nothing changes
    dxfTimer.Reset();
}

void TForm1::DisplayClick()
{
    ui::current().beep();
    if (dxfTimer.Running())
        dxfTimer.Stop();
    else
        dxfTimer.Start();
}

std::string TForm1::MinutiInVigore() const
{
    const int total = dxfTimer.Total();
    std::string out = std::to_string(total / 60);
    int rest = total % 60;
    if (rest == 0) return out;
    // A fraction of a minute, with as many decimals as it needs (at most a few, as 1/60 has none).
    out += ',';
    // Long division, one decimal per turn: 90 s leaves 30, 300 / 60 gives 5 and the loop ends with
    // "1,5". Endless fractions are cut, not rounded, so 100 s shows "1,6666".
    for (int k = 0; k < 4 && rest != 0; ++k) {
        rest *= 10;
        out += static_cast<char>('0' + rest / 60);
        rest %= 60;
    }
    return out;
}

void TForm1::Impostazioni()
{
    TOKBottomDlg dlg;
    dlg.Suona = Play;
    dlg.Suono = Sound;
    dlg.Forma = TOKBottomDlg::FormaDiStile(dxfTimer.DisplayStyle());
    dlg.InPrimoPiano = FormStyle == kStileInPrimoPiano;
    // The dialog works on a copy of the settings, so leaving it without OK changes nothing.
    if (!ui::dialogs().run(dlg)) return;
    Sound = dlg.Suono;
    Play = dlg.Suona;
    FormStyle = dlg.InPrimoPiano ? kStileInPrimoPiano : kStileNormale;
    // When the hour glass was showing, the dialog opened with -1; confirming without picking an
    // entry keeps that style.
    if (const int style = TOKBottomDlg::StileDiForma(dlg.Forma); style >= 0)
        (void)dxfTimer.SetDisplayStyle(static_cast<TdxfTimerStyle>(style)); // never the hour glass
    // Called after FormStyle is assigned, so the listener reads the new value; it is called even
    // when the style did not change.
    if (OnFormStyle) OnFormStyle();
}

void TForm1::EndOfTime()
{
    if (Play) lettoreSuoni().Suona(fileSuono(Sound));
}

} // namespace clinora::timer
