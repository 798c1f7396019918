// The window "Timer": a small tool window (on top of the others unless the settings say otherwise) with
// the display, the oval buttons "Start", "Stop", "Reset", the minutes field and a pop-up menu with
// "Impostazioni". It owns the window's logic (TForm1) and forwards to it; closing it by the user writes
// the settings and destroys the window.
#pragma once

#include "timer/DxfColorButton.h"
#include "timer/TimerForm.h"

#include <QWidget>
#include <array>
#include <functional>
#include <memory>

class QLineEdit;

namespace clinora::timer {

class DxfTimerWidget;
class DxfColorButtonWidget;

class TimerView : public QWidget
{
public:
    // Builds the window and reads the settings of `hive`; `clock` drives the display.
    explicit TimerView(const TimerClock& clock = steadyClock(), QWidget* parent = nullptr);
    ~TimerView() override;

    TForm1& logic() { return logic_; }
    // SETTIME on the logic, and the field shows what it then holds.
    void SetTime(int minutes, bool start);

    DxfTimerWidget* display() const { return display_; }
    DxfColorButtonWidget* pulsante(int i) const { return pulsanti_[static_cast<std::size_t>(i)]; } // 0..2
    QLineEdit* minuti() const { return minuti_; }
    void Impostazioni();

    // Told when the user closed the window, before it goes.
    std::function<void()> OnClosed;

protected:
    void closeEvent(QCloseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void applyFormStyle();

    TForm1 logic_;
    TButtonParent buttonParent_;
    std::array<std::unique_ptr<TdxfColorButton>, 3> buttons_;
    DxfTimerWidget* display_ = nullptr;
    std::array<DxfColorButtonWidget*, 3> pulsanti_{};
    QLineEdit* minuti_ = nullptr;
};

} // namespace clinora::timer
