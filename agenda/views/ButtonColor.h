// The colour buttons of the book's bars (TButtonColor): a tool button whose glyph is a 20 x 20 square of
// its own colour, with an optional label of at most 10 characters drawn over it (an agenda's name on
// the agenda bar). The glyph is drawn through the canvas, so a test can check what it holds.
#pragma once

#include "platform/gdi/Canvas.h"

#include <QImage>
#include <QToolButton>

#include <cstdint>
#include <string>
#include <string_view>

namespace clinora::agenda {

class TButtonColor : public QToolButton
{
public:
    static constexpr int kLato = 20;
    static constexpr std::size_t kLunghezzaEtichetta = 10;

    // A button of command `comando` (its object name), checkable when `esclusivo`.
    TButtonColor(int comando, std::uint32_t colore, std::string_view etichetta, bool esclusivo, bool premuto,
                 QWidget* parent = nullptr);

    int Comando() const { return comando_; }
    std::uint32_t Colore() const { return colore_; }
    const std::string& Etichetta() const { return etichetta_; }

    // The glyph on a 20 x 20 canvas: the square filled with the colour, then the label in Arial of
    // height -8 on one line, vertically centred from the left, on a transparent background.
    static void DisegnaGlifo(gdi::Canvas& canvas, std::uint32_t colore, std::string_view etichetta);
    static QImage Glifo(std::uint32_t colore, std::string_view etichetta);

private:
    int comando_;
    std::uint32_t colore_;
    std::string etichetta_;
};

} // namespace clinora::agenda
