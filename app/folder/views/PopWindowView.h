// The chart's pop-up list of a treatment's dependent entries: one row each, the row under the mouse
// underlined; a click on a row makes that entry the folder window's current treatment and opens the
// operations menu; a click outside, or any key, closes it. Each row is measured and drawn in the font of
// its entry's treatment kind (the first kind's for an unknown one; the window's own without kinds).
#pragma once

#include "core/Item.h"

#include <QFont>
#include <QWidget>

#include <functional>
#include <vector>

namespace clinora::folder {

class LayWindowView;

class TPopWindow final : public QWidget
{
public:
    // Measured for `prestazione`'s live entries at screen point `posizione`, moved left or up so that
    // it ends inside the screen. Deletes itself when it closes.
    TPopWindow(QPoint posizione, core::Item* prestazione, LayWindowView* finestra);

    // The row at y (from the top), -1 below the last or with none.
    int Riga(int y) const;
    // A click at `punto` inside the pop-up: the row's entry goes to the folder window; when it takes
    // it, the operations menu (chosen by `sceltaMenu`) runs and the pop-up closes. True when it closed.
    bool Clic(QPoint punto);
    // Chooses a command from the menu at a global point: the real menu unless replaced (tests).
    std::function<int(QPoint)> sceltaMenu;
    int RigaSottolineata() const { return sottolineata_; }
    const std::vector<core::Item*>& Righe() const { return righe_; }
    // The font of row `i` (of "Nessun Collegamento" when there is no row).
    QFont FontRiga(std::size_t i) const { return righe_.empty() ? fontVuoto_ : font_.at(i); }

protected:
    void paintEvent(QPaintEvent*) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    LayWindowView* finestra_;
    core::Item* prestazione_;
    std::vector<core::Item*> righe_;
    std::vector<int> altezze_;
    std::vector<QFont> font_;
    QFont fontVuoto_;
    int sottolineata_ = 0;
};

} // namespace clinora::folder
