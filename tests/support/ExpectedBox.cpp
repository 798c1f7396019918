// The boxes a test expects; see ExpectedBox.h.
#include "tests/support/ExpectedBox.h"

namespace clinora::test {

// Builds box expectations in one call, by filling the fields directly or through the ExpectedBox
// chain. A nullopt argument leaves its field empty, so it matches any box; the answer is set in
// both forms.
ui::BoxExpectation box(std::optional<std::string> caption, std::optional<std::string> text,
                       std::optional<ui::Icon> icon, std::optional<ui::Buttons> buttons, ui::Answer answer)
{
    ui::BoxExpectation e;
    e.answer = answer;
    e.caption = std::move(caption);
    e.text = std::move(text);
    e.icon = icon;
    e.buttons = buttons;
    return e;
}

ui::BoxExpectation boxContaining(std::string caption, std::string fragment, ui::Answer answer)
{
    return ExpectedBox(answer).caption(std::move(caption)).containing(std::move(fragment));
}

} // namespace clinora::test
