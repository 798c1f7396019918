// A report to PDF (its texts read back from the file), in the toolkit's preview window offscreen, and
// through the print dialog of platform/ui.
#include "platform/report/BandReport.h"
#include "platform/report/tests/ReportFixtures.h"

#include "dbkit/MarginiDialog.h"
#include "dbkit/Preview.h"
#include "dbkit/views/PreviewWindow.h"
#include "platform/gdi/RecordingCanvas.h"
#include "platform/ui/Dialogs.h"
#include "tests/support/ExpectedBox.h"
#include "tests/support/TempFolder.h"

#include <QApplication>
#include <QLabel>
#include <QPrinter>
#include <gtest/gtest.h>
#include <zlib.h>

#include <map>
#include <regex>
#include <string>
#include <vector>

namespace clinora::report {
namespace {

using namespace fixtures;
using test::TempFolder;

// The texts of a PDF that Qt wrote with one font: each text object's glyphs mapped back to characters
// through the font's ToUnicode map (Qt maps the blank's glyph to a tab: it reads back as a blank).
std::vector<std::string> pdfTexts(const std::string& pdf)
{
    // First pass: every stream of the file, inflated where it is zlib data. Fonts and page
    // contents are told apart later by what they contain.
    std::vector<std::string> streams;
    for (std::size_t at = pdf.find("stream"); at != std::string::npos; at = pdf.find("stream", at + 6)) {
        // "endstream" contains "stream" too, so a hit preceded by "end" is a closing word and not
        // the start of data.
        if (at >= 3 && pdf.compare(at - 3, 3, "end") == 0) continue;
        std::size_t start = at + 6;
        // The data begins after the line end that follows the keyword, which may be CR LF or a
        // single LF.
        if (pdf[start] == '\r') ++start;
        if (pdf[start] == '\n') ++start;
        const std::size_t end = pdf.find("endstream", start);
        if (end == std::string::npos) break;
        // Z_FINISH asks for the whole result in one call, so the buffer must hold the complete
        // stream: 4 << 20 is 4 MiB. It is cut to the bytes really written afterwards.
        std::string out(4 << 20, '\0');
        z_stream z{};
        inflateInit(&z);
        // zlib only reads its input, but the pointer it takes is not const unless it is built so,
        // hence the cast.
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(pdf.data() + start));
        z.avail_in = static_cast<uInt>(end - start);
        z.next_out = reinterpret_cast<Bytef*>(out.data());
        z.avail_out = static_cast<uInt>(out.size());
        const int rc = inflate(&z, Z_FINISH);
        out.resize(z.total_out);
        inflateEnd(&z);
        // A stream that does not inflate to its end is kept as it stands, which covers those
        // written without compression.
        streams.push_back(rc == Z_STREAM_END ? out : pdf.substr(start, end - start));
        // The search resumes six characters further on. In "endstream" the inner "stream" starts
        // at the third, so it is passed over, and so is everything inside the data just read.
        at = end;
    }
    // One map for the whole file. Two fonts using the same glyph number would overwrite each other
    // here, hence the condition of a single font.
    std::map<unsigned, char32_t> glyphs;
    // Matches a first glyph, a last glyph and a bracketed list. With 0003, 0005 and the list 0041
    // 0042 0043, glyphs 3, 4 and 5 become A, B and C; the last glyph is matched but the list
    // decides how many are stored.
    const std::regex range(R"(<([0-9A-Fa-f]{4})> <([0-9A-Fa-f]{4})> \[([^\]]*)\])");
    const std::regex hex(R"(<([0-9A-Fa-f]{4})>)");
    for (const std::string& s : streams) {
        if (s.find("beginbfrange") == std::string::npos) continue;
        for (auto m = std::sregex_iterator(s.begin(), s.end(), range); m != std::sregex_iterator(); ++m) {
            unsigned g = std::stoul((*m)[1].str(), nullptr, 16);
            const std::string list = (*m)[3].str();
            for (auto h = std::sregex_iterator(list.begin(), list.end(), hex); h != std::sregex_iterator();
                 ++h)
                glyphs[g++] = static_cast<char32_t>(std::stoul((*h)[1].str(), nullptr, 16));
        }
    }
    // Encodes up to three bytes, enough because the map's values have four hex digits. For à,
    // 0xE0, the bytes are 0xC0 | 3 = 0xC3 and 0x80 | 0x20 = 0xA0.
    auto utf8 = [](char32_t c) {
        if (c == U'\t') c = U' ';
        std::string o;
        if (c < 0x80) {
            o += static_cast<char>(c);
        } else if (c < 0x800) {
            o += static_cast<char>(0xC0 | (c >> 6));
            o += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            o += static_cast<char>(0xE0 | (c >> 12));
            o += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            o += static_cast<char>(0x80 | (c & 0x3F));
        }
        return o;
    };
    std::vector<std::string> texts;
    // Second pass: the strings the pages show are written as hex glyph numbers, four digits each.
    const std::regex shown(R"(<([0-9A-Fa-f]+)> Tj)");
    for (const std::string& s : streams) {
        // Works by text object, from BT to ET, and joins all the strings inside one, so a text
        // drawn in several pieces still reads as one entry.
        for (std::size_t bt = s.find("BT\n"); bt != std::string::npos; bt = s.find("BT\n", bt + 3)) {
            const std::string block = s.substr(bt, s.find("ET", bt) - bt);
            std::string text;
            for (auto m = std::sregex_iterator(block.begin(), block.end(), shown);
                 m != std::sregex_iterator(); ++m) {
                const std::string codes = (*m)[1].str();
                for (std::size_t i = 0; i + 4 <= codes.size(); i += 4)
                    text += utf8(glyphs[static_cast<unsigned>(std::stoul(codes.substr(i, 4), nullptr, 16))]);
            }
            // Text objects that show no glyphs add nothing, so the expected lists hold only drawn
            // texts.
            if (!text.empty()) texts.push_back(text);
        }
    }
    return texts;
}

// A small report that uses each kind of substitution: a variable in the title, a field and an
// amount in the detail, and page numbers in the footer. Tests change its public members before
// printing; table comes before rows because rows is built on it.
struct Fixture
{
    Fixture()
    {
        table.append();
        table.set("Descrizione", std::string("Fattura n. 12 àè"));
        table.set("Importo", std::string("1.234,50"));
        table.post();
        data.addSource("Righe", rows);
        data.setVariable("Anno", std::string("2026"));
        definition.bands.push_back(band(BandKind::Title, {textAt("Prima nota [Anno]", 0, 60)}));
        ReportElement amount = fieldOf("Importo");
        // fieldOf() places a field from 1500 to 1900 and 40 high; this moves it to 1200 to 1800
        // and makes it 50 high, the height of the detail band.
        amount.rect = {1200, 0, 1800, 50};
        definition.bands.push_back(detailOf("Righe", {textAt("[Descrizione]", 0, 50), amount}));
        definition.bands.push_back(band(BandKind::PageFooter, {textAt("Pag. [Pagina] di [Pagine]", 0, 50)}));
        definition.name = "Mensile";
    }
    MemTable table{{{"Descrizione"}, {"Importo", FieldType::Money}}};
    TableSource rows{table};
    ReportData data;
    ReportDefinition definition;
};

TEST(ReportPrint, PrintsToPdfWithTheFixturesText)
{
    Fixture f;
    TempFolder folder;
    const gdi::PrintResult result = printReportToPdf(f.definition, f.data, folder / "mensile.pdf");
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(result.pages, 1);
    // The order is that of drawing: title, the two elements of the detail, footer. The page total
    // is already known when the footer of page 1 is drawn.
    EXPECT_EQ(pdfTexts(test::readFile(folder / "mensile.pdf")),
              (std::vector<std::string>{"Prima nota 2026", "Fattura n. 12 àè", "1.234,50", "Pag. 1 di 1"}));

    // A landscape report gives a landscape sheet; a folder that is not there is told.
    f.definition.page.landscape = true;
    // The sizes are exchanged along with the flag, so the width is the longer side. In points, 297
    // mm is 841.9 and 210 mm is 595.3, which gives the 842 by 595 looked for below.
    std::swap(f.definition.page.width, f.definition.page.height);
    ASSERT_TRUE(printReportToPdf(f.definition, f.data, folder / "orizzontale.pdf").ok);
    EXPECT_NE(test::readFile(folder / "orizzontale.pdf").find("/MediaBox [0 0 842.000000 595.000000]"),
              std::string::npos);
    // "manca" is never created in the temporary folder, so the file cannot be opened.
    EXPECT_FALSE(printReportToPdf(f.definition, f.data, folder / "manca" / "x.pdf").ok);
}

TEST(ReportPrint, PreviewOpensOffscreen)
{
    Fixture f;
    // With the fixture's own row this makes 81 rows of 50 tenths, 4050 in all: more than one sheet
    // of 2970 and less than two, hence the two pages expected.
    for (int i = 0; i < 80; ++i) {
        f.table.append();
        f.table.set("Descrizione", "riga " + std::to_string(i));
        f.table.post();
    }
    int pages = 0;
    std::string errors;
    // Runs inside previewReport(), called further down, and receives what that call prepared. It
    // opens the real preview window itself and leaves its findings in pages and errors, which are
    // checked once the call has returned.
    const ui::ScopedDialog<dbkit::RichiestaAnteprima> preview([&](dbkit::RichiestaAnteprima& r) {
        EXPECT_EQ(r.titolo, "Mensile");
        dbkit::PreviewWindow window(nullptr, *r.stampante, *r.printout, *r.margine1, *r.margine2, r.titolo,
                                    r.fileUtente);
        window.show();
        QApplication::processEvents();
        pages = window.preview().paginazione().maxPage();
        window.comando(dbkit::Preview::CmNext);
        QApplication::processEvents();
        if (window.prima()) {
            // grab() paints the page widget at once, so errore() is read after a real drawing of
            // page 2.
            window.prima()->grab();
            errors = window.prima()->errore();
        }
        EXPECT_EQ(window.testoPagina()->text().toStdString(), "Page 2");
        window.close();

        // Margins changed in the preview lay the report out again, for this preview only (no box).
        ui::ScriptedUi quiet;
        // Stands in for the margin dialog that PPR_Margin() opens. 354 dots at 300 per inch are
        // 29.97 mm, which the new layout takes as 300 tenths.
        const ui::ScopedDialog<dbkit::TMarginiDialog> margins([](dbkit::TMarginiDialog& d) {
            d.sinistro = "354"; // 30 mm at the print resolution
            return d.CanClose();
        });
        EXPECT_TRUE(window.preview().PPR_Margin());
        gdi::RecordingCanvas canvas(gdi::printerCaps(*r.stampante));
        // A sheet of 2480 by 3508 dots is A4 at 300 per inch. The printout gets its canvas and
        // size before its layout is read.
        r.printout->setPrintParams(&canvas, {2480, 3508});
        const auto* report = dynamic_cast<ReportPrintout*>(r.printout);
        // The title text starts at 0 within its band, so a left edge of 300 is the new margin
        // alone. The null test comes first, so a printout of another type fails the check instead
        // of crashing.
        EXPECT_TRUE(report && report->rendered()->pages[0].items[0].element.rect.left == 300);
        return true;
    });
    EXPECT_TRUE(previewReport(f.definition, f.data));
    EXPECT_EQ(pages, 2);
    EXPECT_EQ(errors, "");

    // A report that cannot render says why and shows nothing.
    ReportDefinition broken = f.definition;
    broken.bands[1].source = "Altro";
    ui::ScriptedUi ui;
    ui.expect(test::ExpectedBox().caption("Errore").containing("\"Altro\""));
    // The replacement above is still registered and would return true, so false means that the
    // preview was not reached.
    EXPECT_FALSE(previewReport(broken, f.data));
}

TEST(ReportPrint, PrintDialogOffersTheReportsPages)
{
    Fixture f;
    ui::ScriptedUi ui;
    // The cancelled dialog still leaves its request behind, which is how the page range and the
    // paper offered can be checked.
    ui.queueCancel(ui::Dialog::Print);
    EXPECT_FALSE(printReportWithDialog(f.definition, f.data));
    ASSERT_EQ(ui.printRequests().size(), 1u);
    EXPECT_EQ(ui.printRequests()[0].maxPage, 1);
    EXPECT_EQ(ui.printRequests()[0].settings.paper.name, "A4");

    // A report that cannot render says why before the dialog.
    f.definition.bands[1].source = "Altro";
    ui.expect(test::ExpectedBox().caption("Errore").containing("\"Altro\""));
    EXPECT_FALSE(printReportWithDialog(f.definition, f.data));
    // Still the one request of the first call, so the second stopped at the error box without
    // opening the dialog.
    EXPECT_EQ(ui.printRequests().size(), 1u);
}

} // namespace
} // namespace clinora::report
