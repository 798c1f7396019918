// Stored placements applied to a window.
#include "imaging/acquire/views/Posizione.h"

namespace clinora::imaging {

// Pairs each stored value with the window's current other coordinate: a left of 200 alone moves a
// window from (50, 80) to (200, 80). Maximizing comes after the sizing.
void ApplicaPosizione(QWidget* w, std::optional<int> top, std::optional<int> left, std::optional<int> width,
                      std::optional<int> height, std::optional<bool> initMax)
{
    if (top) w->move(w->x(), *top);
    if (left) w->move(*left, w->y());
    if (width) w->resize(*width, w->height());
    if (height) w->resize(w->width(), *height);
    if (initMax && *initMax) w->setWindowState(w->windowState() | Qt::WindowMaximized);
}

} // namespace clinora::imaging
