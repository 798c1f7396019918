// The tip window on the screen: a frameless, always-on-top tool window that never takes the focus,
// painted through the gdi canvas by TTipsOpenWin::Disegna.
#pragma once

#include "core/TipsOpenWin.h"

#include <QWidget>

namespace clinora::core {

class TipsOpenWinView : public QWidget
{
public:
    TipsOpenWinView(QWidget* parent, const std::string& testo);

    void impostaTesto(const std::string& testo);
    const std::string& testo() const { return testo_; }
    // The size of a blank in the window's font.
    gdi::Size carattere() const { return carattere_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::string testo_;
    gdi::Size carattere_;
};

} // namespace clinora::core
