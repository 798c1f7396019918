// The grid window on screen (see AppWinView.h).
#include "agenda/views/AppWinView.h"

#include "platform/gdi/PainterCanvas.h"

#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QWheelEvent>

namespace clinora::agenda {

// Puts the grid logic on screen and turns Qt input into its calls. The logic keeps the scroll
// position, counted in rows; the scroll bar mirrors it through aggiornaBarra and writes it back
// when the user moves the bar. Painting shifts the canvas origin by the scrolled rows, and popup
// positions use that same shifted space. Keys the logic declines go on to the parent, and menu
// commands leave through esegui_. The three callbacks are installed before SetupWindow, so the
// logic can already use them there.
AppWinView::AppWinView(TAppWin& logica, std::function<void(int)> esegui, QWidget* parent)
    : QWidget(parent), logica_(logica), esegui_(std::move(esegui)), barra_(new QScrollBar(Qt::Vertical, this))
{
    setObjectName("TAppWin");
    setFocusPolicy(Qt::StrongFocus);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
    connect(barra_, &QScrollBar::valueChanged, this, [this](int v) {
        logica_.ImpostaScorrimento(v);
        update();
    });
    logica_.ridisegna = [this] {
        aggiornaBarra();
        update();
        // The parent is repainted along with the grid, since the bands around it are painted by
        // the client window and not here.
        if (parentWidget()) parentWidget()->update();
    };
    logica_.menu = [this](gdi::Point p) { apriMenu(p); };
    logica_.fuoco = [this] { setFocus(); };
    logica_.SetupWindow();
}

AppWinView::~AppWinView()
{
    // The callbacks capture this and the logic is only referenced, so they are removed before the
    // widget goes.
    logica_.ridisegna = nullptr;
    logica_.menu = nullptr;
    logica_.fuoco = nullptr;
}

// The order of the rows is the order of the menu. Entries 104 to 107 lie between the 0 and the -1
// and so land in the submenu; 115 and 126 follow the -1 and are back at the top level.
const std::vector<std::pair<int, const char*>>& AppWinView::VociMenu()
{
    static const std::vector<std::pair<int, const char*>> v = {{24324, "&Incolla"},
                                                               {24322, "&Taglia"},
                                                               {24323, "&Copia"},
                                                               {24325, "&Elimina"},
                                                               {108, "Mo&difica"},
                                                               {116, "Carte&lle cliniche"},
                                                               {0, "Color&i"},
                                                               {104, "Colore 1"},
                                                               {105, "Colore 2"},
                                                               {106, "Colore 3"},
                                                               {120, "Colore 4"},
                                                               {121, "Colore 5"},
                                                               {122, "Colore 6"},
                                                               {107, "Annulla Colore"},
                                                               {-1, ""},
                                                               {115, "&Ricerca Appuntamenti"},
                                                               {126, "Stampa &memo diretto"}};
    return v;
}

// Takes a point in the grid's unscrolled space and removes the scrolled rows to find the place on
// screen. With rows 18 high and 3 scrolled, y 104 becomes 104 - 54 = 50 in the widget.
void AppWinView::apriMenu(gdi::Point p)
{
    QMenu m(this);
    QMenu* dove = &m;
    for (const auto& [id, testo] : VociMenu()) {
        if (id == 0) {
            dove = m.addMenu(QString::fromUtf8(testo));
        } else if (id < 0) {
            dove = &m;
        } else {
            // A plain copy, because a structured binding cannot be captured by a lambda before
            // C++20.
            const int comando = id;
            dove->addAction(QString::fromUtf8(testo), this, [this, comando] {
                if (esegui_) esegui_(comando);
            });
        }
    }
    const int h = logica_.Proprietario().etichetta.cy;
    m.exec(mapToGlobal(QPoint(p.x, p.y - logica_.Scorrimento() * h)));
}

void AppWinView::aggiornaBarra()
{
    // The logic gets the visible height before it is asked for the maximum, so the answer fits the
    // present size.
    logica_.ImpostaAltezzaVisibile(height());
    const int massimo = logica_.MassimoScorrimento();
    barra_->setVisible(massimo > 0);
    // The range is set before the value, because the bar clamps a value to the range it has at
    // that moment.
    barra_->setRange(0, massimo);
    // A page is the number of whole rows in view: 400 high with rows of 18 gives 22. The inner max
    // avoids dividing by zero while the row height is 0, the outer one keeps the step at 1 or
    // more.
    barra_->setPageStep(std::max(1, height() / std::max(1, logica_.Proprietario().etichetta.cy)));
    barra_->setValue(logica_.Scorrimento());
}

void AppWinView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const int w = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    barra_->setGeometry(width() - w, 0, w, height());
    aggiornaBarra();
}

void AppWinView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    gdi::PainterCanvas dc(gdi::PainterCanvas::capsOf(*this), &p);
    (void)dc.setWindowOrg({0, logica_.Scorrimento() * logica_.Proprietario().etichetta.cy});
    logica_.Disegna(dc);
}

void AppWinView::keyPressEvent(QKeyEvent* event)
{
    using T = TAppWin::Tasto;
    const bool maiusc = event->modifiers() & Qt::ShiftModifier;
    std::optional<T> t;
    switch (event->key()) {
    case Qt::Key_Left:
        t = T::Sinistra;
        break;
    case Qt::Key_Right:
        t = T::Destra;
        break;
    case Qt::Key_Up:
        t = T::Su;
        break;
    case Qt::Key_Down:
        t = T::Giu;
        break;
    case Qt::Key_Home:
        t = T::Inizio;
        break;
    case Qt::Key_End:
        t = T::Fine;
        break;
    case Qt::Key_PageDown:
        t = T::PaginaGiu;
        break;
    case Qt::Key_PageUp:
        t = T::PaginaSu;
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        t = T::Invio;
        break;
    case Qt::Key_F9:
        if (maiusc) t = T::MaiuscF9; // F9 alone is the client's refresh
        break;
    default:
        break;
    }
    // The logic is asked first. If it declines Page Down or Return, the ignored event reaches the
    // parent, where AgWinView maps them to Avanti and Modifica.
    if (t && logica_.PremiTasto(*t)) {
        aggiornaBarra();
        update();
        return;
    }
    event->ignore(); // the client window's keys
}

void AppWinView::mousePressEvent(QMouseEvent* event)
{
    setFocus();
    const QPoint q = event->position().toPoint();
    if (event->button() == Qt::LeftButton)
        (void)logica_.Clic({q.x(), q.y()}, false); // outside the cells nothing changes
    else if (event->button() == Qt::RightButton) {
        const int h = logica_.Proprietario().etichetta.cy;
        // The click goes in first, and the menu opens only if it was accepted. Clic takes widget
        // coordinates, apriMenu unscrolled ones, hence the scrolled rows added here and taken off
        // there.
        if (logica_.Clic({q.x(), q.y()}, false)) apriMenu({q.x(), q.y() + logica_.Scorrimento() * h});
    }
    update();
}

void AppWinView::mouseDoubleClickEvent(QMouseEvent* event)
{
    // No position is passed: Qt delivers an ordinary press before the double click, so
    // mousePressEvent has already reported the cell.
    if (event->button() == Qt::LeftButton) logica_.DoppioClic();
    update();
}

void AppWinView::wheelEvent(QWheelEvent* event)
{
    // A wheel notch is 120 units and moves one row; turning away from the user is positive and
    // scrolls up. A delta of 240 at row 5 gives 5 - 2 = 3.
    logica_.ImpostaScorrimento(logica_.Scorrimento() - event->angleDelta().y() / 120);
    aggiornaBarra();
    update();
}

} // namespace clinora::agenda
