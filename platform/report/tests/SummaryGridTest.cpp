/*
 * Drives a grid over an in-memory table through sorting, grouping, footers, a stored layout, typed
 * search and export, and draws a bar chart to an image and to PDF. The grid tests share five rows
 * in a deliberately unsorted order; the grid gets the table and the columns first, and grouping,
 * clicks or a restored layout come after that. Results are read back as text from the model, or
 * from the exported files, where a small zip reader opens the workbook. One test destroys the
 * table before the grid, an order the grid has to bear.
 */
#include "platform/report/views/SummaryGrid.h"
#include "platform/report/views/BarChart.h"

#include "platform/gdi/PainterCanvas.h"
#include "platform/gdi/PrintJob.h"
#include "platform/registry/Registry.h"
#include "tests/support/TempFolder.h"

#include <QAbstractItemModelTester>
#include <QChart>
#include <QHeaderView>
#include <QImage>
#include <QTest>
#include <QXmlStreamReader>
#include <cstring>
#include <gtest/gtest.h>
#include <map>
#include <zlib.h>

using namespace clinora::report;
using clinora::test::TempFolder;

namespace {

// Patients' invoices and payments as the per-client summary groups them.
struct Fixture
{
    // Note has no grid column in columns(); it serves as the preview line under each row.
    MemTable table{{{"Cognome", FieldType::Text, 30},
                    {"Data", FieldType::Date},
                    {"Fatturato", FieldType::Money},
                    {"Importo", FieldType::Money},
                    {"Pagata", FieldType::Logical},
                    {"Note", FieldType::Text}}};

    // The order of these calls is the unsorted order that tests compare with. Verdi and Rossi
    // appear twice, apart from each other, so that sorting has ties and grouping has something to
    // gather. The sums are 500 invoiced and 400 paid.
    Fixture()
    {
        add("Verdi", 3, "100", "100", true, "saldo");
        add("Rossi", 1, "250,50", "50", false, "acconto");
        add("Bianchi", 2, "80", "0", false, "");
        add("Rossi", 4, "49,50", "250", true, "");
        add("Verdi", 5, "20", "0", false, "");
    }
    // Appends and posts one row, with the day falling in March 2026 and the amounts given as text
    // with a decimal comma. Called after setTable(), it also serves to change a table that a grid
    // is already showing.
    void add(const char* cognome, int giorno, const char* fatturato, const char* importo, bool pagata,
             const char* note)
    {
        table.append();
        table.set("Cognome", std::string(cognome));
        table.set("Data", Date{std::chrono::year(2026), std::chrono::month(3), std::chrono::day(giorno)});
        table.set("Fatturato", std::string(fatturato));
        table.set("Importo", std::string(importo));
        table.set("Pagata", pagata);
        table.set("Note", std::string(note));
        table.post();
    }
    // The position in the returned list is the column number used throughout: 0 Cognome, 1 Data, 2
    // Fatturato, 3 Importo, 4 Pagata. A column given no caption is shown under its field name, as
    // in the group "Pagata : No".
    static std::vector<GridColumn> columns()
    {
        GridColumn cognome{"Cognome", "Cognome Nome"};
        GridColumn data{"Data"};
        GridColumn fatturato{"Fatturato"};
        fatturato.footer = Footer::Sum;
        fatturato.footerMask = "#,.00";
        // The mask has parts divided by semicolons. A sum of 300 takes the first and reads
        // "Fatturato = 300,00"; a sum of zero takes the last, without decimals.
        fatturato.groupFooterMask = "Fatturato = #,.00;;Fatturato = 0";
        GridColumn importo{"Importo", "Pagato"};
        importo.footer = Footer::Sum;
        importo.footerMask = "#,.00";
        importo.groupFooterMask = "Pagato = #,.00;;Pagato = 0";
        GridColumn pagata{"Pagata"};
        pagata.check = true;
        return {cognome, data, fatturato, importo, pagata};
    }
};

// Reads one column at one level of the tree: the children of parent, or the top rows when none is
// given. On grouped data the children include the group's footer, so an empty string can close the
// list.
std::vector<std::string> column(const SummaryGridModel& model, int col, const QModelIndex& parent = {})
{
    std::vector<std::string> out;
    for (int r = 0; r < model.rowCount(parent); ++r)
        out.push_back(model.data(model.index(r, col, parent)).toString().toStdString());
    return out;
}

// The files of a zip archive (an .xlsx), by name, inflated.
std::map<std::string, std::string> unzip(const std::string& zip)
{
    std::map<std::string, std::string> files;
    // Zip numbers are little-endian. Each byte goes through uint8_t first, since a plain char
    // above 0x7F could be negative and would spoil the upper bits.
    const auto u16 = [&](std::size_t at) {
        return std::uint32_t(std::uint8_t(zip[at])) | std::uint32_t(std::uint8_t(zip[at + 1])) << 8;
    };
    const auto u32 = [&](std::size_t at) { return u16(at) | u16(at + 2) << 16; };
    // The closing record is searched from the end because it follows the files. It gives the
    // number of entries and where the directory starts; without it the result is empty and the
    // caller's check for the sheet fails.
    const std::size_t end = zip.rfind(std::string("PK\x05\x06", 4));
    if (end == std::string::npos) return files;
    std::size_t at = u32(end + 16);
    for (std::uint32_t n = u16(end + 10); n > 0; --n) {
        // Sizes come from the central directory, which holds them even when a writer left them out
        // of the local header.
        const auto method = u16(at + 10);
        const auto packed = u32(at + 20), size = u32(at + 24);
        const auto nameLen = u16(at + 28), extra = u16(at + 30), comment = u16(at + 32);
        const auto local = u32(at + 42);
        const std::string name = zip.substr(at + 46, nameLen);
        // The local header is 30 bytes plus its own name and extra field. Its extra field can
        // differ in length from the directory's, so both lengths are read again here.
        const std::size_t data = local + 30 + u16(local + 26) + u16(local + 28);
        std::string out(size, '\0');
        if (method == 0) {
            out = zip.substr(data, size);
        } else {
            z_stream s{};
            // Negative window bits select raw deflate: zip entries carry no zlib header or
            // checksum.
            inflateInit2(&s, -MAX_WBITS);
            s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zip.data() + data));
            s.avail_in = packed;
            s.next_out = reinterpret_cast<Bytef*>(out.data());
            s.avail_out = size;
            inflate(&s, Z_FINISH);
            inflateEnd(&s);
        }
        files[name] = out;
        // The next directory entry follows 46 fixed bytes and three variable parts; leaving one
        // out would put every later read in the wrong place.
        at += 46 + nameLen + extra + comment;
    }
    return files;
}

} // namespace

// Clicks the same header three times and compares the rows with the order noted at the start, then
// sorts by an amount and checks that a sorted row leads back to the right record of the table.
TEST(SummaryGrid, ThreeClicksOnAHeaderSortUpDownAndBackToTheWindowsOrder)
{
    Fixture f;
    SummaryGrid grid;
    grid.setTable(&f.table, Fixture::columns());
    grid.resize(800, 400);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    // Checks the model's consistency at each change it announces, and aborts the test at the first
    // breach.
    QAbstractItemModelTester tester(&grid.model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    const auto original = column(grid.model(), 0);
    EXPECT_EQ(original, (std::vector<std::string>{"Verdi", "Rossi", "Bianchi", "Rossi", "Verdi"}));

    auto* header = grid.view().header();
    // Mouse events go to the header's viewport, so the point is in its coordinates: five pixels
    // inside the first section, at half height. The window must be exposed by then for the layout
    // to be real.
    const QPoint onCognome(header->sectionViewportPosition(0) + 5, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, onCognome);
    EXPECT_EQ(column(grid.model(), 0),
              (std::vector<std::string>{"Bianchi", "Rossi", "Rossi", "Verdi", "Verdi"}));
    EXPECT_TRUE(header->isSortIndicatorShown());
    // Rossi occurs on 1 and 4 March, in that order in the table, so the first of the two must
    // still be the 1st after sorting by name.
    EXPECT_EQ(column(grid.model(), 1)[1], "01/03/2026") << "ties keep the window's order";
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, onCognome);
    EXPECT_EQ(column(grid.model(), 0),
              (std::vector<std::string>{"Verdi", "Verdi", "Rossi", "Rossi", "Bianchi"}));
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, onCognome);
    EXPECT_EQ(column(grid.model(), 0), original);
    EXPECT_FALSE(header->isSortIndicatorShown());

    // a click on another column starts again from ascending; the table's cursor follows the selection
    grid.headerClicked(2);
    // Amounts are compared as numbers: by text, "100,00" would come before "20,00".
    EXPECT_EQ(column(grid.model(), 2).front(), "20,00");
    // Ascending, the amounts are 20, 49,50, 80, 100 and 250,50, so view row 4 is Rossi's first
    // invoice. tablePos() turns that row into the table's own position, which is what
    // setCurrentPos() expects.
    grid.setCurrentPos(grid.model().tablePos(grid.model().index(4, 0)));
    EXPECT_EQ(f.table.text("Cognome"), "Rossi");
    EXPECT_EQ(f.table.text("Fatturato"), "250,50");
    // rows alternate between the window's colour and the tool tips'
    EXPECT_TRUE(grid.view().alternatingRowColors());
    EXPECT_EQ(grid.view().palette().color(QPalette::AlternateBase),
              grid.view().palette().color(QPalette::ToolTipBase));
}

// With grouping the model is a tree: groups at the top, their rows and then a footer below, and
// under each row its preview line. The indexes below follow that shape.
TEST(SummaryGrid, GroupsCarryTheirSumsInTheirFootersAndTheGrandFooterTheWhole)
{
    Fixture f;
    SummaryGrid grid;
    grid.setTable(&f.table, Fixture::columns());
    grid.setGroupBy({"Cognome"});
    grid.setPreviewField("Note");
    QAbstractItemModelTester tester(&grid.model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    auto& model = grid.model();
    // The groups come in alphabetical order although no column was clicked.
    EXPECT_EQ(column(model, 0), (std::vector<std::string>{"Cognome Nome : Bianchi", "Cognome Nome : Rossi",
                                                          "Cognome Nome : Verdi"}));
    const QModelIndex rossi = model.index(1, 0);
    // two rows, each with its preview line, then the footer
    ASSERT_EQ(model.rowCount(rossi), 3);
    EXPECT_EQ(model.kind(model.index(0, 0, rossi)), SummaryGridModel::NodeKind::Data);
    EXPECT_EQ(model.data(model.index(0, 0, model.index(0, 0, rossi))).toString(), "acconto");
    const QModelIndex footer = model.index(2, 0, rossi);
    EXPECT_EQ(model.kind(footer), SummaryGridModel::NodeKind::GroupFooter);
    // Rossi's two rows give 250,50 + 49,50 = 300 invoiced and 50 + 250 = 300 paid.
    EXPECT_EQ(model.data(footer.sibling(2, 2)).toString(), "Fatturato = 300,00");
    EXPECT_EQ(model.data(footer.sibling(2, 3)).toString(), "Pagato = 300,00");
    // Bianchi has a single row, so the group's footer is at 1. Nothing was paid, hence the zero
    // form of the mask.
    EXPECT_EQ(model.data(model.index(1, 3, model.index(0, 0))).toString(), "Pagato = 0");
    EXPECT_EQ(grid.footerText(2), "500,00");
    EXPECT_EQ(grid.footerText(3), "400,00");
    // A column for which no footer was asked gives an empty text and not a zero.
    EXPECT_EQ(grid.footerText(0), "");
    EXPECT_EQ(model.data(model.index(0, 4, model.index(2, 0)), Qt::CheckStateRole).toInt(), Qt::Checked);

    // the footers follow a change of the table
    f.add("Rossi", 9, "1000", "0", false, "");
    // The third Rossi row pushes the footer from 2 to 3, and its sum grows from 300 to 1300. The
    // indexes are asked for anew, as those taken before the change may no longer be valid.
    EXPECT_EQ(model.data(model.index(3, 2, model.index(1, 0))).toString(), "Fatturato = 1.300,00");
    EXPECT_EQ(grid.footerText(2), "1.500,00");

    // nested groups
    grid.setGroupBy({"Pagata", "Cognome"});
    EXPECT_EQ(column(model, 0), (std::vector<std::string>{"Pagata : No", "Pagata : Sì"}));
    // The paid rows belong to Rossi and Verdi. The last, empty entry is the footer of the outer
    // group, which has no text in the first column.
    EXPECT_EQ(column(model, 0, model.index(1, 0)),
              (std::vector<std::string>{"Cognome Nome : Rossi", "Cognome Nome : Verdi", ""}));
}

// One grid saves its layout, a second one restores it, and a third meets damaged values under the
// same key. The registry is kept in a file of the temporary folder, so the test stays away from
// the user's own settings.
TEST(SummaryGrid, TheLayoutIsKeptInTheRegistryAndADamagedOneIsSkipped)
{
    TempFolder folder;
    clinora::registry::Registry reg(clinora::registry::Hive::CurrentUser, folder / "registry.ini");
    const std::string key = "\\Software\\morvane software\\Clinora 2001\\Riep cont\\grid\\angr1";
    Fixture f;
    {
        // Lives in its own block, so the first grid is gone before the second is made and the
        // layout can only have come through the registry.
        SummaryGrid grid;
        grid.setTable(&f.table, Fixture::columns());
        auto* header = grid.view().header();
        // moveSection() takes places on screen while the other header calls take column numbers,
        // so column 3 is first turned into its place.
        header->moveSection(header->visualIndex(3), 0);
        header->resizeSection(1, 133);
        header->setSectionHidden(4, true);
        // Two clicks on the same column: the first sorts it upwards, the second downwards.
        grid.headerClicked(2);
        grid.headerClicked(2);
        grid.setGroupBy({"Cognome"});
        ASSERT_TRUE(grid.saveLayout(reg, key));
    }
    SummaryGrid grid;
    grid.setTable(&f.table, Fixture::columns());
    grid.restoreLayout(reg, key);
    // Column numbers in their order on screen, without the hidden column 4.
    EXPECT_EQ(grid.visibleColumns(), (std::vector<int>{3, 0, 1, 2}));
    EXPECT_EQ(grid.view().header()->sectionSize(1), 133);
    EXPECT_EQ(grid.model().sortColumn(), 2);
    EXPECT_EQ(grid.model().sortState(), SummaryGridModel::SortState::Descending);
    EXPECT_EQ(grid.model().groupBy(), (std::vector<std::string>{"Cognome"}));

    // Four kinds of damage: an unknown column, a width that is no number, an entry cut short, and
    // a width too large for an int. The broken "Cognome," loses its place, while Data and Importo
    // keep theirs and only their widths are passed over.
    ASSERT_TRUE(reg.writeString(key, "Colonne", "Manca,10,1;Data,abc,1;Cognome,;Importo,99999999999,2"));
    ASSERT_TRUE(reg.writeString(key, "Ordinamento", "Data,X"));
    SummaryGrid other;
    other.setTable(&f.table, Fixture::columns());
    // Taken before restoring, so the later comparison shows that the unusable width left the
    // column as it was.
    const int width = other.view().header()->sectionSize(3);
    other.restoreLayout(reg, key);
    // Data and Importo come first as stored; the columns without a usable entry follow in their
    // original order, and all are visible.
    EXPECT_EQ(other.visibleColumns(), (std::vector<int>{1, 3, 0, 2, 4}));
    EXPECT_EQ(other.view().header()->sectionSize(3), width);
    EXPECT_EQ(other.model().sortState(), SummaryGridModel::SortState::None);
}

// Letters typed in quick succession form one search text, matched without regard to case at the
// start of a cell. Before a sort the first column is searched, afterwards the sorted one.
TEST(SummaryGrid, TypingFindsTheRowByTheSortedColumn)
{
    Fixture f;
    SummaryGrid grid;
    grid.setTable(&f.table, Fixture::columns());
    grid.show();
    grid.view().setFocus();
    QTest::keyClicks(&grid.view(), "ro");
    EXPECT_EQ(f.table.text("Cognome"), "Rossi");
    EXPECT_EQ(grid.currentPos(), 1);
    // Waits longer than the interval within which keys are joined; otherwise the next two letters
    // would make "roro" and find nothing.
    QTest::qWait(QApplication::keyboardInputInterval() + 50);
    QTest::keyClicks(&grid.view(), "ro");
    EXPECT_EQ(grid.currentPos(), 3) << "a new search starts after the current row";
    grid.headerClicked(2);
    QTest::qWait(QApplication::keyboardInputInterval() + 50);
    QTest::keyClicks(&grid.view(), "8");
    // The grid is now sorted by Fatturato, so "8" is looked for among the amounts and finds
    // Bianchi's 80,00.
    EXPECT_EQ(f.table.text("Cognome"), "Bianchi");
}

// One snapshot is written in three formats and each file is searched for the texts the snapshot
// holds, so the test follows the grid's content without a second list of it.
TEST(GridExport, EveryCaptionRowAndFooterReadsBackFromEachFormat)
{
    TempFolder folder;
    Fixture f;
    // The name carries characters that HTML and XML must escape, and the amount is large enough to
    // show thousands separators.
    f.add("D'Amico & <Figli>", 6, "1234567,89", "0", false, "");
    SummaryGrid grid;
    grid.setTable(&f.table, Fixture::columns());
    grid.setGroupBy({"Cognome"});
    const GridSnapshot shot = grid.snapshot("Riepilogo per anagrafiche");
    std::vector<std::string> expected;
    // Empty cells are left out, since searching for an empty text succeeds in any file.
    for (const auto& r : shot.rows)
        for (const auto& c : r.cells)
            if (!c.empty()) expected.push_back(c);
    // Makes sure that the snapshot really holds a group footer and the grand footer, 500 +
    // 1.234.567,89; without them the loops below could pass on an incomplete list.
    ASSERT_NE(std::find(expected.begin(), expected.end(), "Fatturato = 300,00"), expected.end());
    ASSERT_NE(std::find(expected.begin(), expected.end(), "1.235.067,89"), expected.end());

    std::string error;
    ASSERT_TRUE(ExportHtml(shot, folder / "r.htm", &error)) << error;
    const std::string html = clinora::test::readFile(folder / "r.htm");
    ASSERT_TRUE(ExportXml(shot, folder / "r.xlm", &error)) << error;
    const std::string xml = clinora::test::readFile(folder / "r.xlm");
    ASSERT_TRUE(ExportExcel(shot, folder / "r.xlsx", &error)) << error;
    const auto book = unzip(clinora::test::readFile(folder / "r.xlsx"));
    ASSERT_TRUE(book.count("xl/worksheets/sheet1.xml")) << "a real workbook";
    // A workbook may keep its texts in a table apart from the sheet, whose cells then only point
    // to them, so the two parts are searched as one.
    const std::string sheet = book.at("xl/worksheets/sheet1.xml") + book.at("xl/sharedStrings.xml");

    // Escapes the ampersand and the angle brackets one character at a time, so an ampersand it has
    // just written is not escaped again. The apostrophe stays as it is.
    const auto escaped = [](std::string t) {
        std::string out;
        for (char c : t)
            out += c == '&' ? "&amp;" : c == '<' ? "&lt;" : c == '>' ? "&gt;" : std::string(1, c);
        return out;
    };
    for (const auto& caption : shot.captions)
        for (const std::string* file : {&html, &xml, &sheet})
            EXPECT_NE(file->find(escaped(caption)), std::string::npos) << caption;
    // The workbook is left out of this loop because its amounts are stored as plain numbers and
    // not in the form shown on screen.
    for (const auto& cell : expected) {
        EXPECT_NE(html.find(escaped(cell)), std::string::npos) << "html: " << cell;
        EXPECT_NE(xml.find(escaped(cell)), std::string::npos) << "xml: " << cell;
    }
    // the workbook keeps amounts as numbers and texts as texts
    EXPECT_NE(sheet.find("<v>1234567.89</v>"), std::string::npos);
    EXPECT_NE(sheet.find("<v>1235067.89</v>"), std::string::npos) << "the grand footer";
    EXPECT_NE(sheet.find(escaped("Cognome Nome : D'Amico & <Figli>")), std::string::npos);

    // the XML is well formed and has one row element per row
    QXmlStreamReader reader(QByteArray::fromStdString(xml));
    int rows = 0;
    while (!reader.atEnd())
        if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == QStringLiteral("riga"))
            ++rows;
    // atEnd() is also true after an error, so the loop ends on a broken file as well; only this
    // check tells the two endings apart.
    EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
    EXPECT_EQ(rows, static_cast<int>(shot.rows.size()));

    EXPECT_FALSE(ExportHtml(shot, folder / "manca" / "r.htm", &error));
    EXPECT_NE(error.find("Impossibile scrivere"), std::string::npos);
}

// Judges the drawn chart by counting pixels of each bar's exact colour, which needs neither the
// positions of the bars nor a reference picture.
TEST(BarChart, BarsTakeTheirColoursAndTheChartPrintsToPdf)
{
    BarChartDesc desc;
    desc.categories = {"DR", "IG", "OR"};
    desc.series = {{"Saldo", {}, {300, 150, 50}}};
    desc.horizontal = true;
    desc.colourEachBar = true;
    desc.barColours = {QColor(200, 0, 0), QColor(0, 160, 0), QColor(0, 0, 210)};
    desc.marks = BarChartDesc::Marks::Value;
    desc.legend = false;
    auto chart = MakeBarChart(desc);
    ChartPrintout printout("Stampa grafico", *chart);

    QImage page(800, 600, QImage::Format_RGB32);
    // A new QImage holds undefined memory, so without the fill stray pixels could match a bar's
    // colour.
    page.fill(Qt::white);
    {
        // The canvas ends with this block, before the image is read pixel by pixel.
        clinora::gdi::ImageCanvas canvas(page, 96);
        printout.setPrintParams(&canvas, {800, 600});
        clinora::gdi::Rect area{0, 0, 800, 600};
        printout.printPage(1, area, clinora::gdi::kPrintAll);
    }
    int red = 0, green = 0, blue = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) {
            const QRgb c = page.pixel(x, y);
            // A comparison adds 1 when the colour is exact, so blended pixels at the edges are not
            // counted.
            red += c == qRgb(200, 0, 0);
            green += c == qRgb(0, 160, 0);
            blue += c == qRgb(0, 0, 210);
        }
    // The bars are equally thick, so their areas follow the values 300, 150 and 50.
    EXPECT_GT(red, green) << "the longest bar is the first";
    EXPECT_GT(green, blue);
    EXPECT_GT(blue, 0);

    TempFolder folder;
    const auto result = clinora::gdi::PrintJob::printToPdf(printout, folder / "grafico.pdf");
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(result.pages, 1);
    EXPECT_EQ(clinora::test::readFile(folder / "grafico.pdf").substr(0, 5), "%PDF-");

    // percentages: the shares of the whole, the bars in proportion
    desc.marks = BarChartDesc::Marks::Percent;
    desc.colourEachBar = false;
    desc.series = {{"A", QColor(10, 20, 30), {1, 3}}, {"B", QColor(40, 50, 60), {2, 2}}};
    desc.categories = {"x", "y"};
    auto percent = MakeBarChart(desc);
    // A and B become two bar sets within one chart series, hence 1 and not 2.
    ASSERT_EQ(percent->series().size(), 1);
}

// A summary's tables are its members and its grids are children destroyed after them: a grid that
// outlives its table leaves it alone.
TEST(SummaryGrid, AGridOutlivingItsTableLeavesItAlone)
{
    // Held by pointer and made before the fixture, so that the grid outlives the table and the
    // moment of its end can be chosen.
    auto grid = std::make_unique<SummaryGrid>();
    std::weak_ptr<const int> life;
    {
        Fixture f;
        grid->setTable(&f.table, Fixture::columns());
        // Watches the table's lifetime token without holding it, so the test itself does not keep
        // it alive.
        life = f.table.lifetime();
        EXPECT_FALSE(life.expired());
    }
    // The token went with the table, which means that the grid was not holding on to it.
    EXPECT_TRUE(life.expired());
    // The grid is destroyed with its table already gone; getting through this line is what is
    // being tested.
    grid.reset();
}
