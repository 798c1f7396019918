/*
 * Builds a Qt chart from a BarChartDesc, shows it in a view and prints it. HorizontalBarsOf fills
 * a desc from the rows of a table, MakeBarChart turns a desc into series, bar sets and axes, and
 * ShowChart hands the result to a view. ChartPrintout borrows a live chart for the length of one
 * page: it takes the chart out of its scene, renders it at another size and puts it back.
 */
#include "platform/report/views/BarChart.h"

#include "platform/gdi/Canvas.h"
#include "platform/gdi/PainterCanvas.h"
#include "platform/gdi/Picture.h"
#include "platform/report/MemTable.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QGraphicsScene>
#include <QHorizontalBarSeries>
#include <QHorizontalStackedBarSeries>
#include <QPainter>
#include <QStackedBarSeries>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

namespace clinora::report {

namespace {

QStringList categoriesOf(const BarChartDesc& desc)
{
    QStringList out;
    for (const auto& c : desc.categories)
        out << QString::fromStdString(c);
    return out;
}

// A series' values as drawn: the values, or their per cent of the series' total.
std::vector<double> shown(const BarChartDesc& desc, const BarSeries& s)
{
    // Shares are taken of the sum of absolute values, so a negative bar keeps its sign: 1, -1 and
    // 2 give a total of 4 and the shares 25, -25 and 50. A series of zeros gives zeros instead of
    // a division by zero.
    if (desc.marks != BarChartDesc::Marks::Percent) return s.values;
    double total = 0;
    for (const double v : s.values)
        total += std::fabs(v);
    std::vector<double> out;
    for (const double v : s.values)
        out.push_back(total > 0 ? v * 100.0 / total : 0.0);
    return out;
}

void marks(const BarChartDesc& desc, QAbstractBarSeries* series)
{
    if (desc.marks == BarChartDesc::Marks::None) return;
    series->setLabelsVisible(true);
    series->setLabelsPosition(QAbstractBarSeries::LabelsOutsideEnd);
    series->setLabelsFormat(desc.marks == BarChartDesc::Marks::Percent ? QStringLiteral("@value %")
                                                                       : QStringLiteral("@value"));
    // The precision counts significant digits. Qt's default of 6 would round 1234567.89, which
    // fits in 10.
    series->setLabelsPrecision(10);
}

} // namespace

BarChartDesc HorizontalBarsOf(const MemTable& table, std::string_view label, std::string_view value)
{
    BarChartDesc d;
    d.horizontal = true;
    d.colourEachBar = true;
    d.marks = BarChartDesc::Marks::Value;
    d.legend = false;
    BarSeries s;
    const int l = table.fieldIndex(label), v = table.fieldIndex(value);
    for (int i = 0; i < table.recordCount(); ++i) {
        d.categories.push_back(table.textAt(i, l));
        const Value amount = table.valueAt(i, v);
        const auto* m = std::get_if<Money>(&amount);
        // A value that holds no Money still adds a 0, so values and categories keep the same
        // length and index.
        s.values.push_back(m ? m->toDouble() : 0.0);
    }
    d.series.push_back(std::move(s));
    return d;
}

std::unique_ptr<QChart> MakeBarChart(const BarChartDesc& desc)
{
    auto chart = std::make_unique<QChart>();
    chart->setTitle(QString::fromStdString(desc.title));
    chart->legend()->setVisible(desc.legend);
    chart->setAnimationOptions(QChart::NoAnimation);
    QAbstractBarSeries* series = nullptr;
    const int count = static_cast<int>(desc.categories.size());
    double low = 0, high = 0;
    // Here the first series alone is drawn; further ones in the desc are ignored.
    if (desc.colourEachBar && !desc.series.empty()) {
        // one set per bar, each with its value at its own category only: stacked, they are single bars
        if (desc.horizontal)
            series = new QHorizontalStackedBarSeries;
        else
            series = new QStackedBarSeries;
        const auto values = shown(desc, desc.series.front());
        for (int i = 0; i < count; ++i) {
            auto* set = new QBarSet(QString::fromStdString(desc.categories[i]));
            // Values 5, 8, 3 become the sets (5,0,0), (0,8,0) and (0,0,3). A category beyond the
            // end of the values gets 0.
            for (int k = 0; k < count; ++k)
                *set << (k == i && i < static_cast<int>(values.size()) ? values[i] : 0.0);
            if (i < static_cast<int>(desc.barColours.size()) && desc.barColours[i].isValid())
                set->setColor(desc.barColours[i]);
            series->append(set);
            if (i < static_cast<int>(values.size())) {
                low = std::min(low, values[i]);
                high = std::max(high, values[i]);
            }
        }
    } else {
        if (desc.horizontal)
            series = new QHorizontalBarSeries;
        else
            series = new QBarSeries;
        for (const auto& s : desc.series) {
            auto* set = new QBarSet(QString::fromStdString(s.name));
            for (const double v : shown(desc, s)) {
                *set << v;
                // Both bounds start at 0, so the axis keeps the zero line even when the values all
                // have one sign.
                low = std::min(low, v);
                high = std::max(high, v);
            }
            if (s.colour.isValid()) set->setColor(s.colour);
            series->append(set);
        }
    }
    marks(desc, series);
    chart->addSeries(series);
    auto* categories = new QBarCategoryAxis;
    categories->append(categoriesOf(desc));
    auto* values = new QValueAxis;
    // room for the marks beside the longest bar
    const double margin = (high - low) * 0.12;
    // Values from -20 to 80 give a margin of 12 and the range -32 to 92. A side without bars gets
    // no margin, and an upper bound of 1 keeps the range from being empty when all values are 0.
    values->setRange(low < 0 ? low - margin : 0, high > 0 ? high + margin : 1);
    // This is a printf format, where the doubled sign prints one per cent sign, unlike the @value
    // pattern of the bar labels.
    if (desc.marks == BarChartDesc::Marks::Percent) values->setLabelFormat(QStringLiteral("%.0f %%"));
    chart->addAxis(categories, desc.horizontal ? Qt::AlignLeft : Qt::AlignBottom);
    chart->addAxis(values, desc.horizontal ? Qt::AlignBottom : Qt::AlignLeft);
    // Qt attaches an axis to a series only when both already belong to the chart, hence the order
    // of these calls.
    series->attachAxis(categories);
    series->attachAxis(values);
    return chart;
}

ChartPrintout::ChartPrintout(std::string title, QChart& chart)
    : gdi::Printout(std::move(title)), chart_(chart)
{
}

void ChartPrintout::printPage(int, gdi::Rect& rect, unsigned)
{
    auto* target = canvas();
    if (!target) return;
    const QRectF area(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    if (area.width() <= 0 || area.height() <= 0) return;
    // the chart is laid out at screen size and scaled onto the page, so its texts keep their proportion
    const QSizeF layout(1000.0, 1000.0 * area.height() / area.width());
    QGraphicsScene scene;
    const auto oldSize = chart_.size();
    QGraphicsScene* oldScene = chart_.scene();
    if (oldScene) oldScene->removeItem(&chart_);
    scene.addItem(&chart_);
    chart_.resize(layout);
    auto* painterCanvas = dynamic_cast<gdi::PainterCanvas*>(target);
    if (painterCanvas && painterCanvas->painter()) {
        QPainter& p = *painterCanvas->painter();
        p.save();
        scene.render(&p, area, QRectF(QPointF(0, 0), layout));
        p.restore();
    } else {
        // Without a painter to draw on, the chart goes through an image with one pixel per unit of
        // the area.
        QImage image(area.size().toSize(), QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter p(&image);
        scene.render(&p, QRectF(QPointF(0, 0), area.size()), QRectF(QPointF(0, 0), layout));
        p.end();
        target->drawPicture(rect, gdi::Picture(image));
    }
    // A scene deletes the items it still holds when it is destroyed, so the chart must leave the
    // local scene before the function ends.
    scene.removeItem(&chart_);
    if (oldScene) oldScene->addItem(&chart_);
    chart_.resize(oldSize);
}

void ShowChart(QChartView& view, std::unique_ptr<QChart> chart)
{
    // The old chart is fetched before the switch and deleted on return, when the view no longer
    // uses it.
    std::unique_ptr<QChart> old(view.chart());
    view.setChart(chart.release());
}

} // namespace clinora::report
