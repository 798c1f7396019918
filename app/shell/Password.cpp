// Access-password check at the entry of an area.
#include "app/shell/Password.h"

#include "app/shell/Programma.h"
#include "core/AnStruct.h"

#include <algorithm>

namespace clinora::shell {

namespace {

VerificaPassword& verifica()
{
    static VerificaPassword v;
    return v;
}

// Equal texts, in a time that depends on their lengths only, not on where they differ.
bool ugualiTempoCostante(std::string_view a, std::string_view b)
{
    unsigned char diversi = a.size() == b.size() ? 0 : 1;
    const std::size_t n = std::max(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned char x = i < a.size() ? static_cast<unsigned char>(a[i]) : 0;
        const unsigned char y = i < b.size() ? static_cast<unsigned char>(b[i]) : 0;
        diversi |= static_cast<unsigned char>(x ^ y);
    }
    return diversi == 0;
}

// Characters (code points) of a UTF-8 text.
std::size_t caratteri(std::string_view s)
{
    return static_cast<std::size_t>(std::count_if(
        s.begin(), s.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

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
    if (caratteri(memorizzata) <= kMaxPassword) return ugualiTempoCostante(memorizzata, digitata);
    return verifica() && verifica()(memorizzata, digitata);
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

VerificaPassword InstallaVerificaPassword(VerificaPassword v)
{
    std::swap(verifica(), v);
    return v;
}

} // namespace clinora::shell
