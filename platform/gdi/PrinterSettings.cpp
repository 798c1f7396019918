// Print settings on a QPrinter and back; see PrinterSettings.h.
#include "platform/gdi/PrinterSettings.h"

#include <QPageLayout>
#include <QPageRanges>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>

#include <algorithm>

namespace clinora::gdi {

namespace {

// Carries print settings onto a QPrinter and reads them back. applyPrintSettings goes from the
// printer's name to its destination, copies and pages, and ends with the page layout, which it
// changes on a copy and hands back whole. pageRange decides whether the from and to numbers count.
// readPrintSettings fills a fresh ui::PrintSettings from what the printer itself answers, so a
// name it did not take does not come back.
QString q(const std::string& s)
{
    return QString::fromStdString(s);
}

} // namespace

PrintRange pageRange(const ui::PrintSettings& settings)
{
    // Pages 3 to 5 give {3, 5}; 5 to 3, or 0 to 4, give the default {0, 0}, which means no limit
    // at either end.
    if (settings.range != ui::PageRange::Pages || settings.fromPage < 1 ||
        settings.toPage < settings.fromPage)
        return {};
    return PrintRange{settings.fromPage, settings.toPage};
}

void applyPrintSettings(const ui::PrintSettings& settings, QPrinter& printer)
{
    // The name must match an installed printer exactly, case included. This comes before the
    // destination because choosing a printer can itself change the output format.
    if (!settings.printer.empty() && QPrinterInfo::availablePrinterNames().contains(q(settings.printer)))
        printer.setPrinterName(q(settings.printer));
    // A PDF file, or a printer named: a printer that was sent to a file before goes back to paper. With
    // neither, the printer keeps the destination it has.
    if (!settings.outputFile.empty()) {
        // Set explicitly, since Qt infers PDF from the file name only when it ends in .pdf.
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(settings.outputFile.string()));
    } else if (!settings.printer.empty() && !printer.outputFileName().isEmpty()) {
        // An empty file name is how Qt is told to stop printing to a file.
        printer.setOutputFileName(QString());
    }
    printer.setCopyCount(std::max(1, settings.copies));
    printer.setCollateCopies(settings.collate);
    const PrintRange pages = pageRange(settings);
    // "1-3,7" gives two ranges. Text that does not parse gives an empty list, and the from and to
    // numbers are used instead.
    const QPageRanges list = QPageRanges::fromString(q(settings.pageList));
    if (settings.range == ui::PageRange::Pages && !list.isEmpty()) {
        printer.setPrintRange(QPrinter::PageRange);
        printer.setPageRanges(list);
    } else if (pages.from > 0) {
        printer.setPrintRange(QPrinter::PageRange);
        printer.setFromTo(pages.from, pages.to);
    } else {
        // Also reached for a Pages choice whose numbers make no range: it prints all pages.
        printer.setPrintRange(settings.range == ui::PageRange::Selection ? QPrinter::Selection
                                                                         : QPrinter::AllPages);
    }
    QPageLayout layout = printer.pageLayout();
    const QSizeF size(settings.paper.widthMm, settings.paper.heightMm);
    // Without a usable size the printer keeps its paper.
    if (size.width() > 0 && size.height() > 0) {
        // The fuzzy match lets a size rounded to whole millimetres still find its standard paper,
        // as 216 x 279 finds Letter; the rest become a custom size under the settings' name.
        const QPageSize::PageSizeId id = QPageSize::id(size, QPageSize::Millimeter, QPageSize::FuzzyMatch);
        layout.setPageSize(id != QPageSize::Custom
                               ? QPageSize(id)
                               : QPageSize(size, QPageSize::Millimeter, q(settings.paper.name)));
    }
    layout.setOrientation(settings.orientation == ui::Orientation::Landscape ? QPageLayout::Landscape
                                                                             : QPageLayout::Portrait);
    // Units come before margins, because setMargins reads its numbers in the layout's current
    // units.
    layout.setUnits(QPageLayout::Millimeter);
    // The layout refuses margins below its minimum, so the minimum is zeroed first. A negative
    // margin would still be refused and leave the old ones, hence the clamping to 0.
    layout.setMinimumMargins(QMarginsF());
    layout.setMargins(QMarginsF(std::max(0.0, settings.margins.left), std::max(0.0, settings.margins.top),
                                std::max(0.0, settings.margins.right),
                                std::max(0.0, settings.margins.bottom)));
    printer.setPageLayout(layout);
}

ui::PrintSettings readPrintSettings(const QPrinter& printer)
{
    ui::PrintSettings r;
    r.printer = printer.printerName().toStdString();
    if (printer.outputFormat() == QPrinter::PdfFormat)
        r.outputFile = std::filesystem::path(printer.outputFileName().toStdString());
    r.copies = printer.copyCount();
    r.collate = printer.collateCopies();
    switch (printer.printRange()) {
    case QPrinter::PageRange:
        r.range = ui::PageRange::Pages;
        break;
    case QPrinter::Selection:
        r.range = ui::PageRange::Selection;
        break;
    default:
        r.range = ui::PageRange::All;
        break;
    }
    // For other choices the page numbers keep the defaults of ui::PrintSettings.
    if (r.range == ui::PageRange::Pages) {
        r.fromPage = printer.fromPage();
        r.toPage = printer.toPage();
        // the dialog takes a list of pages; one from-to range needs no list
        const QPageRanges ranges = printer.pageRanges();
        if (ranges.toRangeList().size() > 1) r.pageList = ranges.toString().toStdString();
    }
    const QPageLayout layout = printer.pageLayout();
    r.orientation = layout.orientation() == QPageLayout::Landscape ? ui::Orientation::Landscape
                                                                   : ui::Orientation::Portrait;
    // The layout gives its page size in portrait: A4 landscape reads as 210 x 297 with the
    // orientation apart, the form applyPrintSettings takes.
    const QPageSize size = layout.pageSize();
    r.paper.name = size.key().toStdString();
    const QSizeF mm = size.size(QPageSize::Millimeter);
    r.paper.widthMm = mm.width();
    r.paper.heightMm = mm.height();
    const QMarginsF m = layout.margins(QPageLayout::Millimeter);
    r.margins = ui::Margins{m.left(), m.top(), m.right(), m.bottom()};
    return r;
}

} // namespace clinora::gdi
