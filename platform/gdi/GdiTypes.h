// The plain values of the drawing layer: pens, brushes, text metrics, the device's capabilities, the
// alignment flags of the text calls (with the old numbers, so stored or ported flag words keep meaning)
// and the error the layer raises.
#pragma once

#include "platform/gdi/Colour.h"

#include <stdexcept>
#include <string>

namespace clinora::gdi {

// Failures of files and devices (a picture that cannot be read, a PDF that cannot be created).
class GdiError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

enum class PenStyle
{
    Solid = 0,
    Dash = 1,
    Dot = 2,
    DashDot = 3,
    DashDotDot = 4,
    Null = 5,
    InsideFrame = 6
};

struct Pen
{
    PenStyle style = PenStyle::Solid;
    int width = 0; // logical units; 0 is one device pixel whatever the mapping
    Colour colour = colours::Black;
    friend bool operator==(const Pen&, const Pen&) = default;
};

enum class BrushStyle
{
    Solid = 0,
    Null = 1,
    Hatched = 2
};
enum class HatchStyle
{
    Horizontal = 0,
    Vertical = 1,
    FDiagonal = 2,
    BDiagonal = 3,
    Cross = 4,
    DiagCross = 5
};

struct Brush
{
    BrushStyle style = BrushStyle::Solid;
    Colour colour = colours::White;
    HatchStyle hatch = HatchStyle::Horizontal;
    friend bool operator==(const Brush&, const Brush&) = default;
};

inline constexpr Pen kNullPen{PenStyle::Null, 0, colours::Black};
inline constexpr Brush kNullBrush{BrushStyle::Null, colours::White, HatchStyle::Horizontal};
inline constexpr Brush solidBrush(Colour c)
{
    return Brush{BrushStyle::Solid, c, HatchStyle::Horizontal};
}
inline constexpr Pen solidPen(Colour c, int width = 0)
{
    return Pen{PenStyle::Solid, width, c};
}

enum class BkMode
{
    Transparent = 1,
    Opaque = 2
};
enum class PolyFillMode
{
    Alternate = 1,
    Winding = 2
};

// Metrics of the selected font, in logical units. height = ascent + descent; internalLeading is the part
// of the height above the character height; externalLeading is the gap advised between lines, so the
// line height of a printout is height + externalLeading.
struct TextMetrics
{
    int height = 0;
    int ascent = 0;
    int descent = 0;
    int internalLeading = 0;
    int externalLeading = 0;
    int aveCharWidth = 0;
    int maxCharWidth = 0;
    int weight = 0;
    bool italic = false;
    friend bool operator==(const TextMetrics&, const TextMetrics&) = default;
};

enum class Technology
{
    RasterDisplay,
    RasterPrinter,
    File
};

// What the old device-capability queries answered, in device pixels unless named otherwise.
struct DeviceCaps
{
    int logPixelsX = 96; // pixels per inch
    int logPixelsY = 96;
    int horzRes = 0;       // printable width
    int vertRes = 0;       // printable height
    int physicalWidth = 0; // whole sheet (equal to horzRes on a screen or picture)
    int physicalHeight = 0;
    int physicalOffsetX = 0; // from the sheet's edge to the printable area
    int physicalOffsetY = 0;
    int horzSizeMm = 0; // printable width in millimetres
    int vertSizeMm = 0;
    Technology technology = Technology::RasterDisplay;
    friend bool operator==(const DeviceCaps&, const DeviceCaps&) = default;

    // A device of `width` by `height` pixels at `dpiX` by `dpiY`, with no unprintable border.
    static DeviceCaps forPixels(int width, int height, int dpiX = 96, int dpiY = 96,
                                Technology technology = Technology::RasterDisplay)
    {
        DeviceCaps c;
        c.logPixelsX = dpiX;
        c.logPixelsY = dpiY;
        c.horzRes = c.physicalWidth = width;
        c.vertRes = c.physicalHeight = height;
        c.horzSizeMm = dpiX > 0 ? static_cast<int>(width * 254LL / (dpiX * 10LL)) : 0;
        c.vertSizeMm = dpiY > 0 ? static_cast<int>(height * 254LL / (dpiY * 10LL)) : 0;
        c.technology = technology;
        return c;
    }
};

// Alignment of textOut and extTextOut about their reference point (the old TA_ numbers).
namespace ta {
inline constexpr unsigned NoUpdateCp = 0;
inline constexpr unsigned UpdateCp = 1;
inline constexpr unsigned Left = 0;
inline constexpr unsigned Right = 2;
inline constexpr unsigned Center = 6;
inline constexpr unsigned Top = 0;
inline constexpr unsigned Bottom = 8;
inline constexpr unsigned Baseline = 24;
inline constexpr unsigned HorizontalMask = 6;
inline constexpr unsigned VerticalMask = 24;
} // namespace ta

// Options of extTextOut (the old ETO_ numbers).
namespace eto {
inline constexpr unsigned Opaque = 2;  // fill the rectangle with the background colour first
inline constexpr unsigned Clipped = 4; // clip the text to the rectangle
} // namespace eto

// Format of drawText (the old DT_ numbers).
namespace dt {
inline constexpr unsigned Top = 0x0;
inline constexpr unsigned Left = 0x0;
inline constexpr unsigned Center = 0x1;
inline constexpr unsigned Right = 0x2;
inline constexpr unsigned VCenter = 0x4; // single line only
inline constexpr unsigned Bottom = 0x8;  // single line only
inline constexpr unsigned WordBreak = 0x10;
inline constexpr unsigned SingleLine = 0x20;
inline constexpr unsigned ExpandTabs = 0x40;
inline constexpr unsigned TabStop = 0x80; // tab width in the high byte of the format (characters)
inline constexpr unsigned NoClip = 0x100;
inline constexpr unsigned ExternalLeading = 0x200;
inline constexpr unsigned CalcRect = 0x400;
inline constexpr unsigned NoPrefix = 0x800;
inline constexpr unsigned EndEllipsis = 0x8000;
inline constexpr unsigned HidePrefix = 0x100000;
} // namespace dt

} // namespace clinora::gdi
