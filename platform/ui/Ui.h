// What code below the windows needs of the user interface: message boxes, common dialogs, the wait
// cursor, the status line and the clipboard. Programs install the Qt implementation, tests a scripted
// one; no library shows a box any other way, so every path can be driven by a test.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace clinora::ui {

enum class Icon { None, Information, Warning, Error, Question };
enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel, AbortRetryIgnore };
enum class Answer { Ok, Cancel, Yes, No, Retry, Abort, Ignore };

// A window that owns a box or dialog. Inside one process only; null means the active window.
struct Owner {
    void* widget = nullptr; // a QWidget* in the Qt implementation
};

struct Box {
    std::string text;
    std::string caption;
    Icon icon = Icon::None;
    Buttons buttons = Buttons::Ok;
    int defaultButton = 0; // index of the button that Enter presses (0 = first)
    Owner owner;
    bool beep = false;    // sound the icon's system sound before showing
    bool toFront = false; // raise the program before showing (a box that comes from a background task)
};

class Ui {
public:
    virtual ~Ui() = default;
    virtual Answer messageBox(const Box& box) = 0;
};

// The implementation in force for this process. Without one installed, boxes are refused
// (answered as Cancel/No) and written to standard error, so nothing blocks a headless run.
Ui& current();
// Installs `ui` (not owned) and returns the one it replaces; nullptr restores the headless default.
Ui* install(Ui* ui);

// The common call: shows the box through current().
Answer messageBox(std::string_view text, std::string_view caption, Icon icon = Icon::None,
                  Buttons buttons = Buttons::Ok, Owner owner = {});

} // namespace clinora::ui
