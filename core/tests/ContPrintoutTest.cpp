// The statement of account printout: pages by the page's height (no empty page after an exact multiple,
// at least one line on a tiny page), what a page draws on a recording canvas (letterhead, title, lines,
// rules, amounts flush right), the print dialog's pages, and the same printout as a PDF and in the preview.
#include "core/ContPrintout.h"
#include "core/Globali.h"
#include "tests/support/SettingsFixture.h"

#include "dbkit/Preview.h"
#include "dbkit/views/PreviewWindow.h"
#include "platform/gdi/PrintJob.h"
#include "platform/gdi/RecordingCanvas.h"

#include <QImage>
#include <QLabel>
#include <QPrinter>

#include <fstream>
#include <tuple>

namespace clinora::core::test {
namespace {

using gdi::RecordKind;

// A 96-dpi page on which an 11-point line is 19 pixels (the recording canvas's font model) and which,
// with margins of 50, holds 60 statement lines.
constexpr int kLarghezza = 800;
// Less the two margins, 1235 pixels remain, which is 65 lines of 19. Sixty of them hold statement
// lines; the first three lie above the statement.
constexpr int kAltezza = 1335;
// The tests compute positions from this value, and the first of them checks it against the height
// the printout measures.
constexpr int kRiga = 19;

// The lines are numbered from 1, so a line's text tells its place in the statement.
std::vector<std::string> righe(int n)
{
    std::vector<std::string> out;
    for (int i = 1; i <= n; ++i)
        out.push_back("riga " + std::to_string(i));
    return out;
}

// Fixture with a known patient in the global _AnStruct and a canvas that records what is drawn.
// The globals found at the start are put aside and given back at the end, so the tests do not
// disturb one another.
class ContPrintoutTest : public clinora::test::SettingsFixture
{
protected:
    void SetUp() override
    {
        SettingsFixture::SetUp();
        // The settings file must be written before startSettings reads it.
        writeSettings("[Rete]\nAttiva=0\n");
        startSettings();
        // Moving the pointers out also leaves _intestazione null. Without a letterhead a page
        // draws neither that line nor its page number, so the title is the first text, which
        // several tests rely on.
        anPrima_ = std::move(_AnStruct);
        intestPrima_ = std::move(_intestazione);
        _AnStruct = std::make_unique<TAnStruct>();
        _AnStruct->Cognome = "ROSSI";
        _AnStruct->Nome = "MARIO";
        _AnStruct->Telefono = "011 123";
    }
    void TearDown() override
    {
        // The globals go back before the base class takes down its part.
        _AnStruct = std::move(anPrima_);
        _intestazione = std::move(intestPrima_);
        SettingsFixture::TearDown();
    }
    // The texts a page draws, with the records.
    std::vector<gdi::Record> pagina(TContPrintout& p, gdi::RecordingCanvas& c, int n)
    {
        // Clears the earlier pages, so the records returned belong to this page alone.
        c.clearRecords();
        gdi::Rect r{0, 0, kLarghezza, kAltezza};
        p.printPage(n, r, gdi::kPrintAll);
        return c.records();
    }
    static std::vector<std::string> testi(const std::vector<gdi::Record>& records)
    {
        std::vector<std::string> out;
        for (const gdi::Record& r : records)
            if (r.kind == RecordKind::Text) out.push_back(r.text);
        return out;
    }

    // m1 holds the left and top margins, m2 the right and bottom ones.
    gdi::Size m1{50, 50}, m2{50, 50};
    gdi::RecordingCanvas canvas{gdi::DeviceCaps::forPixels(kLarghezza, kAltezza)};
    std::unique_ptr<TAnStruct> anPrima_;
    std::unique_ptr<dbkit::TIntestazione> intestPrima_;
};

// With 60 lines a page, 130 lines need 60 + 60 + 10, so three pages; 120 fill two exactly and must
// not open a third. An empty statement still has one page.
TEST_F(ContPrintoutTest, LinesFillAsManyPagesAsTheyNeed)
{
    struct Caso
    {
        int righe, pagine;
    };
    for (const Caso& c : std::vector<Caso>{{130, 3}, {120, 2}, {0, 1}, {1, 1}, {60, 1}, {61, 2}}) {
        const std::vector<std::string> testo = righe(c.righe);
        TContPrintout p(TContPrintout::kTitolo, testo, m1, m2);
        // Must come before the questions below: the line height, and with it the number of pages,
        // depends on the canvas and the page size.
        p.setPrintParams(&canvas, {kLarghezza, kAltezza});
        ASSERT_EQ(p.altezzaRiga(), kRiga);
        ASSERT_EQ(p.righePerPagina(), 60);
        EXPECT_EQ(p.daPagina(), 1);
        EXPECT_EQ(p.aPagina(), c.pagine) << c.righe;
        EXPECT_FALSE(p.hasPage(0));
        EXPECT_TRUE(p.hasPage(c.pagine));
        EXPECT_FALSE(p.hasPage(c.pagine + 1));
    }
}

TEST_F(ContPrintoutTest, EachPagePrintsItsShareOfTheLines)
{
    // One count with a part-filled last page and one that is an exact multiple of 60.
    for (int quante : {130, 120}) {
        const std::vector<std::string> testo = righe(quante);
        TContPrintout p(TContPrintout::kTitolo, testo, m1, m2);
        p.setPrintParams(&canvas, {kLarghezza, kAltezza});
        std::vector<std::string> tutte;
        for (int n = 1; p.hasPage(n); ++n) {
            std::vector<std::string> t = testi(pagina(p, canvas, n));
            ASSERT_GE(t.size(), 1u);
            EXPECT_EQ(t[0], "Estratto Conto: ROSSI MARIO - 011 123"); // every page has its title
            EXPECT_LE(t.size() - 1, 60u);
            EXPECT_GT(t.size(), 1u) << "page " << n << " of " << quante << " lines is empty";
            // The title at index 0 is skipped, so the statement lines of the pages join up and can
            // be compared with the input.
            tutte.insert(tutte.end(), t.begin() + 1, t.end());
        }
        EXPECT_EQ(tutte, testo) << quante; // every line once, in order, no page left empty
    }
    const std::vector<std::string> testo = righe(130);
    TContPrintout p(TContPrintout::kTitolo, testo, m1, m2);
    p.setPrintParams(&canvas, {kLarghezza, kAltezza});
    const std::vector<std::string> terza = testi(pagina(p, canvas, 3));
    ASSERT_EQ(terza.size(), 11u);
    EXPECT_EQ(terza[1], "riga 121");
    EXPECT_EQ(terza.back(), "riga 130");
}

TEST_F(ContPrintoutTest, APageDrawsTheLetterheadTitleRulesAndAmountsFlushRight)
{
    // Setting the global letterhead adds its line at the top of the page, with the page number at
    // the right of the page.
    _intestazione = std::make_unique<dbkit::TIntestazione>(*luoghiIntestazione());
    _intestazione->setRiga(0, "Studio Dentistico Bianchi");
    // The three kinds of entry: "^L" draws a rule, a tab parts the text at the left from the
    // amount at the right, and the rest is plain text. An empty entry still takes up a line.
    const std::vector<std::string> testo{"",   "PAGAMENTI EFFETTUATI", "^L", "10/01/2002\t€ 100,00",
                                         "^L", "Totale\tL. 1.500.000"};
    TContPrintout p(TContPrintout::kTitolo, testo, m1, m2);
    p.setPrintParams(&canvas, {kLarghezza, kAltezza});
    const std::vector<gdi::Record> r = pagina(p, canvas, 1);
    // The right edge of the text area, 800 - 50 = 750.
    const int destra = kLarghezza - m2.cx;
    // Finds the first text drawn that matches exactly, or null. The null also serves to show that
    // "^L" is not printed as text.
    const auto testoA = [&](const std::string& t) -> const gdi::Record* {
        for (const gdi::Record& x : r)
            if (x.kind == RecordKind::Text && x.text == t) return &x;
        return nullptr;
    };

    const gdi::Record* intest = testoA("Studio Dentistico Bianchi");
    ASSERT_TRUE(intest);
    EXPECT_EQ(intest->rect.left, m1.cx);
    EXPECT_EQ(intest->rect.top, m1.cy);
    const gdi::Record* numero = testoA("Pag. 1");
    ASSERT_TRUE(numero);
    EXPECT_EQ(numero->rect.right, destra);
    const gdi::Record* titolo = testoA("Estratto Conto: ROSSI MARIO - 011 123");
    ASSERT_TRUE(titolo);
    EXPECT_EQ(titolo->rect.top, m1.cy + kRiga);
    EXPECT_EQ(titolo->font.faceName, "Arial");
    EXPECT_EQ(titolo->font.weight, 400);
    EXPECT_EQ(titolo->font.height, -15); // 11 points at 96 dpi

    // Statement line i (from 0) sits on line 3 + i of the page.
    const gdi::Record* blocco = testoA("PAGAMENTI EFFETTUATI");
    ASSERT_TRUE(blocco);
    EXPECT_EQ(blocco->rect.top, m1.cy + 4 * kRiga);
    const gdi::Record* data = testoA("10/01/2002");
    const gdi::Record* somma = testoA("€ 100,00");
    ASSERT_TRUE(data && somma);
    EXPECT_EQ(data->rect.left, m1.cx);
    EXPECT_EQ(somma->rect.right, destra);
    EXPECT_EQ(somma->rect.top, m1.cy + 6 * kRiga);
    const gdi::Record* totale = testoA("L. 1.500.000");
    ASSERT_TRUE(totale && testoA("Totale"));
    EXPECT_EQ(totale->rect.right, destra);
    EXPECT_EQ(testoA("Totale")->rect.left, m1.cx);

    // The rules: across the text area, half a line below their line; no text of their own.
    const std::vector<gdi::Record> linee = canvas.recordsOf(RecordKind::Polyline);
    ASSERT_EQ(linee.size(), 2u);
    EXPECT_EQ(linee[0].points, (std::vector<gdi::Point>{{m1.cx, m1.cy + 5 * kRiga + kRiga / 2},
                                                        {destra, m1.cy + 5 * kRiga + kRiga / 2}}));
    EXPECT_EQ(linee[1].points.front().y, m1.cy + 7 * kRiga + kRiga / 2);
    EXPECT_FALSE(testoA("^L"));
    // Left alignment is back for what follows.
    EXPECT_EQ(canvas.textAlign() & gdi::ta::HorizontalMask, gdi::ta::Left);
}

TEST_F(ContPrintoutTest, TheHeadingFollowsTheFullRegistrySetting)
{
    // With this setting at 0 the title has the name alone, without the telephone number that the
    // other tests see.
    writeSettings("[Rete]\nAttiva=0\n[DeskTop]\nAnagrafica completa=0\n");
    const std::vector<std::string> testo = righe(1);
    TContPrintout p(TContPrintout::kTitolo, testo, m1, m2);
    p.setPrintParams(&canvas, {kLarghezza, kAltezza});
    const std::vector<std::string> t = testi(pagina(p, canvas, 1));
    ASSERT_FALSE(t.empty());
    EXPECT_EQ(t[0], "Estratto Conto: ROSSI MARIO");
}

TEST_F(ContPrintoutTest, APageTooSmallForOneLineStillPrintsOneLinePerPage)
{
    const std::vector<std::string> testo = righe(3);
    // In all three cases the margins take more than the height: 60 - 100 leaves -40. The count of
    // lines is held at 1, so three lines give three pages instead of a division by zero or pages
    // without end.
    for (int altezza : {60, 0, -10}) {
        TContPrintout p(TContPrintout::kTitolo, testo, m1, m2);
        p.setPrintParams(&canvas, {kLarghezza, altezza});
        EXPECT_EQ(p.righePerPagina(), 1);
        EXPECT_EQ(p.aPagina(), 3);
        EXPECT_EQ(testi(pagina(p, canvas, 2)).back(), "riga 2");
    }
    // Drawn without being set up: nothing, and no fault.
    TContPrintout nuovo(TContPrintout::kTitolo, testo, m1, m2);
    // This printout has had no setPrintParams, so it has no line height or page size to work with.
    // The call has to return without failing.
    gdi::Rect r{};
    nuovo.printPage(1, r, 0);
    // A page asked for out of range prints only its heading.
    TContPrintout::StampaPagina(canvas, testo, "X", m1, m2, {kLarghezza, kAltezza}, -4, kRiga, 0);
}

TEST_F(ContPrintoutTest, ThePrintDialogOffersTheStatementsPages)
{
    const std::vector<std::string> una = righe(10), tre = righe(130);
    // 10 lines make one page and 130 make three.
    TContPrintout p1(TContPrintout::kTitolo, una, m1, m2), p3(TContPrintout::kTitolo, tre, m1, m2);
    p1.setPrintParams(&canvas, {kLarghezza, kAltezza});
    p3.setPrintParams(&canvas, {kLarghezza, kAltezza});
    struct Pagine
    {
        // The -1 start values cannot be mistaken for page numbers, so a field left unwritten would
        // show up in the three-page check.
        int min = -1, max = -1, da = -1, a = -1;
    };
    Pagine base, d1, d3;
    // Overrides nothing but the required printPage, so its getDialogInfo gives the library's
    // default answer. A one-page statement must give the same one, while a longer statement offers
    // its range, 1 to 3.
    struct Base final : gdi::Printout
    {
        Base() : gdi::Printout("b") {}
        void printPage(int, gdi::Rect&, unsigned) override {}
    } b;
    b.getDialogInfo(base.min, base.max, base.da, base.a);
    p1.getDialogInfo(d1.min, d1.max, d1.da, d1.a);
    p3.getDialogInfo(d3.min, d3.max, d3.da, d3.a);
    EXPECT_EQ(std::tie(d1.min, d1.max, d1.da, d1.a), std::tie(base.min, base.max, base.da, base.a));
    EXPECT_EQ(std::tie(d3.min, d3.max, d3.da, d3.a), std::make_tuple(1, 3, 1, 3));
}

TEST_F(ContPrintoutTest, TheStatementPrintsToAPdfFile)
{
    const std::vector<std::string> testo = righe(130);
    TContPrintout p(TContPrintout::kTitolo, testo, m1, m2);
    const std::filesystem::path pdf = root_ / "estratto.pdf";
    gdi::PdfOptions o;
    // 96 dpi, the resolution of the recording canvas. The page size is now that of the PDF, so the
    // number of pages is not fixed at three.
    o.resolution = 96;
    const gdi::PrintResult esito = gdi::PrintJob::printToPdf(p, pdf, o);
    ASSERT_TRUE(esito.ok) << esito.error;
    // Read after the job, because it is the job that sets the printout up for the PDF page; the
    // test has not done so itself.
    EXPECT_EQ(esito.pages, p.aPagina());
    EXPECT_GE(esito.pages, 2);
    std::ifstream in(pdf, std::ios::binary);
    // A PDF file begins with this five-byte mark, so reading it shows that a document was written
    // and not just an empty file.
    std::string inizio(5, '\0');
    in.read(inizio.data(), 5);
    EXPECT_EQ(inizio, "%PDF-");
}

TEST_F(ContPrintoutTest, OnePageShowsInThePreview)
{
    const std::vector<std::string> testo{"", "PAGAMENTI EFFETTUATI", "^L", "10/01/2002\t€ 100,00"};
    TContPrintout p(TContPrintout::kTitolo, testo, m1, m2);
    // The printer writes to a file, so the preview needs no real printer to take its page from.
    QPrinter stampante(QPrinter::HighResolution);
    stampante.setOutputFormat(QPrinter::PdfFormat);
    stampante.setOutputFileName(QString::fromStdString((root_ / "x.pdf").string()));
    dbkit::PreviewWindow w(nullptr, stampante, p, m1, m2, "Anteprima di stampa", root_ / "utente.ini");
    w.resize(1000, 800);
    w.show();
    EXPECT_EQ(w.preview().paginazione().maxPage(), 1);
    EXPECT_EQ(w.testoPagina()->text(), "Page 1");
    ASSERT_TRUE(w.prima());
    EXPECT_EQ(w.prima()->pagina(), 1);
    // Grabbing the widget makes it paint, so a fault in drawing the page would be in errore by the
    // next line.
    w.prima()->grab();
    EXPECT_EQ(w.prima()->errore(), "");

    // The page drawn for the preview holds ink inside the margins.
    const gdi::DeviceCaps pagina = gdi::DeviceCaps::forPixels(kLarghezza, kAltezza);
    // Half the size of the 800 by 1335 page, so the margins of 50 become 25 pixels. The area
    // scanned below, 30 to 370 across and from 40 down, lies inside them.
    QImage immagine(400, 667, QImage::Format_RGB32);
    ASSERT_EQ(dbkit::DisegnaPagina(p, pagina, 1, immagine, m1, m2), "");
    // Counts dark pixels against a low threshold and not an exact number, because the rendering of
    // the letters depends on the fonts of the system.
    int scuri = 0;
    for (int y = 40; y < 200; ++y)
        for (int x = 30; x < 370; ++x)
            if (qGray(immagine.pixel(x, y)) < 100) ++scuri;
    EXPECT_GT(scuri, 50);
}

} // namespace
} // namespace clinora::core::test
