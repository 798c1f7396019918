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

// The password dialog under `caption`, its edit empty; nothing on cancel. The edit takes no more than
// the plain form's length.
std::optional<std::string> digita(ui::Owner owner, std::string caption)
{
    ui::InputRequest richiesta;
    richiesta.caption = std::move(caption);
    richiesta.label = "Password";
    richiesta.password = true;
    richiesta.owner = owner;
    std::optional<std::string> digitata = ui::current().inputText(richiesta);
    // The cut applies to the current password as well as to a new one, so a longer text typed the
    // same way at both times still matches. Cancel stays distinct from an empty text.
    if (digitata) *digitata = std::string(core::primiCaratteri(*digitata, kMaxPassword));
    return digitata;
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

// An empty stored value has to be handled by the caller, as ChiediPassword does before it asks.
bool PasswordCorretta(std::string_view memorizzata, std::string_view digitata)
{
    return password::matches(memorizzata, digitata);
}

bool ChiediPassword(ui::Owner owner, std::string_view area)
{
    const std::string memorizzata = valoreMemorizzato(area);
    // An area without a password opens without a dialog, which also lets CambiaPassword set the
    // first one.
    if (memorizzata.empty()) return true;
    const std::optional<std::string> digitata = digita(owner, TitoloPassword(area));
    // Cancel and a wrong password both answer false, but only the wrong one gets a box.
    if (!digitata) return false;
    if (PasswordCorretta(memorizzata, *digitata)) return true;
    ui::messageBox("Password non corretta", "", ui::Icon::Error, ui::Buttons::Ok, owner);
    return false;
}

bool CambiaPassword(ui::Owner owner, std::string_view area)
{
    // The current password is asked first; a cancel or a wrong answer ends here, and
    // ChiediPassword has already told the user what was needed.
    if (!ChiediPassword(owner, area)) return false;
    const std::optional<std::string> nuova = digita(owner, "Inserisci la nuova Password");
    if (!nuova) return false;
    const std::optional<std::string> conferma = digita(owner, "Conferma la nuova Password");
    if (!conferma) return false;
    // Both texts were cut to the same length by digita, so they are compared as they would be
    // stored.
    if (!password::equalConstantTime(*nuova, *conferma)) {
        ui::messageBox("Le password non corrispondono esattamente\n\nVariazione non salvata", "",
                       ui::Icon::Information, ui::Buttons::Ok, owner);
        return false;
    }
    // Opened only once the new password is confirmed, and kept in a variable because a failed
    // write takes its path and error text from the same object.
    profile::IniFile file = Impostazioni(dbkit::e_sec_type::Password);
    if (!file.writeString("Password", area, password::store(*nuova))) {
        ui::messageBox("Impossibile salvare la password in " + file.path().string() + ":\n" + file.error(),
                       "Errore", ui::Icon::Error, ui::Buttons::Ok, owner);
        return false;
    }
    return true;
}

} // namespace clinora::shell
