// The margins dialog's checks and transfer.
#include "dbkit/MarginiDialog.h"

#include "platform/text/Text.h"

#include <charconv>
#include <utility>

namespace clinora::dbkit {

namespace {

// Checks the four margin texts and changes the caller's sizes only once all have passed. CanClose
// parses each field with intero into a local array and stops with a box at the first refusal.
bool intero(const std::string& campo, int& valore)
{
    const std::string_view t = text::trim(campo);
    if (t.empty() || t.size() > TMarginiDialog::kLunghezza) return false;
    const auto [fine, ec] = std::from_chars(t.data(), t.data() + t.size(), valore);
    // The number must fill the whole text: "12a" stops early and is refused, as are "+5", "-1" and
    // values too large for an int.
    return ec == std::errc() && fine == t.data() + t.size() && valore >= 0;
}

} // namespace

TMarginiDialog::TMarginiDialog(gdi::Size& margine1, gdi::Size& margine2)
    : sinistro(std::to_string(margine1.cx)), destro(std::to_string(margine2.cx)),
      alto(std::to_string(margine1.cy)), basso(std::to_string(margine2.cy)), m1_(margine1), m2_(margine2)
{
}

bool TMarginiDialog::CanClose()
{
    int v[4] = {};
    const std::pair<const std::string*, const char*> campi[4] = {
        {&sinistro, "Sinistro"}, {&destro, "Destro"}, {&alto, "Alto"}, {&basso, "Basso"}};
    for (int i = 0; i < 4; ++i)
        if (!intero(*campi[i].first, v[i])) {
            ui::messageBox(std::string("Il margine ") + campi[i].second +
                               " deve essere un numero intero da 0 in su",
                           kCaption, ui::Icon::Warning, ui::Buttons::Ok, owner_);
            return false;
        }
    // The array runs left, right, top, bottom: 10, 20, 30, 40 gives {10, 30} and {20, 40}.
    m1_ = {v[0], v[2]};
    m2_ = {v[1], v[3]};
    return true;
}

} // namespace clinora::dbkit
