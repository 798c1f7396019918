// The canvas over a QPainter: windows (in paintEvent), pictures (QImage), printers (QPrinter through
// CUPS) and PDF files (QPdfWriter, or QPrinter in PDF format) all draw through it.
//
// The canvas works in the pixels of the device its caps describe. The painter may carry a scale of its own
// (a preview page draws a printer page of 600 dpi into a window); then text is measured as on that device
// and only the output is scaled, so the layout of the preview is the layout of the print.
#pragma once

#include "platform/gdi/Canvas.h"

#include <QFont>
#include <memory>

class QPainter;
class QPaintDevice;
class QPagedPaintDevice;
class QImage;

namespace clinora::gdi {

class PainterCanvas : public Canvas
{
public:
    // A canvas for a device of `caps`, drawing through `painter` (not owned; may be set later).
    explicit PainterCanvas(const DeviceCaps& caps, QPainter* painter = nullptr);
    ~PainterCanvas() override;

    // Drawing needs an active painter: without one a drawing call throws std::logic_error. Measuring does
    // not, so a printout can size its pages before the first page is opened.
    void setPainter(QPainter* painter);
    QPainter* painter() const { return painter_; }

    // The Qt font that a device-sized logical font becomes.
    QFont qfontFor(const LogFont& deviceFont) const;

    // The capabilities of a screen, widget or picture.
    static DeviceCaps capsOf(const QPaintDevice& device);
    // The capabilities of a printer or PDF writer: its resolution, the sheet and the printable area of
    // its page layout.
    static DeviceCaps capsOf(const QPagedPaintDevice& device);

protected:
    TextMetrics deviceMetrics(const LogFont& deviceFont) const override;
    int deviceTextWidth(const LogFont& deviceFont, std::string_view text) const override;
    void devicePolyline(const std::vector<Point>& points, const Pen& pen) override;
    void devicePolygon(const std::vector<Point>& points, const Pen& pen, const Brush& brush) override;
    void deviceRectangle(const Rect& r, const Pen& pen, const Brush& brush) override;
    void deviceEllipse(const Rect& r, const Pen& pen, const Brush& brush) override;
    void deviceText(const TextRun& run) override;
    void devicePicture(const Rect& dest, const Picture& picture, const Rect& source) override;

private:
    QPainter& begin();

    QPainter* painter_ = nullptr;
    mutable LogFont cachedFor_;
    mutable QFont cachedFont_;
    mutable bool cached_ = false;
};

// A canvas drawing into a picture in memory, with its own painter for as long as it lives.
class ImageCanvas : public PainterCanvas
{
public:
    // Draws on `image` at its own size and resolution (dpi 0: the image's dots per metre).
    explicit ImageCanvas(QImage& image, int dpi = 0);
    // Draws a page of the device `pageCaps` scaled to fill `image` (a preview of a printer page).
    ImageCanvas(QImage& image, const DeviceCaps& pageCaps);
    ~ImageCanvas() override;

private:
    std::unique_ptr<QPainter> own_;
};

} // namespace clinora::gdi
