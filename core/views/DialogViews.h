// Registers the core library's dialog views with the dialog registry of platform/ui. The program's start-up
// calls it (InstallaProgramma); it runs once more, harmlessly, when the library loads.
#pragma once

namespace clinora::core {

void RegistraViste();

} // namespace clinora::core
