// Bar charts of the summaries over Qt Charts: vertical or horizontal bars, one colour per series or one
// per bar, the value or the percentage of the whole beside each bar; and the printout of a chart
// ("Stampa grafico") onto a printer, a PDF file or the preview.
#pragma once

#include "platform/gdi/Printout.h"

#include <QColor>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

QT_BEGIN_NAMESPACE
class QChart;
class QChartView;
QT_END_NAMESPACE

namespace clinora::report {

struct BarSeries
{
    std::string name;
    QColor colour;              // the chart theme's when not valid
    std::vector<double> values; // one per category
};

struct BarChartDesc
{
    enum class Marks
    {
        None,
        Value,
        Percent // each bar's share of its series' total, the axis in per cent
    };
    std::string title;
    std::vector<std::string> categories;
    std::vector<BarSeries> series;
    bool horizontal = false;
    // One series drawn with a colour of its own per bar (the colours in `barColours`, else the theme's).
    bool colourEachBar = false;
    std::vector<QColor> barColours;
    Marks marks = Marks::None;
    bool legend = true;
};

class MemTable;

// One series of horizontal bars over the rows of `table`, each bar its own colour with its value beside
// it and no legend: the label from the field `label`, the length from the money field `value` (0 when
// blank).
BarChartDesc HorizontalBarsOf(const MemTable& table, std::string_view label, std::string_view value);

// A chart of the desc; the caller owns it (a QChartView takes it over).
std::unique_ptr<QChart> MakeBarChart(const BarChartDesc& desc);

// Shows `chart` in `view` and deletes the chart it showed before: the view lets go of the old one
// without deleting it.
void ShowChart(QChartView& view, std::unique_ptr<QChart> chart);

// One page with the chart drawn over the printable area, at the page's resolution.
class ChartPrintout : public gdi::Printout
{
public:
    // The chart must outlive the printout.
    ChartPrintout(std::string title, QChart& chart);
    void printPage(int page, gdi::Rect& rect, unsigned flags) override;

private:
    QChart& chart_;
};

} // namespace clinora::report
