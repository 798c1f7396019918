// Registers the toolkit's dialog views with the dialog registry of platform/ui. The program's start-up calls
// it (InstallaProgramma); it runs once more, harmlessly, when the library loads.
#pragma once

namespace clinora::dbkit {

void RegistraViste();

} // namespace clinora::dbkit
