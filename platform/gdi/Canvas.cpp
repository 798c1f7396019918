// The device-context state and the logical-to-device work shared by all canvases; text layout of
// drawText is done here so that every backend breaks and aligns lines alike.
#include "platform/gdi/Canvas.h"

#include "platform/gdi/Picture.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <utility>

namespace clinora::gdi {

namespace {

// Removes "&" prefixes as a menu caption shows them: "&&" is one "&", "&x" is "x", a lone final "&" goes.
std::string stripPrefixes(std::string_view s)
{
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '&') {
            if (i + 1 < s.size() && s[i + 1] == '&') {
                out += '&';
                // Stepping over the second "&" keeps it from opening a prefix of its own, so
                // "&&&x" comes out as "&x".
                ++i;
            }
            continue;
        }
        out += s[i];
    }
    return out;
}

// Cuts spaces only, not tabs. The result is a view into the caller's characters, so it must not
// outlive them.
std::string_view trimRightBlanks(std::string_view s)
{
    while (!s.empty() && s.back() == ' ')
        s.remove_suffix(1);
    return s;
}

} // namespace

Canvas::Canvas(const DeviceCaps& caps) : caps_(caps)
{
    state_.mapping = Mapping(caps.logPixelsX, caps.logPixelsY);
}

Canvas::~Canvas() = default;

// Like the setters below, this hands back the old value so that a caller can put it back later.
// The pen is kept in logical units and converted by devicePen at each draw, so a later change of
// mapping also changes the width it is drawn with.
Pen Canvas::selectPen(const Pen& pen)
{
    return std::exchange(state_.pen, pen);
}
Brush Canvas::selectBrush(const Brush& brush)
{
    return std::exchange(state_.brush, brush);
}
LogFont Canvas::selectFont(const LogFont& font)
{
    return std::exchange(state_.font, font);
}
Colour Canvas::setTextColour(Colour c)
{
    return std::exchange(state_.textColour, c);
}
Colour Canvas::setBkColour(Colour c)
{
    return std::exchange(state_.bkColour, c);
}
BkMode Canvas::setBkMode(BkMode m)
{
    return std::exchange(state_.bkMode, m);
}
unsigned Canvas::setTextAlign(unsigned flags)
{
    return std::exchange(state_.textAlign, flags);
}
PolyFillMode Canvas::setPolyFillMode(PolyFillMode m)
{
    return std::exchange(state_.polyFillMode, m);
}

MapMode Canvas::setMapMode(MapMode mode)
{
    const MapMode old = state_.mapping.mode();
    state_.mapping.setMode(mode);
    return old;
}

Point Canvas::setWindowOrg(Point p)
{
    const Point old = state_.mapping.windowOrg();
    state_.mapping.setWindowOrg(p);
    return old;
}

Point Canvas::setViewportOrg(Point p)
{
    const Point old = state_.mapping.viewportOrg();
    state_.mapping.setViewportOrg(p);
    return old;
}

// Unlike the origin setters, the two extent setters return the mapping's yes or no, not the old
// extent.
bool Canvas::setWindowExt(Size s)
{
    return state_.mapping.setWindowExt(s);
}
bool Canvas::setViewportExt(Size s)
{
    return state_.mapping.setViewportExt(s);
}

// The number returned is the depth after the push, counted from 1, and can be given to restore as
// it is: the first save on an empty stack returns 1.
int Canvas::save()
{
    saved_.push_back(state_);
    return static_cast<int>(saved_.size());
}

bool Canvas::restore(int level)
{
    const int depth = static_cast<int>(saved_.size());
    // A negative level counts back from the latest save. With three saved states, -1 gives 3 +
    // (-1) + 1 = 3, the newest, and -3 gives 1, the oldest; -4 gives 0 and is refused below with
    // nothing changed.
    const int target = level < 0 ? depth + level + 1 : level;
    if (level == 0 || target < 1 || target > depth) return false;
    // The copy must come before the resize, which destroys the entry. The resize drops the
    // restored state along with those saved after it, so going back to level 1 leaves the stack
    // empty and the same level cannot be restored twice.
    state_ = saved_[static_cast<std::size_t>(target - 1)];
    saved_.resize(static_cast<std::size_t>(target - 1));
    return true;
}

void Canvas::setClipRect(const Rect& r)
{
    // The clip is held in device units, so a later change of origin, extent or map mode does not
    // move it.
    state_.clip = state_.mapping.rectToDevice(r);
}

void Canvas::intersectClipRect(const Rect& r)
{
    const Rect d = state_.mapping.rectToDevice(r);
    // With no clip set there is nothing to intersect, so the rectangle itself becomes the clip.
    state_.clip = state_.clip ? state_.clip->intersected(d) : d;
}

void Canvas::clearClip()
{
    state_.clip.reset();
}

std::optional<Rect> Canvas::clipBox() const
{
    if (!state_.clip) return std::nullopt;
    // Converted with the mapping in force now, so the numbers can differ from those given to
    // setClipRect if the mapping has changed since. An empty optional means that no clip is set,
    // which is not the same as an empty clip.
    return state_.mapping.rectToLogical(*state_.clip);
}

Point Canvas::moveTo(Point p)
{
    return std::exchange(state_.position, p);
}

void Canvas::lineTo(Point p)
{
    // The current position is stored in logical units and mapped only here, so a mapping changed
    // after moveTo also moves the start of the line.
    devicePolyline({toDevice(state_.position), toDevice(p)}, devicePen(state_.pen));
    state_.position = p;
}

void Canvas::line(Point from, Point to)
{
    // This goes through the current position and leaves it at the end point, whereas polyline
    // neither reads nor moves it.
    moveTo(from);
    lineTo(to);
}

void Canvas::polyline(const std::vector<Point>& points)
{
    if (points.size() < 2) return;
    std::vector<Point> d;
    d.reserve(points.size());
    for (const Point& p : points)
        d.push_back(toDevice(p));
    devicePolyline(d, devicePen(state_.pen));
}

void Canvas::polygon(const std::vector<Point>& points)
{
    if (points.size() < 2) return;
    std::vector<Point> d;
    d.reserve(points.size());
    for (const Point& p : points)
        d.push_back(toDevice(p));
    devicePolygon(d, devicePen(state_.pen), state_.brush);
}

void Canvas::rectangle(const Rect& r)
{
    deviceRectangle(state_.mapping.rectToDevice(r), devicePen(state_.pen), state_.brush);
}

void Canvas::ellipse(const Rect& r)
{
    deviceEllipse(state_.mapping.rectToDevice(r), devicePen(state_.pen), state_.brush);
}

void Canvas::fillRect(const Rect& r, const Brush& brush)
{
    // The null pen leaves out the outline, and the brush is used without being selected, so the
    // canvas state stays as it was.
    deviceRectangle(state_.mapping.rectToDevice(r), kNullPen, brush);
}

void Canvas::frameRect(const Rect& r, const Brush& brush)
{
    const Rect d = state_.mapping.rectToDevice(r);
    // Without this test the strips below, each one pixel thick, would still paint something for a
    // rectangle with no width or height.
    if (d.isEmpty()) return;
    const Brush b = brush.style == BrushStyle::Null ? brush : solidBrush(brush.colour);
    // The frame is four filled strips one device pixel thick, whatever the mapping, lying inside
    // the rectangle. For left 10, top 20, right 30, bottom 40 the top strip covers rows 20 to 21
    // and the right one columns 29 to 30, far edges excluded.
    deviceRectangle({d.left, d.top, d.right, d.top + 1}, kNullPen, b);
    deviceRectangle({d.left, d.bottom - 1, d.right, d.bottom}, kNullPen, b);
    deviceRectangle({d.left, d.top, d.left + 1, d.bottom}, kNullPen, b);
    deviceRectangle({d.right - 1, d.top, d.right, d.bottom}, kNullPen, b);
}

void Canvas::drawPicture(const Rect& dest, const Picture& picture)
{
    drawPicture(dest, picture, Rect{0, 0, picture.width(), picture.height()});
}

void Canvas::drawPicture(const Rect& dest, const Picture& picture, const Rect& source)
{
    if (picture.isNull()) return;
    // The source is in picture pixels and does not go through the mapping. Only the source is cut
    // to the picture's bounds; the destination keeps its full size.
    const Rect src = source.normalized().intersected(Rect{0, 0, picture.width(), picture.height()});
    const Rect d = state_.mapping.rectToDevice(dest);
    if (src.isEmpty() || d.isEmpty()) return;
    devicePicture(d, picture, src);
}

void Canvas::drawPictureAt(Point at, const Picture& picture)
{
    // The picture's pixel counts are taken as logical units here, so the size on the device
    // follows the mapping.
    drawPicture(Rect{at.x, at.y, at.x + picture.width(), at.y + picture.height()}, picture);
}

LogFont Canvas::deviceFont() const
{
    LogFont f = state_.font;
    const Mapping& m = state_.mapping;
    // Font sizes beyond what any font is made at are held to it, so that a damaged setting stays harmless.
    constexpr int kMaxFontPixels = 16384;
    // Negating INT32_MIN would overflow, so it is turned into INT32_MAX, which the clamp then
    // brings down to the limit.
    auto magnitude = [](std::int32_t v) { return v == INT32_MIN ? INT32_MAX : (v < 0 ? -v : v); };
    // Height zero asks for the default of 10 points. That is worked out from the device resolution
    // and is already in device units, so it must not be scaled by the mapping. Other heights are
    // scaled by magnitude and get their sign back; the lower limit of 1 stops a small font from
    // shrinking to zero.
    if (f.height == 0)
        f.height = pointsToHeight(10, caps_.logPixelsY);
    else
        f.height =
            (f.height < 0 ? -1 : 1) * std::clamp(m.lengthToDeviceY(magnitude(f.height)), 1, kMaxFontPixels);
    // Width zero is passed on as zero and not clamped up to 1, which would turn an unset width
    // into a one-pixel one.
    if (f.width != 0) f.width = std::clamp(m.lengthToDeviceX(magnitude(f.width)), 1, kMaxFontPixels);
    return f;
}

Pen Canvas::devicePen(const Pen& pen) const
{
    Pen p = pen;
    // A positive width stays at least 1 however far the mapping shrinks it, so it never merges
    // with width zero. Negative widths are treated as zero.
    if (p.width > 0)
        p.width = std::max(1, state_.mapping.lengthToDeviceX(p.width));
    else
        p.width = 0;
    return p;
}

TextMetrics Canvas::textMetrics() const
{
    const TextMetrics d = deviceMetrics(deviceFont());
    const Mapping& m = state_.mapping;
    // Starting from a copy carries over the fields that are not converted below. Heights go
    // through the vertical scale and character widths through the horizontal one, since the two
    // can differ.
    TextMetrics t = d;
    t.height = m.lengthToLogicalY(d.height);
    t.ascent = m.lengthToLogicalY(d.ascent);
    t.descent = m.lengthToLogicalY(d.descent);
    t.internalLeading = m.lengthToLogicalY(d.internalLeading);
    t.externalLeading = m.lengthToLogicalY(d.externalLeading);
    t.aveCharWidth = m.lengthToLogicalX(d.aveCharWidth);
    t.maxCharWidth = m.lengthToLogicalX(d.maxCharWidth);
    return t;
}

Size Canvas::textExtent(std::string_view text) const
{
    const LogFont f = deviceFont();
    const Mapping& m = state_.mapping;
    // The height is that of the font and not of the characters, so an empty text still has a full
    // line's height. Tabs are not expanded here.
    return {m.lengthToLogicalX(deviceTextWidth(f, text)), m.lengthToLogicalY(deviceMetrics(f).height)};
}

void Canvas::textOut(Point p, std::string_view text)
{
    extTextOut(p, 0, nullptr, text);
}

// Gathers the text, its device width and the current colours for deviceText. Origin and anchor
// start out equal; extTextOut sets them apart for aligned text, and drawLine adds its own clip.
Canvas::TextRun Canvas::makeRun(const LogFont& font, std::string_view text, Point origin) const
{
    TextRun run;
    run.origin = origin;
    run.anchor = origin;
    run.text = std::string(text);
    run.font = font;
    run.width = deviceTextWidth(font, text);
    run.colour = state_.textColour;
    run.opaque = state_.bkMode == BkMode::Opaque;
    run.background = state_.bkColour;
    return run;
}

void Canvas::extTextOut(Point p, unsigned options, const Rect* rect, std::string_view text)
{
    const LogFont f = deviceFont();
    const TextMetrics m = deviceMetrics(f);
    const unsigned align = state_.textAlign;
    const bool updateCp = (align & ta::UpdateCp) != 0;
    // With UpdateCp the point passed in is ignored and the current position is the reference
    // instead.
    const Point ref = toDevice(updateCp ? state_.position : p);

    TextRun run = makeRun(f, text, ref);
    const int w = run.width;
    Point origin = ref;
    // The reference point is turned into the left edge of the text. With the reference at 100 and
    // a text 40 wide, Right starts at 60 and Center at 80.
    switch (align & ta::HorizontalMask) {
    case ta::Right:
        origin.x -= w;
        break;
    case ta::Center:
        origin.x -= w / 2;
        break;
    default:
        break;
    }
    // The origin is the top of the text, so the other alignments move up from the reference. With
    // height 16, ascent 13 and the reference at 50, Bottom gives 34 and Baseline 37.
    switch (align & ta::VerticalMask) {
    case ta::Bottom:
        origin.y -= m.height;
        break;
    case ta::Baseline:
        origin.y -= m.ascent;
        break;
    default:
        break;
    }
    run.origin = origin;
    run.anchor = ref;
    if (rect) {
        const Rect d = state_.mapping.rectToDevice(*rect);
        if (options & eto::Clipped) run.clip = d;
        if (options & eto::Opaque) run.fill = d;
    }
    // An empty text is still sent when there is a rectangle to fill, so that the background gets
    // painted.
    if (!text.empty() || run.fill) deviceText(run);

    // The position moves to the far end of the text: rightwards by its width for left alignment,
    // leftwards for right alignment. Centred text leaves it alone. The move is made in device
    // units and then converted back.
    if (updateCp) {
        switch (align & ta::HorizontalMask) {
        case ta::Right:
            state_.position = toLogical({ref.x - w, ref.y});
            break;
        case ta::Center:
            break;
        default:
            state_.position = toLogical({ref.x + w, ref.y});
            break;
        }
    }
}

int Canvas::measureLine(const LogFont& font, std::string_view text, int tabWidth) const
{
    int x = 0;
    std::size_t start = 0;
    while (true) {
        const std::size_t tab = text.find('\t', start);
        const std::string_view seg =
            text.substr(start, tab == std::string_view::npos ? text.size() - start : tab - start);
        x += deviceTextWidth(font, seg);
        if (tab == std::string_view::npos) return x;
        // A tab moves on to the next stop, even from exactly on one: with stops every 64 pixels,
        // 70 goes to 128 and 64 also goes to 128. Stops are counted from the start of the given
        // text, so a piece taken from mid-line can measure differently. With no tab width a tab
        // adds nothing.
        x = tabWidth > 0 ? (x / tabWidth + 1) * tabWidth : x;
        start = tab + 1;
    }
}

std::vector<Canvas::Line> Canvas::layoutLines(std::string_view text, unsigned format, int width,
                                              const LogFont& font) const
{
    const TextMetrics m = deviceMetrics(font);
    // An average width of zero is raised to 1, so that the default stops are never zero pixels
    // apart.
    int tabWidth = 8 * std::max(1, m.aveCharWidth);
    if (format & dt::TabStop) tabWidth = static_cast<int>((format >> 8) & 0xFF) * std::max(1, m.aveCharWidth);

    // Paragraphs: the whole text on a single line, else split at CR LF, CR or LF; a break at the very end
    // opens no further line.
    std::vector<std::string> paragraphs;
    if (format & dt::SingleLine) {
        std::string s(text);
        std::replace(s.begin(), s.end(), '\r', ' ');
        std::replace(s.begin(), s.end(), '\n', ' ');
        paragraphs.push_back(std::move(s));
    } else {
        std::size_t start = 0;
        while (start < text.size()) {
            std::size_t end = text.find_first_of("\r\n", start);
            if (end == std::string_view::npos) {
                paragraphs.emplace_back(text.substr(start));
                break;
            }
            paragraphs.emplace_back(text.substr(start, end - start));
            // CR LF counts as one break, while two breaks in a row leave an empty paragraph
            // between them: "a", CR LF, CR LF, "b" gives "a", "" and "b".
            if (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ++end;
            start = end + 1;
        }
        if (paragraphs.empty()) paragraphs.emplace_back();
    }

    const bool expandTabs = (format & dt::ExpandTabs) != 0;
    std::vector<Line> lines;
    for (std::string& para : paragraphs) {
        // Prefixes go before anything is measured, so that they take no room in wrapping or
        // alignment.
        if (!(format & dt::NoPrefix)) para = stripPrefixes(para);
        if (!expandTabs) std::replace(para.begin(), para.end(), '\t', ' ');

        auto measure = [&](std::string_view s) { return measureLine(font, s, expandTabs ? tabWidth : 0); };

        if ((format & dt::WordBreak) && !(format & dt::SingleLine) && width > 0) {
            // With tabs to expand a prefix must be measured whole; otherwise widths add up word by word.
            const bool whole = expandTabs && para.find('\t') != std::string::npos;
            std::string_view rest = para;
            // The body runs at least once, so an empty paragraph still yields one empty line and
            // keeps its height in the total.
            do {
                // Longest run of whole words that fits; a single word too long stands alone.
                std::size_t take = 0;
                int takeWidth = 0;
                std::size_t pos = 0;
                while (pos < rest.size()) {
                    std::size_t wordEnd = rest.find(' ', pos);
                    if (wordEnd == std::string_view::npos) wordEnd = rest.size();
                    // The added piece starts at the end of the last word taken, so it includes the
                    // blanks between. For a width of 100, "aaa" at 40, " bb" at 30 and " cc" at 35
                    // add up to 40, 70 and 105: the line is "aaa bb" and "cc" goes to the next.
                    const int w = whole
                                      ? measure(rest.substr(0, wordEnd))
                                      : takeWidth + deviceTextWidth(font, rest.substr(take, wordEnd - take));
                    // Until something has been taken the width is not tested, which is what lets
                    // an overlong word through and guarantees that the loop advances. Blanks that
                    // open a paragraph do not count as taken, so they stay with its first word.
                    if (take > 0 && w > width) break;
                    take = wordEnd;
                    takeWidth = w;
                    pos = rest.find_first_not_of(' ', wordEnd);
                    if (pos == std::string_view::npos) pos = rest.size();
                }
                // Nothing was taken because the rest is empty or all blanks. Taking all of it ends
                // the loop, with one empty line as the result.
                if (take == 0) take = rest.size();
                const std::string_view kept = trimRightBlanks(rest.substr(0, take));
                lines.push_back({std::string(kept), measure(kept)});
                rest.remove_prefix(take);
                // Blanks at the break belong to neither line. If only blanks are left, the rest
                // becomes empty and no further line is added.
                const std::size_t next = rest.find_first_not_of(' ');
                rest.remove_prefix(next == std::string_view::npos ? rest.size() : next);
            } while (!rest.empty());
        } else {
            lines.push_back({para, measure(para)});
        }
    }

    if (format & dt::EndEllipsis) {
        const int tabs = expandTabs ? tabWidth : 0;
        for (Line& l : lines) {
            if (l.width <= width) continue;
            // The longest run of whole characters that fits with the ellipsis after it.
            std::vector<std::size_t> ends;
            // An end is recorded unless the next byte is a UTF-8 continuation byte (binary
            // 10xxxxxx), so a cut cannot split a character. For "a" followed by a two-byte letter
            // the ends are 1 and 3.
            for (std::size_t i = 1; i <= l.text.size(); ++i)
                if (i == l.text.size() || (static_cast<unsigned char>(l.text[i]) & 0xC0) != 0x80)
                    ends.push_back(i);
            // Keeping all the characters is ruled out from the start, since the line is already
            // known to be too wide. Keeping none is never tested: if not even one character fits,
            // the line becomes the bare ellipsis, even where that is wider than the rectangle.
            std::size_t lo = 0, hi = ends.size(); // characters kept: the answer lies in [lo, hi)
            while (hi - lo > 1) {
                const std::size_t mid = (lo + hi) / 2;
                if (measureLine(font, l.text.substr(0, ends[mid - 1]) + "...", tabs) <= width)
                    lo = mid;
                else
                    hi = mid;
            }
            l.text = (lo == 0 ? std::string() : l.text.substr(0, ends[lo - 1])) + "...";
            l.width = measureLine(font, l.text, tabs);
        }
    }
    return lines;
}

void Canvas::drawLine(const LogFont& font, std::string_view text, Point origin, int tabWidth,
                      const std::optional<Rect>& clipRect)
{
    int x = 0;
    std::size_t start = 0;
    while (true) {
        // A tab width of zero switches the search off, so the text goes out as one run and the
        // division below is never reached with zero.
        const std::size_t tab = tabWidth > 0 ? text.find('\t', start) : std::string_view::npos;
        const std::string_view seg =
            text.substr(start, tab == std::string_view::npos ? text.size() - start : tab - start);
        if (!seg.empty()) {
            TextRun run = makeRun(font, seg, {origin.x + x, origin.y});
            run.font.escapement = 0; // formatted text is always horizontal
            run.clip = clipRect;
            deviceText(run);
            x += run.width;
        }
        if (tab == std::string_view::npos) return;
        // The same step as in measureLine, counted from the line's origin. The two must stay
        // alike, or the drawn text would not match the width used to align and wrap it.
        x = (x / tabWidth + 1) * tabWidth;
        start = tab + 1;
    }
}

int Canvas::drawText(std::string_view text, Rect& rect, unsigned format)
{
    if (format & dt::TabStop) // the high byte is the tab size, not flags
        format &= ~(dt::CalcRect | dt::ExternalLeading | dt::NoClip | dt::NoPrefix);
    const LogFont f = deviceFont();
    const TextMetrics m = deviceMetrics(f);
    const Mapping& map = state_.mapping;
    const Rect d = map.rectToDevice(rect);
    const int lineHeight = m.height + ((format & dt::ExternalLeading) ? m.externalLeading : 0);
    int tabWidth = 8 * std::max(1, m.aveCharWidth);
    if (format & dt::TabStop) tabWidth = static_cast<int>((format >> 8) & 0xFF) * std::max(1, m.aveCharWidth);
    const bool singleLine = (format & dt::SingleLine) != 0;

    if (text.empty()) {
        // An empty text measures as no width, and as one line high only with SingleLine, otherwise
        // zero. The value returned is one line's height in both cases.
        if (format & dt::CalcRect) {
            const Point tl = toDevice(rect.topLeft());
            const Point br = toLogical({tl.x, tl.y + (singleLine ? lineHeight : 0)});
            rect.right = rect.left;
            rect.bottom = br.y;
        }
        return map.lengthToLogicalY(lineHeight);
    }

    // From here on layout is in device pixels. The incoming rectangle's width sets the wrapping
    // even when only measuring, so a caller using CalcRect with WordBreak must fill it in first.
    const std::vector<Line> lines = layoutLines(text, format, d.width(), f);
    const int total = lineHeight * static_cast<int>(lines.size());
    int widest = 0;
    for (const Line& l : lines)
        widest = std::max(widest, l.width);

    if (format & dt::CalcRect) {
        // The text runs right and down on the device from where the logical top-left lands.
        const Point tl = toDevice(rect.topLeft());
        const Point end = toLogical({tl.x + widest, tl.y + total});
        rect.right = end.x;
        rect.bottom = end.y;
        return map.lengthToLogicalY(total);
    }

    int y = d.top;
    // Vertical placement applies to single-line text only, and VCenter wins over Bottom. With top
    // 100, height 40 and a line of 16, VCenter gives 100 + 24 / 2 = 112.
    if (singleLine) {
        if (format & dt::VCenter)
            y = d.top + (d.height() - lineHeight) / 2;
        else if (format & dt::Bottom)
            y = d.bottom - lineHeight;
    }
    const std::optional<Rect> clipRect = (format & dt::NoClip) ? std::nullopt : std::optional<Rect>(d);
    const int firstY = y;
    for (const Line& l : lines) {
        // The horizontal place comes from the format flags alone; the canvas's text alignment
        // plays no part. Center wins over Right, and a line wider than the rectangle sticks out on
        // both sides when centred.
        int x = d.left;
        if (format & dt::Center)
            x = d.left + (d.width() - l.width) / 2;
        else if (format & dt::Right)
            x = d.right - l.width;
        drawLine(f, l.text, {x, y}, (format & dt::ExpandTabs) ? tabWidth : 0, clipRect);
        y += lineHeight;
    }
    // For text placed lower in the rectangle the result runs from the rectangle's top to the
    // text's bottom: in the case of 112 above, 12 + 16 = 28 device pixels before conversion.
    // Otherwise it is the height of the lines alone.
    if (singleLine && (format & (dt::VCenter | dt::Bottom)))
        return map.lengthToLogicalY(firstY - d.top + total);
    return map.lengthToLogicalY(total);
}

} // namespace clinora::gdi
