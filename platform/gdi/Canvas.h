// The drawing surface every window painting and every printout goes through. It keeps the state of an old
// device context (pen, brush, font, colours, background mode, text alignment, mapping mode, clipping,
// current position, saved states) and turns logical units into device pixels; the backends
// (PainterCanvas over QPainter, RecordingCanvas for tests) only draw and measure in device pixels.
#pragma once

#include "platform/gdi/GdiTypes.h"
#include "platform/gdi/Geometry.h"
#include "platform/gdi/LogFont.h"
#include "platform/gdi/Mapping.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace clinora::gdi {

class Picture;

class Canvas
{
public:
    explicit Canvas(const DeviceCaps& caps);
    virtual ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    const DeviceCaps& caps() const { return caps_; }

    // Selected objects; each select returns the previous one, as the old SelectObject did.
    Pen selectPen(const Pen& pen);
    Brush selectBrush(const Brush& brush);
    // The font's height and width are in logical units (negative height: character height).
    LogFont selectFont(const LogFont& font);
    const Pen& pen() const { return state_.pen; }
    const Brush& brush() const { return state_.brush; }
    const LogFont& font() const { return state_.font; }

    Colour setTextColour(Colour c);
    Colour setBkColour(Colour c);
    BkMode setBkMode(BkMode m);
    unsigned setTextAlign(unsigned flags); // ta:: flags
    PolyFillMode setPolyFillMode(PolyFillMode m);
    Colour textColour() const { return state_.textColour; }
    Colour bkColour() const { return state_.bkColour; }
    BkMode bkMode() const { return state_.bkMode; }
    unsigned textAlign() const { return state_.textAlign; }
    PolyFillMode polyFillMode() const { return state_.polyFillMode; }

    // Mapping (see Mapping). The setters return the previous value; the extent setters false when the
    // mode ignores extents.
    MapMode setMapMode(MapMode mode);
    MapMode mapMode() const { return state_.mapping.mode(); }
    Point setWindowOrg(Point p);
    Point setViewportOrg(Point p);
    bool setWindowExt(Size s);
    bool setViewportExt(Size s);
    const Mapping& mapping() const { return state_.mapping; }
    Point toDevice(Point p) const { return state_.mapping.toDevice(p); }
    Point toLogical(Point p) const { return state_.mapping.toLogical(p); }

    // Saved states. save() returns the new depth (1 for the first save); restore(-1) goes back to the last
    // save, restore(n) with n > 0 to the state saved at depth n. False when there is no such state.
    int save();
    bool restore(int level = -1);

    // Clipping; rectangles in logical units, kept in device units (later mapping changes do not move it).
    void setClipRect(const Rect& r);
    void intersectClipRect(const Rect& r);
    void clearClip();
    // The clip area in logical units, or nothing when drawing is not clipped.
    std::optional<Rect> clipBox() const;

    // Lines, from the current position; lineTo leaves the position at its end point.
    Point moveTo(Point p);
    Point currentPosition() const { return state_.position; }
    void lineTo(Point p);
    void line(Point from, Point to);
    void polyline(const std::vector<Point>& points);
    // Outlined with the pen, filled with the brush (right and bottom edges outside the shape).
    void polygon(const std::vector<Point>& points);
    void rectangle(const Rect& r);
    void ellipse(const Rect& r);
    // Fills without outline; frameRect draws a one-pixel border with the brush's colour.
    void fillRect(const Rect& r, const Brush& brush);
    void fillRect(const Rect& r, Colour colour) { fillRect(r, solidBrush(colour)); }
    void frameRect(const Rect& r, const Brush& brush);
    // The picture (or its part `source`, in picture pixels) stretched over `dest` (logical units).
    void drawPicture(const Rect& dest, const Picture& picture);
    void drawPicture(const Rect& dest, const Picture& picture, const Rect& source);
    // The picture at its own size in logical units, top-left at `at`.
    void drawPictureAt(Point at, const Picture& picture);

    // Text, measured in the selected font, in logical units.
    TextMetrics textMetrics() const;
    Size textExtent(std::string_view text) const;
    // Text at a reference point placed by the text alignment; with ta::UpdateCp the current position is
    // the reference and moves past the text.
    void textOut(Point p, std::string_view text);
    // textOut with an optional rectangle that the text is clipped to (eto::Clipped) and/or that is filled
    // with the background colour first (eto::Opaque).
    void extTextOut(Point p, unsigned options, const Rect* rect, std::string_view text);
    // Text formatted in a rectangle by dt:: flags: lines split at line breaks (and at blanks with
    // dt::WordBreak), aligned left, centred or right, single lines centred or at the bottom vertically,
    // tabs expanded with dt::ExpandTabs, "&" prefixes removed unless dt::NoPrefix, clipped to the
    // rectangle unless dt::NoClip. With dt::CalcRect nothing is drawn and the rectangle's right and bottom
    // are set to bound the text. Returns the height of the text in logical units (from the rectangle's top
    // to the text's bottom when centred or at the bottom).
    int drawText(std::string_view text, Rect& rect, unsigned format);

protected:
    // A run of text ready for the device: the top-left of its cell, its font with height and width
    // already in device pixels, and how it is to be painted.
    struct TextRun
    {
        Point origin; // top-left of the text cell, device pixels
        Point anchor; // reference point that an escapement turns the text about
        std::string text;
        LogFont font;  // device-sized
        int width = 0; // advance of the text, device pixels
        Colour colour;
        bool opaque = false; // fill the cell with `background` first
        Colour background;
        std::optional<Rect> clip; // device clip for this run (besides the canvas clip)
        std::optional<Rect> fill; // a rectangle filled with `background` before the text
    };

    // Device-level operations of the backends. Coordinates in device pixels; pens with width in device
    // pixels; the canvas clip (clip()) applies to all of them.
    virtual TextMetrics deviceMetrics(const LogFont& deviceFont) const = 0;
    virtual int deviceTextWidth(const LogFont& deviceFont, std::string_view text) const = 0;
    virtual void devicePolyline(const std::vector<Point>& points, const Pen& pen) = 0;
    virtual void devicePolygon(const std::vector<Point>& points, const Pen& pen, const Brush& brush) = 0;
    virtual void deviceRectangle(const Rect& r, const Pen& pen, const Brush& brush) = 0;
    virtual void deviceEllipse(const Rect& r, const Pen& pen, const Brush& brush) = 0;
    virtual void deviceText(const TextRun& run) = 0;
    virtual void devicePicture(const Rect& dest, const Picture& picture, const Rect& source) = 0;

    // The clip in device pixels, if any.
    const std::optional<Rect>& clip() const { return state_.clip; }
    // The selected font sized for the device.
    LogFont deviceFont() const;
    Pen devicePen(const Pen& pen) const;

private:
    struct State
    {
        Pen pen;
        Brush brush;
        LogFont font;
        Colour textColour = colours::Black;
        Colour bkColour = colours::White;
        BkMode bkMode = BkMode::Opaque;
        unsigned textAlign = ta::Left | ta::Top;
        PolyFillMode polyFillMode = PolyFillMode::Alternate;
        Mapping mapping;
        std::optional<Rect> clip;
        Point position;
    };

    struct Line
    {
        std::string text;
        int width = 0;
    };
    std::vector<Line> layoutLines(std::string_view text, unsigned format, int width,
                                  const LogFont& font) const;
    int measureLine(const LogFont& font, std::string_view text, int tabWidth) const;
    void drawLine(const LogFont& font, std::string_view text, Point origin, int tabWidth,
                  const std::optional<Rect>& clipRect);
    TextRun makeRun(const LogFont& font, std::string_view text, Point origin) const;

    DeviceCaps caps_;
    State state_;
    std::vector<State> saved_;
};

} // namespace clinora::gdi
