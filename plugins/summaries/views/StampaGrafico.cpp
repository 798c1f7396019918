/*
 * Prints a chart as a single page: the print dialog gives the settings and a replaceable runner
 * does the printing, so the flow can run without a printer.
 */
#include "plugins/summaries/views/StampaGrafico.h"

#include "platform/gdi/PrinterSettings.h"
#include "platform/report/views/BarChart.h"

#include <QChart>
#include <QPrinter>

namespace clinora::summaries {

gdi::PrintResult StampaSuStampante(gdi::Printout& printout, const ui::PrintSettings& settings)
{
    QPrinter printer(QPrinter::HighResolution);
    gdi::applyPrintSettings(settings, printer);
    return gdi::PrintJob::print(printout, printer, gdi::pageRange(settings));
}

bool StampaGrafico(QChart& grafico, const std::string& titolo, ui::Owner owner, const StampaRunner& runner)
{
    ui::PrintRequest richiesta;
    // A chart fills one page, so the range is fixed to page 1 and can't be chosen; landscape is
    // only the dialog's initial setting.
    richiesta.minPage = 1;
    richiesta.maxPage = 1;
    richiesta.allowPageRange = false;
    richiesta.settings.orientation = ui::Orientation::Landscape;
    richiesta.owner = owner;
    const std::optional<ui::PrintSettings> scelta = ui::current().printDialog(richiesta);
    // Cancelling and an empty runner both end quietly with false; only a failed print shows a
    // message.
    if (!scelta || !runner) return false;
    report::ChartPrintout stampa(titolo, grafico);
    const gdi::PrintResult esito = runner(stampa, *scelta);
    if (!esito.ok) ui::messageBox(esito.error, "Stampa grafico", ui::Icon::Error, ui::Buttons::Ok, owner);
    return esito.ok;
}

} // namespace clinora::summaries
