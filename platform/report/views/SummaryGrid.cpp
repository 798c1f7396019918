/*
 * Shows a MemTable as a grid with sorting, grouping, header bands and a grand footer. A tree view
 * displays the SummaryGridModel, while two painted strips follow the geometry of its header.
 * Header clicks, the header menu and the group panel change the model; when it resets, afterReset
 * restores spans, open groups and the current row, whose table position keepPos_ carries across
 * the reset. Moving the current row moves the table's record and tells the owner. The layout is
 * saved by field name, so restoreLayout needs the columns set by setTable first.
 */
#include "platform/report/views/SummaryGrid.h"

#include "platform/registry/Registry.h"
#include "platform/text/Text.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <functional>

namespace clinora::report {

// The tree with the grid's incremental search: typed letters (within the keyboard's input interval
// they add up) find the first data row whose text in the sorted column, or else the first column on
// screen, starts with them, ignoring case.
class GridTree : public QTreeView
{
public:
    explicit GridTree(SummaryGrid* grid) : QTreeView(grid), grid_(grid) {}

    // Gathers the data rows in display order and tests them in a circle from the current one.
    // Without a match the current row stays, but the typed text is kept, so further letters still
    // add to it.
    void keyboardSearch(const QString& typed) override
    {
        auto& model = grid_->model();
        if (!model.table() || typed.isEmpty()) return;
        // The timer restarts with each key, so the interval runs from the last letter and not from
        // the first.
        const bool goOn = timer_.isValid() && timer_.elapsed() < QApplication::keyboardInputInterval();
        sought_ = goOn ? sought_ + typed : typed;
        timer_.restart();
        int column = model.sortState() != SummaryGridModel::SortState::None ? model.sortColumn() : -1;
        if (column < 0) {
            const auto visible = grid_->visibleColumns();
            if (visible.empty()) return;
            column = visible.front();
        }
        std::vector<QModelIndex> rows;
        // Group and preview rows are left out of the list, but the walk still goes through their
        // children.
        const std::function<void(const QModelIndex&)> walk = [&](const QModelIndex& parent) {
            for (int r = 0; r < model.rowCount(parent); ++r) {
                const QModelIndex i = model.index(r, 0, parent);
                if (model.kind(i) == SummaryGridModel::NodeKind::Data) rows.push_back(i);
                walk(i);
            }
        };
        walk({});
        if (rows.empty()) return;
        std::size_t start = 0;
        // The list holds indexes of column 0, so the current index is brought to that column
        // before comparing.
        const QModelIndex cur = currentIndex().sibling(currentIndex().row(), 0);
        // With five rows and row 1 current, a new search tests 2, 3, 4, 0, 1. A continued one
        // begins at row 1 itself, which stays current if it also matches the longer text. When the
        // current row is not in the list the search begins at the top.
        for (std::size_t k = 0; k < rows.size(); ++k)
            if (rows[k] == cur) start = goOn ? k : k + 1; // a new search starts after the current row
        const std::string wanted = sought_.toStdString();
        for (std::size_t n = 0; n < rows.size(); ++n) {
            // The start may be one past the last row; the remainder brings it back to the first.
            const QModelIndex i = rows[(start + n) % rows.size()];
            const std::string cell = model.data(i.sibling(i.row(), column)).toString().toStdString();
            if (cell.size() >= wanted.size() &&
                text::equalsNoCase(std::string_view(cell).substr(0, wanted.size()), wanted)) {
                setCurrentIndex(i);
                scrollTo(i);
                return;
            }
        }
    }

private:
    SummaryGrid* grid_;
    QString sought_;
    QElapsedTimer timer_;
};

// A strip above or below the tree whose cells follow the header's sections: the bands over the
// headers, or the grand footer.
class GridStrip : public QWidget
{
public:
    enum class Kind
    {
        Bands,
        Footer
    };
    GridStrip(SummaryGrid* grid, Kind kind) : QWidget(grid), grid_(grid), kind_(kind)
    {
        setFixedHeight(fontMetrics().height() + 8);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), palette().color(QPalette::Button));
        auto* header = grid_->view().header();
        // The header gives positions relative to the tree's viewport; this is where the viewport
        // begins in the strip's own coordinates, frame included.
        const int offset = mapFrom(grid_, grid_->view().viewport()->mapTo(grid_, QPoint(0, 0))).x();
        p.setPen(palette().color(QPalette::Mid));
        if (kind_ == Kind::Footer) {
            QFont bold = font();
            bold.setBold(true);
            p.setFont(bold);
            for (const int c : grid_->visibleColumns()) {
                // The viewport position already takes horizontal scrolling and moved columns into
                // account.
                const QRect cell(offset + header->sectionViewportPosition(c), 0, header->sectionSize(c),
                                 height());
                p.setPen(palette().color(QPalette::Mid));
                // drawRect puts its right and bottom lines one pixel beyond the given size, so the
                // cell is shrunk to keep them inside.
                p.drawRect(cell.adjusted(0, 0, -1, -1));
                p.setPen(palette().color(QPalette::ButtonText));
                const auto align =
                    (grid_->model().isNumeric(c) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
                p.drawText(cell.adjusted(4, 0, -4, 0), int(align), grid_->model().grandFooterText(c));
            }
            return;
        }
        for (const auto& band : grid_->bands()) {
            // A band stretches from its leftmost to its rightmost shown field: fields at 100 to
            // 180 and 180 to 240 give one cell of 140. If the user drags a foreign column between
            // them, the cell covers that one too.
            int left = INT_MAX, right = INT_MIN;
            for (const auto& f : band.fields) {
                const int c = grid_->model().columnOf(f);
                if (c < 0 || header->isSectionHidden(c)) continue;
                left = std::min(left, header->sectionViewportPosition(c));
                right = std::max(right, header->sectionViewportPosition(c) + header->sectionSize(c));
            }
            // With no field on screen the bounds keep their starting values and the band is not
            // drawn.
            if (left > right) continue;
            const QRect cell(offset + left, 0, right - left, height());
            p.setPen(palette().color(QPalette::Mid));
            p.drawRect(cell.adjusted(0, 0, -1, -1));
            p.setPen(palette().color(QPalette::ButtonText));
            p.drawText(cell, Qt::AlignCenter, QString::fromStdString(band.caption));
        }
    }

private:
    SummaryGrid* grid_;
    Kind kind_;
};

// Assembles the panel, the strips and the tree, then connects them. The panel and both strips
// start hidden: setTable shows the footer and setBands the bands when there is something to paint.
SummaryGrid::SummaryGrid(QWidget* parent)
    : QWidget(parent), model_(new SummaryGridModel(this)), tree_(new GridTree(this)),
      groupPanel_(new QFrame(this)), groupLayout_(new QHBoxLayout(groupPanel_)),
      bandStrip_(new GridStrip(this, GridStrip::Kind::Bands)),
      footerStrip_(new GridStrip(this, GridStrip::Kind::Footer))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    groupPanel_->setFrameShape(QFrame::StyledPanel);
    groupLayout_->setContentsMargins(4, 2, 4, 2);
    layout->addWidget(groupPanel_);
    layout->addWidget(bandStrip_);
    layout->addWidget(tree_, 1);
    layout->addWidget(footerStrip_);
    groupPanel_->hide();
    bandStrip_->hide();
    footerStrip_->hide();

    // Must come before the connections below. It creates the selection model they use, and it lets
    // the view handle a model reset before afterReset does, since slots run in the order they were
    // connected; otherwise the view would drop the spans and open groups just restored.
    tree_->setModel(model_);
    tree_->setRootIsDecorated(false);
    tree_->setUniformRowHeights(false);
    // The user cannot fold a group; afterReset opens them all.
    tree_->setItemsExpandable(false);
    tree_->setSelectionBehavior(QAbstractItemView::SelectRows);
    tree_->setSelectionMode(QAbstractItemView::SingleSelection);
    tree_->setAlternatingRowColors(true);
    tree_->setAllColumnsShowFocus(true);
    tree_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // unselected rows alternate between the window's colour and the tool tips' background
    QPalette pal = tree_->palette();
    pal.setColor(QPalette::AlternateBase, pal.color(QPalette::ToolTipBase));
    tree_->setPalette(pal);

    auto* header = tree_->header();
    header->setSectionsMovable(true);
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(false);
    header->setStretchLastSection(false);
    header->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(header, &QHeaderView::sectionClicked, this, &SummaryGrid::headerClicked);
    connect(header, &QWidget::customContextMenuRequested, this, &SummaryGrid::headerMenu);
    // The strips paint from the header's geometry but are separate widgets, so they must be told
    // to repaint when sections change or the view scrolls.
    const auto repaintStrips = [this] {
        bandStrip_->update();
        footerStrip_->update();
    };
    connect(header, &QHeaderView::sectionResized, this, repaintStrips);
    connect(header, &QHeaderView::sectionMoved, this, repaintStrips);
    connect(header, &QHeaderView::geometriesChanged, this, repaintStrips);
    connect(tree_->horizontalScrollBar(), &QScrollBar::valueChanged, this, repaintStrips);
    // The position is read before the reset because the view's indexes do not survive it.
    connect(model_, &QAbstractItemModel::modelAboutToBeReset, this, [this] { keepPos_ = currentPos(); });
    connect(model_, &QAbstractItemModel::modelReset, this, &SummaryGrid::afterReset);
    connect(tree_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &SummaryGrid::selectionMoved);
    connect(tree_, &QTreeView::activated, this, [this](const QModelIndex& i) {
        const int pos = model_->tablePos(i);
        // Rows without a record, such as group rows, have a negative position and do not report an
        // activation.
        if (pos >= 0)
            if (onRowActivated) onRowActivated(pos);
    });
    refreshGroupPanel();
}

SummaryGrid::~SummaryGrid()
{
    // The children outlive this part of the grid and signal as they are hidden on the way out.
    tree_->header()->disconnect(this);
    tree_->horizontalScrollBar()->disconnect(this);
    tree_->disconnect(this);
    if (tree_->selectionModel()) tree_->selectionModel()->disconnect(this);
    model_->disconnect(this);
}

QTreeView& SummaryGrid::view()
{
    return *tree_;
}

// Gives the model its table and columns, then sizes and hides the header's sections, which exist
// only once the model has its columns.
void SummaryGrid::setTable(MemTable* table, std::vector<GridColumn> columns)
{
    model_->setTable(table, std::move(columns));
    auto* header = tree_->header();
    for (int c = 0; c < model_->columnCount(); ++c) {
        const auto& col = model_->columns()[c];
        int width = col.width;
        if (width <= 0) {
            const auto type = table->field(table->fieldIndex(col.field)).type;
            // A column without a width is sized by its type: 20 zeros wide for text, 4 for a
            // logical, 12 for the rest, but never narrower than its caption plus 16 pixels.
            const int chars = type == FieldType::Text ? 20 : (type == FieldType::Logical ? 4 : 12);
            width = std::max(fontMetrics().horizontalAdvance(QString(chars, QLatin1Char('0'))),
                             fontMetrics().horizontalAdvance(model_->caption(c)) + 16);
        }
        header->resizeSection(c, width);
        header->setSectionHidden(c, !col.visible);
    }
    footerStrip_->setVisible(std::any_of(model_->columns().begin(), model_->columns().end(),
                                         [](const GridColumn& c) { return c.footer != Footer::None; }));
    // Sets the spans and the current row again now that the columns have their widths.
    afterReset();
}

// The panel is rebuilt after the model has taken the fields, since it reads them from there.
void SummaryGrid::setGroupBy(std::vector<std::string> fields)
{
    model_->setGroupBy(std::move(fields));
    refreshGroupPanel();
}

void SummaryGrid::setGroupPanelVisible(bool visible)
{
    groupPanel_->setVisible(visible);
}

bool SummaryGrid::groupPanelVisible() const
{
    // isVisible would be false as long as the window around the grid is not shown; this asks for
    // the panel's own setting.
    return !groupPanel_->isHidden();
}

void SummaryGrid::setPreviewField(std::string field)
{
    model_->setPreviewField(std::move(field));
}

void SummaryGrid::setBands(std::vector<GridBand> bands)
{
    bands_ = std::move(bands);
    bandStrip_->setVisible(!bands_.empty());
    bandStrip_->update();
}

void SummaryGrid::setGroupColour(QColor colour)
{
    model_->setGroupColour(colour);
}

// The model decides the next sort state of the clicked column; the header only displays the answer
// and hides its arrow when the sort is off.
void SummaryGrid::headerClicked(int column)
{
    const auto state = model_->cycleSort(column);
    auto* header = tree_->header();
    header->setSortIndicatorShown(state != SummaryGridModel::SortState::None);
    if (state != SummaryGridModel::SortState::None)
        header->setSortIndicator(column, state == SummaryGridModel::SortState::Ascending
                                             ? Qt::AscendingOrder
                                             : Qt::DescendingOrder);
}

int SummaryGrid::currentPos() const
{
    return model_->tablePos(tree_->currentIndex());
}

// Makes the record's row current and scrolls to it. A position without a row in the grid changes
// nothing.
void SummaryGrid::setCurrentPos(int pos)
{
    const QModelIndex i = model_->indexOfTablePos(pos);
    if (i.isValid()) {
        tree_->setCurrentIndex(i);
        tree_->scrollTo(i);
    }
}

void SummaryGrid::selectionMoved()
{
    const int pos = currentPos();
    if (pos < 0) return;
    // The table follows the selection only while browsing, so a record being edited is not left,
    // and only when it is elsewhere, which spares a needless move. The owner is told of the new
    // position in either case.
    if (auto* t = model_->table(); t && t->state() == MemTable::State::Browse && t->recNo() != pos)
        t->moveTo(pos);
    if (onCurrentPosChanged) onCurrentPosChanged(pos);
}

// Rebuilds what the view loses when the model resets. Spans are set parent by parent through the
// whole tree, as the view stores them per row.
void SummaryGrid::afterReset()
{
    // group rows and preview lines take the whole width; every group stays open
    const std::function<void(const QModelIndex&)> span = [&](const QModelIndex& parent) {
        for (int r = 0; r < model_->rowCount(parent); ++r) {
            const QModelIndex i = model_->index(r, 0, parent);
            const auto kind = model_->kind(i);
            tree_->setFirstColumnSpanned(r, parent,
                                         kind == SummaryGridModel::NodeKind::Group ||
                                             kind == SummaryGridModel::NodeKind::Preview);
            span(i);
        }
    };
    span({});
    tree_->expandAll();
    // The row current before the reset wins; failing that, the table's own record. The kept
    // position is used once and cleared, so a later direct call does not go back to an old row.
    int pos = keepPos_;
    if (auto* t = model_->table(); t && pos < 0) pos = t->recNo();
    keepPos_ = -1;
    setCurrentPos(pos);
    footerStrip_->update();
    bandStrip_->update();
}

// Shows one button per grouping field, in grouping order, or a hint when there are none.
void SummaryGrid::refreshGroupPanel()
{
    while (auto* item = groupLayout_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    if (model_->groupBy().empty()) {
        groupLayout_->addWidget(
            new QLabel(QString::fromUtf8(
                           "Nessun raggruppamento: il menu di un'intestazione raggruppa per la sua colonna"),
                       groupPanel_));
    } else {
        for (const auto& field : model_->groupBy()) {
            auto* button = new QToolButton(groupPanel_);
            const int c = model_->columnOf(field);
            // Grouping may use a field that is not among the columns; its field name then stands
            // in for the caption.
            button->setText((c >= 0 ? model_->caption(c) : QString::fromStdString(field)) +
                            QStringLiteral("  ✕"));
            button->setToolTip(QString::fromUtf8("Togli il raggruppamento"));
            connect(button, &QToolButton::clicked, this, [this, field] {
                auto fields = model_->groupBy();
                std::erase(fields, field);
                setGroupBy(std::move(fields));
            });
            groupLayout_->addWidget(button);
        }
    }
    groupLayout_->addStretch(1);
}

void SummaryGrid::headerMenu(const QPoint& at)
{
    auto* header = tree_->header();
    const int column = header->logicalIndexAt(at);
    QMenu menu(this);
    // Beyond the last section there is no column, and the menu offers just the general entries.
    if (column >= 0) {
        const std::string field = model_->columns()[column].field;
        auto* group = menu.addAction(QString::fromUtf8("&Raggruppa per questa colonna"));
        // A field already in the list cannot be added a second time.
        group->setEnabled(std::find(model_->groupBy().begin(), model_->groupBy().end(), field) ==
                          model_->groupBy().end());
        connect(group, &QAction::triggered, this, [this, field] {
            auto fields = model_->groupBy();
            // The new field goes last, after the groupings already there.
            fields.push_back(field);
            setGroupBy(std::move(fields));
            setGroupPanelVisible(true);
        });
    }
    auto* ungroup = menu.addAction(QString::fromUtf8("&Togli ogni raggruppamento"));
    ungroup->setEnabled(!model_->groupBy().empty());
    connect(ungroup, &QAction::triggered, this, [this] { setGroupBy({}); });
    auto* panel = menu.addAction(QString::fromUtf8("&Pannello dei gruppi"));
    panel->setCheckable(true);
    panel->setChecked(groupPanelVisible());
    // Connected after setChecked, so preparing the menu does not toggle the panel.
    connect(panel, &QAction::toggled, this, &SummaryGrid::setGroupPanelVisible);
    menu.exec(header->mapToGlobal(at));
}

// Walks the header from left to right and returns model column numbers: with column 2 dragged to
// the front of 0, 1, 2 and column 1 hidden, the result is 2, 0. The footer, the search and the
// snapshot all use this order.
std::vector<int> SummaryGrid::visibleColumns() const
{
    std::vector<int> out;
    const auto* header = tree_->header();
    for (int v = 0; v < header->count(); ++v) {
        const int logical = header->logicalIndex(v);
        if (!header->isSectionHidden(logical)) out.push_back(logical);
    }
    return out;
}

GridSnapshot SummaryGrid::snapshot(const std::string& title) const
{
    return model_->snapshot(visibleColumns(), title);
}

// Writes three texts: columns as field, width and shown flag in screen order, the sort as field
// and A or D, and the grouping fields. Two columns can give "a,120,1;b,0,0": the order of the
// entries is the position, and a hidden section reports the width 0.
bool SummaryGrid::saveLayout(registry::Registry& registry, std::string_view key) const
{
    const auto* header = tree_->header();
    std::string colonne;
    for (int v = 0; v < header->count(); ++v) {
        const int c = header->logicalIndex(v);
        if (!colonne.empty()) colonne += ';';
        colonne += model_->columns()[c].field + "," + std::to_string(header->sectionSize(c)) + "," +
                   (header->isSectionHidden(c) ? "0" : "1");
    }
    std::string ordine;
    if (model_->sortState() != SummaryGridModel::SortState::None)
        ordine = model_->columns()[model_->sortColumn()].field + "," +
                 (model_->sortState() == SummaryGridModel::SortState::Ascending ? "A" : "D");
    std::string gruppi;
    for (const auto& f : model_->groupBy())
        gruppi += (gruppi.empty() ? "" : ";") + f;
    // The first write that fails ends the chain and returns false; values written before it
    // remain.
    return registry.writeString(key, "Colonne", colonne) &&
           registry.writeString(key, "Ordinamento", ordine) &&
           registry.writeString(key, "Raggruppamento", gruppi);
}

namespace {

// Keeps empty pieces: "a;;b" gives "a", "" and "b", and an empty text gives one empty piece, so
// the result has at least one entry.
std::vector<std::string> split(std::string_view text, char sep)
{
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start <= text.size()) {
        // Without a further separator find returns npos, which min cuts to the end of the text;
        // start then passes the size and the loop ends.
        const std::size_t end = std::min(text.find(sep, start), text.size());
        out.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

} // namespace

// Applies each stored text on its own; one that is missing leaves that part of the layout as it
// is. Entries are checked piece by piece, so a field that has since gone does not spoil the
// others.
void SummaryGrid::restoreLayout(const registry::Registry& registry, std::string_view key)
{
    auto* header = tree_->header();
    if (const auto colonne = registry.readString(key, "Colonne")) {
        int visual = 0;
        for (const auto& entry : split(*colonne, ';')) {
            const auto parts = split(entry, ',');
            const int c = parts.empty() ? -1 : model_->columnOf(parts[0]);
            // A skipped entry does not use up a screen position, so the next valid one takes its
            // place.
            if (c < 0 || parts.size() != 3) continue;
            // Stored columns fill the positions from the left and the others are pushed behind
            // them: with a, b, c on screen and c, b stored, the order becomes c, a, b and then c,
            // b, a.
            header->moveSection(header->visualIndex(c), visual++);
            bool ok = false;
            const int width = QString::fromStdString(parts[1]).toInt(&ok);
            // The width 0 saved for a hidden column is passed over here, so it keeps the width it
            // had and has one when shown again.
            if (ok && width > 0 && width < 5000) header->resizeSection(c, width);
            if (parts[2] == "0" || parts[2] == "1") header->setSectionHidden(c, parts[2] == "0");
        }
    }
    if (const auto gruppi = registry.readString(key, "Raggruppamento")) {
        std::vector<std::string> fields;
        // Checked against the table's fields and not the grid's columns, so grouping by a field
        // without a column is restored too.
        for (const auto& f : split(*gruppi, ';'))
            if (!f.empty() && model_->table() && model_->table()->fieldIndex(f) >= 0) fields.push_back(f);
        setGroupBy(std::move(fields));
    }
    if (const auto ordine = registry.readString(key, "Ordinamento")) {
        const auto parts = split(*ordine, ',');
        const int c = parts.size() == 2 ? model_->columnOf(parts[0]) : -1;
        // The direction must be exactly A or D. An empty text means the layout was saved unsorted
        // and clears the sort, while any other malformed text leaves the present sort alone.
        if (c >= 0 && (parts[1] == "A" || parts[1] == "D")) {
            model_->setSort(c, parts[1] == "A" ? SummaryGridModel::SortState::Ascending
                                               : SummaryGridModel::SortState::Descending);
            // The header's arrow is separate from the model's sort and is set along with it, as in
            // headerClicked.
            header->setSortIndicatorShown(true);
            header->setSortIndicator(c, parts[1] == "A" ? Qt::AscendingOrder : Qt::DescendingOrder);
        } else if (ordine->empty()) {
            model_->setSort(-1, SummaryGridModel::SortState::None);
            header->setSortIndicatorShown(false);
        }
    }
}

} // namespace clinora::report
