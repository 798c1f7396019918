// Mapping modes: how the logical units of the drawing calls become device pixels. The printouts of the
// suite draw in device pixels (Text), in tenths of a millimetre with y upwards (LoMetric) and the like, or
// with freely set window and viewport extents (Isotropic, Anisotropic), as the old device contexts did.
#pragma once

#include "platform/gdi/Geometry.h"

namespace clinora::gdi {

enum class MapMode
{
    Text = 1,       // one unit is one device pixel, y down
    LoMetric = 2,   // 0.1 mm, y up
    HiMetric = 3,   // 0.01 mm, y up
    LoEnglish = 4,  // 0.01 inch, y up
    HiEnglish = 5,  // 0.001 inch, y up
    Twips = 6,      // 1/1440 inch, y up
    Isotropic = 7,  // extents set by the caller, equal units on both axes
    Anisotropic = 8 // extents set by the caller, each axis on its own
};

// device = (logical - windowOrg) * viewportExt / windowExt + viewportOrg, per axis, rounded to nearest;
// results are kept within +-(2^27 - 1), as on the old devices.
class Mapping
{
public:
    // A mapping for a device of `dpiX` by `dpiY` pixels per inch (the metric modes need them).
    Mapping(int dpiX = 96, int dpiY = 96);

    MapMode mode() const { return mode_; }
    // Sets the mode. The fixed modes set their own extents; Isotropic starts from LoMetric's extents and
    // Anisotropic keeps the extents in force, as the old device contexts did.
    void setMode(MapMode mode);

    Point windowOrg() const { return windowOrg_; }
    Point viewportOrg() const { return viewportOrg_; }
    Size windowExt() const { return windowExt_; }
    Size viewportExt() const { return viewportExt_; }
    void setWindowOrg(Point p) { windowOrg_ = p; }
    void setViewportOrg(Point p) { viewportOrg_ = p; }
    // Extents count only in Isotropic and Anisotropic mode (false otherwise, or for a zero extent).
    // In Isotropic mode the viewport extent is then narrowed so that a unit is as long on both axes.
    bool setWindowExt(Size s);
    bool setViewportExt(Size s);

    Point toDevice(Point p) const;
    Point toLogical(Point p) const;
    // Both corners mapped, then normalised (a y-up mapping turns top and bottom over).
    Rect rectToDevice(const Rect& r) const;
    // Both corners mapped as they are: in a y-up mode the logical top of a device rectangle is above
    // (greater than) its bottom.
    Rect rectToLogical(const Rect& r) const;
    // Lengths without sign, for pen widths and font heights.
    int lengthToDeviceX(int logical) const;
    int lengthToDeviceY(int logical) const;
    int lengthToLogicalX(int device) const;
    int lengthToLogicalY(int device) const;
    // Device pixels per logical unit on each axis (signed: negative when the axis is turned over).
    double scaleX() const;
    double scaleY() const;

private:
    void adjustIsotropic();

    int dpiX_;
    int dpiY_;
    MapMode mode_ = MapMode::Text;
    Point windowOrg_{};
    Point viewportOrg_{};
    Size windowExt_{1, 1};
    Size viewportExt_{1, 1};
};

} // namespace clinora::gdi
