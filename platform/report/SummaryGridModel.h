// The model behind a summary grid: the rows of a MemTable in the columns the window chooses, sorted by
// one column in three states (ascending, descending, the table's own order), grouped by one or more
// fields with a footer row per group and the grand footer of the whole grid, and a preview line under
// each row. Group rows, footers and preview lines are rows of the tree; data rows carry their table
// position (TablePosRole).
#pragma once

#include "platform/report/GridExport.h"
#include "platform/report/MemTable.h"

#include <QAbstractItemModel>
#include <QColor>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace clinora::report {

enum class Footer
{
    None,
    Sum,
    Count,
    Min,
    Max,
    Average
};

struct GridColumn
{
    GridColumn(std::string field_, std::string caption_ = {})
        : field(std::move(field_)), caption(std::move(caption_))
    {
    }
    std::string field;
    std::string caption; // the field's name when empty
    int width = 0;       // pixels; 0: by the field's type
    bool visible = true;
    bool check = false; // a logical field shown as a check box
    Footer footer = Footer::None;
    std::string footerMask;      // grand footer ("#,##0.00" for amounts, "0" for counts, when empty)
    std::string groupFooterMask; // group footers (the grand footer's when empty)
    // The text of the cell of the row at a table position, in place of the field's own (amounts shown
    // in each row's currency, say); the field still gives the sort and the footers.
    std::function<std::string(int pos)> text;
};

class SummaryGridModel : public QAbstractItemModel
{
public:
    enum class SortState
    {
        None,
        Ascending,
        Descending
    };
    enum class NodeKind
    {
        Data,
        Group,
        GroupFooter,
        Preview
    };
    enum Roles
    {
        KindRole = Qt::UserRole + 1, // NodeKind as int
        TablePosRole,                // data rows: the row's position in the table; else -1
        LevelRole                    // nesting of groups
    };

    explicit SummaryGridModel(QObject* parent = nullptr);
    ~SummaryGridModel() override;

    // The table must outlive the model or be replaced (nullptr) first. Unknown fields throw
    // std::invalid_argument.
    void setTable(MemTable* table, std::vector<GridColumn> columns);
    MemTable* table() const { return table_; }
    const std::vector<GridColumn>& columns() const { return columns_; }
    int columnOf(std::string_view field) const; // -1 when not a column
    QString caption(int column) const;
    bool isNumeric(int column) const;

    void setGroupBy(std::vector<std::string> fields);
    const std::vector<std::string>& groupBy() const { return groupBy_; }
    void setPreviewField(std::string field);
    void setGroupColour(QColor colour);

    // The third state gives back the table's own order, with no mark.
    void setSort(int column, SortState state);
    SortState cycleSort(int column);
    int sortColumn() const { return sortColumn_; }
    SortState sortState() const { return sortState_; }

    // Footer of a column over every data row, as the grand footer shows it ("" without a footer).
    QString grandFooterText(int column) const;
    Money grandFooterValue(int column) const;

    NodeKind kind(const QModelIndex& index) const;
    int tablePos(const QModelIndex& index) const;
    QModelIndex indexOfTablePos(int pos, int column = 0) const;

    // What the grid shows, in the columns given (logical numbers in their on-screen order).
    GridSnapshot snapshot(const std::vector<int>& columns, const std::string& title = {}) const;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    struct Node
    {
        NodeKind kind = NodeKind::Data;
        int parent = -1;
        int row = 0;
        int level = 0;
        std::vector<int> children;
        int pos = -1;     // data and preview rows
        std::string text; // group and preview rows
        std::vector<Money> totals;
        int count = 0;
    };

    void rebuild();
    void build(const std::vector<int>& positions, std::size_t level, int parent);
    int addNode(Node node);
    void aggregate(const std::vector<int>& positions, std::vector<Money>& totals) const;
    Money aggregateColumn(int column, const std::vector<int>& positions) const;
    QString footerText(int column, Money value, bool group) const;
    const Node* node(const QModelIndex& index) const;
    int fieldOf(int column) const { return fields_[column]; }

    MemTable* table_ = nullptr;
    std::weak_ptr<const int> tableLife_;
    int subscription_ = 0;
    std::vector<GridColumn> columns_;
    std::vector<int> fields_; // table field of each column
    std::vector<std::string> groupBy_;
    std::string preview_;
    QColor groupColour_;
    int sortColumn_ = -1;
    SortState sortState_ = SortState::None;
    std::vector<Node> nodes_;
    std::vector<int> roots_;
    std::vector<int> nodeOfPos_; // data node of each table position
    std::vector<int> allPositions_;
};

} // namespace clinora::report
