// The timer's control widgets.
#include "timer/views/TimerControls.h"

#include "platform/gdi/PainterCanvas.h"

#include <QMouseEvent>
#include <QPainter>
#include <QRegion>

namespace clinora::timer {

namespace {

// The one off-screen picture of every display: it grows to the largest display painted.
QImage& offscreen(int width, int height)
{
    static QImage image;
    // Each side grows on its own and never shrinks: after 161 x 41, a display of 100 x 60 makes
    // the picture 161 x 60. The old content is lost then, which does no harm because each paint
    // draws the display anew.
    if (image.width() < width || image.height() < height)
        image =
            QImage(std::max(width, image.width()), std::max(height, image.height()), QImage::Format_RGB32);
    return image;
}

} // namespace

// The model is held by reference and must outlive the widget, whose destructor still writes to it.
DxfTimerWidget::DxfTimerWidget(TdxfTimer& model, QWidget* parent) : QWidget(parent), model_(model)
{
    // The whole area is covered by the picture, so Qt need not clear the background first, which
    // would flicker.
    setAttribute(Qt::WA_OpaquePaintEvent);
    resize(model_.Width, model_.Height);
    // repaint() draws at once. The drum asks for ten pictures within one tick, and update() would
    // merge them into a single one.
    model_.Repaint = [this] { repaint(); };
    // A tick that finds the counter stopped does nothing, so the timer may run all along.
    tick_.setInterval(250);
    // The count comes from the clock and not from the number of ticks, so a late or skipped tick
    // loses no time.
    QObject::connect(&tick_, &QTimer::timeout, this, [this] { model_.Tick(); });
    tick_.start();
}

DxfTimerWidget::~DxfTimerWidget()
{
    // The callback holds this widget's pointer and would dangle in the model.
    model_.Repaint = nullptr;
}

void DxfTimerWidget::paintEvent(QPaintEvent*)
{
    QImage& image = offscreen(width(), height());
    {
        gdi::ImageCanvas canvas(image);
        model_.Paint(canvas);
    }
    QPainter painter(this);
    // The shared picture may be larger than this display, so only its upper left part is copied.
    painter.drawImage(0, 0, image, 0, 0, width(), height());
}

void DxfTimerWidget::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && OnClick) OnClick();
}

void DxfTimerWidget::resizeEvent(QResizeEvent*)
{
    model_.Width = width();
    model_.Height = height();
}

DxfColorButtonWidget::DxfColorButtonWidget(TdxfColorButton& model, QWidget* parent)
    : QWidget(parent), model_(model)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    resize(model_.Width(), model_.Height());
    // update() is enough here: several changes in a row may share one paint.
    model_.Repaint = [this] { update(); };
    updateRegion();
}

DxfColorButtonWidget::~DxfColorButtonWidget()
{
    model_.Repaint = nullptr;
}

// Draws both faces in one go, so a press later only chooses between two ready pictures.
void DxfColorButtonWidget::renderFaces()
{
    for (const bool down : {false, true}) {
        // A picture with a side of zero would be a null image that cannot be painted on, hence at
        // least one pixel.
        QImage face(std::max(1, model_.Width()), std::max(1, model_.Height()), QImage::Format_RGB32);
        {
            gdi::ImageCanvas canvas(face);
            model_.PaintFace(canvas, down);
        }
        (down ? down_ : up_) = face;
    }
    facesVersion_ = model_.FacesVersion();
}

void DxfColorButtonWidget::updateRegion()
{
    const auto r = model_.Region();
    if (!r) {
        setMask(QRegion(0, 0, 0, 0));
        return;
    }
    // With the elliptical mask the corners are neither drawn nor clickable.
    setMask(QRegion(r->left, r->top, r->width(), r->height(), QRegion::Ellipse));
}

void DxfColorButtonWidget::paintEvent(QPaintEvent*)
{
    // The faces are drawn again only when the model's version has moved on; the caption is painted
    // over them each time.
    if (facesVersion_ != model_.FacesVersion()) renderFaces();
    QPainter painter(this);
    painter.drawImage(0, 0, model_.Pressed() ? down_ : up_);
    gdi::PainterCanvas canvas(gdi::PainterCanvas::capsOf(*this), &painter);
    model_.PaintCaption(canvas);
}

void DxfColorButtonWidget::resizeEvent(QResizeEvent*)
{
    // A resize to the model's own size, as from the constructor, is not sent back to it. The
    // region is asked for afterwards, when the model knows the new size.
    if (width() != model_.Width() || height() != model_.Height()) model_.SetSize(width(), height());
    updateRegion();
}

void DxfColorButtonWidget::mousePressEvent(QMouseEvent* event)
{
    // The position comes first, so the model already knows that the pointer is inside when the
    // press arrives.
    trackInside(event);
    if (event->button() == Qt::LeftButton) model_.MouseDown();
}

void DxfColorButtonWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Qt sends this in place of the second press of a double click; the release after it still
    // arrives as MouseUp.
    if (event->button() == Qt::LeftButton) model_.DblClick();
}

void DxfColorButtonWidget::mouseReleaseEvent(QMouseEvent* event)
{
    // If the pointer was dragged off the button, the model hears MouseLeave before MouseUp.
    trackInside(event);
    if (event->button() == Qt::LeftButton) model_.MouseUp();
}

void DxfColorButtonWidget::mouseMoveEvent(QMouseEvent* event)
{
    trackInside(event);
}

void DxfColorButtonWidget::trackInside(QMouseEvent* event)
{
    // While the button is held the mouse is grabbed, and an enter may not have come before the first
    // press: inside or outside is taken from the position.
    const bool inside = rect().contains(event->position().toPoint());
    // The model is told only when the pointer crosses the edge, not on each move.
    if (inside == inside_) return;
    inside_ = inside;
    if (inside)
        model_.MouseEnter();
    else
        model_.MouseLeave();
}

void DxfColorButtonWidget::enterEvent(QEnterEvent*)
{
    // Recorded here too, so the next press does not report the same entry again.
    inside_ = true;
    model_.MouseEnter();
}

void DxfColorButtonWidget::leaveEvent(QEvent*)
{
    inside_ = false;
    model_.MouseLeave();
}

} // namespace clinora::timer
