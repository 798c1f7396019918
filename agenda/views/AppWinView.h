// The grid window of the book on screen: a child of the client window that paints the grid logic
// (TAppWin) shifted by its scroll position, with a vertical scroll bar, and passes it the keys, the
// clicks and the double clicks; the right button and Shift+F9 open popup menu 102, whose commands go
// to the client window.
#pragma once

#include "agenda/AppWin.h"

#include <QWidget>

#include <functional>

class QScrollBar;

namespace clinora::agenda {

class AppWinView : public QWidget
{
public:
    // `esegui` runs a command of the popup menu in the client window.
    AppWinView(TAppWin& logica, std::function<void(int)> esegui, QWidget* parent = nullptr);
    ~AppWinView() override;

    TAppWin& Logica() { return logica_; }
    // The popup menu's entries: (id, text); an id 0 starts the "Colori" submenu, -1 ends it.
    static const std::vector<std::pair<int, const char*>>& VociMenu();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool focusNextPrevChild(bool) override { return false; } // Tab stays in the grid

private:
    void aggiornaBarra();
    void apriMenu(gdi::Point p);

    TAppWin& logica_;
    std::function<void(int)> esegui_;
    QScrollBar* barra_;
};

} // namespace clinora::agenda
