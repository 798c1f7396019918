// The preview page draws through PaintPreviewPage, so that what it shows is what a test can check.
#include "rtfedit/views/RichEdit2PagePreview.h"

#include "rtfedit/RichEdit2Printout.h"

#include <QImage>
#include <QPainter>

namespace clinora::rtfedit {

// Draws one printout page into an image of the widget's size and copies it to the screen. Each
// paint draws the page afresh and replaces the stored error, so the error tells of the last paint;
// a page change just schedules a repaint. The printout is held by reference and must outlive the
// widget.
TRichEdit2PagePreview::TRichEdit2PagePreview(QWidget* parent, gdi::Printout& printout,
                                             const gdi::DeviceCaps& printer, int pageNum)
    : QWidget(parent), printout_(printout), printer_(printer), page_(pageNum)
{
    // paintEvent covers the whole widget with an opaque image, so Qt need not erase the background
    // first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TRichEdit2PagePreview::setPageNum(int page)
{
    if (page_ == page) return;
    page_ = page;
    update();
}

void TRichEdit2PagePreview::paintEvent(QPaintEvent*)
{
    QImage image(size(), QImage::Format_RGB32);
    error_ = PaintPreviewPage(printout_, printer_, page_, image);
    QPainter painter(this);
    painter.drawImage(0, 0, image);
    if (!error_.empty()) {
        painter.setPen(Qt::red);
        painter.drawText(rect().adjusted(10, 10, -10, -10), Qt::AlignTop | Qt::TextWordWrap,
                         QString::fromStdString(error_));
    }
}

} // namespace clinora::rtfedit
