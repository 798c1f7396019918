// While a RaccoltaErrori lives, ChkRslt keeps the texts of the boxes it would show instead of showing
// them: a use case that tells its own failure gathers the engine's report into the message it returns,
// and the window shows one box. They nest (the innermost gathers); one thread's do not see another's.
#pragma once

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
    std::vector<std::string> testi_;
    RaccoltaErrori* precedente_ = nullptr;
};

} // namespace clinora::dbkit
