// The clinical chart pane and its zoom window.
#include "app/folder/views/ClinicaWindowView.h"

#include "app/folder/views/LayWindowView.h"
#include "app/folder/views/PopWindowView.h"
#include "app/shell/ProgrammiEsterni.h"
#include "app/shell/SDIDecFrame.h"
#include "app/shell/views/FrameView.h"

#include <QApplication>
#include <QHelpEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QToolButton>
#include <QToolTip>

namespace clinora::folder {

namespace {

gdi::Point punto(QPoint p)
{
    return {p.x(), p.y()};
}

// The right and bottom of a gdi::Rect lie one past its last pixel, while this QRect constructor
// takes the last pixel itself, hence the -1. Left 10 and right 20 give a QRect ending at 19, 10
// pixels wide; equal sides give an empty one.
QRect qrect(const gdi::Rect& r)
{
    return QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1));
}

// The chart's treatment menu: the folder window's commands.
struct VoceMenu
{
    const char* testo;
    int comando;
};
// Shown in this order. Zero stands for "nothing chosen" in sceltaMenu, so no entry may carry
// command 0.
constexpr VoceMenu kMenu[] = {{"Fatto/Da Fare", cmd::Fatto},
                              {"Modifica", cmd::Modifica},
                              {"Aggiungi", cmd::Aggiungi},
                              {"Elimina", cmd::Elimina},
                              {"Nuova Terapia", cmd::NuovaPrestazione},
                              {"Denti Mancanti", cmd::DentiMancanti}};

} // namespace

// The logic works on addresses inside the folder window's own logic (the missing teeth, the
// folders accessor), so `finestra` must outlive the pane.
TClinicaWindowView::TClinicaWindowView(LayWindowView& finestra, ImpostazioniGrafico impostazioni)
    : QAbstractScrollArea(&finestra), finestra_(finestra),
      logica_(std::make_unique<TClinicaWindow>(&finestra.logica().RecordCartella.Mancanti,
                                               &finestra.logica().Cartelle(),
                                               finestra.logica().Contesto().font, std::move(impostazioni)))
{
    setObjectName(QStringLiteral("PannelloGrafico"));
    setFrameShape(QFrame::StyledPanel);
    setFocusPolicy(Qt::StrongFocus);
    // With both bars always shown, a new scroll range cannot alter the viewport's size, so
    // CalcolaArea, run from resizeEvent, cannot set off another resize by hiding or showing a bar.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    viewport()->setMouseTracking(true);
    viewport()->setAutoFillBackground(true);
    viewport()->setBackgroundRole(QPalette::Base);
    for (QScrollBar* b : {horizontalScrollBar(), verticalScrollBar()}) {
        // Nothing scrolls until the logic calls ImpostaScorrimento. One step is one chart unit
        // (kUnita pixels), not one pixel.
        b->setRange(0, 0);
        b->setSingleStep(1);
    }
    zoom_ = new QToolButton(viewport());
    zoom_->setObjectName(QStringLiteral("Zoom"));
    zoom_->setText(QStringLiteral("X"));
    const int lato = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    zoom_->setGeometry(0, 0, lato, lato);
    // A click on the button must not take the focus from the pane, or the caret of the selected
    // treatment would go out.
    zoom_->setFocusPolicy(Qt::NoFocus);
    zoom_->hide();
    connect(zoom_, &QToolButton::clicked, this, [this] { Zoom(); });

    // The menu is built at each opening, so every item shows the state its command has at that
    // moment. Closing it without a choice returns 0.
    sceltaMenu = [this](QPoint globale) {
        QMenu menu(this);
        for (const VoceMenu& v : kMenu) {
            QAction* a = menu.addAction(QString::fromUtf8(v.testo));
            a->setData(v.comando);
            a->setEnabled(finestra_.logica().StatoComando(v.comando).enabled);
        }
        const QAction* scelta = menu.exec(globale);
        return scelta ? scelta->data().toInt() : 0;
    };
    // Does nothing when the pane's top-level window is not the program's frame.
    mostraImmagini = [this](QPoint globale, int icona) {
        if (auto* frame = dynamic_cast<shell::FrameView*>(window()))
            frame->Frame().Esterni().MostraImmaginiZona(globale.x(), globale.y(), icona);
    };

    // From here the logic can call back into the pane, MostraZoom included, so the zoom button
    // must already exist.
    logica_->SetVista(this);
    (void)logica_->CaricaSfondoStandard(); // a missing picture is said in the pane
    PubblicaNomi();
}

// The names published by PubblicaNomi live in logica_, which dies with the pane: the treatments
// get the program's names back, but only if they still point here, so a list set by someone else
// is left alone. The view is detached while both objects are still whole.
TClinicaWindowView::~TClinicaWindowView()
{
    core::ArrayOfItem& a = finestra_.logica().Prestazioni();
    if (a.NomiDenti == &logica_->NomiZone()) a.NomiDenti = finestra_.logica().Contesto().nomiDenti;
    logica_->SetVista(nullptr);
}

// Hands over an address, not a copy; the destructor has to withdraw it.
void TClinicaWindowView::PubblicaNomi()
{
    finestra_.logica().Prestazioni().NomiDenti = &logica_->NomiZone();
}

void TClinicaWindowView::RicaricaZone()
{
    if (!finestra_.logica().PazienteAperto()) {
        (void)logica_->CaricaSfondoStandard(); // a missing picture is said in the pane
        logica_->CalcolaArea();
    } else {
        // The background held is dropped before the rebuild, so that the chart does not go on with
        // the picture from before the edit.
        logica_->DimenticaSfondo();
        logica_->AggiornaGrafico(finestra_.logica().Prestazioni());
    }
    PubblicaNomi();
    viewport()->update();
}

void TClinicaWindowView::Zoom()
{
    // The zoom window only refers to logica_; exec returns after it has closed, so the reference
    // cannot outlive the chart.
    TQuadroWindow quadro(*logica_, this);
    quadro.exec();
}

// ---- VistaClinica ----

gdi::Size TClinicaWindowView::Client() const
{
    return {viewport()->width(), viewport()->height()};
}

gdi::Point TClinicaWindowView::Scorrimento() const
{
    return {horizontalScrollBar()->value(), verticalScrollBar()->value()};
}

void TClinicaWindowView::ImpostaScorrimento(int massimoX, int massimoY)
{
    horizontalScrollBar()->setRange(0, massimoX);
    verticalScrollBar()->setRange(0, massimoY);
    // Page steps count units, as the ranges do: at 15 pixels a unit, a viewport 600 wide pages by
    // 40. The minimum of 1 keeps paging alive in a viewport smaller than one unit.
    horizontalScrollBar()->setPageStep(std::max(1, viewport()->width() / TClinicaWindow::kUnita));
    verticalScrollBar()->setPageStep(std::max(1, viewport()->height() / TClinicaWindow::kUnita));
}

void TClinicaWindowView::MostraZoom(bool mostra)
{
    zoom_->setVisible(mostra);
    if (mostra) zoom_->move(0, 0);
}

void TClinicaWindowView::Invalida(std::optional<gdi::Rect> client)
{
    // One pixel more on each side is repainted, for what is drawn on the very edge. Without a
    // rectangle the whole viewport is repainted.
    if (client)
        viewport()->update(qrect(*client).adjusted(-1, -1, 1, 1));
    else
        viewport()->update();
}

// ---- Events ----

void TClinicaWindowView::paintEvent(QPaintEvent*)
{
    QPainter p(viewport());
    // Moves the painter to the image's origin, so that the chart and the treatments' rectangles
    // are drawn in image coordinates. With the origin at (-30, 0), a treatment at x 100 appears at
    // x 70.
    const gdi::Point o = logica_->InClient(gdi::Point{0, 0});
    p.translate(o.x, o.y);
    logica_->Disegna(p);
    // The caret of the selected treatment, while the pane has the focus.
    const int s = logica_->Selezionato();
    if (hasFocus() && s >= 0 && static_cast<std::size_t>(s) < logica_->Items().size()) {
        // XOR with white inverts what lies beneath, so the caret shows on any colour but leaves
        // the painter in that mode.
        p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        p.fillRect(qrect(logica_->Items()[static_cast<std::size_t>(s)]->rettangolo), Qt::white);
    }
    // What could not be read is said here, in one line at the pane's top, not in a box per patient.
    if (const std::string& avviso = logica_->Avviso(); !avviso.empty()) {
        // Back to viewport coordinates, so the line stays at the top while the chart scrolls, and
        // out of the XOR mode the caret may have left.
        p.resetTransform();
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
        const QString testo = QString::fromStdString(avviso);
        const QRect riga(4, 4, std::max(0, viewport()->width() - 8), p.fontMetrics().height() + 8);
        p.fillRect(riga, QColor(255, 248, 220));
        p.setPen(QColor(120, 80, 0));
        p.drawText(riga.adjusted(6, 0, -6, 0), Qt::AlignVCenter | Qt::AlignLeft,
                   p.fontMetrics().elidedText(testo, Qt::ElideMiddle, std::max(0, riga.width() - 12)));
    }
}

void TClinicaWindowView::resizeEvent(QResizeEvent* e)
{
    QAbstractScrollArea::resizeEvent(e);
    logica_->CalcolaArea();
}

void TClinicaWindowView::scrollContentsBy(int, int)
{
    if (zoom_->isVisible()) zoom_->move(0, 0);
    viewport()->update();
}

void TClinicaWindowView::mouseMoveEvent(QMouseEvent* e)
{
    const bool sopra = logica_->ZonaInPunto(logica_->InImmagine(punto(e->position().toPoint()))) >= 0;
    // The cursor is touched only when the mouse enters or leaves the zones, not at each move.
    if (sopra != sopraZona_) {
        sopraZona_ = sopra;
        if (sopra)
            viewport()->setCursor(Qt::PointingHandCursor);
        else
            viewport()->unsetCursor();
    }
    QAbstractScrollArea::mouseMoveEvent(e);
}

// A null `item` is passed on with 0 in place of 1, as a click on no treatment.
void TClinicaWindowView::seleziona(core::Item* item)
{
    (void)finestra_.logica().EvSelezionaPrestazione(item ? 1 : 0, item); // the chart opens no menu of its own
    viewport()->update();
}

void TClinicaWindowView::mousePressEvent(QMouseEvent* e)
{
    const gdi::Point p = logica_->InImmagine(punto(e->position().toPoint()));
    const QPoint globale = e->globalPosition().toPoint();
    if (e->button() == Qt::RightButton) {
        setFocus(Qt::MouseFocusReason);
        // The selection comes before the menu, so the items' states and the command chosen concern
        // the treatment under the mouse.
        seleziona(logica_->ClicDestro(p));
        if (const int comando = sceltaMenu ? sceltaMenu(globale) : 0; comando != 0)
            finestra_.Comando(comando);
        return;
    }
    if (e->button() != Qt::LeftButton) return QAbstractScrollArea::mousePressEvent(e);
    // Shift with the left button ends here even off every icon: selection and focus stay as they
    // were.
    if (e->modifiers() & Qt::ShiftModifier) {
        if (const int icona = logica_->Rx().ZonaInPunto(p); icona >= 0 && mostraImmagini)
            mostraImmagini(globale, icona);
        return;
    }
    setFocus(Qt::MouseFocusReason);
    const TClinicaWindow::Clic c = logica_->ClicSinistro(p);
    seleziona(c.item);
    // The pop-up wins over the zone: a click that opens it never starts a new treatment as well.
    if (c.popup) {
        auto* pop = new TPopWindow(globale, c.item, &finestra_);
        pop->show();
    } else if (c.zona) {
        finestra_.logica().EvNuovaTerapiaZona(*c.zona);
    }
}

void TClinicaWindowView::focusInEvent(QFocusEvent* e)
{
    QAbstractScrollArea::focusInEvent(e);
    viewport()->update();
}

void TClinicaWindowView::focusOutEvent(QFocusEvent* e)
{
    QAbstractScrollArea::focusOutEvent(e);
    viewport()->update();
}

bool TClinicaWindowView::viewportEvent(QEvent* e)
{
    if (e->type() == QEvent::ToolTip) {
        auto* h = static_cast<QHelpEvent*>(e);
        const int i = logica_->ItemInPunto(logica_->InImmagine(punto(h->pos())));
        // Off every treatment the old tip is hidden and the event counts as handled, so the base
        // class does not see it.
        if (i < 0) {
            QToolTip::hideText();
            e->ignore();
            return true;
        }
        // Tied to the treatment's rectangle in viewport coordinates, the tip goes away when the
        // mouse leaves it.
        const QRect r = qrect(logica_->InClient(logica_->Items()[static_cast<std::size_t>(i)]->rettangolo));
        QToolTip::showText(h->globalPos(), QString::fromStdString(logica_->TestoTooltip(i)), viewport(), r);
        return true;
    }
    return QAbstractScrollArea::viewportEvent(e);
}

// ---- Zoom ----

TQuadroWindow::TQuadroWindow(const TClinicaWindow& grafico, QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint), grafico_(grafico)
{
    setObjectName(QStringLiteral("Quadro"));
    // The parent's screen, else the primary one, else a fixed size. A 1920 by 1080 screen at (0,
    // 0) gives a window of 1890 by 1050 at (2, 2).
    const QScreen* s = parent && parent->screen() ? parent->screen() : QGuiApplication::primaryScreen();
    const QRect schermo = s ? s->geometry() : QRect(0, 0, 1366, 768);
    setGeometry(schermo.left() + 2, schermo.top() + 2, schermo.width() - 30, schermo.height() - 30);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
}

void TQuadroWindow::paintEvent(QPaintEvent* e)
{
    QPainter p(this);
    p.setPen(QPen(QColor(255, 0, 0), 5));
    p.setBrush(Qt::NoBrush);
    p.drawRect(e->rect());
    const QRect estensione = grafico_.Estensione();
    // Brings the top left corner of the chart's extent to (20, 20), wherever it starts: a left of
    // -40 shifts the chart by 60.
    p.translate(20 - estensione.left(), 20 - estensione.top());
    grafico_.Disegna(p);
}

void TQuadroWindow::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton) reject();
}

void TQuadroWindow::keyPressEvent(QKeyEvent*)
{
    // A modifier pressed alone is a key too and closes the window.
    reject();
}

} // namespace clinora::folder
