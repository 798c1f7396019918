// The colour swatch.
#include "core/views/StColor.h"

#include "core/DatiOperatorDialog.h"

#include <QMouseEvent>
#include <QPainter>

namespace clinora::core {

// Turns a stored colour number into a Qt colour and fills the swatch with it; 0x000000FF, for
// instance, is pure red. A left click opens the chooser on the current colour, and a choice is
// stored before onCambio hears of it. Calling setColore from code repaints without raising
// onCambio.
QColor coloreQt(std::int32_t colore)
{
    const ui::Colour c = ui::Colour::fromColorRef(static_cast<std::uint32_t>(colore));
    return QColor(c.red, c.green, c.blue);
}

ST_COLOR::ST_COLOR(QWidget* parent, std::int32_t colore) : QWidget(parent), colore_(colore)
{
    setObjectName("STATIC_COLOR");
    setMinimumSize(24, 16);
    setCursor(Qt::PointingHandCursor);
}

void ST_COLOR::setColore(std::int32_t colore)
{
    colore_ = colore;
    update();
}

void ST_COLOR::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), coloreQt(colore_));
}

void ST_COLOR::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) return;
    if (const auto c = ScegliColore(colore_, {this})) {
        setColore(*c);
        if (onCambio) onCambio(*c);
    }
}

} // namespace clinora::core
