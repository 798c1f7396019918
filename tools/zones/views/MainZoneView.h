// The chart-zone editor's window: the toolbar, the picture with its zones in a scrolling area, and a
// status bar of three panels. It lays out, forwards the mouse, the scrolling and the commands to
// TMainZoneFrm, paints through its Disegna, and asks it before closing.
#pragma once

#include "tools/zones/MainZoneFrm.h"

#include <QAbstractScrollArea>
#include <QMainWindow>
#include <map>

class QAction;
class QLabel;

namespace clinora::zones {

// The scrolling area: its viewport shows the picture at the zoom and the zones.
class AreaZone : public QAbstractScrollArea
{
public:
    AreaZone(TMainZoneFrm& frm, QWidget* parent);
    void Aggiorna();

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void cursore(QPoint p);
    TMainZoneFrm& frm_;
};

class MainZoneView : public QMainWindow
{
public:
    explicit MainZoneView(TMainZoneFrm& frm, QWidget* parent = nullptr);

    QAction* Azione(Comando c) const { return azioni_.at(c); }
    AreaZone* Area() const { return area_; }
    QLabel* Pannello(int i) const { return pannelli_[static_cast<std::size_t>(i)]; }

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void aggiorna();

    TMainZoneFrm& frm_;
    AreaZone* area_ = nullptr;
    std::map<Comando, QAction*> azioni_;
    std::array<QAction*, 3> zoom_{};
    std::array<QLabel*, 3> pannelli_{};
};

} // namespace clinora::zones
