// The checks of the treatment-type dialog.
#include "dbkit/DatiPrestDialog.h"

#include "platform/profile/IniDocument.h"
#include "platform/text/Text.h"

#include <utility>

namespace clinora::dbkit {

namespace {

// Counts UTF-8 characters by skipping the continuation bytes (those of the form 10xxxxxx): "è" is
// the two bytes C3 A8 and only C3 is counted, so an accented letter uses one place of a limit, not
// two.
std::size_t caratteri(std::string_view s)
{
    std::size_t n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

} // namespace

TDatiPrestDialog::TDatiPrestDialog(std::string s, std::string t)
    : sigla(std::move(s)), tipologia(std::move(t))
{
}

bool TDatiPrestDialog::CanClose()
{
    // The trimmed texts replace the transfer data even when a later check refuses, and a field
    // holding only blanks becomes empty here, so the empty checks below catch it.
    sigla = text::trimmed(sigla);
    tipologia = text::trimmed(tipologia);
    auto rifiuta = [this](const std::string& testo) {
        ui::messageBox(testo, kCaption, ui::Icon::Warning, ui::Buttons::Ok, owner_);
        return false;
    };
    if (sigla.empty()) return rifiuta("Inserire la sigla");
    if (tipologia.empty()) return rifiuta("Inserire la tipologia");
    if (caratteri(sigla) > kMaxSigla) return rifiuta("La sigla può avere al massimo 2 caratteri");
    if (caratteri(tipologia) > kMaxTipologia)
        return rifiuta("La tipologia può avere al massimo 60 caratteri");
    // A value in the optional means refusal and is the reason shown to the user.
    if (const auto errore = profile::IniDocument::checkKey(sigla))
        return rifiuta("La sigla \"" + sigla + "\" non è valida: " + *errore);
    for (char c : tipologia)
        if (c == '\n' || c == '\r') return rifiuta("La tipologia non può andare a capo");
    return true;
}

} // namespace clinora::dbkit
