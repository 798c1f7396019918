// The colour swatch of the colours dialog (see ColoreBarra.h).
#include "agenda/views/ColoreBarra.h"

#include "core/DatiOperatorDialog.h"

#include <QMouseEvent>

namespace clinora::agenda {

ColoreBarra::ColoreBarra(QWidget* parent, int id, std::uint32_t colore)
    : core::ST_COLOR(parent, static_cast<std::int32_t>(colore))
{
    setObjectName(QString::number(id));
    setFixedSize(24, 24);
    setFocusPolicy(Qt::StrongFocus);
}

void ColoreBarra::mousePressEvent(QMouseEvent* event)
{
    QWidget::mousePressEvent(event); // one click only focuses; the chooser opens on a double click
}

void ColoreBarra::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) return;
    if (const auto c = core::ScegliColore(colore(), {this})) {
        setColore(*c);
        if (onCambio) onCambio(*c);
    }
}

} // namespace clinora::agenda
