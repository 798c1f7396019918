// The picture preview window (see FormImg.h).
#include "imaging/components/views/FormImg.h"

#include "imaging/components/Fit.h"
#include "platform/gdi/PainterCanvas.h"
#include "platform/ui/Ui.h"

#include <QGuiApplication>
#include <QLocale>
#include <QPainter>
#include <QScreen>

#include <algorithm>

namespace clinora::imaging {

namespace {

// The image control: the picture drawn over its whole area through the canvas.
class ImageView : public QWidget
{
public:
    // Keeps a reference, not a copy: TFormImg::SetPicture assigns to that same object, so
    // afterwards the view needs only a new size and a repaint.
    ImageView(const gdi::Picture& picture, QWidget* parent) : QWidget(parent), picture_(picture)
    {
        setObjectName("Image1");
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (picture_.isNull()) return;
        QPainter painter(this);
        gdi::PainterCanvas canvas(gdi::PainterCanvas::capsOf(*this), &painter);
        // The widget's size is the scale: ResizeImg zooms by setting the geometry alone.
        canvas.drawPicture(gdi::Rect{0, 0, width(), height()}, picture_);
    }

private:
    const gdi::Picture& picture_;
};

} // namespace

TFormImg::TFormImg(QWidget* owner) : QWidget(owner, Qt::Window)
{
    // Closing deletes the object, so it has to be created with new.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Window | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                   Qt::WindowCloseButtonHint | Qt::WindowTitleHint);
    setWindowTitle("Preview");
    resize(456, 354);
    if (const QScreen* s = screen()) move(s->geometry().center() - rect().center());
    image_ = new ImageView(picture_, this);
    image_->move(0, 0);
}

// Sizes the image control but not the window; ResizeImg does that and has to follow.
void TFormImg::SetPicture(const QImage& image)
{
    picture_ = gdi::Picture(image);
    image_->resize(picture_.width(), picture_.height());
    stretched_ = false;
    image_->update();
}

void TFormImg::ResizeImg(QSize screenSize)
{
    // The default argument is an invalid QSize, which selects the window's own screen, then the
    // primary one, then a fixed size.
    if (!screenSize.isValid()) {
        const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
        screenSize = s ? s->size() : QSize(1024, 768);
    }
    const int w = picture_.width();
    const int h = picture_.height();
    setWindowTitle(QString("%1x%2").arg(w).arg(h));
    // Both sides must fit; equal to the screen still counts as fitting.
    if (w <= screenSize.width() && h <= screenSize.height()) {
        resize(std::min(w, screenSize.width()), std::min(h, screenSize.height()));
        image_->setGeometry(0, 0, w, h);
        stretched_ = false;
        return;
    }
    // A maximised window takes the screen's width; its caption takes some of the height.
    const int caption = frameGeometry().height() - geometry().height();
    resize(screenSize.width(), screenSize.height() - caption);
    setWindowState(windowState() | Qt::WindowMaximized);
    const ui::WaitCursor wait;
    // Measured after the resize above, so the fit uses the window's new inner size.
    const FitSize fit = fitPicture(w, h, width(), height());
    stretched_ = true;
    image_->setGeometry(0, 0, fit.width, fit.height);
    // The side that shrank gives the zoom, width first: 3000 pixels shown in 1024 is 1024 * 100.0
    // / 3000 = 34.13. QLocale picks the decimal sign.
    const double zoom = fit.width < w ? fit.width * 100.0 / w : fit.height * 100.0 / h;
    setWindowTitle(QString("%1x%2 Zoom %3%").arg(w).arg(h).arg(QLocale().toString(zoom, 'f', 2)));
}

} // namespace clinora::imaging
