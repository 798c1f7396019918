// The colour swatch: a control filled with one colour that opens the colour chooser when clicked (its
// sixteen custom colours white at every opening). The colour is the stored number (0x00BBGGRR).
#pragma once

#include <QWidget>

#include <cstdint>
#include <functional>

namespace clinora::core {

class ST_COLOR : public QWidget
{
    Q_DISABLE_COPY_MOVE(ST_COLOR)

public:
    explicit ST_COLOR(QWidget* parent = nullptr, std::int32_t colore = 0);

    std::int32_t colore() const { return colore_; }
    void setColore(std::int32_t colore);
    // Called after the user chose a new colour.
    std::function<void(std::int32_t)> onCambio;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    std::int32_t colore_;
};

// The Qt colour of a stored colour number.
QColor coloreQt(std::int32_t colore);

} // namespace clinora::core
