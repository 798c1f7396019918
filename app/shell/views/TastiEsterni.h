// The keys of the frame's commands for the outside programs (Ctrl+Z pictures, Ctrl+G periodontal
// data, F6 documents, Ctrl+Shift+Z the photo notices), live in the whole main window and carried out
// through the frame's command table, so a key and a menu item never disagree.
#pragma once

class QWidget;

namespace clinora::shell {

class SDIDecFrame;

// Adds one action per key to `finestra`; each runs its command when the command is enabled.
void AggiungiTastiEsterni(QWidget& finestra, SDIDecFrame& frame);

} // namespace clinora::shell
