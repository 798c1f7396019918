// The recording canvas and its fixed text model.
#include "platform/gdi/RecordingCanvas.h"

#include "platform/gdi/Picture.h"

#include <algorithm>
#include <climits>
#include <iterator>

namespace clinora::gdi {

namespace {

// Turns the device-level calls of Canvas into records, appended in call order, and measures text
// with integer arithmetic. emOf and advanceOf feed both the metrics and the text width, so that
// layout and recorded cells agree. Each drawing call takes the colours and clip in force from
// base(), then adds its own shape and tools. The list grows until clearRecords empties it.
int emOf(const LogFont& f)
{
    if (f.height < 0) return -f.height;
    // A cell height of 24 gives em 20; heights 0 and 1 would round to 0 and are raised to 1.
    return std::max(1, f.height * 5 / 6);
}

int advanceOf(const LogFont& f)
{
    return f.width > 0 ? f.width : std::max(1, emOf(f) / 2);
}

} // namespace

RecordingCanvas::RecordingCanvas(const DeviceCaps& caps) : Canvas(caps) {}

std::vector<Record> RecordingCanvas::recordsOf(RecordKind kind) const
{
    std::vector<Record> out;
    std::copy_if(records_.begin(), records_.end(), std::back_inserter(out),
                 [kind](const Record& r) { return r.kind == kind; });
    return out;
}

std::vector<std::string> RecordingCanvas::texts() const
{
    std::vector<std::string> out;
    for (const Record& r : records_)
        if (r.kind == RecordKind::Text) out.push_back(r.text);
    return out;
}

TextMetrics RecordingCanvas::deviceMetrics(const LogFont& f) const
{
    TextMetrics m;
    const int em = emOf(f);
    m.height = f.height > 0 ? f.height : em + em / 5;
    m.internalLeading = m.height - em;
    m.descent = m.height / 5;
    // Ascent is what descent leaves, so the two add up to the height despite rounding: em 99 gives
    // height 118, descent 23, ascent 95.
    m.ascent = m.height - m.descent;
    m.externalLeading = em / 10;
    m.aveCharWidth = advanceOf(f);
    m.maxCharWidth = 2 * m.aveCharWidth;
    m.weight = f.weight == 0 ? fw::Normal : f.weight;
    m.italic = f.italic != 0;
    return m;
}

int RecordingCanvas::deviceTextWidth(const LogFont& f, std::string_view text) const
{
    int chars = 0;
    // In UTF-8 the bytes after a character's first have the form 10xxxxxx; skipping them counts
    // characters.
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++chars;
    // The product is taken in 64 bits and capped at a quarter of INT_MAX, which leaves room to add
    // coordinates to it.
    return static_cast<int>(std::min<long long>(static_cast<long long>(chars) * advanceOf(f), INT_MAX / 4));
}

Record RecordingCanvas::base(RecordKind kind) const
{
    Record r;
    r.kind = kind;
    r.textColour = textColour();
    r.bkColour = bkColour();
    r.bkMode = bkMode();
    r.clip = clip();
    return r;
}

void RecordingCanvas::devicePolyline(const std::vector<Point>& points, const Pen& pen)
{
    Record r = base(RecordKind::Polyline);
    r.points = points;
    r.pen = pen;
    // An open line has no inside to fill.
    r.brush = kNullBrush;
    records_.push_back(std::move(r));
}

void RecordingCanvas::devicePolygon(const std::vector<Point>& points, const Pen& pen, const Brush& brush)
{
    Record r = base(RecordKind::Polygon);
    r.points = points;
    r.pen = pen;
    r.brush = brush;
    records_.push_back(std::move(r));
}

void RecordingCanvas::deviceRectangle(const Rect& rect, const Pen& pen, const Brush& brush)
{
    Record r = base(RecordKind::Rectangle);
    r.rect = rect;
    r.pen = pen;
    r.brush = brush;
    records_.push_back(std::move(r));
}

void RecordingCanvas::deviceEllipse(const Rect& rect, const Pen& pen, const Brush& brush)
{
    Record r = base(RecordKind::Ellipse);
    r.rect = rect;
    r.pen = pen;
    r.brush = brush;
    records_.push_back(std::move(r));
}

void RecordingCanvas::deviceText(const TextRun& run)
{
    Record r = base(RecordKind::Text);
    const TextMetrics m = deviceMetrics(run.font);
    // The cell is unturned even when the font has an escapement; the anchor tells where it would
    // turn.
    r.rect = {run.origin.x, run.origin.y, run.origin.x + run.width, run.origin.y + m.height};
    r.text = run.text;
    r.font = run.font;
    r.anchor = run.anchor;
    // The run's own colours and mode replace those base() took from the canvas.
    r.textColour = run.colour;
    r.bkColour = run.background;
    r.bkMode = run.opaque ? BkMode::Opaque : BkMode::Transparent;
    r.textClip = run.clip;
    r.fill = run.fill;
    records_.push_back(std::move(r));
}

void RecordingCanvas::devicePicture(const Rect& dest, const Picture& picture, const Rect& source)
{
    Record r = base(RecordKind::Picture);
    r.rect = dest;
    r.source = source;
    // Only the size is kept, so a record does not depend on the picture living on.
    r.pictureSize = {picture.width(), picture.height()};
    records_.push_back(std::move(r));
}

} // namespace clinora::gdi
