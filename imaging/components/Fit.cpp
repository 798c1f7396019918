// The fit rule (see Fit.h).
#include "imaging/components/Fit.h"

#include <cmath>

namespace clinora::imaging {

FitSize fitPicture(int w, int h, int bw, int bh)
{
    if (w <= 0 || h <= 0 || bw <= 0 || bh <= 0) return {};
    const double r = double(w) / double(h);
    double W = 0;
    double H = 0;
    if (bw > w && bh > h) {
        if (w < h) {
            H = bh;
            W = H * r;
        } else {
            W = w;
            H = h;
        }
    } else {
        W = bw;
        H = W / r;
    }
    if (W > bw) {
        W = bw;
        H = W / r;
    }
    if (H > bh) {
        H = bh;
        W = H * r;
    }
    // std::nearbyint rounds in the default mode, to nearest with ties to even, as the old rounding did.
    return {int(std::nearbyint(W)), int(std::nearbyint(H))};
}

} // namespace clinora::imaging
