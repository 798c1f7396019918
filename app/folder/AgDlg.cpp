// The "Vai alla cartella" dialog's logic.
#include "app/folder/AgDlg.h"

#include "platform/text/Text.h"

#include <charconv>

namespace clinora::folder {

// Carries the question, the timer choice and the minutes as typed; the minutes become a number
// only when MinutiInteri is called.
TAgDlg::TAgDlg(ui::Owner owner, std::string testo, bool attivaTimer, std::string minuti)
    : Testo(std::move(testo)), AttivaTimer(attivaTimer), Minuti(std::move(minuti)), owner_(owner)
{
}

int TAgDlg::MinutiInteri() const
{
    const std::string_view t = text::trim(Minuti);
    int v = 0;
    // Parsing stops at the first non-digit, so "15 min" gives 15; empty text or a number too large
    // for int gives 0.
    const auto [fine, errore] = std::from_chars(t.data(), t.data() + t.size(), v);
    return errore == std::errc{} ? v : 0;
}

} // namespace clinora::folder
