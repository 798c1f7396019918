// The check of the paste dialog.
#include "core/IncollaDial.h"

#include "core/CodiciRec.h"
#include "platform/text/Text.h"

#include <utility>

namespace clinora::core {

TIncollaDial::TIncollaDial(ui::Owner owner, std::string sigla) : Sigla(std::move(sigla)), owner_(owner) {}

// Sigla takes the trimmed text only once both checks have passed; after a refusal the box keeps
// what was typed.
bool TIncollaDial::CanClose()
{
    const std::string sigla = text::trimmed(Sigla);
    if (sigla.empty()) {
        ui::messageBox("Inserire la sigla", kCaption, ui::Icon::Warning, ui::Buttons::Ok, owner_);
        return false;
    }
    // The UTF-8 check stands first so that characters are counted on well-formed text alone;
    // malformed text gets the same box.
    if (!text::isValidUtf8(sigla) || Caratteri(sigla) > TCodiciRec::kMaxTerapia) {
        ui::messageBox("La sigla può avere al massimo " + std::to_string(TCodiciRec::kMaxTerapia) +
                           " caratteri",
                       kCaption, ui::Icon::Warning, ui::Buttons::Ok, owner_);
        return false;
    }
    Sigla = sigla;
    return true;
}

} // namespace clinora::core
