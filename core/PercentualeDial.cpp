// The percentage reading and the check of the percentage dialog.
#include "core/PercentualeDial.h"

#include "platform/text/Text.h"

#include <charconv>
#include <utility>

namespace clinora::core {

// Holds the rounding choices and turns the typed percentage into a whole number. CanClose accepts
// the text through Ammesso and checks that the chosen rounding is an index into this list, so the
// order of the entries is part of the meaning of Arrotondamento.
const std::array<std::string, 5> TPercentualeDial::kArrotondamenti = {
    "Nessuno", std::string(text::kEuroSign) + "1,00", std::string(text::kEuroSign) + "5,00",
    std::string(text::kEuroSign) + "10,00", std::string(text::kEuroSign) + "50,00"};

TPercentualeDial::TPercentualeDial(ui::Owner owner) : owner_(owner) {}

bool TPercentualeDial::Ammesso(std::string_view testo)
{
    // The length is counted in bytes. An empty text is accepted and ValorePercentuale reads it as
    // 0.
    return testo.size() <= kMaxPercentuale &&
           testo.find_first_not_of(kCaratteriPercentuale) == std::string_view::npos;
}

int TPercentualeDial::ValorePercentuale() const
{
    const std::string_view t = text::trim(Percentuale);
    int v = 0;
    // Reading stops at the first character that does not fit: "-10" gives -10 and "5-" gives 5,
    // while a lone "-" or an overflow gives 0.
    const auto [fine, errore] = std::from_chars(t.data(), t.data() + t.size(), v);
    (void)fine;
    return errore == std::errc() ? v : 0;
}

bool TPercentualeDial::CanClose()
{
    if (!Ammesso(Percentuale)) {
        ui::messageBox("La percentuale può contenere solo un segno meno e al massimo " +
                           std::to_string(kMaxPercentuale) + " caratteri",
                       kCaption, ui::Icon::Warning, ui::Buttons::Ok, owner_);
        return false;
    }
    if (Arrotondamento < 0 || Arrotondamento >= static_cast<int>(kArrotondamenti.size())) {
        ui::messageBox("Scegliere un arrotondamento dell'elenco", kCaption, ui::Icon::Warning,
                       ui::Buttons::Ok, owner_);
        return false;
    }
    return true;
}

} // namespace clinora::core
