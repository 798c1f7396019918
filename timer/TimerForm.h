// The timer window's logic: the display, the minutes field, the sound settings and what its buttons,
// the click on the display, the end of time and the settings dialog do. The settings live under
// "software\morvane software\timer" of the user hive, read once when the window is made and written
// when the user closes it; registry errors are ignored. Its window is views/TimerView.
#pragma once

#include "platform/registry/Registry.h"
#include "timer/DxfTimer.h"

#include <functional>
#include <optional>
#include <string>

namespace clinora::timer {

inline constexpr const char* kChiaveTimer = "software\\morvane software\\timer";
// "OnTop": the window style stored; 3 stays above the other windows.
inline constexpr int kStileNormale = 0;
inline constexpr int kStileInPrimoPiano = 3;

class TForm1
{
public:
    explicit TForm1(const TimerClock& clock = steadyClock());

    TdxfTimer dxfTimer;
    std::string Edit1; // the minutes field
    std::string Sound; // empty: the suite's own sound
    bool Play = true;  // play the sound at the end
    int FormStyle = kStileInPrimoPiano;
    std::optional<int> Top; // the window's position, when known
    std::optional<int> Left;

    // Reads the settings (a missing value ends the reading; what was read stays) and fills the field.
    void FormCreate(const registry::Registry& hive);
    // Writes the settings back; errors are ignored.
    void FormClose(registry::Registry& hive) const;

    // SETTIME: the end time becomes `minutes` minutes (held to 1439, the display's limit; a negative
    // number leaves it), the field shows the time in force, elapsed back to 0, started when `start`.
    void SetTime(int minutes, bool start);

    void StartClick() { dxfTimer.Start(); }
    void StopClick() { dxfTimer.Stop(); }
    // The field read as minutes with the decimal comma ("1,5" is 90 s): a whole number of seconds
    // becomes the end time and elapsed goes back to 0; anything else does nothing.
    void ResetClick();
    // A beep, then start when stopped, stop when running.
    void DisplayClick();
    // Runs "Impostazioni Timer" and takes what OK confirms.
    void Impostazioni();

    // The minutes of the end time in force, as the field shows them ("30", "1,5").
    std::string MinutiInVigore() const;
    // The seconds the field stands for, when it is a whole number of them.
    static std::optional<std::int64_t> SecondiDiCampo(const std::string& text);

    // Told when the window style changes (the view keeps the window on top or not).
    std::function<void()> OnFormStyle;

private:
    void EndOfTime();
};

} // namespace clinora::timer
