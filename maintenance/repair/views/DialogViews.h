// Registers the repair library's dialog view with the dialog registry of platform/ui. The program's start-up
// calls it (InstallaProgramma); it runs once more, harmlessly, when the library loads.
#pragma once

namespace clinora::tblfix {

void RegistraViste();

} // namespace clinora::tblfix
