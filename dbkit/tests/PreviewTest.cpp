// The print preview's rules: paging with its tool bar text, page layout and zoom, the margins setting and
// dialog, the drawn margin guides, and printing a printout through the print dialog to a PDF.
#include "dbkit/Preview.h"
#include "dbkit/Intestazione.h"
#include "dbkit/MarginiDialog.h"
#include "dbkit/tests/PrintFixture.h"
#include "platform/gdi/Canvas.h"
#include "platform/gdi/PrinterSettings.h"
#include "platform/gdi/RecordingCanvas.h"
#include "platform/profile/IniFile.h"
#include "platform/ui/Dialogs.h"

#include <QImage>
#include <QPrinter>
#include <cstdlib>
#include <gtest/gtest.h>

namespace clinora::dbkit::prova {
namespace {

// A printout of `pagine` pages, each with its number in the middle.
class Campione : public gdi::Printout
{
public:
    // With diceMax false the printout never tells how many pages it has, so whoever prints or
    // previews it can learn the end only by asking hasPage. Both ways of counting are tried in the
    // tests below.
    explicit Campione(int pagine, bool diceMax = false)
        : gdi::Printout("Campione"), pagine_(pagine), diceMax_(diceMax)
    {
    }
    void getDialogInfo(int& minPage, int& maxPage, int& from, int& to) override
    {
        // The base class fills in its own range first; without diceMax that answer is passed on
        // unchanged.
        gdi::Printout::getDialogInfo(minPage, maxPage, from, to);
        if (diceMax_) maxPage = pagine_;
    }
    bool hasPage(int page) override { return page >= 1 && page <= pagine_; }
    void printPage(int page, gdi::Rect& rect, unsigned) override
    {
        canvas()->textOut({rect.width() / 2, rect.height() / 2}, "Pagina " + std::to_string(page));
    }

private:
    int pagine_;
    bool diceMax_;
};

// 4960 x 7016 dots at 600 per inch are 210 x 297 mm. The landscape twin below only swaps the two
// sides.
const auto kA4 = gdi::DeviceCaps::forPixels(4960, 7016, 600, 600, gdi::Technology::RasterPrinter);
const auto kA4Orizzontale = gdi::DeviceCaps::forPixels(7016, 4960, 600, 600, gdi::Technology::RasterPrinter);

enum class Op
{
    Nessuna,
    Indietro,
    Avanti,
    Una,
    Due
};

TEST(Paginazione, TheToolBarRules)
{
    // The first five fields are the starting state, op is the one step applied to it, and the rest
    // is what must hold afterwards. seconda is 0 whenever a single page is shown.
    struct Caso
    {
        int from, to, min, max;
        bool due;
        Op op;
        int attesoFrom, attesoTo, seconda;
        const char* testo;
        bool indietro, avanti;
    };
    // Next and previous move by one page even when two are shown, so 1 - 2 becomes 2 - 3. A pair
    // never runs past the last page: two-up on page 5 of 5 steps back to 4 - 5, and next on 4 - 5
    // stays put. With only one page in the range two-up changes nothing, and going back to one
    // page keeps the first of the pair.
    const Caso casi[] = {
        {1, 1, 1, 1, false, Op::Nessuna, 1, 1, 0, "Page 1", false, false},
        {1, 1, 1, 5, false, Op::Avanti, 2, 2, 0, "Page 2", true, true},
        {5, 5, 1, 5, false, Op::Avanti, 5, 5, 0, "Page 5", true, false},
        {3, 3, 1, 5, false, Op::Indietro, 2, 2, 0, "Page 2", true, true},
        {1, 1, 1, 5, false, Op::Indietro, 1, 1, 0, "Page 1", false, true},
        {3, 3, 3, 5, false, Op::Indietro, 3, 3, 0, "Page 3", true, true},
        // Two pages.
        {1, 1, 1, 5, false, Op::Due, 1, 2, 2, "Page 1 - 2", false, true},
        {5, 5, 1, 5, false, Op::Due, 4, 5, 5, "Page 4 - 5", true, false},
        {1, 1, 1, 1, false, Op::Due, 1, 1, 0, "Page 1", false, false},
        {2, 2, 1, 2, false, Op::Due, 1, 2, 2, "Page 1 - 2", false, false},
        {1, 2, 1, 5, true, Op::Due, 1, 2, 2, "Page 1 - 2", false, true},
        {1, 2, 1, 5, true, Op::Avanti, 2, 3, 3, "Page 2 - 3", true, true},
        {4, 5, 1, 5, true, Op::Avanti, 4, 5, 5, "Page 4 - 5", true, false},
        {2, 3, 1, 5, true, Op::Indietro, 1, 2, 2, "Page 1 - 2", false, true},
        {3, 4, 1, 5, true, Op::Una, 3, 3, 0, "Page 3", true, true},
    };
    for (const auto& c : casi) {
        // The rows share one loop body, so the trace is what tells which of them failed.
        SCOPED_TRACE(::testing::Message() << c.from << "-" << c.to << " [" << c.min << "," << c.max
                                          << "] due " << c.due << " op " << static_cast<int>(c.op));
        Paginazione p(c.from, c.to, c.min, c.max, c.due);
        switch (c.op) {
        case Op::Indietro:
            p.previous();
            break;
        case Op::Avanti:
            p.next();
            break;
        case Op::Una:
            p.oneUp();
            break;
        case Op::Due:
            p.twoUp(true);
            break;
        case Op::Nessuna:
            break;
        }
        EXPECT_EQ(p.from(), c.attesoFrom);
        EXPECT_EQ(p.to(), c.attesoTo);
        EXPECT_EQ(p.secondaPagina(), c.seconda);
        EXPECT_EQ(p.testo(), c.testo);
        EXPECT_EQ(p.previousEnabled(), c.indietro);
        EXPECT_EQ(p.nextEnabled(), c.avanti);
    }
}

TEST(Paginazione, LandscapePaperHasNoTwoPages)
{
    Paginazione p(1, 1, 1, 5, false);
    // The argument tells whether the paper is portrait. With false the request is ignored and the
    // single page stays, even though the range has five.
    p.twoUp(false);
    EXPECT_FALSE(p.duePagine());
    EXPECT_EQ(p.testo(), "Page 1");
    EXPECT_FALSE(Paginazione::twoUpEnabled(false));
    EXPECT_TRUE(Paginazione::twoUpEnabled(true));
}

class PreviewTest : public ImpiantoStampa
{
};

TEST_F(PreviewTest, SetUpCountsThePrintoutsPages)
{
    gdi::Size m1{50, 50}, m2{50, 50};
    struct Caso
    {
        int pagine;
        bool diceMax;
        int max;
    };
    // Three pages are found though the printout does not tell its maximum, seven are taken from
    // what it tells, and an empty printout still counts as one page, so the tool bar text stays
    // "Page 1".
    for (const Caso& c : {Caso{3, false, 3}, Caso{7, true, 7}, Caso{0, false, 1}}) {
        SCOPED_TRACE(c.pagine);
        Campione p(c.pagine, c.diceMax);
        Preview v(p, kA4, m1, m2, luoghi.fileUtente);
        v.SetupWindow();
        EXPECT_EQ(v.paginazione().maxPage(), c.max);
        EXPECT_EQ(v.SpeedBarState(), "Page 1");
    }
    Campione tre(3);
    Preview v(tre, kA4, m1, m2, luoghi.fileUtente);
    v.SetupWindow();
    v.PPR_TwoUp();
    EXPECT_EQ(v.SpeedBarState(), "Page 1 - 2");
    // The move is one page, not a whole pair. Page 3 is the last, so the pair 2 - 3 already ends
    // the range and next is off.
    v.PPR_Next();
    EXPECT_EQ(v.SpeedBarState(), "Page 2 - 3");
    EXPECT_FALSE(v.PPR_NextEnable());
    Preview orizzontale(tre, kA4Orizzontale, m1, m2, luoghi.fileUtente);
    EXPECT_FALSE(orizzontale.PPR_TwoUpEnable());
}

TEST_F(PreviewTest, PagesAreLaidOutByTheirAspectAndZoom)
{
    Campione p(2);
    gdi::Size m1, m2;
    Preview v(p, kA4, m1, m2, luoghi.fileUtente);
    v.SetupWindow();
    // Portrait: the height fills the client less 5 above and below, the width is 67% of it
    // (4960 x 95 / 7016), and the page is centred.
    auto d = v.disponi({1000, 800});
    // Height is 800 - 10 = 790 and width 790 * 67 / 100 = 529 in whole numbers. The 471 left over
    // is halved to 235, so the page runs from 235 to 764.
    EXPECT_EQ(d.prima, (gdi::Rect{(1000 - 529) / 2, 5, (1000 - 529) / 2 + 529, 795}));
    EXPECT_FALSE(d.seconda);
    EXPECT_EQ(d.scorrimento, 0);

    // Two pages side by side, 5 apart, centred together; where two full-height pages do not fit they
    // shrink (keeping their shape) until they do.
    v.PPR_TwoUp();
    // Two full-height pages need 529 * 2 + 15 = 1073 across. The first client has that room; the
    // other two force the pages to shrink.
    for (const gdi::Size client : {gdi::Size{1200, 800}, gdi::Size{1000, 800}, gdi::Size{600, 800}}) {
        SCOPED_TRACE(client.cx);
        d = v.disponi(client);
        // An assertion that stops the test, because the lines below dereference the second page.
        ASSERT_TRUE(d.seconda);
        EXPECT_EQ(d.seconda->left, d.prima.right + 5);
        EXPECT_EQ(d.seconda->width(), d.prima.width());
        EXPECT_EQ(d.seconda->top, d.prima.top);
        EXPECT_EQ(d.seconda->bottom, d.prima.bottom);
        EXPECT_GE(d.prima.left, 5);
        EXPECT_GE(d.prima.top, 5);
        EXPECT_LE(d.seconda->right, client.cx - 5);
        EXPECT_LE(d.prima.bottom, client.cy - 5);
        // An odd remainder cannot be split evenly: at 1200 the pair takes 1063, leaving 68 on one
        // side and 69 on the other.
        EXPECT_LE(std::abs((client.cx - d.seconda->right) - d.prima.left), 1) << "centred";
        EXPECT_NEAR(d.prima.width() * 100.0 / d.prima.height(), 67, 1);
    }
    d = v.disponi({1200, 800});
    EXPECT_EQ(d.prima.height(), 790) << "room enough: full height";
    d = v.disponi({1000, 800});
    // The 15 is the 5 at each edge plus the 5 between the pages, so each page gets 985 / 2 = 492.
    EXPECT_EQ(d.prima.width(), (1000 - 15) / 2);

    // Zoomed: 15 from the right edge, height 134% of the width, and enough scrolling to reach the bottom.
    v.PPR_Zoom();
    d = v.disponi({1200, 800});
    // Two-up is still on, yet the first page alone now takes the full width: 1185 - 5 = 1180, and
    // 1180 * 134 / 100 = 1581 high.
    EXPECT_EQ(d.prima, (gdi::Rect{5, 5, 1185, 5 + 1180 * 134 / 100}));
    EXPECT_EQ(d.seconda->width(), d.prima.width());
    // Scrolling goes in steps of 30, and the + 29 rounds up so the last part of the page can be
    // reached. Here the bottom is 1586, so 791 are hidden and 27 steps are needed, where plain
    // division would give 26.
    EXPECT_EQ(d.scorrimento, (d.prima.bottom + 5 - 800 + 29) / 30);
    d = v.disponi({300, 800});
    EXPECT_EQ(d.scorrimento, 18);
    // Zoom is a toggle: the second call returns to the fitted layout, which needs no scrolling.
    v.PPR_Zoom();
    EXPECT_EQ(v.disponi({1200, 800}).scorrimento, 0);

    // Landscape: the width fills the client less 5 at each side, the height is 67% of it, centred
    // top to bottom; in a client too low for that the height sets the size.
    Preview o(p, kA4Orizzontale, m1, m2, luoghi.fileUtente);
    d = o.disponi({1000, 800});
    // Width is 990 and height 990 * 67 / 100 = 663, leaving 137, so the top is at 68.
    EXPECT_EQ(d.prima, (gdi::Rect{5, (800 - 663) / 2, 995, (800 - 663) / 2 + 663}));
    d = o.disponi({1000, 400});
    // The 663 wanted by the width exceeds the 390 available, so the sum is turned round: 390 * 100
    // / 67 = 582 wide, with the left edge at 209.
    EXPECT_EQ(d.prima.height(), 390);
    EXPECT_EQ(d.prima.width(), 390 * 100 / 67);
    EXPECT_EQ(d.prima.left, (1000 - d.prima.width()) / 2);
}

TEST_F(PreviewTest, TheMarginsSettingIsReadWithDefaults)
{
    struct Caso
    {
        const char* testo; // null: no setting
        gdi::Size m1, m2;
    };
    // The setting is taken whole or not at all: a missing pair, a negative number, text after the
    // end or a number too big for an int puts both pairs back to 50, including a half that was
    // well formed. Blanks around the numbers and brackets are accepted.
    const Caso casi[] = {
        {nullptr, {50, 50}, {50, 50}},           {"(10,20)(30,40)", {10, 20}, {30, 40}},
        {" ( 1 , 2 )( 3,4 ) ", {1, 2}, {3, 4}},  {"(10,20)", {50, 50}, {50, 50}},
        {"(10,-20)(30,40)", {50, 50}, {50, 50}}, {"10,20,30,40", {50, 50}, {50, 50}},
        {"(10,20)(30,40)x", {50, 50}, {50, 50}}, {"(99999999999,1)(1,1)", {50, 50}, {50, 50}},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.testo ? c.testo : "(nessuno)");
        // Each case starts without the file, or the null case would read the setting written by an
        // earlier run.
        fs::remove(luoghi.fileUtente);
        if (c.testo) profile::IniFile(luoghi.fileUtente).writeString("Stampante", "Margini", c.testo);
        // No case expects -1, so a margin that GetPrintMargin left untouched would show up.
        gdi::Size m1{-1, -1}, m2{-1, -1};
        GetPrintMargin(m1, m2, luoghi.fileUtente);
        EXPECT_EQ(m1, c.m1);
        EXPECT_EQ(m2, c.m2);
    }
    ASSERT_TRUE(ScriviMargini(luoghi.fileUtente, {5, 6}, {7, 8}));
    EXPECT_EQ(profile::IniFile(luoghi.fileUtente).readString("Stampante", "Margini"), "(5,6)(7,8)");
}

TEST_F(PreviewTest, TheMarginsDialogTakesWholeNumbersOnly)
{
    // The first size holds left and top, the second right and bottom. The dialog writes its result
    // back into these same variables.
    gdi::Size m1{10, 20}, m2{30, 40};
    TMarginiDialog d(m1, m2);
    EXPECT_EQ(d.sinistro, "10");
    EXPECT_EQ(d.destro, "30");
    EXPECT_EQ(d.alto, "20");
    EXPECT_EQ(d.basso, "40");

    for (const char* cattivo : {"", "abc", "-5", "1.5", "12abc", "9999999999999999"}) {
        SCOPED_TRACE(cattivo);
        d.basso = cattivo;
        // The box is announced before CanClose because it is raised inside that call. The other
        // three fields stay valid, so the message must name Basso.
        ui.expect(box("Margini Stampa", "Il margine Basso deve essere un numero intero da 0 in su",
                      ui::Icon::Warning, ui::Buttons::Ok));
        EXPECT_FALSE(d.CanClose());
        EXPECT_EQ(m2, (gdi::Size{30, 40}));
    }
    d.sinistro = "1";
    d.destro = " 2 ";
    d.alto = "3";
    d.basso = "4";
    ASSERT_TRUE(d.CanClose());
    // Each size mixes two fields, left with top and right with bottom, hence 1,3 and 2,4 from
    // fields filled in as 1, 2, 3, 4. The blanks around the 2 do no harm.
    EXPECT_EQ(m1, (gdi::Size{1, 3}));
    EXPECT_EQ(m2, (gdi::Size{2, 4}));
}

TEST_F(PreviewTest, MarginsChangedInThePreviewReachThePrintoutAndTheSetting)
{
    TIntestazione i(luoghi);
    i.setRiga(0, "Studio");
    gdi::Size m1, m2;
    GetPrintMargin(m1, m2, luoghi.fileUtente);
    // Printout and preview are given the same two variables. The printout is built before the
    // margins change and must still print with the new ones.
    TIntesPrintout printout(i, m1, m2);
    Preview v(printout, kA4, m1, m2, luoghi.fileUtente);
    v.SetupWindow();

    // While this object lives the lambda plays the user in the margins dialog. It leaves right and
    // bottom alone, so those keep their 50 in the saved setting.
    const ui::ScopedDialog<TMarginiDialog> margini([](TMarginiDialog& d) {
        d.sinistro = "120";
        d.alto = "240";
        return d.CanClose();
    });
    EXPECT_TRUE(v.PPR_Margin());
    EXPECT_EQ(profile::IniFile(luoghi.fileUtente).readString("Stampante", "Margini"), "(120,240)(50,50)");

    gdi::RecordingCanvas canvas(kA4);
    // The printout draws on the canvas it is given here, so this has to come before printPage.
    printout.setPrintParams(&canvas, {kA4.horzRes, kA4.vertRes});
    gdi::Rect r{0, 0, kA4.horzRes, kA4.vertRes};
    printout.printPage(1, r, gdi::kPrintAll);
    const auto testi = canvas.recordsOf(gdi::RecordKind::Text);
    ASSERT_FALSE(testi.empty());
    // Margins are in printer dots: 120 and 240 appear unscaled as the corner of the first text
    // drawn.
    EXPECT_EQ(testi[0].rect.left, 120);
    EXPECT_EQ(testi[0].rect.top, 240);
}

TEST_F(PreviewTest, APageIsDrawnWithItsMarginGuides)
{
    Campione p(1);
    const auto pagina = gdi::DeviceCaps::forPixels(1000, 1400, 100, 100, gdi::Technology::RasterPrinter);
    QImage immagine(500, 700, QImage::Format_RGB32);
    const std::string errore = DisegnaPagina(p, pagina, 1, immagine, {100, 200}, {300, 400});
    EXPECT_EQ(errore, "");
    // Only pure blue counts, so black text and its smoothed edges are not mistaken for a guide.
    auto blu = [&](int x, int y) { return immagine.pixelColor(x, y) == QColor(0, 0, 255); };
    // Printer units halved: guides at x 50 and 350, y 100 and 500; dotted, so some pixels of each.
    int sinistra = 0, destra = 0, alto = 0, basso = 0, altrove = 0;
    for (int y = 0; y < 700; ++y) {
        sinistra += blu(50, y);
        destra += blu(350, y);
        // The column at 200 lies between the two upright guides and may meet blue only where the
        // horizontal ones cross it.
        altrove += blu(200, y) && y != 100 && y != 500;
    }
    for (int x = 0; x < 500; ++x) {
        alto += blu(x, 100);
        basso += blu(x, 500);
    }
    EXPECT_GT(sinistra, 100);
    EXPECT_GT(destra, 100);
    EXPECT_GT(alto, 50);
    EXPECT_GT(basso, 50);
    EXPECT_LT(sinistra, 700); // dotted, not solid
    EXPECT_EQ(altrove, 0);
    // The page's own text is drawn too (somewhere around the middle).
    int scuri = 0;
    // The page text is placed at 500, 700 in printer units, which is 250, 350 here. The right
    // guide crosses this window, but pure blue has lightness 127 and so stays out of the count.
    for (int y = 330; y < 380; ++y)
        for (int x = 240; x < 400; ++x)
            scuri += immagine.pixelColor(x, y).lightness() < 100;
    EXPECT_GT(scuri, 0);

    QImage vuota(100, 140, QImage::Format_RGB32);
    // Black beforehand, so white pixels afterwards prove that the image was cleared.
    vuota.fill(Qt::black);
    DisegnaPagina(p, pagina, 0, vuota, {10, 10}, {10, 10});
    // Margins of 10 scale to 1 in this image, so both pixels checked lie where guides would run.
    // Page 0 does not exist, and a blank sheet is expected.
    EXPECT_EQ(vuota.pixelColor(1, 1), QColor(Qt::white));
    EXPECT_EQ(vuota.pixelColor(5, 1), QColor(Qt::white));
}

TEST_F(PreviewTest, AFailingPrintoutIsReportedNotThrown)
{
    class Guasto : public gdi::Printout
    {
    public:
        Guasto() : gdi::Printout("Guasto") {}
        void printPage(int, gdi::Rect&, unsigned) override { throw std::runtime_error("dati mancanti"); }
    } p;
    QImage immagine(100, 140, QImage::Format_RGB32);
    const std::string errore = DisegnaPagina(p, kA4, 1, immagine, {50, 50}, {50, 50});
    // Only the exception's own text is looked for, which leaves the words around it free to
    // change.
    EXPECT_NE(errore.find("dati mancanti"), std::string::npos);
}

TEST_F(PreviewTest, ASamplePrintoutPrintsThroughThePrintDialogToAPdf)
{
    const fs::path pdf = tmp.path() / "campione.pdf";
    QPrinter stampante(QPrinter::HighResolution);
    stampante.setOutputFormat(QPrinter::PdfFormat);
    stampante.setOutputFileName(QString::fromStdString(pdf.string()));

    Campione p(4);
    ui.queuePrint(gdi::readPrintSettings(stampante));
    EXPECT_TRUE(StampaConDialogo(p, stampante));
    EXPECT_EQ(countPdfPages(pdf), 4);

    // The same output file is written again, so a count of 2 shows that pages 2 and 3 replaced the
    // earlier four.
    ui::PrintSettings alcune = gdi::readPrintSettings(stampante);
    alcune.range = ui::PageRange::Pages;
    alcune.fromPage = 2;
    alcune.toPage = 3;
    ui.queuePrint(alcune);
    EXPECT_TRUE(StampaConDialogo(p, stampante));
    EXPECT_EQ(countPdfPages(pdf), 2);

    ui.queueCancel(ui::Dialog::Print);
    // The earlier PDF goes first, otherwise its presence would hide whether the cancelled dialog
    // printed anything.
    fs::remove(pdf);
    EXPECT_FALSE(StampaConDialogo(p, stampante));
    EXPECT_FALSE(fs::exists(pdf));

    // Accepting the dialog is not enough: with no page to print the user gets an error box and the
    // result is false, as for a cancel.
    Campione nessuna(0);
    ui.queuePrint(gdi::readPrintSettings(stampante));
    ui.expect(box("Errore", "Nessuna pagina da stampare", ui::Icon::Error, ui::Buttons::Ok));
    EXPECT_FALSE(StampaConDialogo(nessuna, stampante));
}

TEST(CentraDialogo, TheHalvesOfTheDifferencesRoundTowardZero)
{
    EXPECT_EQ(PosizioneCentrata({300, 200}, {0, 0, 1024, 768}), (gdi::Point{362, 284}));
    // The area is given by its edges, so its height is 768 - 30 = 738. Half of 738 - 201 is 268,
    // and adding the top edge gives 298.
    EXPECT_EQ(PosizioneCentrata({301, 201}, {0, 30, 1024, 768}), (gdi::Point{361, 298}));
    // A dialog larger than the area gets a negative position: -77 / 2 is -38 and -33 / 2 is -16,
    // where rounding down would give -39 and -17.
    EXPECT_EQ(PosizioneCentrata({1101, 801}, {0, 0, 1024, 768}), (gdi::Point{-38, -16}));
}

} // namespace
} // namespace clinora::dbkit::prova
