// The fit rule of the picture components: the size a picture of w x h takes in a box of bw x bh with its
// proportions kept. A small landscape picture keeps its size, a small portrait one grows to the box's
// height, anything larger shrinks to the box. The control, its preview and the printable picture share it.
#pragma once

namespace clinora::imaging {

struct FitSize
{
    int width = 0;
    int height = 0;
    friend bool operator==(const FitSize&, const FitSize&) = default;
};

// The fitted size, rounded to the nearest pixel (ties to even). A picture or box without area gives 0 x 0.
FitSize fitPicture(int w, int h, int bw, int bh);

} // namespace clinora::imaging
