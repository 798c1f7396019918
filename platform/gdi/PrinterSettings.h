// The print settings of the dialogs (ui::PrintSettings, plain values) on a QPrinter and back, and the
// pages they choose: whatever prints through a QPrinter turns the dialog's answer into a printer here,
// without the Qt user interface.
#pragma once

#include "platform/gdi/PrintJob.h"
#include "platform/ui/Ui.h"

#include <optional>
#include <string_view>
#include <utility>
#include <vector>

class QPrinter;

namespace clinora::gdi {

// Sets up `printer` as `settings` say. An unknown printer name leaves the printer on the system's
// default; a page range that pageRange refuses prints every page.
void applyPrintSettings(const ui::PrintSettings& settings, QPrinter& printer);
ui::PrintSettings readPrintSettings(const QPrinter& printer);

// The pages the settings choose: fromPage to toPage when they name pages from 1 up with toPage not before
// fromPage; every page otherwise (a selection, or numbers that make no range).
PrintRange pageRange(const ui::PrintSettings& settings);

// A page list as a print dialog's page field holds it: page numbers (from 1) and ranges "a-b" separated
// by commas, blanks ignored ("1,3, 5-7"); a range written backwards is turned round. Nothing for any
// other text (and for an empty one).
std::optional<std::vector<std::pair<int, int>>> parsePageList(std::string_view list);

} // namespace clinora::gdi
