// Mapping-mode arithmetic of the canvas.
#include "platform/gdi/Mapping.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace clinora::gdi {

namespace {
// Device coordinates are kept within the 27 bits the old devices took, so that a wild value read from a
// damaged file can neither overflow the arithmetic that follows nor reach the painter.
constexpr double kLimit = 134217727.0;
int roundToInt(double v)
{
    // NaN is the one value unequal to itself; std::clamp would let it through, and the result of
    // std::lround on it is unspecified, so it becomes 0.
    if (!(v == v)) return 0;
    return static_cast<int>(std::lround(std::clamp(v, -kLimit, kLimit)));
}
} // namespace

// A resolution of zero or less becomes 96, because adjustIsotropic() divides by both values.
Mapping::Mapping(int dpiX, int dpiY) : dpiX_(dpiX > 0 ? dpiX : 96), dpiY_(dpiY > 0 ? dpiY : 96) {}

void Mapping::setMode(MapMode mode)
{
    // Units per inch of each fixed mode.
    auto fixed = [this](int unitsPerInch) {
        // One inch of logical units spans one inch of pixels, with y negated so that it grows
        // upwards. In LoMetric at 96 dpi the scale is 96/254, so the point (100, 100) maps to (38,
        // -38) with both origins at zero.
        windowExt_ = {unitsPerInch, unitsPerInch};
        viewportExt_ = {dpiX_, -dpiY_};
    };
    switch (mode) {
    case MapMode::Text:
        windowExt_ = {1, 1};
        viewportExt_ = {1, 1};
        break;
    case MapMode::LoMetric:
        fixed(254);
        break;
    case MapMode::HiMetric:
        fixed(2540);
        break;
    case MapMode::LoEnglish:
        fixed(100);
        break;
    case MapMode::HiEnglish:
        fixed(1000);
        break;
    case MapMode::Twips:
        fixed(1440);
        break;
    case MapMode::Isotropic:
        fixed(254);
        break;
    case MapMode::Anisotropic:
        break;
    }
    mode_ = mode;
    if (mode_ == MapMode::Isotropic) adjustIsotropic();
}

bool Mapping::setWindowExt(Size s)
{
    // A zero extent is refused because scaleX() and scaleY() divide by the window extent and
    // toLogical() divides by the resulting scale.
    if ((mode_ != MapMode::Isotropic && mode_ != MapMode::Anisotropic) || s.cx == 0 || s.cy == 0)
        return false;
    windowExt_ = s;
    if (mode_ == MapMode::Isotropic) adjustIsotropic();
    return true;
}

// In Isotropic mode the extent stored is the narrowed one and the requested one is not kept. Set
// the window extent first and the viewport extent second, so that the fit starts from the full
// requested area.
bool Mapping::setViewportExt(Size s)
{
    if ((mode_ != MapMode::Isotropic && mode_ != MapMode::Anisotropic) || s.cx == 0 || s.cy == 0)
        return false;
    viewportExt_ = s;
    if (mode_ == MapMode::Isotropic) adjustIsotropic();
    return true;
}

// With 96 dpi on both axes, window 100 x 100 and viewport 200 x 100, ux is 2/96 and uy 1/96, so
// the viewport width drops to 100. The sign survives, which keeps the axis direction, and a result
// of 0 is raised to 1 so that the scale stays invertible.
void Mapping::adjustIsotropic()
{
    // Physical length of a unit on each axis (inches per logical unit); the longer axis is shortened.
    const double ux = std::abs(static_cast<double>(viewportExt_.cx) / windowExt_.cx) / dpiX_;
    const double uy = std::abs(static_cast<double>(viewportExt_.cy) / windowExt_.cy) / dpiY_;
    if (ux > uy) {
        const int v = roundToInt(uy * dpiX_ * std::abs(windowExt_.cx));
        viewportExt_.cx = (viewportExt_.cx < 0 ? -1 : 1) * (v == 0 ? 1 : v);
    } else if (uy > ux) {
        const int v = roundToInt(ux * dpiY_ * std::abs(windowExt_.cy));
        viewportExt_.cy = (viewportExt_.cy < 0 ? -1 : 1) * (v == 0 ? 1 : v);
    }
}

double Mapping::scaleX() const
{
    return static_cast<double>(viewportExt_.cx) / windowExt_.cx;
}
double Mapping::scaleY() const
{
    return static_cast<double>(viewportExt_.cy) / windowExt_.cy;
}

Point Mapping::toDevice(Point p) const
{
    // The origin is converted to double before subtracting, so coordinates far apart cannot
    // overflow int before roundToInt() clamps them.
    return {roundToInt((p.x - static_cast<double>(windowOrg_.x)) * scaleX() + viewportOrg_.x),
            roundToInt((p.y - static_cast<double>(windowOrg_.y)) * scaleY() + viewportOrg_.y)};
}

Point Mapping::toLogical(Point p) const
{
    return {roundToInt((p.x - static_cast<double>(viewportOrg_.x)) / scaleX() + windowOrg_.x),
            roundToInt((p.y - static_cast<double>(viewportOrg_.y)) / scaleY() + windowOrg_.y)};
}

Rect Mapping::rectToDevice(const Rect& r) const
{
    const Point a = toDevice(r.topLeft());
    const Point b = toDevice(r.bottomRight());
    return Rect{a.x, a.y, b.x, b.y}.normalized();
}

Rect Mapping::rectToLogical(const Rect& r) const
{
    const Point a = toLogical(r.topLeft());
    const Point b = toLogical(r.bottomRight());
    return Rect{a.x, a.y, b.x, b.y};
}

// The sign is dropped because y scales are negative in the y-up modes. A short length can round to
// 0: one LoMetric unit at 96 dpi is 0.38 of a pixel.
int Mapping::lengthToDeviceX(int logical) const
{
    return roundToInt(std::abs(logical * scaleX()));
}
int Mapping::lengthToDeviceY(int logical) const
{
    return roundToInt(std::abs(logical * scaleY()));
}
int Mapping::lengthToLogicalX(int device) const
{
    return roundToInt(std::abs(device / scaleX()));
}
int Mapping::lengthToLogicalY(int device) const
{
    return roundToInt(std::abs(device / scaleY()));
}

} // namespace clinora::gdi
