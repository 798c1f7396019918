// Printouts run to PDF files: the calls a printout receives, its pages, and the failures reported.
#include "platform/gdi/PrintJob.h"
#include "platform/gdi/Canvas.h"
#include "tests/support/TempFolder.h"

#include <QPrinter>
#include <climits>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

using namespace clinora::gdi;
namespace fs = std::filesystem;
using clinora::test::countPdfPages;
using clinora::test::TempFolder;

namespace {

// A printout of `pages` pages, each with a title and a frame, that logs what it is asked.
class SamplePrintout : public Printout
{
public:
    explicit SamplePrintout(int pages, int failOn = 0) : Printout("Prova"), pages_(pages), failOn_(failOn) {}

    void setPrintParams(Canvas* canvas, Size pageSize) override
    {
        Printout::setPrintParams(canvas, pageSize);
        log.push_back("setPrintParams");
        dpi = canvas->caps().logPixelsY;
        caps = canvas->caps();
        size = pageSize;
        canvas->selectFont(LogFont::fromPoints("DejaVu Sans", 11, dpi));
        const TextMetrics m = canvas->textMetrics();
        lineHeight = m.height + m.externalLeading;
    }
    void getDialogInfo(int& minPage, int& maxPage, int& selFrom, int& selTo) override
    {
        Printout::getDialogInfo(minPage, maxPage, selFrom, selTo);
        log.push_back("getDialogInfo");
    }
    void beginPrinting() override { log.push_back("beginPrinting"); }
    void beginDocument(int from, int to, unsigned) override
    {
        log.push_back("beginDocument " + std::to_string(from) + "-" +
                      (to == INT_MAX ? "max" : std::to_string(to)));
    }
    bool hasPage(int page) override
    {
        log.push_back("hasPage " + std::to_string(page));
        return page >= 1 && page <= pages_;
    }
    void printPage(int page, Rect& rect, unsigned) override
    {
        log.push_back("printPage " + std::to_string(page));
        if (page == failOn_) throw std::runtime_error("pagina guasta");
        Canvas& c = *canvas();
        c.textOut({rect.left + 300, rect.top + 300}, "Pagina " + std::to_string(page));
        c.rectangle({200, 200, rect.right - 200, rect.bottom - 200});
    }
    void endDocument() override { log.push_back("endDocument"); }
    void endPrinting() override { log.push_back("endPrinting"); }

    std::vector<std::string> log;
    int dpi = 0;
    DeviceCaps caps;
    Size size;
    int lineHeight = 0;

private:
    int pages_;
    int failOn_;
};

class PrintJobTest : public ::testing::Test
{
protected:
    const TempFolder tmp_{"clinora-gdi-print"};
    const fs::path dir = tmp_.path();
};

} // namespace

TEST_F(PrintJobTest, AThreePagePrintoutGivesAThreePagePdfAtThePrintResolution)
{
    SamplePrintout p(3);
    const fs::path file = dir / "estratto conto.pdf";
    const PrintResult r = PrintJob::printToPdf(p, file);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.pages, 3);
    EXPECT_EQ(countPdfPages(file), 3);

    EXPECT_EQ(p.dpi, kPrintResolution);
    EXPECT_NEAR(p.size.cx, 2480, 3); // A4 at 300 dpi (the PDF page is in whole points)
    EXPECT_NEAR(p.size.cy, 3508, 3);
    EXPECT_GT(p.lineHeight, 40); // 11 points at 300 dpi is a 46-pixel character height
    EXPECT_EQ(p.log, (std::vector<std::string>{"setPrintParams", "getDialogInfo", "beginPrinting",
                                               "beginDocument 1-max", "hasPage 1", "printPage 1", "hasPage 2",
                                               "printPage 2", "hasPage 3", "printPage 3", "hasPage 4",
                                               "endDocument", "endPrinting"}));
}

TEST_F(PrintJobTest, APageRangePrintsOnlyThosePages)
{
    SamplePrintout p(5);
    const fs::path file = dir / "range.pdf";
    PdfOptions options;
    options.resolution = 300;
    options.landscape = true;
    const PrintResult r = PrintJob::printToPdf(p, file, options, PrintRange{2, 3});
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(countPdfPages(file), 2);
    EXPECT_EQ(p.log[3], "beginDocument 2-3");
    EXPECT_EQ(p.log[4], "hasPage 2");
    EXPECT_GT(p.size.cx, p.size.cy);
}

TEST_F(PrintJobTest, FailuresAreReportedAndLeaveNoFile)
{
    {
        SamplePrintout p(2);
        const fs::path file = dir / "manca" / "x.pdf";
        const PrintResult r = PrintJob::printToPdf(p, file);
        EXPECT_FALSE(r.ok);
        EXPECT_NE(r.error.find(file.string()), std::string::npos) << r.error;
        EXPECT_FALSE(fs::exists(file));
        EXPECT_TRUE(p.log.empty()); // the printout was never started
    }
    {
        SamplePrintout p(2);
        const PrintResult r = PrintJob::printToPdf(p, dir);
        EXPECT_FALSE(r.ok);
        EXPECT_FALSE(r.error.empty());
    }
    {
        SamplePrintout p(0);
        const fs::path file = dir / "vuoto.pdf";
        const PrintResult r = PrintJob::printToPdf(p, file);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.error, "Nessuna pagina da stampare");
        EXPECT_FALSE(fs::exists(file));
    }
    {
        SamplePrintout p(3, 2);
        const fs::path file = dir / "guasto.pdf";
        const PrintResult r = PrintJob::printToPdf(p, file);
        EXPECT_FALSE(r.ok);
        EXPECT_NE(r.error.find("pagina guasta"), std::string::npos) << r.error;
        EXPECT_EQ(r.pages, 1);
        EXPECT_FALSE(fs::exists(file)); // a half-written document is not left behind
    }
}

TEST_F(PrintJobTest, APrinterIsDrivenLikeAnyPagedDevice)
{
    // A QPrinter writing PDF stands in for a CUPS queue: the same device class and the same job. Its
    // own 1,200 dpi give way to the print resolution, so margins in device units keep their size.
    const fs::path file = dir / "stampante.pdf";
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(file.string()));
    printer.setResolution(1200);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
    SamplePrintout p(2);
    const PrintResult r = PrintJob::print(p, printer);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(countPdfPages(file), 2);
    EXPECT_EQ(p.caps.logPixelsX, 300);
    EXPECT_EQ(p.caps.technology, Technology::RasterPrinter);
    EXPECT_NEAR(p.caps.physicalOffsetX, 118, 2); // 10 mm at 300 dpi
    EXPECT_NEAR(p.caps.physicalWidth, 2480, 3);
    EXPECT_NEAR(p.caps.horzRes, 2480 - 2 * 118, 4);
    EXPECT_EQ(p.size, (Size{p.caps.horzRes, p.caps.vertRes}));
}

// A printer that cannot start says why: a PDF destination in a folder that is not there (the printout is
// never started), a PDF printer without a file (what Qt gives where no printer is installed), a page
// that fails after the file was opened (no damaged file is left).
TEST_F(PrintJobTest, APrinterThatCannotStartSaysWhy)
{
    struct Case
    {
        const char* name;
        fs::path file;
        int failOn;
        const char* says;
    };
    const Case cases[] = {
        {"missing folder", dir / "manca" / "x.pdf", 0, "la cartella non esiste"},
        {"no file, no printer", {}, 0, "nessuna stampante installata"},
        {"a folder as the file", dir, 0, "è una cartella"},
        {"a page that fails", dir / "guasto.pdf", 2, "pagina guasta"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(c.file.string()));
        SamplePrintout p(3, c.failOn);
        const PrintResult r = PrintJob::print(p, printer);
        EXPECT_FALSE(r.ok);
        EXPECT_NE(r.error.find(c.says), std::string::npos) << r.error;
        if (c.failOn == 0) {
            EXPECT_TRUE(p.log.empty()) << "the printout was never started";
        }
        if (!c.file.empty() && c.file != dir) {
            EXPECT_FALSE(fs::exists(c.file));
        }
    }
}
