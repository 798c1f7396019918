// The pick-list popup's view: a popup menu with the caption as a disabled first line.
#pragma once

namespace clinora::shell {

// Registers the view of SceltaPopup.
void InstallaSceltaPopup();

} // namespace clinora::shell
