// The zone and zone-names files: their formats byte for byte, the readers' rules, the backups, the
// editor's save with its copy question, and the names dialog's checks and writes.
#include "tools/zones/FileZone.h"
#include "platform/gdi/Picture.h"
#include "platform/ui/scripted/ScriptedUi.h"
#include "tests/support/TempFolder.h"
#include "tools/zones/NomiZoneDlg.h"

#include <gtest/gtest.h>

using namespace clinora;
using namespace clinora::zones;
namespace fs = std::filesystem;

namespace {

// Checks the zone reader and writer first on plain strings, then through files in a temporary
// folder, and last the names dialog that keeps its own file beside the picture. Text goes through
// LeggiZone into Zona values and back through TestoZone, so one fixture serves as both input and
// expected output. The save tests follow the result: which path comes back, what is on disk, and
// what moved to the backup. Boxes are answered by a ScriptedUi that must be alive, with its
// answers queued, before the call that raises them.
const std::string kFixture = ";top left right bottom direction x y zona\r\n"
                             "10 20 30 40 0 12 22 18\r\n"
                             "-5 0 7 9 3 1 2 GL\r\n"
                             "100 200 150 260 2 120 210 Arcata\xC3\xA8\r\n";

// The 55 names in file order, on lines of 16, 16, 3, 10 and 10. The dialog's Edit array is flat,
// so "GL" on the third line is Edit[32] (16 + 16) and the last name, "75", is Edit[54].
const std::string kDefault = "18 17 16 15 14 13 12 11 21 22 23 24 25 26 27 28\r\n"
                             "48 47 46 45 44 43 42 41 31 32 33 34 35 36 37 38\r\n"
                             "GL AS AI\r\n"
                             "55 54 53 52 51 61 62 63 64 65\r\n"
                             "85 84 83 82 81 71 72 73 74 75\r\n";

// Writes a real bitmap, because the save may have to copy the picture as well as name the text
// file after it.
fs::path picture(const fs::path& folder, const std::string& name = "sfondo.bmp")
{
    const fs::path p = folder / name;
    gdi::Picture(40, 30).saveBmp(p);
    return p;
}

} // namespace

TEST(FileZone, RoundTripsByteForByte)
{
    const std::vector<Zona> zone = LeggiZone(kFixture);
    ASSERT_EQ(zone.size(), 3u);
    // The columns are X Y X1 Y1, direction, XT YT, name: "-5 0 7 9 3 1 2 GL" gives direction 3 and
    // text point (1, 2). The header line yields no zone, so four lines make three zones, and
    // negative numbers are kept.
    EXPECT_EQ(zone[1], (Zona{3, "GL", -5, 0, 7, 9, 1, 2}));
    EXPECT_EQ(TestoZone(zone), kFixture);
}

TEST(FileZone, ReaderSkipsWholeLinesItCannotRead)
{
    struct Caso
    {
        std::string riga;
        std::optional<std::string> nome; // nothing: the line is skipped
    };
    // A name ends at the first blank, so "Due parole" reads as "Due". A semicolon anywhere in the
    // line, a number with other characters in it, a missing name or a value too large for a 32-bit
    // int drops the whole line. Leading blanks, tabs, a plus sign and a carriage return at the end
    // are accepted, but a carriage return at the start is not.
    const std::vector<Caso> casi = {
        {"1 2 3 4 0 5 6 Due parole", "Due"},
        {"1 2 3 4 0 5 6 nome;x", std::nullopt},
        {"1 2 3 4 0 5 6 nome ;commento", std::nullopt},
        {"1 2 x 4 0 5 6 nome", std::nullopt},
        {"1 2 3 4 0 5 6.5 nome", std::nullopt},
        {"1 2 3 4 0 5 6", std::nullopt},
        {"1 2 3 4 0 5 99999999999 nome", std::nullopt},
        {"\r1 2 3 4 0 5 6 nome", std::nullopt},
        {"", std::nullopt},
        {"  1\t2 3 4 0 5 6 nome\r", "nome"},
        {"+1 2 3 4 0 5 6 nome", "nome"},
    };
    for (const Caso& c : casi) {
        const auto zone = LeggiZone(c.riga + "\n10 10 30 30 0 5 5 dopo\n");
        // The good line added after each case must survive, which shows that a refused line does
        // not stop the reader; back() also needs a vector that is not empty.
        ASSERT_FALSE(zone.empty()) << c.riga;
        EXPECT_EQ(zone.back().nome, "dopo") << "the next line is read: " << c.riga;
        if (c.nome) {
            ASSERT_EQ(zone.size(), 2u) << c.riga;
            EXPECT_EQ(zone[0].nome, *c.nome);
        } else {
            EXPECT_EQ(zone.size(), 1u) << c.riga;
        }
    }
}

TEST(FileZone, TheEditorReadsTheWholeFileAndKeepsItsEncoding)
{
    test::TempFolder dir("zone");
    std::string grande(kIntestazioneZone);
    grande += "\r\n";
    for (int i = 0; i < 300; ++i)
        grande += "10 10 30 30 0 5 5 Z" + std::to_string(i) + "\r\n";
    // The 300 zone lines alone take 7090 bytes, so a reader that stopped after a 4096-byte block
    // would lose the last zones, Z299 among them.
    ASSERT_GT(grande.size(), 4096u);
    test::writeFile(dir / "a.txt", grande);
    const FileZone f = CaricaZone(dir / "a.txt");
    ASSERT_EQ(f.zone.size(), 300u);
    EXPECT_EQ(f.zone.back().nome, "Z299");

    // A file of the old workstations (Windows-1252) reads as UTF-8 and is written back as it was.
    const std::string vecchio = std::string(kIntestazioneZone) + "\r\n1 2 3 4 0 5 6 Arcata\xE8\r\n";
    test::writeFile(dir / "b.txt", vecchio);
    const FileZone v = CaricaZone(dir / "b.txt");
    ASSERT_EQ(v.zone.size(), 1u);
    // The single byte E8 before the line end is not valid UTF-8, so the file is taken as
    // Windows-1252 and the letter becomes the two bytes C3 A8 in memory.
    EXPECT_EQ(v.zone[0].nome, "Arcata\xC3\xA8");
    EXPECT_EQ(v.codifica, text::Encoding::Windows1252);
    // The encoding found at loading has to be handed back here; written as UTF-8 the letter would
    // take two bytes and the comparison below would fail.
    ASSERT_TRUE(ScriviTesto(dir / "b.txt", TestoZone(v.zone), v.codifica));
    EXPECT_EQ(test::readFile(dir / "b.txt"), vecchio);
    EXPECT_FALSE(CaricaZone(dir / "manca.txt").esiste);
}

TEST(FileZone, SaveInsideTheBackgroundsFolderAsksNothingAndKeepsABackup)
{
    test::TempFolder dir("zone");
    const fs::path immagine = picture(dir);
    ui::ScriptedUi ui; // any box fails the test
    const std::vector<Zona> primo = LeggiZone(kFixture);
    fs::path scritto;
    // The folder ends in a separator here and has none in the second save. Both must count as the
    // picture's own folder, otherwise the copy question would appear.
    ASSERT_TRUE(SalvaZone(immagine, dir.path() / "", primo, text::Encoding::Utf8, scritto));
    EXPECT_EQ(scritto, dir / "sfondo.txt");
    EXPECT_EQ(test::readFile(scritto), kFixture);
    // A backup holds what a save replaced, so the first save leaves none.
    EXPECT_FALSE(fs::exists(dir / "sfondo.~txt"));

    std::vector<Zona> secondo = primo;
    // One zone fewer makes the two contents differ, so the backup and the new file cannot be
    // mistaken for each other.
    secondo.pop_back();
    ASSERT_TRUE(SalvaZone(immagine, dir.path(), secondo, text::Encoding::Utf8, scritto));
    EXPECT_EQ(test::readFile(dir / "sfondo.~txt"), kFixture) << "the previous content";
    EXPECT_EQ(test::readFile(scritto), TestoZone(secondo));
}

TEST(FileZone, SaveOutsideTheBackgroundsFolderAsksToCopyThePicture)
{
    test::TempFolder dir("zone");
    fs::create_directories(dir / "sfondi");
    fs::create_directories(dir / "altrove");
    const fs::path immagine = picture(dir / "altrove");
    const std::vector<Zona> zone = LeggiZone(kFixture);
    // The boxes break their lines with a bare carriage return, and the text names the picture's
    // full path before the folder's.
    const std::string domanda = "Il percorso dell'immagine " + immagine.string() +
                                "\rnon è nella cartella predefinita " + (dir / "sfondi").string() +
                                "\r\rVuoi copiare il file nella cartella predefinita per gli sfondi grafici?";
    fs::path scritto;
    {
        ui::ScriptedUi ui;
        ui.expect({ui::Answer::Cancel,
                   "Conferma copia",
                   domanda,
                   {},
                   ui::Icon::Question,
                   ui::Buttons::YesNoCancel});
        // Cancel gives up the whole save: no zone file beside the picture and no copy in the
        // backgrounds folder.
        EXPECT_FALSE(SalvaZone(immagine, dir / "sfondi", zone, text::Encoding::Utf8, scritto));
        EXPECT_FALSE(fs::exists(dir / "altrove" / "sfondo.txt"));
        EXPECT_FALSE(fs::exists(dir / "sfondi" / "sfondo.bmp"));
    }
    {
        ui::ScriptedUi ui;
        ui.expect({ui::Answer::No, "Conferma copia", domanda, {}, {}, {}});
        // No refuses only the copy. The zones are still saved, next to the picture where it
        // already is, and the returned path says so.
        ASSERT_TRUE(SalvaZone(immagine, dir / "sfondi", zone, text::Encoding::Utf8, scritto));
        EXPECT_EQ(scritto, dir / "altrove" / "sfondo.txt");
        EXPECT_FALSE(fs::exists(dir / "sfondi" / "sfondo.bmp"));
    }
    {
        ui::ScriptedUi ui;
        ui.expect({ui::Answer::Yes, "Conferma copia", domanda, {}, {}, {}});
        // Yes moves the target: the picture is copied first and the zone file is written beside
        // the copy, so the pair stays together in the backgrounds folder.
        ASSERT_TRUE(SalvaZone(immagine, dir / "sfondi", zone, text::Encoding::Utf8, scritto));
        EXPECT_EQ(scritto, dir / "sfondi" / "sfondo.txt");
        EXPECT_EQ(test::readFile(dir / "sfondi" / "sfondo.bmp"), test::readFile(immagine));
        EXPECT_EQ(test::readFile(scritto), kFixture);
    }
    {
        // The folder cannot take the copy.
        ui::ScriptedUi ui;
        ui.answer(ui::Answer::Yes).expect("Errore", "Errore durante la copia");
        // The folder "manca" does not exist, so the copy fails and the save ends there with false.
        EXPECT_FALSE(SalvaZone(immagine, dir / "manca", zone, text::Encoding::Utf8, scritto));
    }
}

TEST(FileZone, AFileThatCannotBeCreatedIsToldAndLeftAlone)
{
    test::TempFolder dir("zone");
    const fs::path immagine = picture(dir);
    // A folder with the file's name blocks its creation whatever rights the test runs with, which
    // a read-only file would not do for an administrator.
    fs::create_directories(dir / "sfondo.txt"); // in the way of the file
    ui::ScriptedUi ui;
    ui.expect("Errore", "Errore nella creazione del file");
    fs::path scritto;
    EXPECT_FALSE(SalvaZone(immagine, dir, LeggiZone(kFixture), text::Encoding::Utf8, scritto));
    // The output path is filled only by a save that worked; here it keeps its initial empty value,
    // and the folder in the way is not renamed as a backup.
    EXPECT_TRUE(scritto.empty());
    EXPECT_TRUE(fs::is_directory(dir / "sfondo.txt"));
}

TEST(NomiZone, MissingFileGivesTheDefaultLines)
{
    test::TempFolder dir("zone");
    TOKBottomDlg1 dlg(dir / "sfondo.txt");
    // The dialog is given the zone file or the picture and swaps the extension for ".ncz", so both
    // lead to the same names file.
    EXPECT_EQ(dlg.File(), dir / "sfondo.ncz");
    dlg.FormShow();
    EXPECT_EQ(dlg.Edit[0], "18");
    EXPECT_EQ(dlg.Edit[32], "GL");
    EXPECT_EQ(dlg.Edit[54], "75");
    ui::ScriptedUi ui;
    ASSERT_TRUE(dlg.OKBtnClick());
    EXPECT_EQ(test::readFile(dir / "sfondo.ncz"), kDefault);
    EXPECT_FALSE(fs::exists(dir / "sfondo.~ncz"));

    // Saved again: the previous file becomes the backup, and the file reads back the same.
    TOKBottomDlg1 di_nuovo(dir / "sfondo.txt");
    di_nuovo.FormShow();
    EXPECT_EQ(di_nuovo.Edit, dlg.Edit);
    di_nuovo.Edit[0] = "X8";
    ASSERT_TRUE(di_nuovo.OKBtnClick());
    EXPECT_EQ(test::readFile(dir / "sfondo.~ncz"), kDefault);
    // Replacing "18" with "X8" must change these two characters alone: the rest of the file is
    // compared from its third character on.
    EXPECT_EQ(test::readFile(dir / "sfondo.ncz"), "X8" + kDefault.substr(2));
}

TEST(NomiZone, ReadsWordsInOrderAndRefusesNamesTheFileCannotKeep)
{
    test::TempFolder dir("zone");
    test::writeFile(dir / "s.ncz", "a b\r\nc\r\nd e f\r\n");
    TOKBottomDlg1 dlg(dir / "s.bmp");
    dlg.FormShow();
    // Line ends count as blanks: three lines of 2, 1 and 3 words fill Edit[0] to Edit[5] in
    // reading order.
    EXPECT_EQ(dlg.Edit[0], "a");
    EXPECT_EQ(dlg.Edit[5], "f");
    EXPECT_EQ(dlg.Edit[6], "") << "the rest stays empty";

    std::string molte;
    for (int i = 0; i < 60; ++i)
        molte += "n" + std::to_string(i) + " ";
    test::writeFile(dir / "m.ncz", molte);
    TOKBottomDlg1 tante(dir / "m.bmp");
    tante.FormShow();
    // Of the words n0 to n59 the first 55 fit, and n55 to n59 are dropped without an error.
    EXPECT_EQ(tante.Edit[54], "n54") << "words past the 55th are not kept";

    TOKBottomDlg1 def(dir / "nuovo.bmp");
    def.FormShow();
    // An empty name would shift the later ones on the next read, and a blank would split one name
    // into two. A semicolon and a name of 16 characters are refused as well.
    for (const std::string& nome : std::vector<std::string>{"", "1 8", "1;8", std::string(16, 'x')}) {
        TOKBottomDlg1 d = def;
        // Each case starts from a copy with 55 valid names, so this is the only bad field; the box
        // counts from one, hence Edit[3] is "Campo 4".
        d.Edit[3] = nome;
        ui::ScriptedUi ui;
        ui.expect({ui::Answer::Ok, "Attenzione", {}, "Campo 4: ", ui::Icon::Warning, {}});
        EXPECT_FALSE(d.OKBtnClick()) << nome;
        EXPECT_FALSE(fs::exists(dir / "nuovo.ncz"));
    }
}

TEST(NomiZone, AFileThatCannotBeWrittenKeepsTheDialogOpen)
{
    test::TempFolder dir("zone");
    fs::create_directories(dir / "s.ncz");
    TOKBottomDlg1 dlg(dir / "s.txt");
    dlg.FormShow();
    ui::ScriptedUi ui;
    ui.expect("Errore", "Errore nella creazione del file");
    // The names pass their checks, so the one box comes from the write, and false is what keeps
    // the dialog open.
    EXPECT_FALSE(dlg.OKBtnClick());
}
