// The colour interpolation every gradient of the timer's controls uses.
#pragma once

#include "platform/gdi/Colour.h"

namespace clinora::timer {

// i n-ths of the way from c1 to c2, each of red, green and blue truncated towards zero. n must not be 0.
constexpr gdi::Colour GetColor(gdi::Colour c1, gdi::Colour c2, int n, int i)
{
    const auto part = [n, i](int a, int b) {
        return static_cast<int>(static_cast<double>(i) * (b - a) / n + a);
    };
    return gdi::Colour::rgb(part(c1.red(), c2.red()), part(c1.green(), c2.green()),
                            part(c1.blue(), c2.blue()));
}

} // namespace clinora::timer
