// The grid list box and its header strip (see GridListBox.h). Both paint through the drawing layer
// with DrawTabbedLine, as the list printout does.
#include "lists/grid/views/GridListBox.h"

#include "dbkit/FontIni.h"
#include "lists/grid/CalcolaTabs.h"
#include "lists/grid/DrawTabbedLine.h"
#include "platform/engine/Cursor.h"
#include "platform/gdi/PainterCanvas.h"

#include <QDialog>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>

#include <algorithm>

namespace clinora::grid {

namespace {

// Rows and header use the same point size, so titles and cells match.
constexpr int kPunti = 8;

gdi::Colour colore(const QColor& c)
{
    return gdi::Colour::rgb(c.red(), c.green(), c.blue());
}

gdi::Rect rettangolo(const QRect& r)
{
    // QRect's right and bottom are the last pixels inside, while the drawing layer's edges lie one
    // past them. A QRect at 0 with width 100 has right 99 and becomes 0 to 100.
    return {r.left(), r.top(), r.right() + 1, r.bottom() + 1};
}

// Draws a row with the list's columns; the row reaches at least the right edge of the list.
class RigaDelegate : public QStyledItemDelegate
{
public:
    // The list is the parent and deletes the delegate; setItemDelegate does not take ownership.
    explicit RigaDelegate(TGridListBox& lista) : QStyledItemDelegate(&lista), lista_(lista) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        gdi::PainterCanvas dc(gdi::PainterCanvas::capsOf(*lista_.viewport()), painter);
        dc.selectFont(dbkit::FontGadget(kPunti, dc.caps().logPixelsY));
        dc.selectPen(gdi::solidPen(gdi::colours::Gray, 1));
        gdi::Rect r = rettangolo(option.rect);
        // The row starts left of the viewport when scrolled, so the scroll value is added to the
        // width. With a viewport of 300 scrolled by 50, it runs from -50 to at least 300 and the
        // selection colour leaves no gap.
        r.right = std::max(
            r.right, r.left + std::max(lista_.Colonne().ultimaPosizione(),
                                       lista_.viewport()->width() + lista_.horizontalScrollBar()->value()));
        const bool scelta = option.state & QStyle::State_Selected;
        const QPalette& p = option.palette;
        dc.setTextColour(colore(scelta ? p.color(QPalette::HighlightedText) : p.color(QPalette::Text)));
        dc.setBkColour(colore(scelta ? p.color(QPalette::Highlight) : p.color(QPalette::Base)));
        // The background is filled before the text, which is then drawn transparently over it.
        dc.fillRect(r, dc.bkColour());
        dc.setBkMode(gdi::BkMode::Transparent);
        DrawTabbedLine(dc, r, index.data().toString().toStdString(), lista_.Colonne().posizioni(),
                       lista_.Colonne().allineamenti());
        if (option.state & QStyle::State_HasFocus) {
            dc.selectPen(gdi::Pen{gdi::PenStyle::Dot, 1, gdi::colours::Black});
            // Without the null brush the focus rectangle would be filled and cover the text just
            // drawn.
            dc.selectBrush(gdi::kNullBrush);
            dc.rectangle({r.left, r.top + 1, r.right, r.bottom});
        }
    }

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        // The width of the columns sets how far the list can scroll sideways, so a changed column
        // needs a new layout, which aggiorna asks for.
        return {std::max(1, lista_.Colonne().ultimaPosizione()), lista_.altezzaRiga()};
    }

private:
    TGridListBox& lista_;
};

} // namespace

// ---- The header ----

TMyControl::TMyControl(TGridListBox& lista) : QWidget(&lista), lista_(lista)
{
    // Moves must arrive with no button held, because they find the boundary and set the cursor
    // before a press.
    setMouseTracking(true);
    setAutoFillBackground(false);
}

int TMyControl::scorrimento() const
{
    // The list scrolls per pixel, so this value can be added to a mouse position directly.
    return lista_.horizontalScrollBar()->value();
}

void TMyControl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    gdi::PainterCanvas dc(gdi::PainterCanvas::capsOf(*this), &painter);
    const GridLayout& colonne = lista_.Colonne();
    const std::vector<int>& pos = colonne.posizioni();
    const int n = colonne.colonne();

    // Filled before the origin is shifted, so it covers the strip itself and not the scrolled
    // part.
    dc.fillRect({0, 0, width(), height()}, colore(palette().color(QPalette::Button)));
    // The titles stay above their columns when the list scrolls.
    dc.setWindowOrg({scorrimento(), 0});
    // With no columns the width includes the scroll, since the origin is already shifted and the
    // bare strip must still reach its right edge.
    const int w = n > 0 ? colonne.ultimaPosizione() : width() + scorrimento();
    dc.setBkColour(colore(palette().color(QPalette::Button)));
    dc.setBkMode(gdi::BkMode::Transparent);
    dc.setTextColour(colore(palette().color(QPalette::ButtonText)));
    if (const auto& testata = colonne.testata()) {
        dc.selectFont(dbkit::FontGadget(kPunti, dc.caps().logPixelsY));
        DrawTabbedLine(dc, {0, 0, w, kAltezza}, *testata, pos, colonne.allineamenti());
    }
    // pos[0] exists only when there is a column. The figures 18, 19 and 20 below suit a strip 20
    // pixels high and must change together with kAltezza.
    if (n > 0) {
        dc.selectPen(gdi::solidPen(gdi::colours::White, 1));
        dc.polyline({{1, 20}, {1, 0}, {pos[0], 0}});
        for (int i = 0; i + 1 < n; ++i)
            dc.polyline({{pos[i] + 1, 20}, {pos[i] + 1, 0}, {pos[i + 1], 0}});
        // White on the left and top and gray on the right and bottom make each title look raised.
        // With boundaries 60 and 120 the second cell has its white edge at 61 and its gray one at
        // 119.
        dc.selectPen(gdi::solidPen(gdi::colours::Gray, 1));
        dc.polyline({{1, 18}, {pos[0] - 1, 18}, {pos[0] - 1, 0}});
        for (int i = 0; i + 1 < n; ++i)
            dc.polyline({{pos[i] + 1, 18}, {pos[i + 1] - 1, 18}, {pos[i + 1] - 1, 0}});
        dc.selectPen(gdi::solidPen(gdi::colours::Black, 1));
        dc.line({0, 19}, {w, 19});
    }
}

void TMyControl::mouseMoveEvent(QMouseEvent* event)
{
    // Layout positions count from the start of the row: x = 50 with the list scrolled by 250 is
    // position 300.
    const int x = static_cast<int>(event->position().x()) + scorrimento();
    GridLayout& colonne = lista_.colonne();
    // During a drag the boundary is not looked up again, so a mouse that runs ahead of it does not
    // lose it.
    if (colonne.trascinando()) {
        colonne.trascina(x);
        lista_.aggiorna();
        return;
    }
    confine_ = colonne.confineA(x);
    setCursor(confine_ >= 0 ? Qt::SplitHCursor : Qt::ArrowCursor);
}

void TMyControl::mousePressEvent(QMouseEvent* event)
{
    // The press relies on the boundary found by the last move and does not search for one itself.
    if (event->button() != Qt::LeftButton || confine_ < 0) return QWidget::mousePressEvent(event);
    lista_.colonne().iniziaTrascina(confine_, static_cast<int>(event->position().x()) + scorrimento());
}

void TMyControl::mouseReleaseEvent(QMouseEvent* event)
{
    GridLayout& colonne = lista_.colonne();
    if (!colonne.trascinando()) return QWidget::mouseReleaseEvent(event);
    // The release position is applied too, as the last move may have ended elsewhere.
    colonne.trascina(static_cast<int>(event->position().x()) + scorrimento());
    colonne.fineTrascina();
    // The boundary has to be found again by a new move before another drag can start.
    confine_ = -1;
    lista_.aggiorna();
}

// ---- The list ----

TGridListBox::TGridListBox(QWidget* parent) : QListWidget(parent)
{
    setItemDelegate(new RigaDelegate(*this));
    setUniformItemSizes(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Keeps room above the viewport for the header, which is a child of the list and so does not
    // scroll with the rows.
    setViewportMargins(0, TMyControl::kAltezza, 0, 0);
    header_ = new TMyControl(*this);
    MoveMyControl();
}

int TGridListBox::altezzaRiga() const
{
    return fontMetrics().height() + 4;
}

void TGridListBox::InitTabs(std::vector<int> posizioni, std::optional<std::vector<int>> allineamenti,
                            std::optional<std::string> testata)
{
    colonne_.InitTabs(std::move(posizioni), std::move(allineamenti), std::move(testata));
    aggiorna();
}

void TGridListBox::AddTab(int larghezza, int allineamento, const std::string& titolo)
{
    // The layout refuses a column when it has none to follow; nothing then needs redrawing.
    if (colonne_.AddTab(larghezza, allineamento, titolo)) aggiorna();
}

void TGridListBox::SetTabs(std::vector<int> posizioni, std::optional<std::vector<int>> allineamenti,
                           std::optional<std::string> testata)
{
    // The rows go even when the titles are the same and the columns stay as the user dragged them.
    clear();
    if (colonne_.SetTabs(std::move(posizioni), std::move(allineamenti), std::move(testata))) aggiorna();
}

void TGridListBox::AggiungiRiga(const std::string& riga, std::int32_t dati)
{
    // Passing the list as parent appends the item and gives the list ownership of it.
    auto* nuova = new QListWidgetItem(QString::fromStdString(riga), this);
    nuova->setData(Qt::UserRole, dati);
}

std::int32_t TGridListBox::ItemData(int indice) const
{
    const QListWidgetItem* riga = item(indice);
    // An index out of range gives no item and so 0, which looks the same as a row stored with 0.
    return riga ? riga->data(Qt::UserRole).toInt() : 0;
}

std::string TGridListBox::Riga(int indice) const
{
    const QListWidgetItem* riga = item(indice);
    return riga ? riga->text().toStdString() : std::string();
}

void TGridListBox::aggiorna()
{
    // The layout is scheduled, not done at once, so the many moves of a drag do not each force
    // one.
    scheduleDelayedItemsLayout();
    viewport()->update();
    MoveMyControl();
    InvalidateHeader();
}

void TGridListBox::MoveMyControl()
{
    if (!header_) return;
    const QRect v = viewport()->geometry();
    // One pixel further left and one wider than the viewport, so both end at the same right edge.
    header_->setGeometry(v.left() - 1, v.top() - TMyControl::kAltezza, v.width() + 1, TMyControl::kAltezza);
}

void TGridListBox::InvalidateHeader()
{
    if (header_) header_->update();
}

void TGridListBox::resizeEvent(QResizeEvent* event)
{
    QListWidget::resizeEvent(event);
    // The base class goes first, since the header is placed from the viewport's geometry.
    MoveMyControl();
}

void TGridListBox::showEvent(QShowEvent* event)
{
    QListWidget::showEvent(event);
    MoveMyControl();
    // A dialog can be shown again after closing; a second connection would run CanClose twice for
    // each OK.
    if (collegato_) return;
    // The window is looked up on showing, when the list has its place in the dialog. Outside a
    // dialog nothing is connected and the next show tries again.
    if (auto* dialogo = qobject_cast<QDialog*>(window())) {
        // Only accepted is connected, so Cancel writes nothing. Naming this as context ends the
        // connection with the list.
        connect(dialogo, &QDialog::accepted, this, [this] { CanClose(); });
        collegato_ = true;
    }
}

void TGridListBox::scrollContentsBy(int dx, int dy)
{
    QListWidget::scrollContentsBy(dx, dy);
    // Vertical scrolling leaves the titles where they are, so only a sideways move repaints them.
    if (dx != 0) InvalidateHeader();
}

void CalcolaTabs(TGridListBox& lista, const engine::Cursor& cursore)
{
    // The mean width of the eleven characters "I" to "S" of the list's font.
    const QFontMetrics metrica = lista.fontMetrics();
    int somma = 0;
    for (char c = 'I'; c <= 'S'; ++c)
        somma += metrica.horizontalAdvance(QChar(c));
    // The division drops the remainder: a sum of 80 gives a mean width of 7.
    ColonneCursore colonne = ColonneDaCampi(cursore.fields(), somma / 11);
    // SetTabs empties the list, so rows must be added after this call.
    lista.SetTabs(std::move(colonne.posizioni), std::move(colonne.allineamenti), std::move(colonne.testata));
}

} // namespace clinora::grid
