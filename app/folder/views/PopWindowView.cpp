// The chart's pop-up list of dependent entries.
#include "app/folder/views/PopWindowView.h"

#include "app/folder/PopWindow.h"
#include "app/folder/views/LayWindowView.h"
#include "dbkit/FontClinica.h"
#include "platform/gdi/PainterCanvas.h"
#include "platform/ui/Ui.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

namespace clinora::folder {

namespace {
// Lists the entries linked to one treatment, one row each, and turns a click into a command for
// the folder window. The constructor builds the rows, their fonts and their heights as parallel
// vectors, so one index serves measuring, hit testing and painting. Mouse moves go through Riga to
// the underlined row and a repaint. A press goes to Clic, which offers the entry to the folder
// window first, then the menu, and sends the chosen command only after the pop-up has closed.
constexpr int kBordo = 1;

// The font of treatment kind `tipo` as the chart selects it; the window's own without kinds.
QFont fontTipo(const dbkit::TFontClinica* tipi, std::string_view tipo, const QWidget& finestra)
{
    if (!tipi || tipi->size() == 0) return finestra.font();
    gdi::PainterCanvas dc(gdi::PainterCanvas::capsOf(finestra)); // measuring only: no painter
    tipi->SetFont(dc, tipo);
    return dc.qfontFor(dc.font()); // screen units: logical and device sizes are one
}
} // namespace

// Both pointers must be non-null: the rows are read from the treatment in the initializer list,
// and the body reads the window's fonts.
TPopWindow::TPopWindow(QPoint posizione, core::Item* prestazione, LayWindowView* finestra)
    : QWidget(finestra, Qt::Popup), finestra_(finestra), prestazione_(prestazione),
      righe_(RighePopup(*prestazione))
{
    // The object must come from new, because Qt deletes it once close() is accepted. That deletion
    // is deferred to the event loop, so members can still be read just after close().
    setAttribute(Qt::WA_DeleteOnClose);
    // Without tracking, Qt sends move events only while a button is down, and the underline would
    // not follow the pointer.
    setMouseTracking(true);
    setCursor(Qt::PointingHandCursor);
    const dbkit::TFontClinica* tipi = finestra->logica().Contesto().font;
    int larghezza = 0, altezza = 0;
    for (const core::Item* r : righe_) {
        font_.push_back(fontTipo(tipi, r->Rec.Tipo, *this));
        const QFontMetrics m(font_.back());
        larghezza = std::max(larghezza, m.horizontalAdvance(QString::fromStdString(r->Testo())));
        // The extra pixel is the line under the text where the underline goes: a 16-pixel font
        // gives a row of 17.
        altezze_.push_back(m.height() + 1);
        altezza += altezze_.back();
    }
    fontVuoto_ = fontTipo(tipi, {}, *this);
    if (righe_.empty()) {
        const QFontMetrics m(fontVuoto_);
        larghezza = m.horizontalAdvance(QString::fromUtf8(kNessunCollegamento));
        altezza = m.height();
    }
    // Each row is painted one border in from either side, which leaves two spare pixels beside the
    // widest text. A widest text of 120 and two rows of 17 give 124 by 36.
    QSize dimensione(larghezza + 4 * kBordo, altezza + 2 * kBordo);
    QRect r(posizione, dimensione);
    // screenAt gives null for a point on no screen, so the primary screen stands in; with no
    // screen at all the position is kept.
    if (const QScreen* s = QGuiApplication::screenAt(posizione) ? QGuiApplication::screenAt(posizione)
                                                                : QGuiApplication::primaryScreen()) {
        const QRect schermo = s->geometry();
        // QRect::right() is the last column inside the rectangle. A pop-up 124 wide at x 1850 on a
        // screen ending at 1919 is moved to start at 1796.
        if (r.right() > schermo.right()) r.moveRight(schermo.right());
        if (r.bottom() > schermo.bottom()) r.moveBottom(schermo.bottom());
    }
    setGeometry(r);
}

// Adds up row bottoms until one lies below y. With two rows of 17, y up to 17 gives row 0, 18 to
// 34 row 1, and 35 gives -1. The top border counts as row 0, and so would a negative y, which is
// why the mouse handlers test the rectangle first.
int TPopWindow::Riga(int y) const
{
    int fondo = kBordo;
    for (std::size_t i = 0; i < altezze_.size(); ++i) {
        fondo += altezze_[i];
        if (y < fondo) return static_cast<int>(i);
    }
    return -1;
}

bool TPopWindow::Clic(QPoint punto)
{
    const int riga = Riga(punto.y());
    if (riga < 0) return false;
    TLayWindow& w = finestra_->logica();
    // A zero answer is a refusal: no menu appears and the pop-up stays open.
    if (w.EvSelezionaPrestazione(2, righe_[static_cast<std::size_t>(riga)]) == 0) return false;
    const QPoint globale = mapToGlobal(punto);
    // Stays -1 when the menu is dismissed, so the pop-up still closes but no command is sent.
    int comando = -1;
    if (sceltaMenu) {
        comando = sceltaMenu(globale);
    } else {
        QMenu menu(this);
        for (const VoceOperazione& v : MenuOperazioni()) {
            if (v.comando == 0) {
                menu.addSeparator();
                continue;
            }
            menu.addAction(QString::fromUtf8(v.testo))->setData(v.comando);
        }
        // Hiding does not set off the delete-on-close, so this object outlives the menu, which is
        // its child.
        hide(); // the menu takes the mouse
        if (QAction* a = menu.exec(globale)) comando = a->data().toInt();
    }
    // Closing comes first, so the command runs with the list already gone from the screen.
    close();
    if (comando > 0) (void)finestra_->Comando(comando);
    return true;
}

void TPopWindow::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    if (righe_.empty()) {
        p.setFont(fontVuoto_);
        // Drawing at a point places the baseline there, hence the ascent added to the top border.
        p.drawText(QPoint(kBordo, kBordo + QFontMetrics(fontVuoto_).ascent()),
                   QString::fromUtf8(kNessunCollegamento));
        return;
    }
    int alto = kBordo;
    for (std::size_t i = 0; i < righe_.size(); ++i) {
        const core::Item* r = righe_[i];
        // Leaves out the row's last pixel line, which belongs to the underline.
        const QRect riga(kBordo, alto, width() - 2 * kBordo, altezze_[i] - 1);
        p.fillRect(riga, r->Rec.Fatto != 0 ? QColor(Qt::lightGray) : QColor(Qt::white));
        const ui::Colour c = ui::Colour::fromColorRef(static_cast<std::uint32_t>(r->Rec.Colore));
        // A non-zero Stato overrides the entry's own colour with gray.
        p.setPen(r->Rec.Stato != 0 ? QColor(Qt::gray) : QColor(c.red, c.green, c.blue));
        p.setFont(font_[i]);
        p.drawText(riga, Qt::AlignLeft | Qt::AlignVCenter, QString::fromStdString(r->Testo()));
        // The index starts at 0, so the first row is underlined before the mouse has moved; -1
        // matches no row.
        if (static_cast<int>(i) == sottolineata_) {
            p.setPen(Qt::black);
            p.drawLine(kBordo, alto + altezze_[i] - 1, width() - kBordo, alto + altezze_[i] - 1);
        }
        alto += altezze_[i];
    }
}

void TPopWindow::mouseMoveEvent(QMouseEvent* e)
{
    const bool dentro = rect().contains(e->position().toPoint());
    // A Qt pop-up also receives mouse events from outside itself; those count as no row, whatever
    // their y.
    const int riga = dentro ? Riga(e->position().toPoint().y()) : -1;
    setCursor(dentro ? Qt::PointingHandCursor : Qt::ArrowCursor);
    if (riga != sottolineata_) {
        sottolineata_ = riga;
        update();
    }
}

void TPopWindow::mousePressEvent(QMouseEvent* e)
{
    if (!rect().contains(e->position().toPoint())) {
        close();
        return;
    }
    (void)Clic(e->position().toPoint()); // below the rows, or refused: the pop-up stays
}

void TPopWindow::keyPressEvent(QKeyEvent*)
{
    close();
}

} // namespace clinora::folder
