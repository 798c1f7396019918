// "Stampa grafico" of the statistics windows: the print dialog, then the chart on one page of the
// printer chosen; a failure is told in a box.
#pragma once

#include "platform/gdi/PrintJob.h"
#include "platform/ui/Ui.h"

#include <functional>
#include <string>

QT_BEGIN_NAMESPACE
class QChart;
QT_END_NAMESPACE

namespace clinora::summaries {

// Prints a printout with the dialog's settings; the printer's by default, tests put their own.
using StampaRunner = std::function<gdi::PrintResult(gdi::Printout&, const ui::PrintSettings&)>;
gdi::PrintResult StampaSuStampante(gdi::Printout& printout, const ui::PrintSettings& settings);

// False when the dialog was cancelled or the print failed.
bool StampaGrafico(QChart& grafico, const std::string& titolo, ui::Owner owner,
                   const StampaRunner& runner = StampaSuStampante);

} // namespace clinora::summaries
