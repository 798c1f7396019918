// The boxes a test expects of the scripted interface, written as a chain,
//   ui.expect(ExpectedBox(ui::Answer::No).caption("Attenzione").containing("salvare"));
// or, for the common case, in one call: ui.expect(box("Errore", "Nessuna pagina da stampare")).
// What is not given matches any box.
#pragma once

#include "platform/ui/scripted/ScriptedUi.h"

#include <optional>
#include <string>

namespace clinora::test {

class ExpectedBox
{
public:
    explicit ExpectedBox(ui::Answer answer = ui::Answer::Ok) { e_.answer = answer; }
    ExpectedBox& caption(std::string c)
    {
        e_.caption = std::move(c);
        return *this;
    }
    // The whole text, exactly.
    ExpectedBox& text(std::string t)
    {
        e_.text = std::move(t);
        return *this;
    }
    // A fragment of the text.
    ExpectedBox& containing(std::string fragment)
    {
        e_.textContains = std::move(fragment);
        return *this;
    }
    ExpectedBox& icon(ui::Icon i)
    {
        e_.icon = i;
        return *this;
    }
    ExpectedBox& buttons(ui::Buttons b)
    {
        e_.buttons = b;
        return *this;
    }
    operator ui::BoxExpectation() const { return e_; }

private:
    ui::BoxExpectation e_;
};

// Caption and text exact (nullopt: any), answered `answer`.
ui::BoxExpectation box(std::optional<std::string> caption, std::optional<std::string> text = {},
                       std::optional<ui::Icon> icon = {}, std::optional<ui::Buttons> buttons = {},
                       ui::Answer answer = ui::Answer::Ok);
// Caption exact and text holding `fragment`, answered `answer`.
ui::BoxExpectation boxContaining(std::string caption, std::string fragment,
                                 ui::Answer answer = ui::Answer::Ok);

} // namespace clinora::test
