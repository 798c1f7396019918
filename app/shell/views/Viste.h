// The windows and dialogs of the main program, installed into the program's logic (Finestre) in one
// place: the frame's window, the desktop, the splash and the patient search dialog.
#pragma once

namespace clinora::shell {

// Installs every view maker the views provide; a maker already installed is replaced.
void InstallaViste();

} // namespace clinora::shell
