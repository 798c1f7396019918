// The list printout: pages by the rows, the header block and the rows flag; what a page draws (title,
// "Pag. N - dd/mm/yyyy", header block, column titles, rows) with the columns stretched to the margins;
// pages too small for a row and lists without columns; and the same printout on a printer, a PDF and
// in the preview.
#include "lists/grid/ElencoPrintout.h"

#include "tests/support/SettingsFixture.h"

#include "dbkit/views/PreviewWindow.h"
#include "platform/gdi/PrintJob.h"
#include "platform/gdi/RecordingCanvas.h"

#include <QLabel>
#include <QPrinter>

#include <algorithm>
#include <tuple>

namespace clinora::grid::test {
namespace {

using gdi::Record;
using gdi::RecordKind;

// A 96-dpi page: 8 points are 11 pixels of character height on the recording canvas, a line 16 pixels,
// so with margins of 50 a page holds 900 / 16 = 56 lines, 53 of them rows.
constexpr int kLarghezza = 800;
constexpr int kAltezza = 1000;
constexpr int kL = 53;

// Rows held in memory, with no widget behind them. Row 40 is "d40", "8", "cura": the first cell
// carries the index, so the texts drawn on a page tell which rows it holds.
class Elenco : public RigheElenco
{
public:
    explicit Elenco(int righe, std::vector<int> posizioni = {100, 200, 400},
                    std::optional<std::string> testata = "Data\tDente\tTerapia\t")
    {
        colonne_.InitTabs(std::move(posizioni), std::vector<int>{0, 1, 2}, std::move(testata));
        for (int i = 0; i < righe; ++i)
            righe_.push_back("d" + std::to_string(i) + "\t" + std::to_string(i % 32) + "\tcura\t");
    }
    int ContaRighe() const override { return static_cast<int>(righe_.size()); }
    std::string Riga(int i) const override { return righe_.at(static_cast<std::size_t>(i)); }
    const GridLayout& Colonne() const override { return colonne_; }

    // Open to the tests, which may put their own lines in place of the generated ones.
    GridLayout colonne_;
    std::vector<std::string> righe_;
};

class ElencoPrintoutTest : public clinora::test::SettingsFixture
{
protected:
    void SetUp() override
    {
        SettingsFixture::SetUp();
        writeSettings("[Rete]\nAttiva=0\n");
        startSettings();
        impostazioni.titolo = "Cronologia delle cure";
        impostazioni.chiaveFont = "Cronologia";
    }
    std::vector<Record> pagina(TElencoPrintout& p, int n)
    {
        // Cleared first, so that the result holds this page alone. It is a copy: the records of
        // one page stay usable after another page is drawn on the same canvas.
        canvas.clearRecords();
        gdi::Rect r{0, 0, kLarghezza, kAltezza};
        p.printPage(n, r, gdi::kPrintAll);
        return canvas.records();
    }
    // The first texts of the rows drawn on a page ("d<index>").
    std::vector<std::string> righe(TElencoPrintout& p, int n)
    {
        std::vector<std::string> out;
        // A small "d" followed by a digit marks a row and leaves out the column titles "Data" and
        // "Dente". The cast is needed because isdigit is undefined for negative char values.
        for (const Record& r : pagina(p, n))
            if (r.kind == RecordKind::Text && r.text.size() > 1 && r.text[0] == 'd' &&
                std::isdigit(static_cast<unsigned char>(r.text[1])))
                out.push_back(r.text);
        return out;
    }

    gdi::Size m1{50, 50}, m2{50, 50};
    TElencoStruct impostazioni;
    gdi::RecordingCanvas canvas{gdi::DeviceCaps::forPixels(kLarghezza, kAltezza)};
};

// Each case checks the page count and then draws every page, comparing its first and last row. A
// row lost or repeated at a page break would shift one of these.
TEST_F(ElencoPrintoutTest, PagesFollowTheRowsTheHeaderBlockAndTheRowsFlag)
{
    struct Caso
    {
        const char* nome;
        int righe;
        bool stampaRighe, blocco;
        int righeBlocco;
        int pagine;
        // Needs one pair for each page of the case, as it is read at index n - 1.
        std::vector<std::pair<std::string, std::string>> primaEUltima; // per page; empty strings: none
    };
    // The header block takes its lines from page 1 only. With a block of 5, page 1 holds 53 - 5 =
    // 48 rows, d0 to d47, and the other 5 of the 53 go to page 2; with exactly 48 rows one page is
    // enough. An empty list still has one page, and so have 500 rows when rows are off.
    const std::vector<Caso> casi{
        {"L - 1 rows", kL - 1, true, false, 0, 1, {{"d0", "d51"}}},
        {"L rows", kL, true, false, 0, 1, {{"d0", "d52"}}},
        {"L + 1 rows", kL + 1, true, false, 0, 2, {{"d0", "d52"}, {"d53", "d53"}}},
        {"2L rows", 2 * kL, true, false, 0, 2, {{"d0", "d52"}, {"d53", "d105"}}},
        {"no rows", 0, true, false, 0, 1, {{"", ""}}},
        {"header block of 5", kL, true, true, 5, 2, {{"d0", "d47"}, {"d48", "d52"}}},
        {"header block of 5, L - 5 rows", kL - 5, true, true, 5, 1, {{"d0", "d47"}}},
        {"rows off", 500, false, true, 5, 1, {{"", ""}}},
    };
    for (const Caso& c : casi) {
        Elenco elenco(c.righe);
        impostazioni.stampaRighe = c.stampaRighe;
        impostazioni.conIntestazione = c.blocco;
        impostazioni.righeIntestazione = c.righeBlocco;
        TElencoPrintout p("Elenco", m1, m2, elenco, impostazioni);
        p.setPrintParams(&canvas, {kLarghezza, kAltezza});
        // The row numbers in the table hold only for lines of 16 pixels and 53 rows a page, so the
        // test stops here if the font measures differently.
        ASSERT_EQ(p.altezzaRiga(), 16) << c.nome;
        ASSERT_EQ(p.righePerPagina(), kL) << c.nome;
        EXPECT_EQ(p.daPagina(), 1) << c.nome;
        EXPECT_EQ(p.aPagina(), c.pagine) << c.nome;
        EXPECT_FALSE(p.hasPage(0)) << c.nome;
        EXPECT_FALSE(p.hasPage(c.pagine + 1)) << c.nome;
        for (int n = 1; n <= c.pagine; ++n) {
            EXPECT_TRUE(p.hasPage(n));
            const std::vector<std::string> r = righe(p, n);
            const auto& [prima, ultima] = c.primaEUltima[static_cast<std::size_t>(n - 1)];
            // A page without rows counts as "", since front() and back() must not be called on an
            // empty vector.
            EXPECT_EQ(r.empty() ? "" : r.front(), prima) << c.nome << " page " << n;
            EXPECT_EQ(r.empty() ? "" : r.back(), ultima) << c.nome << " page " << n;
        }
    }
}

TEST_F(ElencoPrintoutTest, APageDrawsTheTitleLineBlockColumnTitlesAndRows)
{
    // 159 rows with a block of 5 lines: pages 1 to 4 hold 48, 53, 53 and 5 rows.
    Elenco elenco(3 * kL);
    std::vector<std::intptr_t> chiamate;
    impostazioni.intestazione = [&](gdi::Canvas& dc, gdi::Rect& riga, int altezza, std::intptr_t dati) {
        chiamate.push_back(dati);
        dc.textOut(riga.topLeft(), "Paziente: ROSSI MARIO");
        // The printout reads back the moved line to know where the block ended, so the callback
        // must change the rectangle it was given. It moves four of the five lines reserved.
        riga = riga.offset(0, 4 * altezza);
    };
    impostazioni.dati = 77;
    impostazioni.conIntestazione = true;
    impostazioni.righeIntestazione = 5;
    TElencoPrintout p("Elenco", m1, m2, elenco, impostazioni);
    // A fixed day, so that the text "Pag. 3 - 05/02/2024" does not depend on when the test runs.
    p.setOggi(dbkit::TData::fromDayMonthYear(5, 2, 2024));
    p.setPrintParams(&canvas, {kLarghezza, kAltezza});
    ASSERT_EQ(p.aPagina(), 4);

    // Finds the first text that matches exactly, or null. The pointer leads into the vector passed
    // in, which must outlive it.
    const auto trova = [](const std::vector<Record>& rs, const std::string& t) -> const Record* {
        for (const Record& r : rs)
            if (r.kind == RecordKind::Text && r.text == t) return &r;
        return nullptr;
    };
    const std::vector<Record> prima = pagina(p, 1);
    // One call, with the value set in `dati`: counting the pages did not call the block, drawing
    // page 1 did.
    EXPECT_EQ(chiamate, std::vector<std::intptr_t>{77});
    const Record* titolo = trova(prima, "Cronologia delle cure");
    ASSERT_TRUE(titolo);
    EXPECT_EQ(titolo->rect.topLeft(), (gdi::Point{50, 50}));
    EXPECT_EQ(titolo->font.faceName, "MS Sans Serif");
    // 8 points at 96 dpi are 8 * 96 / 72 = 10.67, rounded to 11; the minus sign asks for character
    // height rather than cell height.
    EXPECT_EQ(titolo->font.height, -11);
    EXPECT_EQ(titolo->bkMode, gdi::BkMode::Transparent);
    const Record* blocco = trova(prima, "Paziente: ROSSI MARIO");
    ASSERT_TRUE(blocco);
    EXPECT_EQ(blocco->rect.top, 50 + 16);
    // The block moved its line down by four, then one more: the column titles follow.
    const Record* data = trova(prima, "Data");
    ASSERT_TRUE(data);
    EXPECT_GE(data->rect.top, 50 + 6 * 16);
    EXPECT_LT(data->rect.bottom, 50 + 7 * 16);

    const std::vector<Record> terza = pagina(p, 3);
    EXPECT_EQ(chiamate.size(), 1u); // the block is on page 1 only
    const Record* numero = trova(terza, "Pag. 3 - 05/02/2024");
    ASSERT_TRUE(numero);
    EXPECT_EQ(numero->rect.right, kLarghezza - 50);
    EXPECT_EQ(numero->rect.top, 50);
    EXPECT_EQ(canvas.textAlign(), gdi::ta::Left | gdi::ta::Top);
    EXPECT_EQ(canvas.bkMode(), gdi::BkMode::Opaque); // the canvas is left as it was found

    // The columns are stretched so that the last one ends at the right margin.
    EXPECT_EQ(p.posizioniScalate(), (std::vector<int>{175, 350, 700}));
    // Column positions count from the left margin, so the line closing the last column falls at 50
    // + 700 = 750.
    std::vector<int> verticali;
    for (const Record& r : terza)
        if (r.kind == RecordKind::Polyline && r.points[0].x == r.points[1].x)
            verticali.push_back(r.points[0].x);
    EXPECT_EQ(std::ranges::max(verticali), kLarghezza - 50);
    // Page 3 starts where page 2 ended: row (3 - 2) * L + (L - 5).
    EXPECT_TRUE(trova(terza, "d" + std::to_string(kL + kL - 5)));
    // Page 3 starts at row 48 + 53 = 101, whose second cell is 101 % 32 = 5. The next row with a 5
    // is 133, so the first match is the right one.
    const Record* centrata = trova(terza, std::to_string((kL + kL - 5) % 32));
    ASSERT_TRUE(centrata);
    // The clip is the cell, not the text: it starts three pixels after the line at 50 + 175,
    // wherever the alignment puts the text inside it.
    EXPECT_EQ(centrata->textClip->left, 50 + 175 + 1 + 2);
}

TEST_F(ElencoPrintoutTest, TinyPagesAndListsWithoutColumnsPrint)
{
    // The margins alone take 100 pixels, so none of these heights leaves space for a row. A page
    // still takes one row, which keeps the page count finite: 3 rows, 3 pages.
    for (int altezza : {60, 0, -10}) {
        Elenco elenco(3);
        TElencoPrintout p("Elenco", m1, m2, elenco, impostazioni);
        p.setPrintParams(&canvas, {kLarghezza, altezza});
        EXPECT_EQ(p.righePerPagina(), 1) << altezza;
        EXPECT_EQ(p.aPagina(), 3) << altezza;
        EXPECT_EQ(righe(p, 2), std::vector<std::string>{"d1"}) << altezza;
    }
    // No columns (a last position of 0): no scaling, each row one left-aligned cell across the width.
    Elenco senza(2, {}, std::nullopt);
    senza.righe_ = {"prima riga", "seconda\triga"};
    TElencoPrintout p("Elenco", m1, m2, senza, impostazioni);
    p.setPrintParams(&canvas, {kLarghezza, kAltezza});
    EXPECT_TRUE(p.posizioniScalate().empty());
    const std::vector<Record> r = pagina(p, 1);
    // The tab inside the line is drawn as a blank, hence the text looked for.
    const auto riga = std::ranges::find_if(r, [](const Record& x) { return x.text == "seconda riga"; });
    ASSERT_NE(riga, r.end());
    EXPECT_EQ(riga->textClip->left, 50);
    EXPECT_EQ(riga->textClip->right, kLarghezza - 50);
    // A width of 0 between the margins squeezes the columns without a fault.
    gdi::Size largo{400, 50};
    Elenco elenco(1);
    TElencoPrintout stretta("Elenco", largo, largo, elenco, impostazioni);
    stretta.setPrintParams(&canvas, {kLarghezza, kAltezza});
    // The margins take 400 + 400 of the 800 pixels, so each position is scaled by 0 / 400.
    EXPECT_EQ(stretta.posizioniScalate(), (std::vector<int>{0, 0, 0}));
    canvas.clearRecords();
    gdi::Rect tutto{};
    // No result is checked: the call only has to return.
    stretta.printPage(1, tutto, gdi::kPrintAll);
    // Drawn before being set up: nothing, and no fault.
    TElencoPrintout nuova("Elenco", m1, m2, elenco, impostazioni);
    nuova.printPage(1, tutto, 0);
}

TEST_F(ElencoPrintoutTest, ThePrintDialogOffersTheListsPages)
{
    Elenco una(10), tre(3 * kL);
    TElencoPrintout p1("Elenco", m1, m2, una, impostazioni), p3("Elenco", m1, m2, tre, impostazioni);
    p1.setPrintParams(&canvas, {kLarghezza, kAltezza});
    p3.setPrintParams(&canvas, {kLarghezza, kAltezza});
    // A printout that leaves the dialog values alone. Comparing with it avoids writing the base
    // class's defaults into the test.
    struct Base final : gdi::Printout
    {
        Base() : gdi::Printout("b") {}
        void printPage(int, gdi::Rect&, unsigned) override {}
    } b;
    int base[4], d1[4], d3[4];
    b.getDialogInfo(base[0], base[1], base[2], base[3]);
    p1.getDialogInfo(d1[0], d1[1], d1[2], d1[3]);
    p3.getDialogInfo(d3[0], d3[1], d3[2], d3[3]);
    // Ten rows fit on one page, and then the dialog values stay those of the base class; 159 rows
    // fill exactly three pages and give the range 1 to 3.
    EXPECT_TRUE(std::equal(d1, d1 + 4, base));
    EXPECT_EQ(std::tie(d3[0], d3[1], d3[2], d3[3]), std::make_tuple(1, 3, 1, 3));
}

TEST_F(ElencoPrintoutTest, TheListGoesToAPrinterAPdfAndThePreview)
{
    Elenco elenco(150);
    TElencoPrintout p("Elenco", m1, m2, elenco, impostazioni);
    const std::filesystem::path pdf = root_ / "elenco.pdf";
    const gdi::PrintResult esito = gdi::PrintJob::printToPdf(p, pdf);
    ASSERT_TRUE(esito.ok) << esito.error;
    // The page count depends on the device's resolution and paper, so it is compared with what the
    // printout worked out for this job, not with a fixed number.
    EXPECT_EQ(esito.pages, p.aPagina());
    EXPECT_GE(esito.pages, 2);
    // Counted from the file itself, so it does not rest on the number the job reports.
    EXPECT_EQ(clinora::test::countPdfPages(pdf), esito.pages);

    QPrinter stampante(QPrinter::HighResolution);
    // With PDF output the printer path runs without a real printer.
    stampante.setOutputFormat(QPrinter::PdfFormat);
    stampante.setOutputFileName(QString::fromStdString((root_ / "stampante.pdf").string()));
    const gdi::PrintResult stampa = gdi::PrintJob::print(p, stampante);
    ASSERT_TRUE(stampa.ok) << stampa.error;
    EXPECT_EQ(stampa.pages, p.aPagina());

    dbkit::PreviewWindow w(nullptr, stampante, p, m1, m2, "Anteprima di stampa", root_ / "utente.ini");
    w.resize(1000, 800);
    w.show();
    EXPECT_EQ(w.preview().paginazione().maxPage(), p.aPagina());
    ASSERT_TRUE(w.prima());
    // grab() paints at once. No event loop runs here, so without it the page might not be drawn
    // before the error text is read.
    w.prima()->grab();
    EXPECT_EQ(w.prima()->errore(), "");
}

TEST(MulDiv, RoundsToTheNearestAndNeverDividesByZero)
{
    // The same sum that stretches the first column in the page test: 100 * 700 / 400.
    EXPECT_EQ(MulDiv(100, 700, 400), 175);
    EXPECT_EQ(MulDiv(1, 3, 2), 2);
    // Halves round away from zero on both sides: 1.5 gives 2 and -1.5 gives -2.
    EXPECT_EQ(MulDiv(-1, 3, 2), -2);
    EXPECT_EQ(MulDiv(900, 1, 16), 56);
    EXPECT_EQ(MulDiv(5, 5, 0), 0);
    // The product, 4 * 10^18, still fits in 64 bits but not in an int, so the result stops at the
    // largest int.
    EXPECT_EQ(MulDiv(2000000000, 2000000000, 1), INT_MAX);
}

} // namespace
} // namespace clinora::grid::test
