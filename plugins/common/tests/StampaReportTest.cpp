// The print steps of the plug-ins' reports: no printer, a cancelled dialog, a printer the report cannot
// go to and a print to a file.
#include "plugins/common/StampaReport.h"

#include "platform/ui/scripted/ScriptedUi.h"
#include "tests/support/ExpectedBox.h"
#include "tests/support/TempFolder.h"

#include <QPrinter>
#include <gtest/gtest.h>

using namespace clinora;
namespace fs = std::filesystem;

namespace {

// A report of two pages that only counts the pages it is asked to print.
class Pagine : public gdi::Printout
{
public:
    Pagine() : gdi::Printout("Riepilogo") {}
    bool hasPage(int page) override { return page <= 2; }
    void printPage(int, gdi::Rect&, unsigned) override { ++stampate; }
    int stampate = 0;
};

} // namespace

TEST(StampaReport, NoPrinterOrOneTheReportCannotGoToIsToldAndNothingIsPrepared)
{
    test::TempFolder tmp;
    ui::ScriptedUi ui;
    // PDF output needs no real device, and the presence of riep.pdf shows whether anything was
    // printed.
    QPrinter stampante;
    stampante.setOutputFormat(QPrinter::PdfFormat);
    stampante.setOutputFileName(QString::fromStdString((tmp / "riep.pdf").string()));
    Pagine report;
    int preparati = 0;
    // Hands out the address of a local object, so the caller must not delete it; the counter shows
    // whether preparation was reached.
    const auto prepara = [&]() -> gdi::Printout* {
        ++preparati;
        return &report;
    };

    // The installed printers come from a function argument, so an empty list can be simulated on a
    // machine that has some.
    ui.expect(test::ExpectedBox().containing("Nessuna stampante installata"));
    EXPECT_FALSE(plugins::StampaReport(stampante, prepara, {}, [] { return std::vector<std::string>{}; }));
    EXPECT_TRUE(ui.printRequests().empty()) << "no dialog without a printer";

    const auto una = [] { return std::vector<std::string>{"Ufficio"}; };
    // A cancelled dialog returns false with no box expected.
    ui.queueCancel(ui::Dialog::Print);
    EXPECT_FALSE(plugins::StampaReport(stampante, prepara, {}, una));

    ui::PrintSettings altra;
    // "Magazzino" is not among the names returned by una, and the box must quote it.
    altra.printer = "Magazzino";
    ui.queuePrint(altra);
    ui.expect(test::ExpectedBox().containing("\"Magazzino\""));
    EXPECT_FALSE(plugins::StampaReport(stampante, prepara, {}, una));
    EXPECT_EQ(preparati, 0);
    EXPECT_FALSE(fs::exists(tmp / "riep.pdf"));

    // the printer as it was: prepared once, every page printed
    ui::PrintSettings stessa;
    // No printer name is set here, so the current one stays. The two copies end up in copyCount,
    // while printPage still runs once per page: 2 calls, not 4.
    stessa.copies = 2;
    ui.queuePrint(stessa);
    EXPECT_TRUE(plugins::StampaReport(stampante, prepara, {}, una));
    EXPECT_EQ(preparati, 1);
    EXPECT_EQ(report.stampate, 2);
    EXPECT_EQ(stampante.copyCount(), 2);
    EXPECT_TRUE(fs::exists(tmp / "riep.pdf"));
}
