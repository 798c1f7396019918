// The letter printout: one page per registry row to PDF and on a recording canvas, where the address,
// the date line, the letterhead and the text go, and the text printed as it stands.
#include "letters/LetterePrintout.h"
#include "letters/tests/LettereFixture.h"
#include "platform/gdi/PrintJob.h"
#include "platform/gdi/RecordingCanvas.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace clinora::letters::prova {
namespace {

using gdi::RecordKind;

// The page of a4() at 300 dpi.
constexpr int W = 2480, H = 3507;
// 8 points at 300 dpi on the recording canvas: 33 pixels, height 39, external leading 3; L = 39 + 3 + 2.
constexpr int L = 44;

// Prints letters through TLetterePrintout, once as a whole job to a PDF file and otherwise page by
// page on a recording canvas, and checks which texts land where. A test first fills the registry
// and sets testo and opzioni, then calls printout(), which builds from those members, and draws a
// page with suCanvas. trova() picks one text out of the drawn records so that its rectangle can be
// compared with W, H, L and the margins.
class LetterePrintoutTest : public LettereFixture
{
protected:
    // Reads m1, m2, testo and opzioni at the call, so a test changes them before it. `c` is a
    // plain pointer: the caller keeps its core::Cursore alive while the printout is in use, and
    // null stands for no registry.
    std::unique_ptr<TLetterePrintout> printout(engine::Cursor* c)
    {
        TEticStruct s;
        s.chiaveFont = "Lettere";
        s.cursore = c;
        auto p = std::make_unique<TLetterePrintout>("Lettere", m1, m2, std::move(s), testo, opzioni);
        // A fixed day keeps the date line the same whenever the test runs: "Data, 05/03/2024".
        p->setOggi(dbkit::TData::fromDayMonthYear(5, 3, 2024));
        return p;
    }
    // The first text record of `testo`.
    static std::optional<gdi::Record> trova(const gdi::RecordingCanvas& dc, const std::string& testo)
    {
        for (const auto& r : dc.recordsOf(RecordKind::Text))
            if (r.text == testo) return r;
        return std::nullopt;
    }

    // m1 holds the left and top margins, m2.cx the right one: text starts at x 100 and the right
    // margin lies at 2480 - 80 = 2400.
    gdi::Size m1{100, 120}, m2{80, 90};
    std::string testo = "Gentile paziente,\r\nla aspettiamo per il controllo.\r\nCordiali saluti\r\n";
    TLettereRec opzioni;
};

TEST_F(LetterePrintoutTest, ALetterForThreePatientsPrintsThreePagesToPdf)
{
    pazienti({{"ROSSI", "Mario", "Via Roma 1", "Milano", "20100", "MI"},
              {"BIANCHI", "Anna", "Corso Italia 5", "Torino", "10100", "TO"},
              {"VERDI", "Luca", "Piazza Duomo 2", "Firenze", "50100", "FI"}});
    core::Cursore c = anagrafica();
    const auto p = printout(c.get());
    const fs::path pdf = root_ / "lettere.pdf";
    const gdi::PrintResult esito = gdi::PrintJob::printToPdf(*p, pdf);
    ASSERT_TRUE(esito.ok) << esito.error;
    EXPECT_EQ(esito.pages, 3);
    EXPECT_EQ(countPdfPages(pdf), 3);
}

TEST_F(LetterePrintoutTest, EachPageCarriesItsOwnRowsAddressAtTheUpperRight)
{
    pazientiNumerati(40);
    core::Cursore c = anagrafica();
    const auto p = printout(c.get());
    // Page 37 is drawn without the 36 before it, so the printout has to find its row from the page
    // number.
    const auto dc = suCanvas(*p, 37);
    EXPECT_EQ(p->aPagina(), 40);
    int minimo = 0, massimo = 0, da = 0, a = 0;
    p->getDialogInfo(minimo, massimo, da, a);
    EXPECT_EQ(massimo, 40);

    // The right half of the sheet, from a sixth to a third of its height: x 1240 to 2480, y 584 to
    // 1169.
    const gdi::Rect blocco{W / 2, H / 6, W, H / 3};
    const char* righe[] = {"Gent.mo/a", "P037 Anna", "Via 37", "20100 Milano (MI)"};
    int sinistra = -1;
    for (const char* r : righe) {
        SCOPED_TRACE(r);
        const auto t = trova(*dc, r);
        ASSERT_TRUE(t);
        EXPECT_TRUE(blocco.contains(t->rect.topLeft()));
        // The first line found sets the left edge that the other three must share.
        if (sinistra < 0) sinistra = t->rect.left;
        EXPECT_EQ(t->rect.left, sinistra);
    }
    EXPECT_FALSE(trova(*dc, "P036 Anna"));
    // The text starts a third down the page at the left margin.
    const auto prima = trova(*dc, "Gentile paziente,");
    ASSERT_TRUE(prima);
    EXPECT_EQ(prima->rect.topLeft(), (gdi::Point{m1.cx, H / 3}));
}

TEST_F(LetterePrintoutTest, ShortAddressAndDateLine)
{
    pazientiNumerati(2);
    core::Cursore c = anagrafica();
    opzioni.completa = 0;
    opzioni.ridotta = 1;
    opzioni.data = 1;
    opzioni.studio = 0;
    const auto p = printout(c.get());
    const auto dc = suCanvas(*p, 2);
    const auto nome = trova(*dc, "P002 Anna");
    ASSERT_TRUE(nome);
    // Two lines above the third of the page: 1169 - 2 * 44 = 1081.
    EXPECT_EQ(nome->rect.topLeft(), (gdi::Point{m1.cx, H / 3 - 2 * L}));
    EXPECT_FALSE(trova(*dc, "Via 2"));
    const auto data = trova(*dc, "Data, 05/03/2024");
    ASSERT_TRUE(data);
    EXPECT_EQ(data->rect.topLeft(), (gdi::Point{m1.cx, H / 3})) << "one third down, with no letterhead";
    const auto prima = trova(*dc, "Gentile paziente,");
    ASSERT_TRUE(prima);
    // The date line pushes the text down by two lines, to 1169 + 88 = 1257.
    EXPECT_EQ(prima->rect.top, H / 3 + 2 * L);
}

TEST_F(LetterePrintoutTest, WithoutThePatientOptionOrACursorThereIsNoAddress)
{
    pazientiNumerati(3);
    core::Cursore c = anagrafica();
    opzioni.paziente = 0;
    opzioni.studio = 0;
    const auto p = printout(c.get());
    const auto dc = suCanvas(*p, 2);
    EXPECT_EQ(p->aPagina(), 3) << "still one page per row";
    // Comparing the whole list also shows that no date or letterhead is drawn, and that the line
    // end closing testo adds no empty fourth text.
    EXPECT_EQ(dc->texts(), (std::vector<std::string>{"Gentile paziente,", "la aspettiamo per il controllo.",
                                                     "Cordiali saluti"}));

    opzioni.paziente = 1;
    // The patient option is on again, so here the null cursor alone keeps the address away and
    // leaves a single page.
    const auto senza = printout(nullptr);
    const auto dc2 = suCanvas(*senza, 1);
    EXPECT_EQ(senza->aPagina(), 1);
    EXPECT_FALSE(senza->hasPage(2));
    EXPECT_EQ(dc2->texts().size(), 3u);
}

TEST_F(LetterePrintoutTest, TheTextIsPrintedAsItStands)
{
    opzioni.studio = 0;
    const std::string lunga(400, 'x');
    testo = "Rossi & Figli\r\n\tRp.\tAmoxicillina\r\n" + lunga + "\r\n";
    const auto p = printout(nullptr);
    const auto dc = suCanvas(*p, 1);
    const auto testi = dc->texts();
    EXPECT_TRUE(std::find(testi.begin(), testi.end(), "Rossi & Figli") != testi.end()) << "no mnemonic";
    for (const auto& t : testi)
        EXPECT_EQ(t.find('\t'), std::string::npos) << "tabs are expanded";
    const auto riga = trova(*dc, lunga);
    ASSERT_TRUE(riga) << "not wrapped";
    EXPECT_GT(riga->rect.right, W - m2.cx) << "runs past the right margin";
    // The tabbed line starts at a tab stop, not at the margin.
    const auto righe = dc->recordsOf(RecordKind::Text);
    // The tab cuts the line into separate records, so "Rp." is found by itself.
    const auto rp =
        std::find_if(righe.begin(), righe.end(), [](const gdi::Record& r) { return r.text == "Rp."; });
    ASSERT_NE(rp, righe.end());
    EXPECT_GT(rp->rect.left, m1.cx);
}

TEST_F(LetterePrintoutTest, TheLetterheadOpensEveryPage)
{
    pazientiNumerati(2);
    // Creates core::_intestazione, which the fixture's TearDown resets so that this letterhead
    // does not reach the next test.
    core::IniziaVariabiliGlobali();
    ASSERT_TRUE(core::_intestazione);
    core::_intestazione->setRiga(0, "Studio Dentistico Bianchi");
    core::_intestazione->setRiga(1, "Via Manzoni 3 - Milano");
    core::Cursore c = anagrafica();
    const auto p = printout(c.get());
    for (int n : {1, 2}) {
        const auto dc = suCanvas(*p, n);
        const auto studio = trova(*dc, "Studio Dentistico Bianchi");
        ASSERT_TRUE(studio);
        EXPECT_EQ(studio->rect.topLeft(), (gdi::Point{m1.cx, m1.cy}));
        EXPECT_TRUE(trova(*dc, "Via Manzoni 3 - Milano"));
        // The letter's own font comes back after the letterhead's.
        const auto prima = trova(*dc, "Gentile paziente,");
        ASSERT_TRUE(prima);
        // 8 points at 300 dpi are 8 * 300 / 72 = 33 pixels; the minus sign asks for a character
        // height rather than a cell height.
        EXPECT_EQ(prima->font.height, -33);
    }
}

} // namespace
} // namespace clinora::letters::prova
