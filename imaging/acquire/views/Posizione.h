// Applying a stored window placement value by value, as far as the stored values go.
#pragma once

#include <QWidget>

#include <optional>

namespace clinora::imaging {

// Each value that is there is applied at once; a missing one leaves the window's own.
void ApplicaPosizione(QWidget* window, std::optional<int> top, std::optional<int> left,
                      std::optional<int> width, std::optional<int> height, std::optional<bool> initMax);

} // namespace clinora::imaging
