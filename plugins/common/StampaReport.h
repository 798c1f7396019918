// The print steps of the plug-ins' reports (the summaries' and the suppliers'): the printer checked, the
// print dialog, the printer chosen there taken, the report prepared for it and printed with the pages
// and copies asked. No printer, a printer the report cannot go to and a failed print are each told in a
// box; nothing is printed then.
#pragma once

#include "platform/gdi/Printout.h"
#include "platform/ui/Ui.h"

#include <functional>
#include <string>
#include <vector>

class QPrinter;

namespace clinora::plugins {

// The printers of the system (their names).
std::vector<std::string> StampantiInstallate();

// `prepara` lays the report out for the printer as set up then and gives its printout, or null when it
// has nothing to print (what it told is its own). `installate` gives the printers (the system's when
// empty). True once the report was printed.
bool StampaReport(QPrinter& stampante, const std::function<gdi::Printout*()>& prepara, ui::Owner proprietario,
                  const std::function<std::vector<std::string>()>& installate = {});

} // namespace clinora::plugins
