// The grid of a summary window over a MemTable: three-state sort by a click on a header (the third
// click gives back the window's order, with no mark), rows painted alternately in the window and the
// tool-tip colours, whole rows selected, check columns, the group panel (group by a column from its
// header's menu, a click on a group's button in the panel takes it away) with group and grand footers,
// a preview line under each row, bands over the headers, incremental search by typing, and its layout
// kept in the registry. The table's cursor follows the selected row.
#pragma once

#include "platform/report/SummaryGridModel.h"

#include <QTreeView>
#include <QWidget>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class QFrame;
class QHBoxLayout;
class QLabel;

namespace clinora::registry {
class Registry;
}

namespace clinora::report {

struct GridBand
{
    std::string caption;
    std::vector<std::string> fields; // the columns under it
};

class GridTree;
class GridStrip;

class SummaryGrid : public QWidget
{
public:
    explicit SummaryGrid(QWidget* parent = nullptr);
    ~SummaryGrid() override;

    SummaryGridModel& model() { return *model_; }
    const SummaryGridModel& model() const { return *model_; }
    QTreeView& view();

    void setTable(MemTable* table, std::vector<GridColumn> columns);
    void setGroupBy(std::vector<std::string> fields);
    void setGroupPanelVisible(bool visible);
    bool groupPanelVisible() const;
    void setPreviewField(std::string field);
    void setBands(std::vector<GridBand> bands);
    const std::vector<GridBand>& bands() const { return bands_; }
    void setGroupColour(QColor colour);

    // What a click on the header of `column` (logical) does.
    void headerClicked(int column);

    // The table position of the selected row; -1 when none.
    int currentPos() const;
    void setCurrentPos(int pos);

    // The visible columns in their on-screen order (logical numbers).
    std::vector<int> visibleColumns() const;
    GridSnapshot snapshot(const std::string& title = {}) const;

    // The columns' order, widths and visibility, the sort and the grouping, under `key` of `registry`
    // (values "Colonne", "Ordinamento", "Raggruppamento"). A missing or damaged layout leaves the grid as
    // it is, field by field; columns no longer in the grid are skipped. false when it cannot be written.
    bool saveLayout(registry::Registry& registry, std::string_view key) const;
    void restoreLayout(const registry::Registry& registry, std::string_view key);

    // The text of a band's header strip and of the grand footer at a column, as painted (for tests).
    QString footerText(int column) const { return model_->grandFooterText(column); }

    // Told the table position of a row when it becomes current, and when it is activated (double
    // click, Enter).
    std::function<void(int)> onCurrentPosChanged;
    std::function<void(int)> onRowActivated;

private:
    friend class GridStrip;
    void afterReset();
    void refreshGroupPanel();
    void headerMenu(const QPoint& at);
    void selectionMoved();

    SummaryGridModel* model_;
    GridTree* tree_;
    QFrame* groupPanel_;
    QHBoxLayout* groupLayout_;
    GridStrip* bandStrip_;
    GridStrip* footerStrip_;
    std::vector<GridBand> bands_;
    int keepPos_ = -1;
};

} // namespace clinora::report
