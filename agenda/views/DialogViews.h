// Registers the appointment book's dialog views with the dialog registry of platform/ui. The program's
// start-up calls it (InstallaProgramma); it runs once more, harmlessly, when the library loads.
#pragma once

namespace clinora::agenda {

void RegistraViste();

} // namespace clinora::agenda
