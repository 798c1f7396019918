// Address labels on a recording canvas: where the labels and their addresses go, how many pages a
// cursor fills, the test sheet, layouts that cannot be printed, the address blocks and the field map.
#include "letters/EticPrintout.h"
#include "letters/tests/LettereFixture.h"
#include "platform/gdi/Mapping.h"
#include "platform/gdi/PrintJob.h"
#include "platform/gdi/RecordingCanvas.h"

#include <gtest/gtest.h>

namespace clinora::letters::prova {
namespace {

using gdi::RecordKind;

class EticPrintoutTest : public LettereFixture
{
protected:
    // Print data with a fixed font key. A null cursor is allowed and asks for the test sheet.
    TEticStruct etichette(const TEtichetteRec& e, engine::Cursor* c)
    {
        TEticStruct s;
        s.chiaveFont = "Etichette";
        s.etichette = e;
        s.cursore = c;
        return s;
    }
    // A text belongs to the rectangle when its top left corner lies in it; one that runs over the
    // right or bottom edge still counts, so callers check the extent themselves.
    static std::vector<gdi::Record> testiIn(const gdi::RecordingCanvas& dc, const gdi::Rect& r)
    {
        std::vector<gdi::Record> out;
        for (const auto& t : dc.recordsOf(RecordKind::Text))
            if (r.contains(t.rect.topLeft())) out.push_back(t);
        return out;
    }

    gdi::Size m1{50, 50}, m2{50, 50};
};

TEST_F(EticPrintoutTest, ASheetOfThreeByEightPlacesEachAddressInItsLabel)
{
    // Twenty addresses on a sheet of 24 places leave the seventh row with two labels and the
    // eighth empty.
    pazientiNumerati(20);
    core::Cursore c = anagrafica();
    // Three columns of 63 mm take 189 of the 210 mm, so the horizontal centring shows; columns of
    // 70 mm would fill the width and hide it.
    TEticPrintout p("Etichette", m1, m2, etichette({3, 8, 63, 36, "Spett.le", true}, c.get()));
    const auto dc = suCanvas(p, 1);

    // The grid in tenths of a millimetre: 2100 wide, so (2100 - 3 * 630) / 2 = 105 from the left, rows
    // 360 down from the top; at 300 dpi a tenth of a millimetre is 300 / 254 pixels.
    gdi::Mapping lomm(300, 300);
    lomm.setMode(gdi::MapMode::LoMetric);
    const auto cornici = dc->recordsOf(RecordKind::Rectangle);
    ASSERT_EQ(cornici.size(), 20u) << "one frame per address";
    for (int k = 0; k < 20; ++k) {
        // Labels fill row by row: k = 4 is row 1, column 1. The vertical values are negative
        // because y grows upwards in this mapping mode.
        const int i = k / 3, j = k % 3;
        const gdi::Rect logico{105 + j * 630, -i * 360, 105 + (j + 1) * 630, -(i + 1) * 360};
        EXPECT_EQ(cornici[static_cast<std::size_t>(k)].rect, lomm.rectToDevice(logico)) << "etichetta " << k;
    }
    // Label 4 once more as plain pixels, independent of the mapping used above: left 735 * 300 /
    // 254 = 868, top 360 * 300 / 254 = 425, right 1365 gives 1612 and bottom 720 gives 850.
    EXPECT_EQ(cornici[4].rect, (gdi::Rect{868, 425, 1612, 850}));

    // Each label holds its own address, centred (whole-pixel rounding aside).
    for (int k : {0, 4, 19}) {
        SCOPED_TRACE(k);
        const gdi::Rect& label = cornici[static_cast<std::size_t>(k)].rect;
        const auto righe = testiIn(*dc, label);
        ASSERT_EQ(righe.size(), 4u);
        EXPECT_EQ(righe[0].text, "Spett.le");
        EXPECT_EQ(righe[1].text, cognomeNumerato(k + 1) + " Anna");
        EXPECT_EQ(righe[2].text, "Via " + std::to_string(k + 1));
        EXPECT_EQ(righe[3].text, "20100 Milano (MI)");
        // The block is centred as a whole, not line by line: the lines share one left edge, and
        // the longest of them sets the right edge that is compared with the label's.
        int destra = 0;
        for (const auto& r : righe) {
            EXPECT_EQ(r.rect.left, righe[0].rect.left) << "left-aligned block";
            destra = std::max(destra, r.rect.right);
        }
        EXPECT_LE(std::abs((righe[0].rect.left - label.left) - (label.right - destra)), 2);
        EXPECT_LE(std::abs((righe[0].rect.top - label.top) - (label.bottom - righe[3].rect.bottom)), 3);
    }
}

TEST_F(EticPrintoutTest, RecordsFillPagesOfLabelsInTheCursorsOrder)
{
    // Fifty records at 24 labels a page make 24 + 24 + 2, hence three pages.
    pazientiNumerati(50);
    core::Cursore c = anagrafica();
    // The caller's cursor keeps its place.
    ASSERT_EQ(c->setToBegin(), 0);
    // The start position is before the first row, so two steps put the cursor on P002. The end of
    // the test reads it again to prove that printing left it there.
    ASSERT_EQ(c->next(), 0);
    ASSERT_EQ(c->next(), 0);
    TEticPrintout p("Etichette", m1, m2, etichette({3, 8, 63, 36, "", true}, c.get()));
    gdi::RecordingCanvas dc(a4());
    // The page size has to be known before the page count is asked for.
    p.setPrintParams(&dc, {a4().horzRes, a4().vertRes});
    EXPECT_EQ(p.aPagina(), 3);
    int minimo = 0, massimo = 0, da = 0, a = 0;
    p.getDialogInfo(minimo, massimo, da, a);
    EXPECT_EQ((std::array{minimo, massimo, da, a}), (std::array{1, 3, 1, 3}));
    EXPECT_TRUE(p.hasPage(3));
    EXPECT_FALSE(p.hasPage(4));

    // Pages read out of order hold the same labels as in order.
    const auto terza = suCanvas(p, 3);
    EXPECT_EQ(terza->recordsOf(RecordKind::Rectangle).size(), 2u);
    // Page 3 starts at record 2 * 24 + 1 = 49.
    EXPECT_EQ(terza->texts().at(0), "P049 Anna");
    EXPECT_EQ(suCanvas(p, 1)->texts().at(0), "P001 Anna");
    EXPECT_EQ(suCanvas(p, 2)->texts().at(0), "P025 Anna");
    // With an empty salutation a label has three lines, so text 3 is the first line of the second
    // label. Page 3 is drawn again here after pages 1 and 2, which shows that going back and forth
    // does not shift the records.
    EXPECT_EQ(suCanvas(p, 3)->texts().at(3), "P050 Anna");

    // The same sheets to a PDF file.
    const fs::path pdf = root_ / "etichette.pdf";
    const auto esito = gdi::PrintJob::printToPdf(p, pdf);
    ASSERT_TRUE(esito.ok) << esito.error;
    EXPECT_EQ(countPdfPages(pdf), 3);

    engine::Record r = c->makeRecord();
    ASSERT_EQ(c->getRecord(&r), 0);
    std::string cognome;
    ASSERT_EQ(r.getString(1, &cognome), 0);
    EXPECT_EQ(cognome, "P002");
}

TEST_F(EticPrintoutTest, WithoutACursorTheSheetIsATestSheet)
{
    // The frame flag is off on purpose: the test sheet has to show the label edges all the same.
    TEticPrintout p("Etichette", m1, m2, etichette({3, 8, 70, 36, "", false}, nullptr));
    const auto dc = suCanvas(p, 1);
    EXPECT_EQ(p.aPagina(), 1);
    EXPECT_EQ(dc->recordsOf(RecordKind::Rectangle).size(), 24u) << "framed whatever the frame flag";
    const auto testi = dc->texts();
    ASSERT_EQ(testi.size(), 24u);
    EXPECT_EQ(testi.front(), "Etichetta 1");
    EXPECT_EQ(testi.back(), "Etichetta 24");
    // Centred in its label.
    const auto cornice = dc->recordsOf(RecordKind::Rectangle)[23].rect;
    const auto t = dc->recordsOf(RecordKind::Text)[23].rect;
    EXPECT_LE(std::abs((t.left - cornice.left) - (cornice.right - t.right)), 2);
    EXPECT_LE(std::abs((t.top - cornice.top) - (cornice.bottom - t.bottom)), 2);
}

TEST_F(EticPrintoutTest, AnEmptyTableHasNoPageAndNoLayoutMeansNothing)
{
    // No patient is added, so the cursor is valid but has no rows. That gives no page at all,
    // unlike a null cursor, which gives one test sheet.
    core::Cursore c = anagrafica();
    TEticPrintout vuota("Etichette", m1, m2, etichette({3, 8, 70, 36, "", true}, c.get()));
    gdi::RecordingCanvas dc(a4());
    vuota.setPrintParams(&dc, {a4().horzRes, a4().vertRes});
    EXPECT_EQ(vuota.aPagina(), 0);
    EXPECT_FALSE(vuota.hasPage(1));

    // `etichette` is left unset here. That draws nothing and raises no error, while a layout given
    // with zero columns is refused, as the next test shows.
    TEticStruct senza;
    senza.chiaveFont = "Etichette";
    TEticPrintout nessuna("Etichette", m1, m2, senza);
    EXPECT_TRUE(suCanvas(nessuna, 1)->records().empty());
}

TEST_F(EticPrintoutTest, LayoutsThatCannotBePrintedAreRefused)
{
    pazientiNumerati(3);
    core::Cursore c = anagrafica();
    struct Caso
    {
        TEtichetteRec formato;
        const char* motivo;
    };
    // Each case breaks one limit: a count of zero, a size that is not positive, or a label one
    // millimetre over the A4 sheet (211 against 210 wide, 298 against 297 high). `motivo` is only
    // a part of the message.
    const Caso casi[] = {
        {{0, 8, 70, 36, "", true}, "almeno una colonna e una riga"},
        {{3, 0, 70, 36, "", true}, "almeno una colonna e una riga"},
        {{3, 8, 0, 36, "", true}, "maggiori di zero"},
        {{3, 8, 70, -1, "", true}, "maggiori di zero"},
        {{1, 1, 211, 36, "", true}, "troppo piccola per un'etichetta di 211 x 36 mm"},
        {{1, 1, 70, 298, "", true}, "troppo piccola"},
    };
    for (const Caso& k : casi) {
        SCOPED_TRACE(k.motivo);
        // The refusal must not depend on there being addresses, so each layout is tried with the
        // cursor and as a test sheet.
        for (engine::Cursor* cursore : {c.get(), static_cast<engine::Cursor*>(nullptr)}) {
            TEticPrintout p("Etichette", m1, m2, etichette(k.formato, cursore));
            gdi::RecordingCanvas dc(a4());
            try {
                p.setPrintParams(&dc, {a4().horzRes, a4().vertRes});
                // Reached only when nothing was thrown. The failure is recorded without leaving
                // the loop, so the remaining cases still run.
                ADD_FAILURE() << "accepted";
            } catch (const gdi::GdiError& e) {
                EXPECT_NE(std::string(e.what()).find(k.motivo), std::string::npos) << e.what();
            }
            gdi::Rect r{0, 0, a4().horzRes, a4().vertRes};
            // Printing after a refused layout must not throw: the call is outside the try, so an
            // exception would fail the test.
            p.printPage(1, r, gdi::kPrintAll);
        }
    }
    // Through a print job the reason reaches the user and no file is left.
    TEticPrintout p("Etichette", m1, m2, etichette({0, 0, 70, 36, "", true}, c.get()));
    const fs::path pdf = root_ / "etichette.pdf";
    const auto esito = gdi::PrintJob::printToPdf(p, pdf);
    EXPECT_FALSE(esito.ok);
    EXPECT_NE(esito.error.find("almeno una colonna e una riga"), std::string::npos) << esito.error;
    EXPECT_FALSE(fs::exists(pdf));
    // A label that just fits is printed.
    EXPECT_FALSE(ControllaEtichette({1, 1, 210, 297, "", true}, {2100, 2970}));
}

TEST_F(EticPrintoutTest, LabelTextKeepsItsSizeInPointsOnAnyPrinter)
{
    pazientiNumerati(1);
    core::Cursore c = anagrafica();
    TEticPrintout p("Etichette", m1, m2, etichette({3, 8, 70, 36, "", true}, c.get()));
    // 8 points are 28 tenths of a millimetre: 33 pixels at 300 dpi, 66 at 600.
    EXPECT_EQ(suCanvas(p, 1, a4(300))->recordsOf(RecordKind::Text).at(0).font.height, -33);
    // The size is rounded to 28 tenths before it becomes pixels: 28 * 600 / 254 = 66, while going
    // straight from points would give 8 * 600 / 72 = 67. The minus sign asks for the character
    // height rather than the cell height.
    EXPECT_EQ(suCanvas(p, 1, a4(600))->recordsOf(RecordKind::Text).at(0).font.height, -66);
}

TEST(IndirizzoTest, TheFullBlock)
{
    const TIndirizzoRec rossi{"ROSSI", "Mario", "Via Roma 1", "20100", "Milano", "MI"};
    struct Caso
    {
        TIndirizzoRec ind;
        const char* prima;
        const char* atteso;
    };
    // An empty part takes its separator or its whole line with it, so no blank line or double
    // blank is left. A province without postal code and town moves up behind the street.
    const Caso casi[] = {
        {rossi, "", "ROSSI Mario\nVia Roma 1\n20100 Milano (MI)"},
        {rossi, "Gent.mo/a", "Gent.mo/a\nROSSI Mario\nVia Roma 1\n20100 Milano (MI)"},
        {{"ROSSI", "Mario", "", "20100", "Milano", ""}, "", "ROSSI Mario\n20100 Milano"},
        {{"ROSSI", "Mario", "Via Roma 1", "", "", "MI"}, "", "ROSSI Mario\nVia Roma 1 (MI)"},
        {{"ROSSI", "Mario", "Via Roma 1", "", "Milano", ""}, "", "ROSSI Mario\nVia Roma 1\nMilano"},
        {{"ROSSI & FIGLI", "", "", "", "", ""}, "", "ROSSI & FIGLI"},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.atteso);
        EXPECT_EQ(TestoIndirizzo(c.ind, c.prima), c.atteso);
    }
    const TIndirizzoRec lungo{std::string(30, 'C'), std::string(30, 'N'),
                              std::string(40, 'I'), "20100",
                              std::string(30, 'T'), "MI"};
    // All parts at full length: 20 for the salutation, 61 for the two names and their blank, 40
    // for the street, 41 for "20100 ", the town and " (MI)", plus three line feeds, 165 in all.
    // The constant has to equal this longest block.
    EXPECT_EQ(TestoIndirizzo(lungo, std::string(20, 'S')).size(), TEticPrintout::kLunghezzaIndirizzo);
}

TEST(IndirizzoTest, AnAmpersandIsPrintedAsItStands)
{
    gdi::RecordingCanvas dc;
    // Windows text drawing takes "&" as the mark of an underlined letter unless told otherwise, so
    // both the full and the short form are checked.
    TEticPrintout::StampaIndirizzo(dc, {0, 0, 400, 200}, {"ROSSI & FIGLI", "", "", "", "", ""}, "");
    TEticPrintout::StampaIndirizzoBreve(dc, {0, 0, 400, 200}, {"B&B", "Anna", "", "", "", ""});
    EXPECT_EQ(dc.texts(), (std::vector<std::string>{"ROSSI & FIGLI", "B&B Anna"}));
}

TEST_F(EticPrintoutTest, TheFieldMapNeedsTheSixAddressFields)
{
    const core::Cursore an = anagrafica();
    const auto mappa = MappaCampiIndirizzo(*an);
    ASSERT_TRUE(mappa);
    // The fourth entry is field 6 and the fifth is field 5, so a map filled simply in the table's
    // order would fail here.
    EXPECT_EQ(*mappa, (MappaIndirizzo{1, 2, 4, 6, 5, 7}));
    engine::Cursor& cartelle = *a(archivio_).CursoreCartelle;
    EXPECT_FALSE(MappaCampiIndirizzo(cartelle));
    TEticStruct s;
    s.cursore = &cartelle;
    // Missing fields are refused by the constructor itself, earlier than an impossible layout,
    // which is refused only in setPrintParams.
    EXPECT_THROW(TEticPrintout("Etichette", m1, m2, s), gdi::GdiError);
}

} // namespace
} // namespace clinora::letters::prova
