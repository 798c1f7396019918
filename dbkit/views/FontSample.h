// The font sample of the treatment types dialog: a framed box that shows "AaBbCb" centred in the chosen
// type's font, painted through the drawing layer.
#pragma once

#include "platform/gdi/Canvas.h"

#include <QFont>
#include <QFrame>
#include <optional>

namespace clinora::dbkit {

class FontSample : public QFrame
{
public:
    static constexpr const char* kTesto = "AaBbCb";

    explicit FontSample(QWidget* parent = nullptr);

    // The font to show (screen-sized); none shows the empty box.
    void setCampione(std::optional<gdi::LogFont> font);
    const std::optional<gdi::LogFont>& campione() const { return font_; }

    // What the sample draws inside `area`, on any canvas.
    static void Disegna(gdi::Canvas& dc, const gdi::Rect& area, const std::optional<gdi::LogFont>& font);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<gdi::LogFont> font_;
};

// The Qt font of a screen-sized logical font.
QFont QFontDi(const gdi::LogFont& font);

} // namespace clinora::dbkit
