// A report to the toolkit's preview window, to a printer through the print dialog of platform/ui and to
// PDF files. The printer takes the report's paper and orientation and prints the whole sheet, so an
// element lies where the definition puts it on every device.
#include "platform/report/BandReport.h"

#include "dbkit/Preview.h"
#include "platform/gdi/PrinterSettings.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>

namespace clinora::report {

namespace {

QPageSize paperOf(const ReportPage& page)
{
    // Width and height are the sheet as printed; the paper is named portrait.
    const double w = page.width / 10.0, h = page.height / 10.0;
    const QSizeF portrait = page.landscape ? QSizeF(h, w) : QSizeF(w, h);
    const QPageSize::PageSizeId id = QPageSize::id(portrait, QPageSize::Millimeter, QPageSize::FuzzyMatch);
    return id != QPageSize::Custom ? QPageSize(id) : QPageSize(portrait, QPageSize::Millimeter);
}

void setUpPrinter(QPrinter& printer, const ReportPage& page)
{
    printer.setFullPage(true);
    printer.setPageLayout(QPageLayout(paperOf(page),
                                      page.landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                                      QMarginsF(0, 0, 0, 0)));
}

// Without an installed printer the preview lays out for a PDF page of the same paper.
void withoutPrinter(QPrinter& printer)
{
    if (QPrinterInfo::availablePrinterNames().isEmpty()) printer.setOutputFormat(QPrinter::PdfFormat);
}

std::string titleOf(const ReportDefinition& definition, const std::string& title)
{
    if (!title.empty()) return title;
    return definition.name.empty() ? std::string("Report") : definition.name;
}

} // namespace

bool previewReport(const ReportDefinition& definition, ReportData& data, const PreviewOptions& options)
{
    QPrinter printer(QPrinter::HighResolution);
    withoutPrinter(printer);
    setUpPrinter(printer, definition.page);
    // The guides of the preview show the report's own margins, in the printer's device units; changed
    // there, they lay the report out again for this preview.
    const int dpi = gdi::kPrintResolution;
    const ReportPage& p = definition.page;
    gdi::Size first{gdi::mulDiv(p.marginLeft, dpi, 254), gdi::mulDiv(p.marginTop, dpi, 254)};
    gdi::Size second{gdi::mulDiv(p.marginRight, dpi, 254), gdi::mulDiv(p.marginBottom, dpi, 254)};
    ReportPrintout printout(definition, data);
    printout.followMargins(&first, &second);
    try {
        printout.prepare();
    } catch (const ReportError& e) {
        ui::messageBox(e.what(), "Errore", ui::Icon::Error, ui::Buttons::Ok, options.owner);
        return false;
    }
    dbkit::RichiestaAnteprima request;
    request.printout = &printout;
    request.stampante = &printer;
    request.margine1 = &first;
    request.margine2 = &second;
    request.titolo = titleOf(definition, options.title);
    request.owner = options.owner;
    return dbkit::MostraAnteprima(request);
}

bool printReport(const ReportDefinition& definition, ReportData& data, const ui::PrintSettings& settings,
                 const PageSelection& selection, ui::Owner owner)
{
    QPrinter printer(QPrinter::HighResolution);
    gdi::applyPrintSettings(settings, printer);
    setUpPrinter(printer, definition.page);
    ReportPrintout printout(definition, data, selection);
    const gdi::PrintResult result = gdi::PrintJob::print(printout, printer);
    if (!result.ok) {
        ui::messageBox(result.error, "Errore", ui::Icon::Error, ui::Buttons::Ok, owner);
        return false;
    }
    return true;
}

bool printReportWithDialog(const ReportDefinition& definition, ReportData& data, ui::Owner owner)
{
    // Rendered first, so the dialog offers the report's pages and a report that cannot render says so
    // before anything is asked.
    int pages = 0;
    try {
        ReportPrintout counting(definition, data);
        counting.prepare();
        pages = counting.rendered()->pageCount();
    } catch (const ReportError& e) {
        ui::messageBox(e.what(), "Errore", ui::Icon::Error, ui::Buttons::Ok, owner);
        return false;
    }
    ui::PrintRequest request;
    QPrinter printer(QPrinter::HighResolution);
    setUpPrinter(printer, definition.page);
    request.settings = gdi::readPrintSettings(printer);
    request.minPage = 1;
    request.maxPage = pages;
    request.owner = owner;
    const std::optional<ui::PrintSettings> chosen = ui::current().printDialog(request);
    if (!chosen) return false;
    return printReport(definition, data, *chosen, PageSelection::of(*chosen), owner);
}

gdi::PrintResult printReportToPdf(const ReportDefinition& definition, ReportData& data,
                                  const std::filesystem::path& file, const PageSelection& selection)
{
    ReportPrintout printout(definition, data, selection);
    gdi::PdfOptions options;
    options.pageSize = paperOf(definition.page);
    options.landscape = definition.page.landscape;
    return gdi::PrintJob::printToPdf(printout, file, options);
}

} // namespace clinora::report
