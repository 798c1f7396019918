// Paging and drawing the text of a rich-text window on printer pages.
#include "rtfedit/RichEditOlePr.h"

#include "platform/gdi/Canvas.h"
#include "platform/gdi/PainterCanvas.h"
#include "platform/gdi/Picture.h"
#include "platform/gdi/Printout.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextLayout>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace clinora::rtfedit {

namespace {
// Splits a document into page bands and draws one band at a time. SetPrintParams turns the
// device's size and margins into twip rectangles, lays out a private copy of the document at 96
// dots per inch, and walks its lines to fill bands_ and pageStarts_. PrintPage then picks the band
// of the requested page, scales it to the resolution of the canvas it is given and clips away the
// neighbouring lines. SetPrintParams must therefore run before any page is drawn, and again when
// the text or the device changes.
constexpr double kTwipsPerPixel = 15.0; // document pixels are 96 per inch
constexpr int kDotsPerMeter96 = 3780;   // 96 dots per inch
constexpr double kFitTolerance = 0.01;  // pixels: rounding of the layout's positions

// The product is computed in long long and the fraction is dropped: 4961 pixels at 600 dots per
// inch give 11906 twips. A resolution of 0 gives 0 instead of a division by zero.
int twipsOf(long long pixels, int dpi)
{
    return dpi > 0 ? static_cast<int>(pixels * 1440 / dpi) : 0;
}
int pixelsOf(long long twips, int dpi)
{
    return static_cast<int>(twips * dpi / 1440);
}
} // namespace

TRichEditOlePr::TRichEditOlePr(const QTextDocument* editor, gdi::Printout* printout)
    : editor_(editor), printout_(printout)
{
}

// Defined here because the header only forward-declares QTextDocument, which unique_ptr must see
// whole to delete. Members die in reverse order, so layout_ goes before the layoutDevice_ it
// points to.
TRichEditOlePr::~TRichEditOlePr() = default;

int TRichEditOlePr::SetPrintParams(gdi::Canvas* dc, int linesUsed, int firstPage,
                                   const gdi::Size& marginTopLeft, const gdi::Size& marginBottomRight,
                                   int headLines, int linesPerPage)
{
    linesPerPage = std::max(linesPerPage, 1);
    dc_ = dc;
    firstPage_ = firstPage;
    // Lines already used on the text's first page, without the full pages before it: 70 lines
    // used, 60 per page and a start on page 2 leave 10.
    startLine_ = linesUsed - linesPerPage * (firstPage - 1);
    pageStarts_.assign(1, 0);
    bands_.clear();
    pageCount_ = 0;
    textLength_ = 0;
    layout_.reset();
    formatted_ = false;
    if (!dc || !editor_) return -1;

    const gdi::DeviceCaps& caps = dc->caps();
    dpiX_ = caps.logPixelsX > 0 ? caps.logPixelsX : 96;
    dpiY_ = caps.logPixelsY > 0 ? caps.logPixelsY : 96;
    pageWidth_ = caps.physicalWidth > 0 ? caps.physicalWidth : caps.horzRes;
    pageHeight_ = caps.physicalHeight > 0 ? caps.physicalHeight : caps.vertRes;

    pageRect_ = {0, 0, twipsOf(pageWidth_, dpiX_), twipsOf(pageHeight_, dpiY_)};
    fullRect_ = {pageRect_.left + twipsOf(marginTopLeft.cx, dpiX_),
                 pageRect_.top + twipsOf(marginTopLeft.cy, dpiY_),
                 pageRect_.right - twipsOf(marginBottomRight.cx, dpiX_),
                 pageRect_.bottom - twipsOf(marginBottomRight.cy, dpiY_)};
    lineHeight_ = (fullRect_.bottom - fullRect_.top) / linesPerPage;
    // Heading lines are taken from each page, the used lines from the first page alone. With lines
    // of 250 twips, 2 heading lines lower both rectangles by 500, and 10 used lines lower
    // firstRect_ by 2500 more.
    fullRect_.top += headLines * lineHeight_;
    firstRect_ = fullRect_;
    firstRect_.top += startLine_ * lineHeight_;

    // Qt counts the final paragraph separator as a character, so an empty document has a count of
    // 1 and a text length of 0.
    textLength_ = std::max(editor_->characterCount() - 1, 0);
    if (textLength_ == 0) return -1;

    // A copy laid out for the page width, so that later edits of the window do not move the pages.
    layout_.reset(editor_->clone());
    for (QTextBlock b = layout_->begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat()) {
                // An image in the text is just a resource name; the copy must resolve the same
                // name to measure and draw the picture.
                const QUrl name(it.fragment().charFormat().toImageFormat().name());
                layout_->addResource(QTextDocument::ImageResource, name,
                                     editor_->resource(QTextDocument::ImageResource, name));
            }
    layoutDevice_ = QImage(1, 1, QImage::Format_ARGB32_Premultiplied);
    layoutDevice_.setDotsPerMeterX(kDotsPerMeter96);
    layoutDevice_.setDotsPerMeterY(kDotsPerMeter96);
    layout_->documentLayout()->setPaintDevice(&layoutDevice_);
    layout_->setUseDesignMetrics(true);
    layout_->setDocumentMargin(0);
    layout_->setTextWidth(std::max(1, fullRect_.right - fullRect_.left) / kTwipsPerPixel);
    // Qt lays a document out lazily. Asking for its size forces the work to the end, so the line
    // positions read below are complete.
    layout_->documentLayout()->documentSize(); // lays the copy out

    struct Line
    {
        int position;
        double top;
        double bottom;
    };
    std::vector<Line> lines;
    for (QTextBlock b = layout_->begin(); b.isValid(); b = b.next()) {
        const QTextLayout* tl = b.layout();
        if (!tl) continue;
        const QPointF origin = tl->position();
        for (int i = 0; i < tl->lineCount(); ++i) {
            const QTextLine l = tl->lineAt(i);
            lines.push_back(
                {b.position() + l.textStart(), origin.y() + l.y(), origin.y() + l.y() + l.height()});
        }
    }
    const double fullHeight = (fullRect_.bottom - fullRect_.top) / kTwipsPerPixel;
    const double firstHeight = (firstRect_.bottom - firstRect_.top) / kTwipsPerPixel;
    const double documentBottom = layout_->documentLayout()->documentSize().height();

    std::size_t next = 0;
    bool first = true;
    while (next < lines.size()) {
        const double top = lines[next].top;
        const double room = first ? firstHeight : fullHeight;
        std::size_t end = next;
        while (end < lines.size() && lines[end].bottom - top <= room + kFitTolerance)
            ++end;
        // Without this step the loop would never advance past an oversized line. The exception for
        // a shortened first page can happen once, since `first` is cleared below, and it produces
        // a band of zero height.
        if (end == next && !(first && firstHeight < fullHeight)) {
            // A line taller than a whole page: alone on its page, cut at the page's end. (Nothing fitting
            // below the printout's own lines on the first page leaves that page without text instead.)
            end = next + 1;
        }
        const int start = end < lines.size() ? lines[end].position : textLength_;
        bands_.push_back({top, end < lines.size() ? lines[end].top : documentBottom});
        // The maximum keeps the page starts from ever decreasing.
        pageStarts_.push_back(std::max(start, pageStarts_.back()));
        next = end;
        first = false;
    }
    pageCount_ = static_cast<int>(bands_.size());
    return pageCount_ - 1;
}

void TRichEditOlePr::PrintPage(int page, const gdi::Rect&, unsigned)
{
    gdi::Canvas* canvas = printout_ && printout_->canvas() ? printout_->canvas() : dc_;
    if (canvas) PrintPage(page, *canvas);
}

void TRichEditOlePr::PrintPage(int page, gdi::Canvas& canvas)
{
    if (page < firstPage_ || !layout_) return;
    const int k = page - firstPage_;
    if (k >= pageCount_) return;
    const Band band = bands_[std::size_t(k)];
    if (band.bottom <= band.top) return; // a first page with no room for the text
    const gdi::Rect& r = k == 0 ? firstRect_ : fullRect_;
    const gdi::DeviceCaps& caps = canvas.caps();
    const int dpiX = caps.logPixelsX > 0 ? caps.logPixelsX : 96;
    const int dpiY = caps.logPixelsY > 0 ? caps.logPixelsY : 96;
    const gdi::Rect device{pixelsOf(r.left, dpiX), pixelsOf(r.top, dpiY), pixelsOf(r.right, dpiX),
                           pixelsOf(r.bottom, dpiY)};
    if (device.isEmpty()) return;
    const double widthPx = (r.right - r.left) / kTwipsPerPixel;
    // An oversized line has a band taller than the page; the smaller height cuts it at the bottom
    // margin.
    const double bandHeight = std::min(band.bottom - band.top, (r.bottom - r.top) / kTwipsPerPixel);

    auto draw = [&](QPainter& p, double originX, double originY) {
        p.save();
        p.translate(originX, originY);
        p.scale(dpiX / 96.0, dpiY / 96.0);
        // Transforms apply to the drawing in reverse order: the band's top first moves to zero,
        // then pixels are scaled from 96 to the device resolution (6.25 times at 600), and last
        // the result moves to the page rectangle.
        p.translate(0, -band.top);
        const QRectF clip(0, band.top, widthPx, bandHeight);
        p.setClipRect(clip, Qt::IntersectClip);
        QAbstractTextDocumentLayout::PaintContext context;
        context.clip = clip;
        context.palette.setColor(QPalette::Text, Qt::black);
        layout_->documentLayout()->draw(&p, context);
        p.restore();
    };

    auto* painterCanvas = dynamic_cast<gdi::PainterCanvas*>(&canvas);
    if (painterCanvas && painterCanvas->painter()) {
        // The painter works in the device pixels of the canvas (a preview page carries its own scale).
        draw(*painterCanvas->painter(), device.left, device.top);
    } else {
        // A canvas without a painter gets the band as a picture of the device's resolution.
        QImage image(device.width(), device.height(), QImage::Format_ARGB32_Premultiplied);
        if (image.isNull()) return;
        image.fill(Qt::transparent);
        {
            QPainter p(&image);
            // The image holds the band alone, so the origin is its own corner; the rectangle's
            // place on the page is given to drawPicture below.
            draw(p, 0, 0);
        }
        const gdi::Point tl = canvas.toLogical({device.left, device.top});
        const gdi::Point br = canvas.toLogical({device.right, device.bottom});
        canvas.drawPicture({tl.x, tl.y, br.x, br.y}, gdi::Picture(std::move(image)));
    }
    formatted_ = true;
}

} // namespace clinora::rtfedit
