// The chart-zone editor's window.
#include "tools/zones/views/MainZoneView.h"

#include "platform/gdi/PainterCanvas.h"

#include <QActionGroup>
#include <QCloseEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>

namespace clinora::zones {

namespace {

// Puts a window around TMainZoneFrm, which keeps the picture, the zones, the zoom and the scroll.
// Mouse events, scroll positions and commands go down to it as plain calls, and it draws itself
// through Disegna when the viewport is painted. Changes come back through onChange, which
// refreshes the commands, the zoom marks, the panels and the scrolling area together. Coordinates
// passed down are viewport pixels; turning them into picture pixels is left to the logic.
gdi::Point punto(const QPoint& p)
{
    return {p.x(), p.y()};
}

} // namespace

AreaZone::AreaZone(TMainZoneFrm& frm, QWidget* parent) : QAbstractScrollArea(parent), frm_(frm)
{
    // Without tracking, moves arrive only while a button is held, and the cursor could not change
    // over a zone or handle beforehand.
    viewport()->setMouseTracking(true);
    viewport()->setBackgroundRole(QPalette::Dark);
    viewport()->setAutoFillBackground(true);
}

// Fits the scroll bars to the current view size. A view 900 wide in a viewport of 400 gives a
// range of 0 to 500; one of 300 gives 0 to 0, since the maximum is kept from going negative.
void AreaZone::Aggiorna()
{
    const gdi::Size d = frm_.DimensioneVista();
    const QSize v = viewport()->size();
    horizontalScrollBar()->setRange(0, std::max(0, d.cx - v.width()));
    verticalScrollBar()->setRange(0, std::max(0, d.cy - v.height()));
    horizontalScrollBar()->setPageStep(v.width());
    verticalScrollBar()->setPageStep(v.height());
    // Sent after the ranges are set, because a smaller range can pull the bar's value back and the
    // logic must draw with the value that remains.
    frm_.Scorri(horizontalScrollBar()->value(), verticalScrollBar()->value());
    setEnabled(frm_.HaSfondo());
    viewport()->update();
}

void AreaZone::paintEvent(QPaintEvent*)
{
    // Declared before the canvas that draws through it, so it is destroyed after it.
    QPainter p(viewport());
    gdi::PainterCanvas dc(gdi::PainterCanvas::capsOf(*viewport()), &p);
    frm_.Disegna(dc);
}

void AreaZone::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton) frm_.Premi(punto(e->position().toPoint()));
}

void AreaZone::mouseMoveEvent(QMouseEvent* e)
{
    // The logic takes the move first, so the cursor asked for next matches its state after the
    // move.
    frm_.Muovi(punto(e->position().toPoint()));
    cursore(e->position().toPoint());
}

void AreaZone::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton) frm_.Rilascia(punto(e->position().toPoint()));
    // Refreshed for any button, while the release itself goes to the logic for the left one alone.
    cursore(e->position().toPoint());
}

void AreaZone::resizeEvent(QResizeEvent* e)
{
    QAbstractScrollArea::resizeEvent(e);
    // A new viewport size changes how far the picture can scroll, so the ranges are worked out
    // again.
    Aggiorna();
}

// Passes the absolute bar positions and ignores the deltas, so the logic's scroll cannot drift
// away from the bars.
void AreaZone::scrollContentsBy(int, int)
{
    frm_.Scorri(horizontalScrollBar()->value(), verticalScrollBar()->value());
}

void AreaZone::cursore(QPoint p)
{
    switch (frm_.CursoreA(punto(p))) {
    case Cursore::Sposta:
        viewport()->setCursor(Qt::SizeAllCursor);
        break;
    case Cursore::DiagonaleNO:
        viewport()->setCursor(Qt::SizeFDiagCursor);
        break;
    case Cursore::DiagonaleNE:
        viewport()->setCursor(Qt::SizeBDiagCursor);
        break;
    case Cursore::Verticale:
        viewport()->setCursor(Qt::SizeVerCursor);
        break;
    case Cursore::Orizzontale:
        viewport()->setCursor(Qt::SizeHorCursor);
        break;
    case Cursore::Normale:
        viewport()->unsetCursor();
        break;
    }
}

MainZoneView::MainZoneView(TMainZoneFrm& frm, QWidget* parent) : QMainWindow(parent), frm_(frm)
{
    setWindowTitle(QString::fromUtf8(kTitolo));
    resize(463, 425);
    auto* barra = addToolBar(QStringLiteral("Pubblicazione su Web"));
    barra->setMovable(false);
    // Picture buttons with their hints, as the old toolbar had: eight fit the window's 463 pixels.
    barra->setToolButtonStyle(Qt::ToolButtonIconOnly);
    // Adds one button and records it in azioni_, where aggiorna finds it to enable or disable it.
    // The inner lambda copies c because it runs long after the constructor's locals are gone.
    const auto azione = [&](Comando c, const char* testo, const char* hint, QStyle::StandardPixmap icona) {
        QAction* a = barra->addAction(style()->standardIcon(icona), QString::fromUtf8(testo));
        a->setToolTip(QString::fromUtf8(hint));
        connect(a, &QAction::triggered, this, [this, c] { frm_.Esegui(c); });
        azioni_[c] = a;
    };
    azione(Comando::Apri, "Apri", "Apri sfondo grafico", QStyle::SP_DialogOpenButton);
    azione(Comando::Salva, "Salva", "Salva ridefinizione zone sensibili", QStyle::SP_DialogSaveButton);
    azione(Comando::Pubblica, "Pubblica", "Pubblica sfondo grafico su Web", QStyle::SP_ArrowUp);
    azione(Comando::Aggiungi, "Aggiungi", "Aggiungi zona sensibile", QStyle::SP_FileDialogNewFolder);
    azione(Comando::Elimina, "Elimina", "Elimina  zona sensibile", QStyle::SP_TrashIcon);
    azione(Comando::Proprieta, "Proprietà", "Proprietà  zona sensibile", QStyle::SP_FileDialogDetailedView);
    azione(Comando::Zoom, "Zoom", "Zoom", QStyle::SP_FileDialogContentsView);
    auto* menu = new QMenu(this);
    // The group is exclusive by default, so checking one zoom entry unchecks the others.
    auto* gruppo = new QActionGroup(this);
    const std::array<const char*, 3> voci = {"Zoom &1x", "Zoom &2x", "Zoom &3x"};
    for (int i = 0; i < 3; ++i) {
        QAction* v = menu->addAction(QString::fromUtf8(voci[static_cast<std::size_t>(i)]));
        v->setCheckable(true);
        gruppo->addAction(v);
        connect(v, &QAction::triggered, this, [this, i] { frm_.Zoom(i + 1); });
        zoom_[static_cast<std::size_t>(i)] = v;
    }
    azioni_[Comando::Zoom]->setMenu(menu);
    // Splits the button: its face triggers the Zoom command and its arrow opens the menu with the
    // three factors.
    if (auto* b = qobject_cast<QToolButton*>(barra->widgetForAction(azioni_[Comando::Zoom])))
        b->setPopupMode(QToolButton::MenuButtonPopup);
    azione(Comando::Nomi, "Nomi", "Nomi zone per i dialoghi d'inserimento dati",
           QStyle::SP_FileDialogListView);

    area_ = new AreaZone(frm_, this);
    setCentralWidget(area_);
    const std::array<int, 3> larghezze = {70, 200, 50};
    for (std::size_t i = 0; i < pannelli_.size(); ++i) {
        pannelli_[i] = new QLabel(this);
        pannelli_[i]->setMinimumWidth(larghezze[i]);
        statusBar()->addWidget(pannelli_[i], i == 2 ? 1 : 0);
    }
    // Connected last, then called once by hand: aggiorna uses the panels and area_, so they must
    // exist before the first call.
    frm_.onChange = [this] { aggiorna(); };
    aggiorna();
}

void MainZoneView::aggiorna()
{
    for (auto& [c, a] : azioni_)
        a->setEnabled(frm_.Abilitato(c));
    const int z = frm_.FattoreZoom();
    // Entry 0 stands for zoom 1, so with a factor of 3 the entry at index 2 is checked.
    for (std::size_t i = 0; i < zoom_.size(); ++i)
        zoom_[i]->setChecked(static_cast<int>(i) + 1 == z);
    for (std::size_t i = 0; i < 2; ++i)
        pannelli_[i]->setText(QString::fromStdString(frm_.Pannello(i)));
    // The picture's path is cut in the middle, so its file name shows; the whole path is the tip.
    const QString percorso = QString::fromStdString(frm_.Pannello(2));
    pannelli_[2]->setToolTip(percorso);
    // 12 pixels are held back from the panel's width, with 50 as the least: a width of 300 cuts at
    // 288, a width of 40 at 50.
    pannelli_[2]->setText(pannelli_[2]->fontMetrics().elidedText(percorso, Qt::ElideMiddle,
                                                                 std::max(50, pannelli_[2]->width() - 12)));
    area_->Aggiorna();
}

void MainZoneView::closeEvent(QCloseEvent* e)
{
    if (frm_.FormCloseQuery()) {
        // Cleared only when the close goes ahead, so that later changes in the logic do not reach
        // a closed view. After a refusal the window goes on following the logic.
        frm_.onChange = nullptr;
        e->accept();
    } else {
        e->ignore();
    }
}

} // namespace clinora::zones
