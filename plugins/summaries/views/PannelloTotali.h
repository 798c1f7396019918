// The lower part of the summaries that show their totals twice: under the title "Totali", the bar chart
// at the left and the totals' grid beside it.
#pragma once

#include <QWidget>

QT_BEGIN_NAMESPACE
class QChartView;
QT_END_NAMESPACE

namespace clinora::report {
class SummaryGrid;
}

namespace clinora::summaries {

// A new panel holding `grafico` and `griglia` (both made here, owned by the panel).
QWidget* PannelloTotali(QChartView*& grafico, report::SummaryGrid*& griglia);

} // namespace clinora::summaries
