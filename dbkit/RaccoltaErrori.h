// While a RaccoltaErrori lives, ChkRslt keeps the texts of the boxes it would show instead of showing
// them: a use case that tells its own failure gathers the engine's report into the message it returns,
// and the window shows one box. They nest (the innermost gathers); one thread's do not see another's.
#pragma once

#include "platform/ui/Ui.h"

#include <string>
#include <vector>

namespace clinora::dbkit {

class RaccoltaErrori
{
public:
    RaccoltaErrori();
    ~RaccoltaErrori();
    RaccoltaErrori(const RaccoltaErrori&) = delete;
    RaccoltaErrori& operator=(const RaccoltaErrori&) = delete;

    const std::vector<std::string>& Testi() const { return testi_; }
    // The texts one after the other, a blank line between them.
    std::string Testo() const;

private:
    friend void raccogli(const std::string& testo);
    friend void Segnala(const std::string& testo, const std::string& titolo, ui::Icon icona);
    std::vector<std::string> testi_;
    RaccoltaErrori* precedente_ = nullptr;
};

// A failure that code below the windows tells without an engine result (a row it cannot find): the
// innermost collector keeps its text, as it keeps ChkRslt's; with none it is shown in a box of its own.
void Segnala(const std::string& testo, const std::string& titolo, ui::Icon icona);

} // namespace clinora::dbkit
