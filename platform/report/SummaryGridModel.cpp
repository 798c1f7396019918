/*
 * Flattens a table into a vector of nodes that Qt walks as a tree. The setters for table,
 * grouping, preview and sort settle their input, then call rebuild inside a model reset, as does
 * the table's change callback. rebuild orders the record positions and hands them to build, which
 * splits them level by level and adds nodes, group totals included. A QModelIndex carries its
 * node's number plus one, so node() leads back from an index to the row. Cells are read from the
 * table at the node's position, so the nodes must match its current records.
 */
#include "platform/report/SummaryGridModel.h"

#include "platform/report/Mask.h"

#include <QFont>
#include <QPalette>
#include <algorithm>
#include <functional>
#include <stdexcept>

namespace clinora::report {

namespace {

// Gives the amount that footers and exported numbers work with: money as it is, an integer as
// whole units, nothing for other types. Nothing differs from zero here: such a cell stays out of
// the average, the minimum and the maximum.
std::optional<Money> amountOf(const Value& v)
{
    if (const auto* m = std::get_if<Money>(&v)) return *m;
    if (const auto* i = std::get_if<std::int64_t>(&v)) return Money::whole(*i);
    return std::nullopt;
}

QString qs(const std::string& s)
{
    return QString::fromStdString(s);
}

} // namespace

SummaryGridModel::SummaryGridModel(QObject* parent) : QAbstractItemModel(parent) {}

// The subscribed callback captures this, so it has to be withdrawn before the model goes. The weak
// pointer is asked first because the table may already be destroyed, and table_ would then dangle.
SummaryGridModel::~SummaryGridModel()
{
    if (table_ && !tableLife_.expired()) table_->unsubscribe(subscription_);
}

// Resolves the columns to field indices before anything changes, so an unknown field throws while
// the old table, columns and subscription are still in place. A null table drops the columns too,
// whatever was passed. The sort is cleared because its column number belonged to the old columns.
void SummaryGridModel::setTable(MemTable* table, std::vector<GridColumn> columns)
{
    std::vector<int> fields;
    if (table)
        for (const auto& c : columns) {
            const int f = table->fieldIndex(c.field);
            if (f < 0) throw std::invalid_argument("colonna su un campo sconosciuto: " + c.field);
            fields.push_back(f);
        }
    beginResetModel();
    // The subscription number belongs to the old table, so it is given back before table_ and
    // tableLife_ are overwritten.
    if (table_ && !tableLife_.expired()) table_->unsubscribe(subscription_);
    table_ = table;
    tableLife_ = table ? table->lifetime() : std::weak_ptr<const int>{};
    columns_ = table ? std::move(columns) : std::vector<GridColumn>{};
    fields_ = std::move(fields);
    sortColumn_ = -1;
    sortState_ = SortState::None;
    // A change rebuilds the whole tree, since one edited value can move a row to another group,
    // shift the sort and alter several totals. The reset makes views drop their indexes, whose
    // node numbers no longer hold.
    if (table_)
        subscription_ = table_->subscribe([this](const TableChange&) {
            beginResetModel();
            rebuild();
            endResetModel();
        });
    rebuild();
    endResetModel();
}

// Compares field indices, not names, so the table alone decides which spellings match. An unknown
// field gives a negative index, which equals no entry because setTable admits none. Of two columns
// on one field the first is returned.
int SummaryGridModel::columnOf(std::string_view field) const
{
    for (std::size_t c = 0; c < columns_.size(); ++c)
        if (table_ && table_->fieldIndex(field) == fields_[c]) return static_cast<int>(c);
    return -1;
}

QString SummaryGridModel::caption(int column) const
{
    const auto& c = columns_.at(column);
    return qs(c.caption.empty() ? c.field : c.caption);
}

// The field's type decides, not the text shown, so a money column with its own text function still
// counts as numeric. A column out of range throws through at().
bool SummaryGridModel::isNumeric(int column) const
{
    const auto type = table_->field(fields_.at(column)).type;
    return type == FieldType::Money || type == FieldType::Integer;
}

// The order of the names is the nesting, outermost first, and an empty list gives a flat grid. The
// names are looked up before the reset, so an unknown one leaves the present grouping as it was.
void SummaryGridModel::setGroupBy(std::vector<std::string> fields)
{
    if (table_)
        for (const auto& f : fields)
            if (table_->fieldIndex(f) < 0)
                throw std::invalid_argument("raggruppamento su un campo sconosciuto: " + f);
    beginResetModel();
    groupBy_ = std::move(fields);
    rebuild();
    endResetModel();
}

void SummaryGridModel::setPreviewField(std::string field)
{
    // An empty name turns the preview lines off, so it must pass the check.
    if (table_ && !field.empty() && table_->fieldIndex(field) < 0)
        throw std::invalid_argument("anteprima su un campo sconosciuto: " + field);
    beginResetModel();
    preview_ = std::move(field);
    rebuild();
    endResetModel();
}

void SummaryGridModel::setGroupColour(QColor colour)
{
    groupColour_ = colour;
    // No node changes, so the indexes held by views stay valid and no reset is needed. An empty
    // model has no corner cells to name in the signal.
    if (!nodes_.empty()) emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

// A column out of range counts as no sort. Column and state are settled together, so an active
// state in rebuild comes with a valid column.
void SummaryGridModel::setSort(int column, SortState state)
{
    if (column < 0 || column >= columnCount() || state == SortState::None) {
        column = -1;
        state = SortState::None;
    }
    beginResetModel();
    sortColumn_ = column;
    sortState_ = state;
    rebuild();
    endResetModel();
}

// Repeated calls on one column go Ascending, Descending, None; another column starts at Ascending.
// After None sortColumn_ is -1, so the next call begins the cycle anew. The result is what setSort
// settled on, None for a column out of range.
SummaryGridModel::SortState SummaryGridModel::cycleSort(int column)
{
    SortState next = SortState::Ascending;
    if (column == sortColumn_)
        next = sortState_ == SortState::Ascending ? SortState::Descending : SortState::None;
    setSort(column, next);
    return sortState_;
}

// Must run inside a model reset, because it empties the vectors that existing indexes lead into.
// Without a table it leaves an empty tree.
void SummaryGridModel::rebuild()
{
    nodes_.clear();
    roots_.clear();
    nodeOfPos_.clear();
    allPositions_.clear();
    if (!table_) return;
    const int count = table_->recordCount();
    nodeOfPos_.assign(count, -1);
    std::vector<int> positions(count);
    for (int i = 0; i < count; ++i)
        positions[i] = i;
    if (sortState_ != SortState::None) {
        const int f = fieldOf(sortColumn_);
        // The keys are read once per record, not at each comparison of the sort. They are indexed
        // by table position, which is what a and b are, so they stay put while positions is
        // reordered.
        std::vector<Value> keys(count);
        for (int i = 0; i < count; ++i)
            keys[i] = table_->valueAt(i, f);
        const bool down = sortState_ == SortState::Descending;
        // Equal keys keep the table's order in both directions. Keys 5, 7, 5 at positions 0, 1, 2
        // give 1, 0, 2 when descending; turning the ascending order round would give 1, 2, 0.
        std::stable_sort(positions.begin(), positions.end(), [&](int a, int b) {
            const int c = MemTable::compare(keys[a], keys[b]);
            return down ? c > 0 : c < 0;
        });
    }
    allPositions_ = positions;
    build(positions, 0, -1);
}

// Numbers the node by its place in nodes_ and hangs it last under its parent, which must be stored
// already. siblings refers into nodes_, so it is finished with before the final push_back, which
// may move the vector.
int SummaryGridModel::addNode(Node n)
{
    const int id = static_cast<int>(nodes_.size());
    auto& siblings = n.parent < 0 ? roots_ : nodes_[n.parent].children;
    n.row = static_cast<int>(siblings.size());
    siblings.push_back(id);
    nodes_.push_back(std::move(n));
    return id;
}

// Calls itself once per group and level until the grouping fields run out, then lays down the
// rows. Grouped by two fields, level 0 splits by the first, level 1 by the second, and level 2
// writes data rows. Parent -1 stands for the top of the tree.
void SummaryGridModel::build(const std::vector<int>& positions, std::size_t level, int parent)
{
    if (level >= groupBy_.size()) {
        const int previewField = preview_.empty() ? -1 : table_->fieldIndex(preview_);
        for (const int pos : positions) {
            Node d;
            d.kind = NodeKind::Data;
            d.parent = parent;
            d.pos = pos;
            d.level = static_cast<int>(level);
            const int id = addNode(std::move(d));
            nodeOfPos_[pos] = id;
            // The preview line is a child of its data row, not a sibling, and repeats its
            // position. nodeOfPos_ keeps the data row's number, so a search by position does not
            // end on the preview.
            if (previewField >= 0) {
                Node p;
                p.kind = NodeKind::Preview;
                p.parent = id;
                p.pos = pos;
                p.level = static_cast<int>(level);
                p.text = table_->textAt(pos, previewField);
                addNode(std::move(p));
            }
        }
        return;
    }
    const int f = table_->fieldIndex(groupBy_[level]);
    // groups ascending by their value, the rows of each in the order they come
    std::vector<std::pair<Value, int>> keyed;
    keyed.reserve(positions.size());
    for (const int pos : positions)
        keyed.emplace_back(table_->valueAt(pos, f), pos);
    // A stable sort carries the order made in rebuild into each group. A descending sort column
    // therefore turns the rows round, not the groups.
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return MemTable::compare(a.first, b.first) < 0; });
    std::vector<std::pair<Value, std::vector<int>>> groups;
    for (auto& [value, pos] : keyed) {
        // Equal values are neighbours after the sort, so a look at the last group is enough.
        // Values B, A, B at positions 0, 1, 2 become A with {1} and B with {0, 2}.
        if (groups.empty() || MemTable::compare(groups.back().first, value) != 0)
            groups.emplace_back(std::move(value), std::vector<int>{});
        groups.back().second.push_back(pos);
    }
    const int col = columnOf(groupBy_[level]);
    const QString name = col >= 0 ? caption(col) : qs(groupBy_[level]);
    const bool footers = std::any_of(columns_.begin(), columns_.end(),
                                     [](const GridColumn& c) { return c.footer != Footer::None; });
    for (auto& [value, rows] : groups) {
        Node g;
        g.kind = NodeKind::Group;
        g.parent = parent;
        g.level = static_cast<int>(level);
        g.text = (name + " : ").toStdString() + MemTable::format(table_->field(f), value);
        g.count = static_cast<int>(rows.size());
        // Totals are worked out from the records themselves, not from the subgroups, which matters
        // for averages: 10 and 20 in one subgroup and 60 in another give 30, while the mean of 15
        // and 60 would be 37.50.
        aggregate(rows, g.totals);
        const int id = addNode(std::move(g));
        build(rows, level + 1, id);
        // Added after the recursion, so the footer is the group's last child. The group is looked
        // up again by its number because the recursion may have moved nodes_.
        if (footers) {
            Node foot;
            foot.kind = NodeKind::GroupFooter;
            foot.parent = id;
            foot.level = static_cast<int>(level);
            foot.totals = nodes_[id].totals;
            foot.count = nodes_[id].count;
            addNode(std::move(foot));
        }
    }
}

// Count takes every position, while the other kinds skip cells that hold no amount. For 10.00, no
// amount and 20.00, Count is 3, Sum 30.00, Min 10.00, Max 20.00 and Average 15.00, as only two
// were counted. With no amount at all these others give zero.
Money SummaryGridModel::aggregateColumn(int column, const std::vector<int>& positions) const
{
    const Footer kind = columns_[column].footer;
    if (kind == Footer::Count) return Money::whole(static_cast<std::int64_t>(positions.size()));
    Money total;
    std::optional<Money> low, high;
    int counted = 0;
    for (const int pos : positions) {
        const auto m = amountOf(table_->valueAt(pos, fieldOf(column)));
        if (!m) continue;
        ++counted;
        total += *m;
        low = low ? std::min(*low, *m) : *m;
        high = high ? std::max(*high, *m) : *m;
    }
    switch (kind) {
    case Footer::Sum:
        return total;
    case Footer::Min:
        return low.value_or(Money());
    case Footer::Max:
        return high.value_or(Money());
    case Footer::Average:
        return counted ? total.dividedBy(Money::whole(counted)).value_or(Money()) : Money();
    default:
        return Money();
    }
}

// Leaves one slot per column, zero where there is no footer, so totals can be indexed by the
// column number itself.
void SummaryGridModel::aggregate(const std::vector<int>& positions, std::vector<Money>& totals) const
{
    totals.assign(columns_.size(), Money());
    for (std::size_t c = 0; c < columns_.size(); ++c)
        if (columns_[c].footer != Footer::None) totals[c] = aggregateColumn(static_cast<int>(c), positions);
}

QString SummaryGridModel::footerText(int column, Money value, bool group) const
{
    const auto& c = columns_[column];
    if (c.footer == Footer::None) return {};
    std::string mask = group && !c.groupFooterMask.empty() ? c.groupFooterMask : c.footerMask;
    // A count travels as Money like the other totals, so its mask has to drop the decimals.
    if (mask.empty()) mask = c.footer == Footer::Count ? "0" : "#,##0.00";
    return qs(FormatMask(mask, value));
}

Money SummaryGridModel::grandFooterValue(int column) const
{
    if (!table_ || column < 0 || column >= columnCount() || columns_[column].footer == Footer::None)
        return Money();
    return aggregateColumn(column, allPositions_);
}

QString SummaryGridModel::grandFooterText(int column) const
{
    if (!table_ || column < 0 || column >= columnCount()) return {};
    return footerText(column, grandFooterValue(column), false);
}

// Gives null for an invalid index, one of another model or a number beyond the nodes. Zero is
// reserved for no node, hence the offset: node 0 travels as 1.
const SummaryGridModel::Node* SummaryGridModel::node(const QModelIndex& index) const
{
    if (!index.isValid() || index.model() != this) return nullptr;
    const auto id = static_cast<std::size_t>(index.internalId());
    if (id == 0 || id > nodes_.size()) return nullptr;
    return &nodes_[id - 1];
}

// An index without a node answers Data as well, so to learn whether there is a table row behind an
// index, ask tablePos, which gives -1 then.
SummaryGridModel::NodeKind SummaryGridModel::kind(const QModelIndex& index) const
{
    const Node* n = node(index);
    return n ? n->kind : NodeKind::Data;
}

int SummaryGridModel::tablePos(const QModelIndex& index) const
{
    const Node* n = node(index);
    return n && n->kind == NodeKind::Data ? n->pos : -1;
}

QModelIndex SummaryGridModel::indexOfTablePos(int pos, int column) const
{
    if (pos < 0 || pos >= static_cast<int>(nodeOfPos_.size()) || nodeOfPos_[pos] < 0) return {};
    const int id = nodeOfPos_[pos];
    // The row is the node's place among its siblings, which differs from pos once the grid is
    // sorted or grouped.
    return createIndex(nodes_[id].row, column, static_cast<quintptr>(id + 1));
}

QModelIndex SummaryGridModel::index(int row, int column, const QModelIndex& parent) const
{
    if (row < 0 || column < 0 || column >= columnCount()) return {};
    const std::vector<int>* siblings = &roots_;
    if (parent.isValid()) {
        const Node* p = node(parent);
        // Children hang on column 0 alone. rowCount and parent keep the same rule, and the three
        // must agree or views would lose their way in the tree.
        if (!p || parent.column() != 0) return {};
        siblings = &p->children;
    }
    if (row >= static_cast<int>(siblings->size())) return {};
    return createIndex(row, column, static_cast<quintptr>((*siblings)[row] + 1));
}

QModelIndex SummaryGridModel::parent(const QModelIndex& child) const
{
    const Node* n = node(child);
    if (!n || n->parent < 0) return {};
    return createIndex(nodes_[n->parent].row, 0, static_cast<quintptr>(n->parent + 1));
}

int SummaryGridModel::rowCount(const QModelIndex& parent) const
{
    if (!parent.isValid()) return static_cast<int>(roots_.size());
    if (parent.column() != 0) return 0;
    const Node* n = node(parent);
    return n ? static_cast<int>(n->children.size()) : 0;
}

int SummaryGridModel::columnCount(const QModelIndex&) const
{
    return static_cast<int>(columns_.size());
}

QVariant SummaryGridModel::data(const QModelIndex& index, int role) const
{
    const Node* n = node(index);
    if (!n) return {};
    const int column = index.column();
    switch (role) {
    case KindRole:
        return static_cast<int>(n->kind);
    case TablePosRole:
        return n->kind == NodeKind::Data ? n->pos : -1;
    case LevelRole:
        return n->level;
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        switch (n->kind) {
        case NodeKind::Data:
            // A check column shows its box alone; the state goes out under CheckStateRole, where a
            // value that is not a bool counts as unchecked.
            if (columns_[column].check) return {};
            if (columns_[column].text) return qs(columns_[column].text(n->pos));
            return qs(table_->textAt(n->pos, fieldOf(column)));
        case NodeKind::Group:
        case NodeKind::Preview:
            return column == 0 ? qs(n->text) : QVariant();
        case NodeKind::GroupFooter:
            return footerText(column, n->totals[column], true);
        }
        return {};
    case Qt::CheckStateRole:
        if (n->kind == NodeKind::Data && columns_[column].check) {
            const Value v = table_->valueAt(n->pos, fieldOf(column));
            const auto* b = std::get_if<bool>(&v);
            return (b && *b) ? Qt::Checked : Qt::Unchecked;
        }
        return {};
    case Qt::TextAlignmentRole:
        if ((n->kind == NodeKind::Data || n->kind == NodeKind::GroupFooter) && isNumeric(column))
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::BackgroundRole:
        if (n->kind == NodeKind::Group && groupColour_.isValid()) return groupColour_;
        return {};
    case Qt::FontRole:
        if (n->kind == NodeKind::Group || n->kind == NodeKind::GroupFooter) {
            QFont f;
            f.setBold(true);
            return f;
        }
        if (n->kind == NodeKind::Preview) {
            QFont f;
            f.setItalic(true);
            return f;
        }
        return {};
    case Qt::ForegroundRole:
        if (n->kind == NodeKind::Preview) return QPalette().color(QPalette::Disabled, QPalette::Text);
        return {};
    default:
        return {};
    }
}

QVariant SummaryGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount()) return {};
    if (role == Qt::DisplayRole) return caption(section);
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue((isNumeric(section) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    return {};
}

Qt::ItemFlags SummaryGridModel::flags(const QModelIndex& index) const
{
    const Node* n = node(index);
    if (!n) return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled;
    if (n->kind == NodeKind::Data) f |= Qt::ItemIsSelectable;
    if (n->children.empty()) f |= Qt::ItemNeverHasChildren;
    return f;
}

// Walks the tree depth first, so the rows come as in a fully expanded grid, whatever is folded on
// screen. The order of `columns` is the order of the cells, and its numbers must be valid columns.
GridSnapshot SummaryGridModel::snapshot(const std::vector<int>& columns, const std::string& title) const
{
    GridSnapshot s;
    s.title = title;
    for (const int c : columns) {
        s.captions.push_back(caption(c).toStdString());
        s.numeric.push_back(isNumeric(c));
    }
    // Cells and numbers grow together, one of each per requested column, so both can be read by
    // the same index. A text function changes the cell only; the number remains the field's own
    // amount. Check columns give no number.
    const auto cellsOf = [&](const Node& n, GridSnapshot::Row& row) {
        for (const int c : columns) {
            std::string cell;
            std::optional<double> number;
            if (n.kind == NodeKind::Data) {
                const Value v = table_->valueAt(n.pos, fieldOf(c));
                if (columns_[c].check) {
                    const auto* b = std::get_if<bool>(&v);
                    cell = b && *b ? "Sì" : "";
                } else {
                    cell = columns_[c].text ? columns_[c].text(n.pos) : table_->textAt(n.pos, fieldOf(c));
                    if (const auto m = amountOf(v)) number = m->toDouble();
                }
            } else if (n.kind == NodeKind::GroupFooter && columns_[c].footer != Footer::None) {
                cell = footerText(c, n.totals[c], true).toStdString();
                number = n.totals[c].toDouble();
            }
            row.cells.push_back(std::move(cell));
            row.numbers.push_back(number);
        }
    };
    const std::function<void(int)> walk = [&](int id) {
        const Node& n = nodes_[id];
        GridSnapshot::Row row;
        row.level = n.level;
        switch (n.kind) {
        case NodeKind::Data:
            row.kind = GridSnapshot::Row::Data;
            break;
        case NodeKind::Group:
            row.kind = GridSnapshot::Row::Group;
            break;
        case NodeKind::GroupFooter:
            row.kind = GridSnapshot::Row::GroupFooter;
            break;
        case NodeKind::Preview:
            row.kind = GridSnapshot::Row::Preview;
            break;
        }
        // These rows carry a single cell and no numbers, so a reader has to look at the kind
        // before indexing by column.
        if (n.kind == NodeKind::Group || n.kind == NodeKind::Preview)
            row.cells.push_back(n.text);
        else
            cellsOf(n, row);
        s.rows.push_back(std::move(row));
        for (const int child : n.children)
            walk(child);
    };
    for (const int id : roots_)
        walk(id);
    // The grand footer depends on the requested columns alone, whereas group footer rows exist as
    // soon as some column of the model has a footer.
    const bool footers = std::any_of(columns.begin(), columns.end(),
                                     [&](int c) { return columns_[c].footer != Footer::None; });
    if (footers) {
        GridSnapshot::Row grand;
        grand.kind = GridSnapshot::Row::GrandFooter;
        for (const int c : columns) {
            grand.cells.push_back(grandFooterText(c).toStdString());
            grand.numbers.push_back(columns_[c].footer != Footer::None
                                        ? std::optional<double>(grandFooterValue(c).toDouble())
                                        : std::nullopt);
        }
        s.rows.push_back(std::move(grand));
    }
    return s;
}

} // namespace clinora::report
