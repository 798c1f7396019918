// A picture in memory (the chart's background, the logo, the marker bitmaps), read from and written to
// files through QImage; .bmp files of the old workstations open as they are.
#pragma once

#include "platform/gdi/Colour.h"

#include <QImage>
#include <filesystem>

namespace clinora::gdi {

class Picture
{
public:
    Picture() = default;
    explicit Picture(QImage image);
    // A picture of `width` by `height` pixels filled with `fill` (sizes below 1 give a null picture).
    Picture(int width, int height, Colour fill = colours::White);

    // Reads a picture file (BMP, or any format QImage knows, chosen by content).
    // Throws GdiError with an Italian message naming the file when it is missing or cannot be decoded.
    static Picture load(const std::filesystem::path& path);
    // Writes the picture as a Windows bitmap (.bmp). Throws GdiError when the picture is null or the file
    // cannot be written.
    void saveBmp(const std::filesystem::path& path) const;

    bool isNull() const { return image_.isNull(); }
    int width() const { return image_.width(); }
    int height() const { return image_.height(); }
    // Colour of a pixel; black outside the picture.
    Colour pixel(int x, int y) const;
    // Ignored outside the picture.
    void setPixel(int x, int y, Colour colour);
    const QImage& image() const { return image_; }
    QImage& image() { return image_; }

private:
    QImage image_;
};

} // namespace clinora::gdi
