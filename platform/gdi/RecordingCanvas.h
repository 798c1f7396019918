// A canvas that draws nothing and remembers every drawing call, in device pixels, with the pen, brush,
// font and colours in force; tests read the list to check what a window or a printout drew.
//
// Text is measured by a fixed model instead of real fonts, so that positions in tests are exact and the
// same on every machine. For a font of character height em device pixels (em = -height for a negative
// height; for a positive, cell, height h: em = 5h/6), in whole pixels:
//   height = em + em/5 (internal leading em/5; a positive height is the height itself)
//   descent = height/5, ascent = height - descent, external leading = em/10
//   every character (not byte) advances by the font's width when it is set, else max(1, em/2);
//   the average width is that advance, the maximum twice it.
#pragma once

#include "platform/gdi/Canvas.h"

#include <vector>

namespace clinora::gdi {

enum class RecordKind
{
    Polyline,
    Polygon,
    Rectangle,
    Ellipse,
    Text,
    Picture
};

struct Record
{
    RecordKind kind = RecordKind::Polyline;
    std::vector<Point> points; // Polyline, Polygon
    Rect rect;                 // Rectangle, Ellipse, Picture (destination); Text: its cell
    Rect source;               // Picture: the part of the picture drawn
    std::string text;          // Text
    LogFont font;              // Text: the font sized for the device
    Point anchor;              // Text: reference point (escapement turns about it)
    Pen pen;
    Brush brush;
    Colour textColour;
    Colour bkColour;
    BkMode bkMode = BkMode::Opaque;
    std::optional<Rect> clip;     // canvas clip in force
    std::optional<Rect> textClip; // Text: the clip of the call itself (drawText's rectangle, eto::Clipped)
    std::optional<Rect> fill;     // Text: rectangle filled with the background first (eto::Opaque)
    Size pictureSize;             // Picture: the whole picture's size
};

class RecordingCanvas : public Canvas
{
public:
    // A page of `caps` (default: a 96-dpi surface of 800 x 600 pixels).
    explicit RecordingCanvas(const DeviceCaps& caps = DeviceCaps::forPixels(800, 600));

    const std::vector<Record>& records() const { return records_; }
    // Only the records of one kind, in drawing order.
    std::vector<Record> recordsOf(RecordKind kind) const;
    // The texts drawn, in order.
    std::vector<std::string> texts() const;
    void clearRecords() { records_.clear(); }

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
    Record base(RecordKind kind) const;
    std::vector<Record> records_;
};

} // namespace clinora::gdi
