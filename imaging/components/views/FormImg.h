// TFormImg: the preview window of a picture, "Preview", a free window that frees itself when closed. A
// picture that fits the screen is shown at its size in a window sized to it; a larger one maximises the
// window and is shrunk into it by the fit rule, the caption giving the zoom ("3000x2000 Zoom 34,13%").
#pragma once

#include "platform/gdi/Picture.h"

#include <QSize>
#include <QWidget>

namespace clinora::imaging {

class TFormImg : public QWidget
{
public:
    // A top-level window owned by `owner` (it goes with it), 456 x 354, centred on the screen.
    explicit TFormImg(QWidget* owner = nullptr);

    void SetPicture(const QImage& image);
    const gdi::Picture& Picture() const { return picture_; }

    // Sizes the window and its image to the picture for a screen of `screen` pixels (the window's
    // screen when not given), and writes the caption.
    void ResizeImg(QSize screen = {});

    // The image control at the top-left and whether it stretches its picture.
    QWidget* Image1() const { return image_; }
    bool Stretched() const { return stretched_; }

private:
    gdi::Picture picture_;
    QWidget* image_ = nullptr;
    bool stretched_ = false;
};

} // namespace clinora::imaging
