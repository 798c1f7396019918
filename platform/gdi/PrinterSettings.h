// The print settings of the dialogs (ui::PrintSettings, plain values) on a QPrinter and back, and the
// pages they choose: whatever prints through a QPrinter turns the dialog's answer into a printer here,
// without the Qt user interface.
#pragma once

#include "platform/gdi/PrintJob.h"
#include "platform/ui/Ui.h"

class QPrinter;

namespace clinora::gdi {

// Sets up `printer` as `settings` say. An unknown printer name leaves the printer on the system's
// default; a page range that pageRange refuses prints every page. An output file sends the pages to that
// PDF file; a printer named sends them to paper again; with neither the destination stays.
void applyPrintSettings(const ui::PrintSettings& settings, QPrinter& printer);
ui::PrintSettings readPrintSettings(const QPrinter& printer);

// The pages the settings choose: fromPage to toPage when they name pages from 1 up with toPage not before
// fromPage; every page otherwise (a selection, or numbers that make no range).
PrintRange pageRange(const ui::PrintSettings& settings);

} // namespace clinora::gdi
