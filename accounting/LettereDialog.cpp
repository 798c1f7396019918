// The text-insert dialog over the letters library's template routines, and the insertion at the caller's
// caret.
#include "accounting/LettereDialog.h"

#include "platform/ui/Dialogs.h"

#include <algorithm>
#include <utility>

namespace clinora::accounting {

TLettereDialog::TLettereDialog(ui::Owner parent) : TTestiTipo(kCartella), parent_(parent)
{
    setOwner(parent);
}

void TLettereDialog::SetupWindow()
{
    RiempiListaTesti();
}

bool TLettereDialog::CanClose()
{
    if (Modificato()) {
        const std::string caption = NomeFile().empty() ? std::string(kNuovo) : NomeFile().string();
        const ui::Answer a = ui::messageBox(kChiediSalvataggio, caption, ui::Icon::Question,
                                            ui::Buttons::YesNoCancel, owner());
        if (a != ui::Answer::Yes && a != ui::Answer::No) return false;
        // A failed save has told its box and keeps the modified mark; the text still goes to the caller.
        if (a == ui::Answer::Yes) (void)CmSalva();
    }
    risultato_ = TestoPerEdit();
    return true;
}

std::optional<std::string> InserisciTesto(ui::Owner parent)
{
    TLettereDialog dialogo(parent);
    if (!ui::dialogs().run(dialogo) || dialogo.Risultato().empty()) return std::nullopt;
    return dialogo.Risultato();
}

std::size_t InserisciAlCursore(std::string& documento, std::size_t inizio, std::size_t fine,
                               std::string_view testo)
{
    if (inizio > fine) std::swap(inizio, fine);
    fine = std::min(fine, documento.size());
    inizio = std::min(inizio, fine);
    if (testo.empty()) return fine;
    documento.replace(inizio, fine - inizio, testo);
    return inizio + testo.size();
}

} // namespace clinora::accounting
