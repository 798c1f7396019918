// The client window of the book (see AgWinView.h).
#include "agenda/views/AgWinView.h"

#include "agenda/FileDBAg.h"
#include "agenda/Globali.h"
#include "platform/gdi/PainterCanvas.h"

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QStyle>

namespace clinora::agenda {

// Hosts the book's logic in a Qt widget: resize, show, paint and key events become calls on
// attiva_, and what the logic computes comes back as the grid window's geometry. attiva_ points
// either to logica_, built here by crea and replaced on a change of group, or to a logic owned by
// the caller, in which case logica_ stays null. Measuring comes first, in the constructor;
// SetupWindow waits for the first show. Operations that can change the bands end in disponi and
// update, so layout and picture follow the logic.
AgWinView::AgWinView(TFileDBAg& agende, QWidget* parent, CreatoreTimer timer)
    : QWidget(parent), agende_(agende), creaTimer_(timer ? std::move(timer) : CreatoreTimer(&CreaTimerQt))
{
    setObjectName("TAgWin");
    setFocusPolicy(Qt::StrongFocus);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(192, 192, 192));
    setPalette(p);
    crea();
}

AgWinView::AgWinView(TFileDBAg& agende, TAgWin& logica, QWidget* parent)
    : QWidget(parent), agende_(agende), attiva_(&logica)
{
    setObjectName("TAgWin");
    setFocusPolicy(Qt::StrongFocus);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(192, 192, 192));
    setPalette(p);
    griglia_ = logica.Griglia();
    misura();
}

// attiva_ is cleared before the old logic is destroyed so that it never dangles, and is set again
// once the new one exists. The new logic knows nothing of the grid, so griglia_ is handed over
// again; it is null until ImpostaGriglia has been called.
void AgWinView::crea()
{
    attiva_ = nullptr;
    logica_.reset(); // its timer goes first
    logica_ = std::make_unique<TAgWin>(agende_, creaTimer_());
    attiva_ = logica_.get();
    logica_->ImpostaGriglia(griglia_);
    misura();
}

void AgWinView::misura()
{
    // The row height comes from the first time label in the book's font, measured on a screen-like page.
    QImage pagina(1, 1, QImage::Format_RGB32);
    // Declared after the image and before the canvas, so destruction runs canvas, painter, image
    // and the painter never outlives its device.
    QPainter pittore(&pagina);
    gdi::PainterCanvas dc(gdi::PainterCanvas::capsOf(pagina), &pittore);
    attiva_->CalcolaMisure(dc);
}

void AgWinView::ImpostaCarattere(const gdi::LogFont& f)
{
    QImage pagina(1, 1, QImage::Format_RGB32);
    QPainter pittore(&pagina);
    gdi::PainterCanvas dc(gdi::PainterCanvas::capsOf(pagina), &pittore);
    attiva_->ImpostaCarattere(f, dc);
    disponi();
    update();
}

AgWinView::~AgWinView() = default;

// The widget and the grid logic are kept apart: finestra is only placed by disponi, griglia is
// what the book's logic talks to. A null finestra is accepted and leaves nothing to place.
void AgWinView::ImpostaGriglia(QWidget* finestra, GrigliaAgenda* griglia)
{
    finestraGriglia_ = finestra;
    griglia_ = griglia;
    if (finestra) finestra->setParent(this);
    attiva_->ImpostaGriglia(griglia);
    disponi();
}

bool AgWinView::Esegui(int id)
{
    const bool fatto = attiva_->Esegui(id);
    disponi();
    update();
    return fatto;
}

void AgWinView::ImpostaGruppo(std::string_view gruppo)
{
    // With a logic owned elsewhere logica_ is null and the group is left alone.
    if (!logica_) return;
    agende_.ChiudiTutto();
    ImpostaSezioniGruppo(gruppo);
    crea();
    // Before the first show this is left to showEvent; after it, showEvent returns early, so the
    // new logic must be set up here.
    if (avviata_) logica_->SetupWindow();
    disponi();
    update();
}

void AgWinView::AggiornaAgende()
{
    attiva_->AggiornaAgende();
    disponi();
    update();
}

void AgWinView::disponi()
{
    const int barra = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const Disposizione d = attiva_->Disponi(width(), height(), barra);
    if (finestraGriglia_)
        finestraGriglia_->setGeometry(d.griglia.left, d.griglia.top, d.griglia.width(), d.griglia.height());
}

void AgWinView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Qt sends a show event each time the window reappears, but the logic is set up once.
    if (avviata_) return;
    avviata_ = true;
    attiva_->SetupWindow();
    disponi();
}

void AgWinView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    disponi();
    update();
}

void AgWinView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    gdi::PainterCanvas dc(gdi::PainterCanvas::capsOf(*this), &p);
    attiva_->Disegna(dc, {0, 0, width(), height()});
}

void AgWinView::keyPressEvent(QKeyEvent* event)
{
    // The keys of the book's menu, for a client that runs without its frame.
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    int id = 0;
    switch (event->key()) {
    case Qt::Key_F3:
        id = ctrl ? cm::Cartelle : cm::CercaPerData;
        break;
    case Qt::Key_F4:
        id = cm::Nomi;
        break;
    case Qt::Key_F5:
        id = ctrl ? cm::StampaMemo : cm::CercaCorrente;
        break;
    case Qt::Key_F6:
        id = cm::Settimana;
        break;
    case Qt::Key_F7:
        id = cm::Giorno;
        break;
    case Qt::Key_F8:
        id = cm::Mese;
        break;
    case Qt::Key_F9:
        id = cm::Refresh;
        break;
    case Qt::Key_F10:
        id = cm::GiorniAccoppiati;
        break;
    case Qt::Key_PageDown:
        id = cm::Avanti;
        break;
    case Qt::Key_PageUp:
        id = cm::Indietro;
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        id = cm::Modifica;
        break;
    default:
        break;
    }
    // Unmapped keys and refused commands go to the base class, which ignores them so that the
    // parent widget gets its turn. Ctrl+F3 gives Cartelle, plain F3 CercaPerData.
    if (id == 0 || !Esegui(id)) QWidget::keyPressEvent(event);
}

} // namespace clinora::agenda
