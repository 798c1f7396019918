// A box the scripted interface must see, written as a chain: Atteso(Answer::Ok).caption("X").text("Y").
#pragma once

#include "platform/ui/scripted/ScriptedUi.h"

#include <string>

namespace clinora::core::test {

// Builds a ui::BoxExpectation field by field: the constructor fixes the answer, each setter fills
// one field and returns the same object, and the implicit conversion hands out a copy where an
// expectation is wanted.
class Atteso
{
public:
    explicit Atteso(ui::Answer a) { e_.answer = a; }
    Atteso& caption(std::string c)
    {
        e_.caption = std::move(c);
        return *this;
    }
    Atteso& text(std::string t)
    {
        e_.text = std::move(t);
        return *this;
    }
    Atteso& icon(ui::Icon i)
    {
        e_.icon = i;
        return *this;
    }
    Atteso& buttons(ui::Buttons b)
    {
        e_.buttons = b;
        return *this;
    }
    operator ui::BoxExpectation() const { return e_; }

private:
    ui::BoxExpectation e_;
};

} // namespace clinora::core::test
