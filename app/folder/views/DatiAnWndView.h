// The heading pane of the folder window: draws the three registry lines and the five icons, shows the
// registry tool tip, opens the patient menu on the right button and acts on icon clicks.
#pragma once

#include "app/folder/DatiAnWnd.h"

#include <QWidget>

namespace clinora::folder {

class LayWindowView;

class TDatiAnWnd final : public QWidget
{
public:
    explicit TDatiAnWnd(LayWindowView* finestra);

    // The heading lines as painted now.
    std::array<RigaAnagrafica, 3> Righe() const;
    // The tool tip's text now (with LF line ends, as Qt shows them).
    QString Tooltip() const;
    // An icon click at (x, y): only while a patient is open. True when an icon acted.
    bool Clic(int x, int y);

protected:
    void paintEvent(QPaintEvent*) override;
    bool event(QEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    LayWindowView* finestra_;
};

} // namespace clinora::folder
