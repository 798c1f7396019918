// The access passwords of the program's areas: `[Password]` <area> of the passwords settings file
// (kind 5); an empty or missing value leaves the area open. A value of at most 15 characters is the
// older plain form, compared exactly (case counts) and in constant time; a longer one is the stored
// digest form (platform/password), which is the only form written here. The password is typed in the
// input dialog of the user interface, characters hidden; no typed text is ever shown or logged.
#pragma once

#include "platform/ui/Ui.h"

#include <string>
#include <string_view>

namespace clinora::shell {

inline constexpr std::size_t kMaxPassword = 15;

// The caption of an area's prompt: "Password generale" for "1", ..., "Password" for any other key.
std::string TitoloPassword(std::string_view area);

// True when the area is open or the right password was typed. A wrong password shows "Password non
// corretta" (error icon, empty caption, owned by `owner`); cancel answers false without a box.
bool ChiediPassword(ui::Owner owner, std::string_view area);

// Asks the area's current password (none: straight on), then the new one twice ("Inserisci la nuova
// Password", "Conferma la nuova Password") and stores it in the stored form; two empty texts remove the
// password. Cancel at any step, or two texts that differ (told in a box), write nothing. False when
// nothing was written.
bool CambiaPassword(ui::Owner owner, std::string_view area);

// True when `digitata` opens an area whose stored value is `memorizzata` (not empty).
bool PasswordCorretta(std::string_view memorizzata, std::string_view digitata);

} // namespace clinora::shell
