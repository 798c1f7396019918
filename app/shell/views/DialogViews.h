// The main program's dialog views, registered with the dialog registry.
#pragma once

namespace clinora::shell {

// Registers every dialog view of the main program (again: replaces them).
void RegistraDialoghi();

} // namespace clinora::shell
