// The tip window's widget, and the part of TTipsOpenWin that needs one (see TipsOpenWinView.h).
#include "core/views/TipsOpenWinView.h"

#include "platform/gdi/PainterCanvas.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>

namespace clinora::core {

// Ties TTipsOpenWin to a real widget, which Finestra creates and deletes so that the class itself
// need not know the widget's type. Text travels from SetTesto to the widget, and painting goes
// back to TTipsOpenWin::Disegna. Without a widget application no Finestra exists and the object
// merely keeps its text.
class TTipsOpenWin::Finestra
{
public:
    explicit Finestra(QWidget* parent, const std::string& testo) : vista(new TipsOpenWinView(parent, testo))
    {
    }
    ~Finestra() { delete vista; }
    Finestra(const Finestra&) = delete;
    Finestra& operator=(const Finestra&) = delete;
    TipsOpenWinView* vista;
};

TipsOpenWinView::TipsOpenWinView(QWidget* parent, const std::string& testo) : QWidget(parent), testo_(testo)
{
    setObjectName(TTipsOpenWin::kClasse);
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                   Qt::WindowDoesNotAcceptFocus);
    setAttribute(Qt::WA_ShowWithoutActivating);
    // Qt does not clear the background with this attribute, so Disegna has to fill the area it is
    // given.
    setAttribute(Qt::WA_OpaquePaintEvent);
    const QFontMetrics fm(font());
    carattere_ = {fm.horizontalAdvance(' '), fm.height()};
    const QScreen* schermo = parent ? parent->screen() : QGuiApplication::primaryScreen();
    const QRect g = schermo ? schermo->geometry() : QRect(0, 0, 1024, 768);
    const gdi::Rect r = TTipsOpenWin::Posizione({g.width(), g.height()}, carattere_);
    // Posizione knows only the screen's size, so the screen's origin is added: on a screen
    // starting at x = 1920, a left of 100 becomes 2020.
    setGeometry(g.left() + r.left, g.top() + r.top, r.width(), r.height());
}

void TipsOpenWinView::impostaTesto(const std::string& testo)
{
    testo_ = testo;
    // repaint draws at once, without waiting for the event loop, so the new text appears even
    // while the caller is busy.
    repaint();
}

void TipsOpenWinView::paintEvent(QPaintEvent* event)
{
    QPainter p(this);
    gdi::PainterCanvas dc(gdi::PainterCanvas::capsOf(*this), &p);
    const QRect a = event->rect();
    // QRect's right and bottom are the last pixels inside: ten pixels from 0 end at 9, and adding
    // 1 gives the exclusive edge 10.
    TTipsOpenWin::Disegna(dc, {a.left(), a.top(), a.right() + 1, a.bottom() + 1}, width(), carattere_,
                          testo_);
}

TTipsOpenWin::TTipsOpenWin(ui::Owner parent, std::string testo) : testo_(std::move(testo))
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
    finestra_ = std::make_unique<Finestra>(static_cast<QWidget*>(parent.widget), testo_);
    finestra_->vista->show();
    finestra_->vista->repaint();
}

// Defined here, where Finestra is complete, as unique_ptr needs in order to delete it.
TTipsOpenWin::~TTipsOpenWin() = default;

void TTipsOpenWin::SetTesto(std::string testo)
{
    testo_ = std::move(testo);
    if (finestra_) finestra_->vista->impostaTesto(testo_);
}

bool TTipsOpenWin::Visibile() const
{
    return finestra_ && finestra_->vista->isVisible();
}

} // namespace clinora::core
