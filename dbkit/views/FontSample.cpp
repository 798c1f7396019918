// Painting of the font sample.
#include "dbkit/views/FontSample.h"

#include "platform/gdi/PainterCanvas.h"

#include <QFont>
#include <QPainter>

namespace clinora::dbkit {

// Draws a sample text in a given font, in a framed widget or on a canvas the caller supplies.
// setCampione stores the font and asks for a repaint; paintEvent then wraps a painter in a canvas
// and leaves the drawing to Disegna, which uses nothing of the widget. QFontDi does the same font
// conversion for ordinary Qt controls.
FontSample::FontSample(QWidget* parent) : QFrame(parent)
{
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setMinimumSize(120, 60);
}

void FontSample::setCampione(std::optional<gdi::LogFont> font)
{
    font_ = std::move(font);
    update();
}

void FontSample::Disegna(gdi::Canvas& dc, const gdi::Rect& area, const std::optional<gdi::LogFont>& font)
{
    if (!font) return;
    dc.selectFont(*font);
    dc.setBkMode(gdi::BkMode::Transparent);
    gdi::Rect r = area;
    dc.drawText(kTesto, r, gdi::dt::Center | gdi::dt::VCenter | gdi::dt::SingleLine | gdi::dt::NoPrefix);
}

void FontSample::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    if (!font_) return;
    QPainter painter(this);
    gdi::PainterCanvas canvas(gdi::PainterCanvas::capsOf(*this), &painter);
    canvas.setTextColour(gdi::Colour::rgb(palette().color(QPalette::WindowText).red(),
                                          palette().color(QPalette::WindowText).green(),
                                          palette().color(QPalette::WindowText).blue()));
    const QRect c = contentsRect();
    // QRect::right() is the last column inside, while the canvas gets the edge just past it: left
    // 2 and width 116 give right() 117, passed as 118.
    Disegna(canvas, {c.left(), c.top(), c.right() + 1, c.bottom() + 1}, font_);
    canvas.setPainter(nullptr);
}

QFont QFontDi(const gdi::LogFont& font)
{
    // Converting a font draws nothing, so a canvas of 1 by 1 pixel without a painter is enough.
    const gdi::PainterCanvas canvas(gdi::DeviceCaps::forPixels(1, 1));
    return canvas.qfontFor(font);
}

} // namespace clinora::dbkit
