// Letterhead files (their exact bytes, reading back, names that cannot be files) and the printing of a
// letterhead on a recording canvas.
#include "dbkit/Intestazione.h"
#include "dbkit/tests/PrintFixture.h"
#include "platform/gdi/RecordingCanvas.h"
#include "platform/profile/IniFile.h"

#include <gtest/gtest.h>

namespace clinora::dbkit::prova {
namespace {

using A = TIntestazione::Allineamento;

// Adds nothing to the print fixture; the separate name only keeps the file tests apart from the
// printing tests further down.
class IntestazioneTest : public ImpiantoStampa
{
};

TEST_F(IntestazioneTest, ACentredTwoLineLetterheadIsWrittenExactly)
{
    // The first row of the file holds three flags in the order left, centre, right, so a centred
    // letterhead writes "0 1 0". The letterhead lines follow, one per row, and lines that were
    // never set are still written as empty rows.
    TIntestazione i(luoghi);
    i.setAllineamento(A::Centrato);
    i.setRiga(0, "A");
    i.setRiga(1, "B");
    ASSERT_TRUE(i.Salva("studio"));
    EXPECT_EQ(readFile(luoghi.cartella / "studio.txt"), "0 1 0\nA\nB\n\n\n\n\n\n\n\n\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(luoghi.cartella), fs::directory_iterator()), 1)
        << "no temporary file is left";
}

TEST_F(IntestazioneTest, WhatIsSavedReadsBackWhole)
{
    TIntestazione scritta(luoghi);
    scritta.setAllineamento(A::Destro);
    // The dash and the accented letter make the round trip cover characters outside ASCII, and
    // each text stays below the 79 characters at which reading cuts a line.
    for (int r = 0; r < TIntestazione::kRighe; ++r)
        scritta.setRiga(r, "Riga " + std::to_string(r) + " – Studio dentistico Città & Co.");
    ASSERT_TRUE(scritta.Salva("studio"));

    // A second object does the reading, so the values compared can only have come from the file.
    TIntestazione letta(luoghi);
    ASSERT_TRUE(letta.Leggi("studio"));
    EXPECT_EQ(letta.righe(), scritta.righe());
    EXPECT_EQ(letta.allineamento(), A::Destro);
    EXPECT_EQ(letta.flag(), (std::array<std::uint16_t, 3>{0, 0, 1}));
    EXPECT_EQ(letta.nome(), "studio");
}

TEST_F(IntestazioneTest, OldFilesAreReadAsTheyCome)
{
    struct Caso
    {
        const char* nome;
        std::string bytes;
        A allineamento;
        std::string riga0, riga1;
    };
    // Longer than the 79 characters kept of a line. The surplus is dropped and does not spill
    // over, so the following line still reads "seconda".
    const std::string lunga(100, 'x');
    // What the reader accepts: CRLF endings are stripped, a lone 0xE0 byte is taken as "à" from
    // code page 1252, flags that are not numbers fall back to left alignment, "0 1" is enough to
    // mean centred, and an empty file is a valid, empty letterhead.
    const Caso casi[] = {
        {"crlf", "0 0 1\r\nRossi\r\nVia Roma\r\n", A::Destro, "Rossi", "Via Roma"},
        {"cp1252", "0 1 0\nStudio Citt\xE0\n", A::Centrato, "Studio Città", ""},
        {"lunga", "1 0 0\n" + lunga + "\nseconda\n", A::Sinistro, std::string(79, 'x'), "seconda"},
        {"flag_guasti", "x y z\nuno\n", A::Sinistro, "uno", ""},
        {"corto", "0 1\nuno\n", A::Centrato, "uno", ""},
        {"vuoto", "", A::Sinistro, "", ""},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.nome);
        writeFile(luoghi.cartella / (std::string(c.nome) + ".txt"), c.bytes);
        // Each case has its own file name and a fresh object, because reading a name that is
        // already held does not go back to the file.
        TIntestazione i(luoghi);
        ASSERT_TRUE(i.Leggi(c.nome));
        EXPECT_EQ(i.allineamento(), c.allineamento);
        EXPECT_EQ(i.riga(0), c.riga0);
        EXPECT_EQ(i.riga(1), c.riga1);
    }
}

TEST_F(IntestazioneTest, AnOldFileKeepsItsCodePageWhenSaved)
{
    // In UTF-8 "à" would be the two bytes C3 A0; the single byte E0 marks this file as code page
    // 1252.
    writeFile(luoghi.cartella / "vecchia.txt", "1 0 0\nCitt\xE0\n");
    TIntestazione i(luoghi);
    ASSERT_TRUE(i.Leggi("vecchia"));
    i.setRiga(1, "Perù");
    ASSERT_TRUE(i.Salva("vecchia"));
    // The added "ù" is written as the single byte F9 too: saving keeps the encoding found on
    // reading, so old and new lines never mix two encodings in one file.
    EXPECT_EQ(readFile(luoghi.cartella / "vecchia.txt"), "1 0 0\nCitt\xE0\nPer\xF9\n\n\n\n\n\n\n\n\n");
}

TEST_F(IntestazioneTest, ReadingTheHeldNameDoesNothingAndAMissingNameEmpties)
{
    TIntestazione i(luoghi);
    // There is no such file yet. Reading still succeeds and makes "studio" the held name, which is
    // what the second call below depends on.
    ASSERT_TRUE(i.Leggi("studio"));
    i.setRiga(0, "non salvata");
    i.setAllineamento(A::Centrato);
    // The name is already held, so the call returns true without reloading, and the unsaved text
    // and alignment survive.
    ASSERT_TRUE(i.Leggi("studio"));
    EXPECT_EQ(i.riga(0), "non salvata");

    // A different name does replace the contents: with no file behind it, the lines become empty
    // and the alignment returns to left.
    ASSERT_TRUE(i.Leggi("mancante"));
    EXPECT_EQ(i.nome(), "mancante");
    EXPECT_EQ(i.riga(0), "");
    EXPECT_EQ(i.allineamento(), A::Sinistro);

    // Without an argument the name read is "intest", the same one a new object holds.
    ASSERT_TRUE(i.Leggi());
    EXPECT_EQ(i.nome(), "intest");
}

TEST_F(IntestazioneTest, TheConstructorMakesSureADefaultIsNamed)
{
    {
        // Constructing the object is enough to write the missing default entry into the user's
        // settings file.
        TIntestazione i(luoghi);
        EXPECT_EQ(i.nome(), "intest");
    }
    EXPECT_EQ(profile::IniFile(luoghi.fileUtente).readString("Intestazione default", "File"), "intest");

    // An entry that already exists is left alone. The object still starts out as "intest": the
    // constructor does not adopt the name stored there.
    profile::IniFile(luoghi.fileUtente).writeString("Intestazione default", "File", "studio");
    TIntestazione i(luoghi);
    EXPECT_EQ(profile::IniFile(luoghi.fileUtente).readString("Intestazione default", "File"), "studio");
    EXPECT_EQ(i.nome(), "intest");
}

TEST_F(IntestazioneTest, ANameThatIsNotAPlainFileNameIsRefused)
{
    TIntestazione i(luoghi);
    // A marker text: after every refused call it must still be there, which shows that a refusal
    // changes neither the lines nor the held name.
    i.setRiga(0, "tenuta");
    for (const char* nome : {"../fuori", "sotto/cartella", "..", ".", "a\\b"}) {
        SCOPED_TRACE(nome);
        // Saving and reading each report the refusal in a box of their own, so an expectation is
        // set before each of the two calls.
        ui.expect(boxContaining("Errore", std::string("\"") + nome + "\""));
        EXPECT_FALSE(i.Salva(nome));
        ui.expect(boxContaining("Errore", std::string("\"") + nome + "\""));
        EXPECT_FALSE(i.Leggi(nome));
        EXPECT_EQ(i.riga(0), "tenuta");
        EXPECT_EQ(i.nome(), "intest");
    }
    // "../fuori" would land outside the letterhead folder, so the check looks there as well as
    // counting the entries inside it.
    EXPECT_FALSE(fs::exists(tmp.path() / "fuori.txt"));
    EXPECT_EQ(std::distance(fs::directory_iterator(luoghi.cartella), fs::directory_iterator()), 0);
}

TEST_F(IntestazioneTest, AFileThatCannotBeCreatedIsReported)
{
    // This folder is not created, so the file cannot be either. The box has to name the full path
    // that was tried.
    luoghi.cartella = tmp.path() / "manca";
    TIntestazione i(luoghi);
    const std::string file = (luoghi.cartella / "studio.txt").string();
    ui.expect(box("Errore", "Impossibile creare il file " + file + "\n\nIntestazione non salvata",
                  ui::Icon::Error, ui::Buttons::Ok));
    EXPECT_FALSE(i.Salva("studio"));
}

// ---- Printing ----

class StampaIntestazioneTest : public ImpiantoStampa
{
protected:
    // Non-empty texts drawn, in order.
    static std::vector<gdi::Record> testi(const gdi::RecordingCanvas& c)
    {
        // Unset lines may be recorded as empty texts, so they are filtered out and the tests can
        // index the lines that show.
        std::vector<gdi::Record> r;
        for (const auto& t : c.recordsOf(gdi::RecordKind::Text))
            if (!t.text.empty()) r.push_back(t);
        return r;
    }
};

// The recording canvas measures a font of character height em as em/2 pixels a character, with a line
// height of em + em/5 and an external leading of em/10. At 96 dpi 10 points are 13 pixels (height 15, line
// 16), 20 points 27 (line 34).
TEST_F(StampaIntestazioneTest, LinesAreAlignedWithinTheWidestLine)
{
    // Gives the first line a font of its own, 20 points and bold; the other lines keep the default
    // font.
    profile::IniFile(luoghi.fileLocale)
        .writeString("Font", "Stampa Intest1", "20,0,0,0,700,0,0,0,0,0,0,0,34,Arial");
    TIntestazione i(luoghi);
    i.setRiga(0, "ABCD");       // 4 x 13 = 52
    i.setRiga(1, "AB");         // 2 x 6 = 12
    i.setRiga(2, "ABCDEFGHIJ"); // 10 x 6 = 60

    struct Caso
    {
        A allineamento;
        int x0, x1, x2;
    };
    // The widest line is 60 pixels, so the block runs from 100 to 160. Centred, "ABCD" starts at
    // 100 + (60 - 52) / 2 = 104 and "AB" at 100 + (60 - 12) / 2 = 124; right-aligned they start at
    // 160 - 52 = 108 and 160 - 12 = 148.
    for (const Caso& c : {Caso{A::Sinistro, 100, 100, 100}, Caso{A::Centrato, 104, 124, 100},
                          Caso{A::Destro, 108, 148, 100}}) {
        SCOPED_TRACE(static_cast<int>(c.allineamento));
        i.setAllineamento(c.allineamento);
        gdi::RecordingCanvas canvas(gdi::DeviceCaps::forPixels(800, 1100));
        int y = 50;
        i.StampaCompleta(canvas, {100, 50}, y, nullptr);
        const auto t = testi(canvas);
        ASSERT_EQ(t.size(), 3u);
        EXPECT_EQ(t[0].text, "ABCD");
        EXPECT_EQ(t[0].font.faceName, "Arial");
        EXPECT_EQ(t[0].font.weight, 700);
        EXPECT_EQ(t[0].rect.left, c.x0);
        EXPECT_EQ(t[0].rect.top, 50);
        EXPECT_EQ(t[1].text, "AB");
        EXPECT_EQ(t[1].font.faceName, "MS Sans Serif");
        EXPECT_EQ(t[1].rect.left, c.x1);
        EXPECT_EQ(t[1].rect.top, 50 + 34);
        EXPECT_EQ(t[2].rect.left, c.x2);
        EXPECT_EQ(t[2].rect.top, 50 + 34 + 15); // lines within a text step by the font's height
        // The advance is seven lines of the small font, 7 x 16 = 112, whatever the first line's
        // font or the number of lines set.
        EXPECT_EQ(y, 50 + 7 * 16);
    }
}

TEST_F(StampaIntestazioneTest, AnEmptyFirstLinePrintsNothingAndAdvancesSevenSmallLines)
{
    TIntestazione i(luoghi);
    // With the first line empty the later ones are not printed either, yet the space is still
    // reserved.
    i.setRiga(1, "non stampata");
    gdi::RecordingCanvas canvas(gdi::DeviceCaps::forPixels(800, 1100));
    // A font passed as the last argument is the one left selected on the canvas, even when nothing
    // was drawn.
    const gdi::LogFont finale = gdi::LogFont::fromPoints("Courier", 9, 96);
    int y = 10;
    i.StampaCompleta(canvas, {0, 0}, y, &finale);
    EXPECT_TRUE(canvas.records().empty());
    EXPECT_EQ(y, 10 + 7 * 16);
    EXPECT_EQ(canvas.font(), finale);
}

TEST_F(StampaIntestazioneTest, TheFontsFollowThePrintersResolution)
{
    TIntestazione i(luoghi);
    i.setRiga(0, "Studio");
    gdi::RecordingCanvas canvas(
        gdi::DeviceCaps::forPixels(4960, 7016, 600, 600, gdi::Technology::RasterPrinter));
    int y = 0;
    i.StampaCompleta(canvas, {0, 0}, y, nullptr);
    const auto t = testi(canvas);
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0].font.height, -83); // 10 points at 600 dpi
    // Em 83 gives 83 / 5 = 16 and 83 / 10 = 8, so a line is 107 pixels and the advance 749.
    EXPECT_EQ(y, 7 * (83 + 16 + 8));
}

TEST_F(StampaIntestazioneTest, OneLineHeaderWithPageNumber)
{
    TIntestazione i(luoghi);
    i.setRiga(0, "Studio Rossi");
    gdi::RecordingCanvas canvas;
    canvas.selectFont(gdi::LogFont::fromPoints("Arial", 10, 96));
    gdi::Point p{20, 30};
    const gdi::Size pagina{700, 1000};
    const int numero = 3;
    // Returns the line height and moves the point down by it, 30 + 18 = 48. The page number is
    // drawn at the old height, ending at the page width, and the text alignment is back to left
    // and top afterwards.
    EXPECT_EQ(i.Stampa1linea(canvas, p, 18, &pagina, &numero), 18);
    EXPECT_EQ(p.y, 48);
    const auto t = testi(canvas);
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t[0].text, "Studio Rossi");
    EXPECT_EQ(t[0].rect.left, 20);
    EXPECT_EQ(t[1].text, "Pag. 3");
    EXPECT_EQ(t[1].rect.right, 700);
    EXPECT_EQ(t[1].rect.top, 30);
    EXPECT_EQ(canvas.textAlign(), gdi::ta::Left | gdi::ta::Top);

    canvas.clearRecords();
    // Without a page size there is no right edge to align to, so the number is left out although
    // it was given.
    i.Stampa1linea(canvas, p, 18, nullptr, &numero);
    EXPECT_EQ(testi(canvas).size(), 1u);
}

TEST_F(StampaIntestazioneTest, ThePrintoutPrintsAtTheFirstMargin)
{
    TIntestazione i(luoghi);
    i.setRiga(0, "Studio");
    // The two margins differ in both directions, so the position found below shows which one was
    // used.
    gdi::Size m1{40, 70}, m2{50, 50};
    TIntesPrintout p(i, m1, m2);
    EXPECT_EQ(p.title(), "Intestazione");
    gdi::RecordingCanvas canvas;
    // The canvas and page size are handed over before the page is printed, since printPage itself
    // receives no canvas.
    p.setPrintParams(&canvas, {800, 600});
    gdi::Rect r{0, 0, 800, 600};
    p.printPage(1, r, gdi::kPrintAll);
    const auto t = testi(canvas);
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0].rect.left, 40);
    EXPECT_EQ(t[0].rect.top, 70);
}

} // namespace
} // namespace clinora::dbkit::prova
