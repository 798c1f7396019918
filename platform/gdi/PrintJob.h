// Runs a printout to a printer (QPrinter, through CUPS) or to a PDF file: sets it up for the device's
// canvas at the device's resolution, then for each page it has opens a page and has it drawn. Printers
// are driven at one fixed resolution, kPrintResolution.
#pragma once

#include "platform/gdi/GdiTypes.h"
#include "platform/gdi/Printout.h"

#include <QPageSize>
#include <filesystem>
#include <string>

class QPagedPaintDevice;
class QPrinter;

namespace clinora::gdi {

// The dots per inch of every print job, whatever the printer offers. The suite keeps print settings in
// device units (the margins' default 50 is 4.2 mm at this resolution, as on the printers the settings
// were made for); at a printer's own 1,200 dpi they would shrink to a quarter.
inline constexpr int kPrintResolution = 300;

// Sets `printer` to kPrintResolution and gives its capabilities: the page a printout is laid out for,
// in a preview as in the print.
DeviceCaps printerCaps(QPrinter& printer);

struct PrintRange
{
    int from = 0; // 0: from the printout's first page
    int to = 0;   // 0: to its last page (as long as it has pages)
};

struct PrintResult
{
    bool ok = false;
    int pages = 0;     // pages printed
    std::string error; // Italian, when not ok
};

struct PdfOptions
{
    int resolution = kPrintResolution; // dots per inch the pages are drawn at
    QPageSize pageSize = QPageSize(QPageSize::A4);
    bool landscape = false;
    std::string creator = "Clinora";
};

class PrintJob
{
public:
    // A job refuses to go past this many pages, so that a printout whose hasPage never ends cannot fill
    // the disk or the printer queue.
    static constexpr int kPageLimit = 10000;

    // Prints through a device the caller has set up (a QPrinter after its print dialog, a QPdfWriter); a
    // QPrinter is set to kPrintResolution first. A printer that cannot start says why: which printer, no
    // printer installed (Qt then offers only a file), a PDF file that cannot be made (a damaged one is
    // removed).
    // The printout's setPrintParams, getDialogInfo, beginPrinting, beginDocument, hasPage/printPage for
    // each page, endDocument and endPrinting are called in that order. A printout with no page to print
    // opens no document. Exceptions from the printout end the job and are reported in the result.
    static PrintResult print(Printout& printout, QPagedPaintDevice& device, PrintRange range = {});

    // Prints to a PDF file (created or replaced); a folder that does not exist or cannot be written is
    // reported, not created.
    static PrintResult printToPdf(Printout& printout, const std::filesystem::path& file,
                                  const PdfOptions& options = {}, PrintRange range = {});

private:
    static PrintResult run(Printout& printout, QPagedPaintDevice& device, PrintRange range,
                           const std::string& openError, bool* opened);
};

} // namespace clinora::gdi
