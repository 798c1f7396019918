// The colour swatch of the colours dialog ("ColoreBarra"): a control filled with its colour; a double
// click opens the colour chooser on it (sixteen white custom colours each time), and a confirmed
// choice becomes the swatch's colour.
#pragma once

#include "core/views/StColor.h"

namespace clinora::agenda {

class ColoreBarra : public core::ST_COLOR
{
public:
    ColoreBarra(QWidget* parent, int id, std::uint32_t colore);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};

} // namespace clinora::agenda
