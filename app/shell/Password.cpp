// Access-password check at the entry of an area.
#include "app/shell/Password.h"

#include "app/shell/Programma.h"
#include "core/AnStruct.h"
#include "platform/password/Password.h"

namespace clinora::shell {

namespace {

std::string valoreMemorizzato(std::string_view area)
{
    return Impostazioni(dbkit::e_sec_type::Password).readString("Password", area);
}

} // namespace

std::string TitoloPassword(std::string_view area)
{
    if (area == "1") return "Password generale";
    if (area == "2") return "Inserimento password";
    if (area == "3") return "Cartelle contabili pazienti";
    if (area == "4") return "Cartelle storiche pazienti";
    if (area == "5") return "Anamnesi";
    return "Password";
}

bool PasswordCorretta(std::string_view memorizzata, std::string_view digitata)
{
    return password::matches(memorizzata, digitata);
}

bool ChiediPassword(ui::Owner owner, std::string_view area)
{
    const std::string memorizzata = valoreMemorizzato(area);
    if (memorizzata.empty()) return true;
    ui::InputRequest richiesta;
    richiesta.caption = TitoloPassword(area);
    richiesta.label = "Password";
    richiesta.password = true;
    richiesta.owner = owner;
    std::optional<std::string> digitata = ui::current().inputText(richiesta);
    if (!digitata) return false;
    *digitata = std::string(core::primiCaratteri(*digitata, kMaxPassword)); // the edit takes no more
    if (PasswordCorretta(memorizzata, *digitata)) return true;
    ui::messageBox("Password non corretta", "", ui::Icon::Error, ui::Buttons::Ok, owner);
    return false;
}

} // namespace clinora::shell
