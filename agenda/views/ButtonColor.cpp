// The colour buttons of the book's bars (see ButtonColor.h).
#include "agenda/views/ButtonColor.h"

#include "core/AnStruct.h"
#include "platform/gdi/PainterCanvas.h"

#include <QPainter>

namespace clinora::agenda {

// Builds a tool button whose icon is a square of its colour with a short label drawn over it. The
// constructor cuts the label, has Glifo render it to an image through DisegnaGlifo, and uses that
// image for the normal and the disabled state. The glyph is drawn once, from values that do not
// change afterwards.
TButtonColor::TButtonColor(int comando, std::uint32_t colore, std::string_view etichetta, bool esclusivo,
                           bool premuto, QWidget* parent)
    : QToolButton(parent), comando_(comando), colore_(colore),
      etichetta_(core::primiCaratteri(etichetta, kLunghezzaEtichetta))
{
    setObjectName(QString::number(comando));
    // A button nobody answers yet still shows its colour: the same square when disabled.
    const QPixmap glifo = QPixmap::fromImage(Glifo(colore_, etichetta_));
    QIcon icona(glifo);
    icona.addPixmap(glifo, QIcon::Disabled);
    setIcon(icona);
    setIconSize(QSize(kLato, kLato));
    setCheckable(esclusivo);
    // premuto counts only together with esclusivo; a button that is not checkable starts
    // unpressed.
    setChecked(esclusivo && premuto);
    setAutoRaise(true);
}

// Draws the label as given, since the cut to kLunghezzaEtichetta happens in the constructor. The
// canvas gets its font and background mode back before returning; with an empty label neither is
// touched.
void TButtonColor::DisegnaGlifo(gdi::Canvas& canvas, std::uint32_t colore, std::string_view etichetta)
{
    gdi::Rect r{0, 0, kLato, kLato};
    canvas.fillRect(r, gdi::Colour(colore));
    if (etichetta.empty()) return;
    gdi::LogFont f;
    f.height = -8;
    f.weight = gdi::fw::Normal;
    f.pitchAndFamily = gdi::pitch::Variable | gdi::family::Swiss;
    f.charSet = gdi::charset::Default;
    f.faceName = "Arial";
    const gdi::LogFont prima = canvas.selectFont(f);
    const gdi::BkMode modo = canvas.setBkMode(gdi::BkMode::Transparent);
    canvas.drawText(etichetta, r, gdi::dt::SingleLine | gdi::dt::VCenter | gdi::dt::Left);
    canvas.setBkMode(modo);
    canvas.selectFont(prima);
}

QImage TButtonColor::Glifo(std::uint32_t colore, std::string_view etichetta)
{
    QImage immagine(kLato, kLato, QImage::Format_RGB32);
    immagine.fill(Qt::white);
    QPainter p(&immagine);
    gdi::PainterCanvas canvas(gdi::PainterCanvas::capsOf(immagine), &p);
    DisegnaGlifo(canvas, colore, etichetta);
    return immagine;
}

} // namespace clinora::agenda
