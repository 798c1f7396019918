// The print loop over a paged Qt device.
#include "platform/gdi/PrintJob.h"

#include "platform/gdi/PainterCanvas.h"

#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <algorithm>
#include <system_error>

namespace clinora::gdi {

DeviceCaps printerCaps(QPrinter& printer)
{
    // Set before reading the capabilities, which depend on it. print() sets the same resolution,
    // so a layout measured with these caps fits the job. The caller's printer stays changed.
    printer.setResolution(kPrintResolution);
    return PainterCanvas::capsOf(static_cast<const QPagedPaintDevice&>(printer));
}

namespace {

// Why a PDF file cannot be made at `file`; empty when nothing stands in the way that can be seen first.
std::string problemaFilePdf(const std::filesystem::path& file)
{
    std::error_code ec;
    // A bare file name has an empty parent path, which stands for the current folder.
    const std::filesystem::path folder =
        file.parent_path().empty() ? std::filesystem::path(".") : file.parent_path();
    // A path ending in a separator has no file name.
    if (file.filename().empty()) return "Nome del file PDF mancante";
    if (!std::filesystem::is_directory(folder, ec))
        return "Impossibile creare il file PDF " + file.string() + ": la cartella non esiste";
    if (std::filesystem::is_directory(file, ec))
        return "Impossibile creare il file PDF " + file.string() + ": è una cartella";
    return {};
}

} // namespace

PrintResult PrintJob::print(Printout& printout, QPagedPaintDevice& device, PrintRange range)
{
    auto* printer = dynamic_cast<QPrinter*>(&device);
    // Other paged devices go straight to run() with the resolution they already have.
    if (!printer) return run(printout, device, range, "Impossibile avviare la stampa", nullptr);
    printer->setResolution(kPrintResolution);
    // A real printer leaves no output file to clean up, so run() gets no opened flag.
    if (printer->outputFormat() != QPrinter::PdfFormat) {
        const QString nome = printer->printerName();
        return run(printout, device, range,
                   nome.isEmpty()
                       ? std::string("Impossibile avviare la stampa: nessuna stampante predefinita")
                       : "Impossibile avviare la stampa sulla stampante " + nome.toStdString(),
                   nullptr);
    }
    // Qt sends the pages to a file when the user chose one, and when the system has no printer at all.
    const std::filesystem::path file(printer->outputFileName().toStdString());
    PrintResult result;
    if (file.empty()) {
        result.error = "Impossibile avviare la stampa: nessuna stampante installata. Si può stampare su un "
                       "file PDF scegliendolo come stampante";
        return result;
    }
    result.error = problemaFilePdf(file);
    if (!result.error.empty()) return result;
    // Records whether run() got as far as opening the document. A failure before that leaves an
    // existing file of the same name untouched.
    bool opened = false;
    result = run(printout, device, range, "Impossibile creare il file PDF " + file.string(), &opened);
    std::error_code ec;
    // With the error_code overload a failed removal does not throw, and the job's own error stays
    // in the result.
    if (!result.ok && opened) std::filesystem::remove(file, ec);
    return result;
}

// Shared loop for printers and PDF writers: measure, prepare, print page by page, close. Success
// means that no error text was set and at least one page was printed. When `opened` is given, it
// is set to true once the painter has begun on the device.
PrintResult PrintJob::run(Printout& printout, QPagedPaintDevice& device, PrintRange range,
                          const std::string& openError, bool* opened)
{
    PrintResult result;
    const DeviceCaps caps = PainterCanvas::capsOf(device);
    PainterCanvas canvas(caps);
    const Size page{caps.horzRes, caps.vertRes};
    QPainter painter;
    try {
        // The canvas has no painter yet, but it can already measure, so the printout gets it and
        // the page size before being asked for its page range.
        printout.setPrintParams(&canvas, page);
        int minPage = 1, maxPage = 1, selFrom = 0, selTo = 0;
        printout.getDialogInfo(minPage, maxPage, selFrom, selTo);
        // A bound of zero or less in the range means "not given" and falls back to the printout's
        // own. With pages 1 to 5 and a range of 3 to 0, pages 3 to 5 are tried, ending early if
        // hasPage() says no.
        const int from = std::max(1, range.from > 0 ? range.from : minPage);
        const int to = range.to > 0 ? range.to : maxPage;

        printout.beginPrinting();
        printout.beginDocument(from, to, kPrintAll);
        for (int n = from; n <= to && printout.hasPage(n); ++n) {
            // Tested before a further page starts, so a job of exactly kPageLimit pages succeeds
            // and one more page stops it with an error.
            if (result.pages >= kPageLimit) {
                result.error = "Stampa interrotta: più di " + std::to_string(kPageLimit) + " pagine";
                break;
            }
            if (!painter.isActive()) {
                // The document opens with its first page, so a printout with no page leaves no file.
                if (!painter.begin(&device)) {
                    result.error = openError;
                    break;
                }
                canvas.setPainter(&painter);
                if (opened) *opened = true;
            } else if (!device.newPage()) {
                result.error = "Impossibile aggiungere la pagina " + std::to_string(n);
                break;
            }
            Rect rect{0, 0, page.cx, page.cy};
            printout.printPage(n, rect, kPrintAll);
            // Counted after printPage() returns, so a page that throws is not included.
            ++result.pages;
        }
        // Reached after a break as well as after a full run; an exception jumps past both closing
        // calls.
        printout.endDocument();
        printout.endPrinting();
    } catch (const std::exception& e) {
        result.error = std::string("Errore durante la stampa: ") + e.what();
    }
    // The canvas lets go of the painter before it ends, so a later drawing call throws instead of
    // using a finished painter.
    canvas.setPainter(nullptr);
    // Ending the painter completes the output and can itself fail. An earlier error takes
    // precedence because it is nearer the cause.
    if (painter.isActive() && !painter.end() && result.error.empty())
        result.error = "Errore nella chiusura della stampa";
    if (result.error.empty() && result.pages == 0) result.error = "Nessuna pagina da stampare";
    result.ok = result.error.empty();
    return result;
}

PrintResult PrintJob::printToPdf(Printout& printout, const std::filesystem::path& file,
                                 const PdfOptions& options, PrintRange range)
{
    PrintResult result;
    std::error_code ec;
    result.error = problemaFilePdf(file);
    if (!result.error.empty()) return result;
    QPdfWriter writer(QString::fromStdString(file.string()));
    writer.setResolution(std::max(1, options.resolution));
    // With zero margins the printable area is the whole sheet, so page coordinates start at the
    // paper's corner.
    writer.setPageLayout(QPageLayout(options.pageSize,
                                     options.landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                                     QMarginsF(0, 0, 0, 0)));
    writer.setCreator(QString::fromStdString(options.creator));
    writer.setTitle(QString::fromStdString(printout.title()));
    // By the time run() returns, the painter has ended, so the file is no longer being drawn to
    // when it is removed.
    bool opened = false;
    result = run(printout, writer, range, "Impossibile creare il file PDF " + file.string(), &opened);
    // A job that failed after the file was opened leaves a damaged file: remove it rather than leave it.
    if (!result.ok && opened) std::filesystem::remove(file, ec);
    return result;
}

} // namespace clinora::gdi
