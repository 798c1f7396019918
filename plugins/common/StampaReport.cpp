/*
 * Takes a report from the print dialog to the printer in a fixed order: list the printers, ask the
 * user, check the choice, apply it to the QPrinter, have the report prepared, print. Each step can
 * end the run with false, and the QPrinter keeps its settings untouched until the choice has
 * passed the check.
 */
#include "plugins/common/StampaReport.h"

#include "platform/gdi/PrintJob.h"
#include "platform/gdi/PrinterSettings.h"

#include <QPrinter>
#include <QPrinterInfo>
#include <algorithm>

namespace clinora::plugins {

namespace {

constexpr const char* kTitolo = "Stampa report";

} // namespace

std::vector<std::string> StampantiInstallate()
{
    std::vector<std::string> nomi;
    for (const QString& nome : QPrinterInfo::availablePrinterNames())
        nomi.push_back(nome.toStdString());
    return nomi;
}

bool StampaReport(QPrinter& stampante, const std::function<gdi::Printout*()>& prepara, ui::Owner proprietario,
                  const std::function<std::vector<std::string>()>& installate)
{
    const std::vector<std::string> stampanti = installate ? installate() : StampantiInstallate();
    if (stampanti.empty()) {
        ui::messageBox("Nessuna stampante installata: il report non può essere stampato.", kTitolo,
                       ui::Icon::Warning, ui::Buttons::Ok, proprietario);
        return false;
    }
    ui::PrintRequest richiesta;
    richiesta.settings = gdi::readPrintSettings(stampante);
    richiesta.minPage = 1;
    richiesta.maxPage = 0;
    richiesta.owner = proprietario;
    // The starting printer's name is kept because only a different choice is looked up in
    // stampanti; staying on the same printer, or an empty name, goes straight on.
    const std::string prima = richiesta.settings.printer;
    const auto scelta = ui::current().printDialog(richiesta);
    // Cancelling the dialog is no error, so no box is shown.
    if (!scelta) return false;
    // another printer: the report is laid out again for it, if it can go there at all
    if (!scelta->printer.empty() && scelta->printer != prima &&
        std::find(stampanti.begin(), stampanti.end(), scelta->printer) == stampanti.end()) {
        ui::messageBox("Il report non può essere stampato sulla stampante \"" + scelta->printer + "\".",
                       kTitolo, ui::Icon::Warning, ui::Buttons::Ok, proprietario);
        return false;
    }
    // This must come before prepara, which lays the report out from the settings the QPrinter has
    // at that moment.
    gdi::applyPrintSettings(*scelta, stampante);
    gdi::Printout* report = prepara ? prepara() : nullptr;
    if (!report) return false;
    const gdi::PrintResult esito = gdi::PrintJob::print(*report, stampante, gdi::pageRange(*scelta));
    if (!esito.ok) {
        ui::messageBox(esito.error.empty() ? "Stampa non riuscita" : esito.error, kTitolo, ui::Icon::Error,
                       ui::Buttons::Ok, proprietario);
        return false;
    }
    return true;
}

} // namespace clinora::plugins
