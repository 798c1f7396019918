/*
 * Builds an unparented panel and returns its chart view and grid through the reference parameters,
 * still empty, for the caller to fill.
 */
#include "plugins/summaries/views/PannelloTotali.h"

#include "platform/report/views/SummaryGrid.h"

#include <QChartView>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace clinora::summaries {

QWidget* PannelloTotali(QChartView*& grafico, report::SummaryGrid*& griglia)
{
    auto* totali = new QWidget;
    auto* colonna = new QVBoxLayout(totali);
    colonna->setContentsMargins(0, 0, 0, 0);
    auto* titolo = new QLabel(QStringLiteral("Totali"));
    // A label does not paint its own background by default; without this the Mid role would not
    // show.
    titolo->setAutoFillBackground(true);
    titolo->setBackgroundRole(QPalette::Mid);
    colonna->addWidget(titolo);
    auto* riga = new QHBoxLayout;
    grafico = new QChartView;
    grafico->setFixedWidth(400);
    griglia = new report::SummaryGrid;
    riga->addWidget(grafico);
    // The grid takes the width beyond the chart's 400 pixels.
    riga->addWidget(griglia, 1);
    colonna->addLayout(riga, 1);
    return totali;
}

} // namespace clinora::summaries
