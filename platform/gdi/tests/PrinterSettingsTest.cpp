// The dialogs' print settings on a QPrinter and back, and the one rule for the pages they choose.
#include "platform/gdi/PrinterSettings.h"

#include <QPrinter>
#include <gtest/gtest.h>

using namespace clinora;
using gdi::PrintRange;
using ui::PageRange;

// Sends print settings to a real QPrinter with applyPrintSettings, reads them back with
// readPrintSettings and compares the two, so a value lost in either direction fails a test.
// Nothing is painted; only the printer's state counts. Within the first three tests one printer
// takes several applies, which also shows what a later apply replaces and what it leaves. The last
// test checks pageRange by itself and then that a printer set from the same settings agrees with
// it.
TEST(PrinterSettings, RoundTripThroughAPrinter)
{
    ui::PrintSettings settings;
    settings.copies = 3;
    settings.collate = false;
    settings.range = PageRange::Pages;
    settings.fromPage = 2;
    settings.toPage = 5;
    settings.orientation = ui::Orientation::Landscape;
    settings.paper = ui::Paper{"A5", 148, 210};
    // Four different margins, so that two swapped sides would show; the checks below read the
    // first as left and the last as bottom.
    settings.margins = ui::Margins{20, 15, 10, 5};
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    gdi::applyPrintSettings(settings, printer);
    const ui::PrintSettings back = gdi::readPrintSettings(printer);
    EXPECT_EQ(back.copies, 3);
    EXPECT_FALSE(back.collate);
    EXPECT_EQ(back.range, PageRange::Pages);
    EXPECT_EQ(back.fromPage, 2);
    EXPECT_EQ(back.toPage, 5);
    EXPECT_EQ(back.orientation, ui::Orientation::Landscape);
    EXPECT_EQ(back.paper.name, "A5");
    // The sheet is still 148 wide and 210 high although the page is landscape: orientation travels
    // apart from the paper size. The tolerance leaves room for unit conversion.
    EXPECT_NEAR(back.paper.widthMm, 148, 0.5);
    EXPECT_NEAR(back.paper.heightMm, 210, 0.5);
    EXPECT_NEAR(back.margins.left, 20, 0.01);
    EXPECT_NEAR(back.margins.bottom, 5, 0.01);

    // A paper Qt does not know keeps its size.
    settings.paper = ui::Paper{"Ricettario", 100, 180};
    gdi::applyPrintSettings(settings, printer);
    EXPECT_NEAR(gdi::readPrintSettings(printer).paper.widthMm, 100, 0.5);
}

// A PDF file chosen in the dialog reaches the printer and comes back; a printer chosen instead prints on
// paper again, and settings that name neither leave the destination alone.
TEST(PrinterSettings, TheOutputFileGoesToThePrinterAndBack)
{
    ui::PrintSettings settings;
    settings.outputFile = "/tmp/lettera.pdf";
    QPrinter printer(QPrinter::HighResolution);
    gdi::applyPrintSettings(settings, printer);
    EXPECT_EQ(printer.outputFormat(), QPrinter::PdfFormat);
    EXPECT_EQ(printer.outputFileName().toStdString(), "/tmp/lettera.pdf");
    EXPECT_EQ(gdi::readPrintSettings(printer).outputFile, settings.outputFile);

    // With neither a file nor a printer named, the path set by the first apply must survive this
    // one.
    settings.outputFile.clear();
    gdi::applyPrintSettings(settings, printer);
    EXPECT_EQ(printer.outputFileName().toStdString(), "/tmp/lettera.pdf");
    settings.printer = "Ambulatorio";
    gdi::applyPrintSettings(settings, printer);
    EXPECT_TRUE(printer.outputFileName().isEmpty());
    EXPECT_TRUE(gdi::readPrintSettings(printer).outputFile.empty());
}

// Pages typed as a list reach the printer and come back; one from-to range needs no list.
TEST(PrinterSettings, AListOfPagesGoesToThePrinterAndBack)
{
    ui::PrintSettings settings;
    settings.range = ui::PageRange::Pages;
    settings.fromPage = 1;
    settings.toPage = 7;
    // The numbers 1 and 7 are the ends of this list, so list and from-to agree after the trip.
    settings.pageList = "1,3,5-7";
    QPrinter printer(QPrinter::HighResolution);
    gdi::applyPrintSettings(settings, printer);
    ui::PrintSettings back = gdi::readPrintSettings(printer);
    EXPECT_EQ(back.pageList, "1,3,5-7");
    EXPECT_EQ(back.fromPage, 1);
    EXPECT_EQ(back.toPage, 7);

    // The same printer still holds the three-part list; the plain range 2-4 must replace it, or
    // pageList would not come back empty.
    settings.pageList.clear();
    settings.fromPage = 2;
    settings.toPage = 4;
    gdi::applyPrintSettings(settings, printer);
    back = gdi::readPrintSettings(printer);
    EXPECT_TRUE(back.pageList.empty());
    EXPECT_EQ(back.fromPage, 2);
    EXPECT_EQ(back.toPage, 4);
}

TEST(PrinterSettings, PagesAreARangeOnlyWhenTheNumbersMakeOne)
{
    struct Case
    {
        const char* name;
        PageRange range;
        int from, to;
        PrintRange expected;
    };
    // A range needs both numbers at 1 or above and the first not after the last. Otherwise the
    // result is {0, 0}: 5 to 2 is not turned round, and 2 to 0 does not mean "from 2 to the end".
    const Case cases[] = {
        {"a range", PageRange::Pages, 2, 5, {2, 5}},
        {"one page", PageRange::Pages, 3, 3, {3, 3}},
        {"last before first", PageRange::Pages, 5, 2, {0, 0}},
        {"no last page", PageRange::Pages, 2, 0, {0, 0}},
        {"page zero", PageRange::Pages, 0, 4, {0, 0}},
        {"negative", PageRange::Pages, -1, 4, {0, 0}},
        {"every page, numbers ignored", PageRange::All, 2, 5, {0, 0}},
        {"a selection", PageRange::Selection, 2, 5, {0, 0}},
    };
    for (const Case& c : cases) {
        ui::PrintSettings s;
        s.range = c.range;
        s.fromPage = c.from;
        s.toPage = c.to;
        const PrintRange r = gdi::pageRange(s);
        EXPECT_EQ(r.from, c.expected.from) << c.name;
        EXPECT_EQ(r.to, c.expected.to) << c.name;

        // The printer follows the same rule: a refused range prints every page.
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        gdi::applyPrintSettings(s, printer);
        // An accepted range starts at page 1 or later, so a zero here marks the refused cases.
        const bool ranged = c.expected.from > 0;
        EXPECT_EQ(printer.printRange() == QPrinter::PageRange, ranged) << c.name;
        if (ranged) {
            EXPECT_EQ(printer.fromPage(), c.expected.from) << c.name;
            EXPECT_EQ(printer.toPage(), c.expected.to) << c.name;
        }
    }
}
