// Drawing and measuring through QPainter and QFontMetrics.
#include "platform/gdi/PainterCanvas.h"

#include "platform/gdi/FontTable.h"
#include "platform/gdi/Picture.h"

#include <QFontMetrics>
#include <QImage>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPolygon>
#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace clinora::gdi {

namespace {

QColor toQColor(Colour c)
{
    return QColor(c.red(), c.green(), c.blue());
}
QRect toQRect(const Rect& r)
{
    // Built from origin and size, so right and bottom stay exclusive; QRect's two-corner
    // constructor would count both corners as inside.
    return QRect(r.left, r.top, r.width(), r.height());
}
QString toQString(std::string_view s)
{
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

QPen toQPen(const Pen& pen)
{
    if (pen.style == PenStyle::Null) return QPen(Qt::NoPen);
    QPen p(toQColor(pen.colour));
    // Qt treats width 0 as a cosmetic pen, one pixel wide whatever the painter's scale. Raising it
    // to 1 lets thin lines shrink and grow with a scaled page.
    p.setWidth(std::max(1, pen.width));
    switch (pen.style) {
    case PenStyle::Dash:
        p.setStyle(Qt::DashLine);
        break;
    case PenStyle::Dot:
        p.setStyle(Qt::DotLine);
        break;
    case PenStyle::DashDot:
        p.setStyle(Qt::DashDotLine);
        break;
    case PenStyle::DashDotDot:
        p.setStyle(Qt::DashDotDotLine);
        break;
    default:
        p.setStyle(Qt::SolidLine);
        break;
    }
    // The requested width decides here, so widths 0 and 1 get flat ends and mitred corners and
    // wider pens get round ones.
    p.setCapStyle(pen.width > 1 ? Qt::RoundCap : Qt::FlatCap);
    p.setJoinStyle(pen.width > 1 ? Qt::RoundJoin : Qt::MiterJoin);
    return p;
}

// Horizontal hatching is the fallback for hatch values not listed, and a solid fill for brush
// styles not listed. What shows between hatch lines follows the background mode and colour that
// begin() sets on the painter.
QBrush toQBrush(const Brush& brush)
{
    switch (brush.style) {
    case BrushStyle::Null:
        return QBrush(Qt::NoBrush);
    case BrushStyle::Hatched: {
        Qt::BrushStyle s = Qt::HorPattern;
        switch (brush.hatch) {
        case HatchStyle::Vertical:
            s = Qt::VerPattern;
            break;
        case HatchStyle::FDiagonal:
            s = Qt::FDiagPattern;
            break;
        case HatchStyle::BDiagonal:
            s = Qt::BDiagPattern;
            break;
        case HatchStyle::Cross:
            s = Qt::CrossPattern;
            break;
        case HatchStyle::DiagCross:
            s = Qt::DiagCrossPattern;
            break;
        default:
            break;
        }
        return QBrush(toQColor(brush.colour), s);
    }
    default:
        return QBrush(toQColor(brush.colour));
    }
}

// Must agree with the width toQPen() sets, since the rectangle and ellipse outlines are inset by
// half of it.
int penWidthOf(const Pen& pen)
{
    return pen.style == PenStyle::Null ? 0 : std::max(1, pen.width);
}

} // namespace

PainterCanvas::PainterCanvas(const DeviceCaps& caps, QPainter* painter) : Canvas(caps), painter_(painter) {}

PainterCanvas::~PainterCanvas() = default;

void PainterCanvas::setPainter(QPainter* painter)
{
    painter_ = painter;
}

// Each drawing method starts here, so the canvas's clip and background replace whatever the
// previous call left on the painter. Antialiasing is switched off too, so a method that wants it
// must set it after this call. The painter's transform is left alone, which preserves the scale of
// a preview.
QPainter& PainterCanvas::begin()
{
    if (!painter_ || !painter_->isActive())
        throw std::logic_error("PainterCanvas: disegno senza un QPainter attivo");
    if (clip())
        painter_->setClipRect(toQRect(*clip()));
    else
        painter_->setClipping(false);
    painter_->setRenderHint(QPainter::Antialiasing, false);
    painter_->setBackgroundMode(bkMode() == BkMode::Opaque ? Qt::OpaqueMode : Qt::TransparentMode);
    painter_->setBackground(QBrush(toQColor(bkColour())));
    return *painter_;
}

// Measuring and drawing both get their font here, so text widths match what is painted. The last
// font is cached because the same one is often asked for repeatedly; the cache holds a single
// entry.
QFont PainterCanvas::qfontFor(const LogFont& f) const
{
    // The flag is needed besides the comparison: before the first fill cachedFor_ is a default
    // LogFont, which would match a default request and return an unprepared QFont.
    if (cached_ && cachedFor_ == f) return cachedFont_;
    QFont q;
    q.setFamily(toQString(drawingFace(f)));
    // The high four bits give the family and the low two the pitch. For 34 (0x22) they are 0x20,
    // Swiss, which takes the sans-serif default, and 2, variable pitch.
    switch (f.pitchAndFamily & 0xF0) {
    case family::Roman:
        q.setStyleHint(QFont::Serif);
        break;
    case family::Modern:
        q.setStyleHint(QFont::TypeWriter);
        break;
    case family::Script:
        q.setStyleHint(QFont::Cursive);
        break;
    case family::Decorative:
        q.setStyleHint(QFont::Decorative);
        break;
    default:
        q.setStyleHint(QFont::SansSerif);
        break;
    }
    if ((f.pitchAndFamily & 0x03) == pitch::Fixed) q.setFixedPitch(true);
    // A weight of 0 means unspecified and becomes 400; others are held to the 1 to 1000 that QFont
    // accepts.
    q.setWeight(static_cast<QFont::Weight>(f.weight <= 0 ? fw::Normal : std::clamp(f.weight, 1, 1000)));
    q.setItalic(f.italic != 0);
    q.setUnderline(f.underline != 0);
    q.setStrikeOut(f.strikeOut != 0);
    if (f.quality == quality::NonAntialiased) q.setStyleStrategy(QFont::NoAntialias);

    // A negative height is the character height (the em); a positive one the whole cell, so the em is
    // found from the font's own proportion of cell to em.
    int em = f.height < 0 ? -f.height : f.height;
    // QFont takes only positive pixel sizes. Sizing in pixels rather than points also keeps the
    // result independent of any screen resolution.
    em = std::clamp(em, 1, 32767);
    q.setPixelSize(em);
    // The first size is a trial: a cell height of 20 is tried as em 20, and if that gives a cell
    // of 24, the em becomes 20 * 20 / 24 = 16.67, rounded to 17.
    if (f.height > 0) {
        const QFontMetrics fm(q);
        const int cell = fm.ascent() + fm.descent();
        if (cell > 0)
            q.setPixelSize(std::clamp(static_cast<int>(std::lround(double(em) * em / cell)), 1, 32767));
    }
    // Runs after the final pixel size is set, because the natural width is measured at that size.
    // A wanted width of 6 against a natural 8 gives a stretch of 75 percent.
    if (f.width > 0) {
        const QFontMetrics fm(q);
        const int natural = fm.averageCharWidth();
        if (natural > 0)
            q.setStretch(std::clamp(static_cast<int>(std::lround(100.0 * f.width / natural)), 1, 4000));
    }
    cachedFor_ = f;
    cachedFont_ = q;
    cached_ = true;
    return q;
}

// Metrics come from the font alone, so no painter is needed. The height is ascent plus descent
// without line spacing, and the internal leading is what the cell has beyond the em: a cell of 20
// with an em of 17 gives 3.
TextMetrics PainterCanvas::deviceMetrics(const LogFont& f) const
{
    const QFont q = qfontFor(f);
    const QFontMetrics fm(q);
    TextMetrics m;
    m.ascent = fm.ascent();
    m.descent = fm.descent();
    m.height = m.ascent + m.descent;
    m.internalLeading = std::max(0, m.height - q.pixelSize());
    m.externalLeading = std::max(0, fm.leading());
    m.aveCharWidth = fm.averageCharWidth();
    m.maxCharWidth = fm.maxWidth();
    m.weight = f.weight <= 0 ? fw::Normal : f.weight;
    m.italic = f.italic != 0;
    return m;
}

int PainterCanvas::deviceTextWidth(const LogFont& f, std::string_view text) const
{
    if (text.empty()) return 0;
    return QFontMetrics(qfontFor(f)).horizontalAdvance(toQString(text));
}

void PainterCanvas::devicePolyline(const std::vector<Point>& points, const Pen& pen)
{
    QPainter& p = begin();
    QPolygon poly;
    for (const Point& pt : points)
        poly << QPoint(pt.x, pt.y);
    p.setPen(toQPen(pen));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(poly);
}

void PainterCanvas::devicePolygon(const std::vector<Point>& points, const Pen& pen, const Brush& brush)
{
    QPainter& p = begin();
    QPolygon poly;
    for (const Point& pt : points)
        poly << QPoint(pt.x, pt.y);
    p.setPen(toQPen(pen));
    p.setBrush(toQBrush(brush));
    p.drawPolygon(poly, polyFillMode() == PolyFillMode::Winding ? Qt::WindingFill : Qt::OddEvenFill);
}

void PainterCanvas::deviceRectangle(const Rect& r, const Pen& pen, const Brush& brush)
{
    // Called before the empty test, so a missing painter throws even when there is nothing to
    // draw.
    QPainter& p = begin();
    if (r.isEmpty()) return;
    if (brush.style != BrushStyle::Null) p.fillRect(toQRect(r), toQBrush(brush));
    const int w = penWidthOf(pen);
    if (w == 0) return;
    // The outline lies inside the rectangle, so right and bottom stay outside as for a fill.
    p.setPen(toQPen(pen));
    p.setBrush(Qt::NoBrush);
    // Insetting by half the pen width puts the stroke's outer edge on the rectangle. For 0 to 10
    // with width 1 the path runs from 0.5 to 9.5 and the stroke covers 0 to 10. A rectangle
    // narrower than the pen gives a size of 0 instead of a negative one.
    p.drawRect(
        QRectF(r.left + w / 2.0, r.top + w / 2.0, std::max(0, r.width() - w), std::max(0, r.height() - w)));
}

void PainterCanvas::deviceEllipse(const Rect& r, const Pen& pen, const Brush& brush)
{
    QPainter& p = begin();
    if (r.isEmpty()) return;
    const int w = penWidthOf(pen);
    // Curves are smoothed; the next begin() turns this off again for straight shapes.
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(toQPen(pen));
    p.setBrush(toQBrush(brush));
    p.drawEllipse(
        QRectF(r.left + w / 2.0, r.top + w / 2.0, std::max(0, r.width() - w), std::max(0, r.height() - w)));
}

void PainterCanvas::deviceText(const TextRun& run)
{
    QPainter& p = begin();
    // Clip, rotation and background mode change below. The transform matters most, because begin()
    // does not reset it and a leftover rotation would turn later drawing.
    p.save();
    // The run's clip narrows an existing canvas clip; with none in force there is nothing to
    // intersect, so it replaces.
    if (run.clip) p.setClipRect(toQRect(*run.clip), p.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
    // Painted before the rotation, so this rectangle stays upright even for slanted text.
    if (run.fill) p.fillRect(toQRect(*run.fill), toQColor(run.background));
    if (!run.text.empty()) {
        const QFont q = qfontFor(run.font);
        const QFontMetrics fm(q);
        int x = run.origin.x;
        int y = run.origin.y;
        // The painter turns about the anchor, so the origin is made relative to it. Escapement
        // counts counter-clockwise and Qt clockwise, hence the minus: 900 becomes -90 degrees and
        // the text runs upwards.
        if (run.font.escapement != 0) {
            p.translate(run.anchor.x, run.anchor.y);
            p.rotate(-run.font.escapement / 10.0);
            x -= run.anchor.x;
            y -= run.anchor.y;
        }
        // The box behind opaque text takes the run's own width and the full cell height, and turns
        // with the text. Qt's background mode is then made transparent so that drawText() does not
        // paint a second background.
        if (run.opaque)
            p.fillRect(QRect(x, y, run.width, fm.ascent() + fm.descent()), toQColor(run.background));
        p.setFont(q);
        p.setPen(toQColor(run.colour));
        p.setBackgroundMode(Qt::TransparentMode);
        // The origin is the top of the cell while drawText() expects the baseline, so the ascent
        // is added.
        p.drawText(QPoint(x, y + fm.ascent()), toQString(run.text));
    }
    p.restore();
}

void PainterCanvas::devicePicture(const Rect& dest, const Picture& picture, const Rect& source)
{
    QPainter& p = begin();
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    p.drawImage(toQRect(dest), picture.image(), toQRect(source));
}

DeviceCaps PainterCanvas::capsOf(const QPaintDevice& device)
{
    return DeviceCaps::forPixels(device.width(), device.height(), device.logicalDpiX(), device.logicalDpiY());
}

DeviceCaps PainterCanvas::capsOf(const QPagedPaintDevice& device)
{
    const QPageLayout layout = device.pageLayout();
    const int dpiX = device.logicalDpiX();
    const int dpiY = device.logicalDpiY();
    const QRect full = layout.fullRectPixels(dpiX);
    const QRect paint = layout.paintRectPixels(dpiX);
    DeviceCaps c =
        DeviceCaps::forPixels(device.width(), device.height(), dpiX, dpiY, Technology::RasterPrinter);
    c.physicalWidth = full.width();
    c.physicalHeight = full.height();
    // The offset is the distance from the sheet's edge to the printable area: a left margin of a
    // quarter inch at 600 dpi gives 150.
    c.physicalOffsetX = paint.left() - full.left();
    c.physicalOffsetY = paint.top() - full.top();
    return c;
}

// The base is built without a painter because own_ does not exist until the base is complete. The
// image is held by the painter, not copied, so it must outlive the canvas.
ImageCanvas::ImageCanvas(QImage& image, int dpi)
    : PainterCanvas(DeviceCaps::forPixels(image.width(), image.height(), dpi > 0 ? dpi : image.logicalDpiX(),
                                          dpi > 0 ? dpi : image.logicalDpiY()))
{
    if (image.isNull()) throw GdiError("Immagine vuota: impossibile disegnarvi");
    own_ = std::make_unique<QPainter>(&image);
    if (!own_->isActive()) throw GdiError("Impossibile disegnare sull'immagine");
    setPainter(own_.get());
}

ImageCanvas::ImageCanvas(QImage& image, const DeviceCaps& pageCaps) : PainterCanvas(pageCaps)
{
    if (image.isNull() || pageCaps.horzRes <= 0 || pageCaps.vertRes <= 0)
        throw GdiError("Immagine o pagina vuota: impossibile disegnarvi");
    own_ = std::make_unique<QPainter>(&image);
    if (!own_->isActive()) throw GdiError("Impossibile disegnare sull'immagine");
    // The page's pixels are scaled to the image on each axis separately: a page 4800 pixels wide
    // in an image of 600 gets a factor of 0.125. The check above keeps the divisors positive.
    own_->scale(double(image.width()) / pageCaps.horzRes, double(image.height()) / pageCaps.vertRes);
    setPainter(own_.get());
}

ImageCanvas::~ImageCanvas()
{
    // The base holds a plain pointer to the painter, so it is cleared before own_ is ended and
    // destroyed.
    setPainter(nullptr);
    if (own_) own_->end();
}

} // namespace clinora::gdi
