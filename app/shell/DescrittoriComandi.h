// The descriptors of the commands that the main frame's menus, bars and keys show (platform/ui's
// command table): the catalogue and the archive files, and the commands on the bars of every work area
// (patient folder, price list, maintenance, account view), each with its text, key, icon name, hint and
// short word. The one place where a command id meets its icon.
#pragma once

#include <vector>

namespace clinora::shell {

// Puts the descriptors into ui::comandi() (again, harmlessly, when called twice).
void InstallaDescrittoriComandi();

// The keys of the frame's accelerator table 100: the catalogue of work areas and "Apri", which work
// in every work area; each command's key is the one its descriptor gives.
const std::vector<int>& Acceleratori100();

} // namespace clinora::shell
