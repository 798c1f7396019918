// The access-password check the start-up needs: `[Password]` <area> of the passwords settings file
// (kind 5); an empty or missing value leaves the area open. A value of at most 15 characters is the
// older plain form, compared exactly (case counts) and in constant time; a longer one is the stored
// digest form (platform/password). The password is typed in the input dialog of the user interface,
// characters hidden.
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

// True when `digitata` opens an area whose stored value is `memorizzata` (not empty).
bool PasswordCorretta(std::string_view memorizzata, std::string_view digitata);

} // namespace clinora::shell
