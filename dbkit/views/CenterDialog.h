// Centres a dialog in the work area of its screen (the desktop less its panels), without resizing it.
#pragma once

class QWidget;

namespace clinora::dbkit {

void CenterDialog(QWidget* dialogo);

} // namespace clinora::dbkit
