// The zone properties dialog's logic.
#include "tools/zones/ProprietaZona.h"

namespace clinora::zones {

// Edits a copy of a zone through text fields: the constructor turns its values into text, and OK
// checks them and writes them back into the copy. The six numbers keep one order throughout, X, Y,
// X1, Y1, XT, YT.
TOKBottomDlg::TOKBottomDlg(const Zona& zona, ui::Owner owner) : zona_(zona), owner_(owner)
{
    EditNome = zona.nome;
    const std::array<int, 6> n = {zona.X, zona.Y, zona.X1, zona.Y1, zona.XT, zona.YT};
    for (std::size_t i = 0; i < n.size(); ++i)
        numeri[i] = std::to_string(n[i]);
    direzione = zona.direzione;
}

bool TOKBottomDlg::OKBtnClick()
{
    if (const auto errore = NomeNonValido(EditNome, kMaxNomeZona)) {
        ui::messageBox(*errore, "Attenzione", ui::Icon::Warning, ui::Buttons::Ok, owner_);
        return false;
    }
    // Parsed values wait here until all six pass, so a refusal at the fourth leaves the zone
    // wholly unchanged.
    std::array<int, 6> n{};
    for (std::size_t i = 0; i < n.size(); ++i) {
        const auto v = Intero(text::trim(numeri[i]));
        // Both limits themselves are accepted.
        if (!v || *v < -kMaxCoordinata || *v > kMaxCoordinata) {
            ui::messageBox("'" + numeri[i] + "' non è un numero intero valido per " + kEtichette[i] + ".",
                           "Attenzione", ui::Icon::Warning, ui::Buttons::Ok, owner_);
            return false;
        }
        n[i] = *v;
    }
    zona_.nome = EditNome;
    zona_.X = n[0];
    zona_.Y = n[1];
    zona_.X1 = n[2];
    zona_.Y1 = n[3];
    zona_.XT = n[4];
    zona_.YT = n[5];
    // A direction the list does not hold (none chosen) keeps the zone's own.
    if (direzione >= 0 && direzione <= 3) zona_.direzione = direzione;
    return true;
}

} // namespace clinora::zones
