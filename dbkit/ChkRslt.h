// The one routine through which every engine result of the suite's libraries is tested and reported:
// a failure becomes one or more boxes "Messagi d'errore" naming the operation, the category and code of
// the result and the engine's own texts, and the caller goes on with the result it got.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace clinora::dbkit {

// What the engine says about its last failure.
struct UltimoErrore
{
    unsigned short codice = 0;
    std::string testo;
    std::array<std::string, 4> contesti;
};

// Returns `rslt` unchanged. When it is not 0 it first shows the boxes that report it, with `context`
// naming the operation or the table ("Init", "Append", the table path ...).
unsigned short ChkRslt(unsigned short rslt, const std::string& context);

// The texts of the boxes ChkRslt shows for `rslt`, in order: with the engine's last error being this
// result, its detailed box and one box per context text of the engine; otherwise one box with
// `messaggio` (the engine's message for the code). Empty for 0.
std::vector<std::string> testiChkRslt(unsigned short rslt, const std::string& context,
                                      const UltimoErrore& ultimo, const std::string& messaggio);

inline constexpr const char* kCaptionErrori = "Messagi d'errore";

} // namespace clinora::dbkit
