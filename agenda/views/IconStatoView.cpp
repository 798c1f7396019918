// The status picker's widget (see IconStatoView.h).
#include "agenda/views/IconStatoView.h"

#include "platform/gdi/PainterCanvas.h"

#include <QMouseEvent>
#include <QPainter>

namespace clinora::agenda {

// Gives the IconStato logic a fixed-size widget: the logic supplies the size and does the drawing,
// and each left click is passed to it and followed by a repaint.
IconStatoView::IconStatoView(IconStato& logica, QWidget* parent) : QWidget(parent), logica_(logica)
{
    setObjectName("1010");
    setFixedSize(sizeHint());
}

QSize IconStatoView::sizeHint() const
{
    const gdi::Size s = IconStato::Dimensione();
    return {s.cx, s.cy};
}

void IconStatoView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    gdi::PainterCanvas dc(gdi::PainterCanvas::capsOf(*this), &p);
    logica_.Disegna(dc, {0, 0, width(), height()});
}

void IconStatoView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) return;
    // Only the horizontal position is passed on, in widget coordinates, the same ones that Disegna
    // gets with its rectangle starting at 0.
    logica_.EvLButtonDown(event->position().toPoint().x());
    update();
}

} // namespace clinora::agenda
