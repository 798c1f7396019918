// The status picker's widget (window class "IconStato"): paints through the picker's logic and passes
// clicks to it.
#pragma once

#include "agenda/IconStato.h"

#include <QWidget>

namespace clinora::agenda {

class IconStatoView : public QWidget
{
public:
    IconStatoView(IconStato& logica, QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    IconStato& logica_;
};

} // namespace clinora::agenda
