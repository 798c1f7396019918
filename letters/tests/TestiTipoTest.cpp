// The template files and their commands: reading and writing back in the file's own encoding and line
// ends, the list of a folder, asking to save, failed saves, and names that are not plain file names.
#include "letters/TestiTipo.h"
#include "letters/LettereRec.h"
#include "letters/tests/LettereFixture.h"
#include "tests/support/ExpectedBox.h"

#include <gtest/gtest.h>

namespace clinora::letters::prova {
namespace {

using ui::Answer;
using ui::Dialog;

// Drives TTestiTipo, the logic behind the template windows, against real files in a temporary
// folder and a scripted user interface. The object keeps the current text, its file name, encoding
// and modified flag, together with the folder's list and the selected entry, and the tests check
// that these stay in step after each command. Files are read into UTF-8 text, handed to the edit
// with bare line feeds and turned back on saving. Dialog answers are queued before the command
// that opens the dialog.
fs::path dati(const std::string& nome)
{
    return fs::path(CLINORA_TEST_DATA) / nome;
}

// Starts each test with the list of "Lettere" read while no template has been put there. A test
// that adds files calls RiempiListaTesti again when it needs them in the list; ApriTesto finds
// them without that.
class TestiTipoTest : public LettereFixture
{
protected:
    void SetUp() override
    {
        LettereFixture::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so it is checked here
        // before building on a half-made fixture.
        if (HasFatalFailure()) return;
        testi.emplace("Lettere");
        testi->RiempiListaTesti();
    }
    void TearDown() override
    {
        // Goes before the base TearDown takes down the environment the object was built in.
        testi.reset();
        LettereFixture::TearDown();
    }
    // An old workstation's template copied into the folder.
    fs::path copia(const std::string& nome) { return modello("Lettere", nome, readFile(dati(nome))); }

    // Optional, so that it is constructed after the base SetUp and not together with the fixture.
    std::optional<TTestiTipo> testi;
};

TEST_F(TestiTipoTest, OldWindows1252TemplatesAreWrittenBackByteForByte)
{
    for (const std::string nome : {"richiamo.txt", "antibiotico.txt", "codepage.txt"}) {
        SCOPED_TRACE(nome);
        const fs::path file = copia(nome);
        // The bytes before any writing, to compare with what ScriviTesto leaves.
        const std::string prima = readFile(file);
        ASSERT_TRUE(testi->LeggiTesto(file));
        EXPECT_EQ(testi->Codifica(), text::Encoding::Windows1252);
        EXPECT_FALSE(testi->Modificato());
        // What the edit shows and gives back unchanged is no change.
        testi->TestoDaEdit(testi->TestoPerEdit());
        EXPECT_FALSE(testi->Modificato());
        ASSERT_TRUE(testi->ScriviTesto(file));
        EXPECT_EQ(readFile(file), prima);
    }
    ASSERT_TRUE(testi->LeggiTesto(cartellaTesti("Lettere") / "richiamo.txt"));
    // The euro sign is the single byte 80 in Windows-1252 and the three bytes E2 82 AC in UTF-8,
    // so finding the latter proves the conversion.
    EXPECT_NE(testi->Testo().find("è di \xE2\x82\xAC 60,00"), std::string::npos) << "read as UTF-8 inside";
}

TEST_F(TestiTipoTest, AnEditedTemplateKeepsItsCodePageAndLineEnds)
{
    const fs::path file = copia("richiamo.txt");
    ASSERT_TRUE(testi->ApriTesto("richiamo.txt"));
    const std::string edit = testi->TestoPerEdit();
    // The edit's copy has bare line feeds although the file has CR LF, so the line added below
    // ends in "\n" and must come out as "\r\n".
    ASSERT_EQ(edit.find('\r'), std::string::npos);
    testi->TestoDaEdit(edit + "P.S. Portare la tessera sanitaria già in uso.\n");
    EXPECT_TRUE(testi->Modificato());
    ASSERT_TRUE(testi->CmSalva());
    EXPECT_FALSE(testi->Modificato());
    // The old part is unchanged byte for byte, and the new "à" is written as the one byte E0 of
    // the code page, not as the UTF-8 pair C3 A0.
    EXPECT_EQ(readFile(file),
              readFile(dati("richiamo.txt")) + "P.S. Portare la tessera sanitaria gi\xE0 in uso.\r\n");

    // A file with bare line feeds keeps them.
    const fs::path lf = modello("Lettere", "unix.txt", "riga uno\nriga due\n");
    ASSERT_TRUE(testi->LeggiTesto(lf));
    testi->TestoDaEdit("riga uno\nriga due\nriga tre\n");
    ASSERT_TRUE(testi->ScriviTesto(lf));
    EXPECT_EQ(readFile(lf), "riga uno\nriga due\nriga tre\n");
}

TEST_F(TestiTipoTest, TextTheCodePageCannotHoldIsWrittenAsUtf8)
{
    const fs::path file = copia("richiamo.txt");
    ASSERT_TRUE(testi->ApriTesto("richiamo.txt"));
    // Neither "Ł" nor the arrow exists in Windows-1252. The whole file changes encoding rather
    // than losing them, while its CR LF line ends stay.
    testi->TestoDaEdit("Dott. Łukasz Nowak → reparto\n");
    ASSERT_TRUE(testi->CmSalva());
    EXPECT_EQ(readFile(file), "Dott. Łukasz Nowak → reparto\r\n");
    EXPECT_EQ(testi->Codifica(), text::Encoding::Utf8);

    // A new text is UTF-8 with CR LF.
    testi->CmNuovo();
    testi->TestoDaEdit("Egregio\nDottore è\n");
    const fs::path nuovo = cartellaTesti("Lettere") / "nuovo.txt";
    // A new text has no file yet, so CmSalva asks for a name as "save as" does.
    ui.queueSaveFile(nuovo);
    ASSERT_TRUE(testi->CmSalva());
    EXPECT_EQ(readFile(nuovo), "Egregio\r\nDottore è\r\n");
}

TEST_F(TestiTipoTest, TheListHoldsTheFoldersTextFilesByName)
{
    modello("Lettere", "b-richiamo.txt", "b");
    modello("Lettere", "A-Auguri.TXT", "a");
    modello("Lettere", "c-note.doc", "c");
    // A folder whose name ends in .txt must not be listed as a template.
    fs::create_directories(cartellaTesti("Lettere") / "cartella.txt");
    TTestiTipo ricette("Ricette");
    ricette.RiempiListaTesti();
    EXPECT_TRUE(fs::is_directory(cartellaTesti("Ricette"))) << "made when missing";
    EXPECT_TRUE(ricette.Lista().empty());
    testi->RiempiListaTesti();
    // The suffix matches in capitals too, and names keep the case they have on disk; the .doc file
    // and the folder are left out.
    EXPECT_EQ(testi->Lista(), (std::vector<std::string>{"A-Auguri.TXT", "b-richiamo.txt"}));
    EXPECT_EQ(testi->Selezione(), -1);
}

TEST_F(TestiTipoTest, AskingToSaveGoesOnOnlyWhenNothingIsLost)
{
    const fs::path file = modello("Lettere", "a.txt", "uno\r\n");
    struct Caso
    {
        const char* nome;
        bool conFile;
        Answer risposta;
        bool salvaCancellato; // the save dialog of a new text is cancelled
        bool prosegue;
        // After "No" the action goes on but the text still counts as modified: answering does not
        // discard it, the command that follows does.
        bool restaModificato;
    };
    const Caso casi[] = {
        {"no", true, Answer::No, false, true, true},
        {"annulla", true, Answer::Cancel, false, false, true},
        {"sì", true, Answer::Yes, false, true, false},
        {"sì, nuovo, nome annullato", false, Answer::Yes, true, false, true},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        if (c.conFile) {
            // The second case opens the file over the changed text left by the first, and no
            // question is scripted for it: ApriTesto does not ask.
            ASSERT_TRUE(testi->ApriTesto("a.txt"));
        } else {
            testi->CmNuovo();
        }
        testi->TestoDaEdit("due\n");
        ui.expect(clinora::test::ExpectedBox(c.risposta)
                      .caption(c.conFile ? file.string() : "Nuovo")
                      .text("Salvare le modifiche fatte")
                      .icon(ui::Icon::Question)
                      .buttons(ui::Buttons::YesNoCancel));
        // Yes on a text without a file leads to the save dialog, and cancelling that counts as
        // cancelling the whole action.
        if (c.salvaCancellato) ui.queueCancel(Dialog::SaveFile);
        EXPECT_EQ(testi->ChiediSalvataggio(), c.prosegue);
        EXPECT_EQ(testi->Modificato(), c.restaModificato);
        EXPECT_EQ(testi->Testo(), "due\r\n");
        if (c.risposta == Answer::Yes && !c.salvaCancellato) {
            EXPECT_EQ(readFile(file), "due\r\n");
            // Puts the old content back, since a case opening a file that already holds "due"
            // would make no change and get no question.
            writeFile(file, "uno\r\n");
        }
    }
    // Without changes there is no question.
    ASSERT_TRUE(testi->LeggiTesto(file));
    EXPECT_TRUE(testi->ChiediSalvataggio());
}

TEST_F(TestiTipoTest, AFailedSaveIsToldAndKeepsTheText)
{
    testi->CmNuovo();
    testi->TestoDaEdit("testo prezioso\n");
    const fs::path altrove = root_ / "non-esiste" / "x.txt";
    // The parent folder does not exist, so the file cannot be created.
    ui.queueSaveFile(altrove);
    ui.expect(clinora::test::boxContaining("Errore", "Impossibile salvare il file " + altrove.string()));
    EXPECT_FALSE(testi->CmSalva());
    EXPECT_TRUE(testi->Modificato());
    // The chosen name is not adopted when writing fails, so the next save asks for one again.
    EXPECT_TRUE(testi->NomeFile().empty());

    // Asked on leaving: Yes with a save that fails stops the action.
    const fs::path cartella = cartellaTesti("Lettere") / "occupato.txt";
    // A folder already has the chosen name, which makes writing the file fail.
    fs::create_directories(cartella);
    ui.expect(clinora::test::ExpectedBox(Answer::Yes).text("Salvare le modifiche fatte"));
    ui.queueSaveFile(cartella);
    ui.expect(clinora::test::boxContaining("Errore", "Impossibile salvare il file"));
    EXPECT_FALSE(testi->ChiediSalvataggio());
    EXPECT_EQ(testi->Testo(), "testo prezioso\r\n");
    EXPECT_FALSE(fs::exists(altrove));
}

TEST_F(TestiTipoTest, OnlyPlainNamesBecomeFileNames)
{
    // The file really exists, so a refusal comes from the form of the name and not from a missing
    // file.
    writeFile(root_ / "segreto.txt", "fuori dalla cartella");
    modello("Lettere", "buono.txt", "dentro");
    for (const std::string nome : {"../../segreto.txt", "..\\segreto.txt", "sotto/buono.txt", "..", ""}) {
        SCOPED_TRACE(nome);
        // The warning is expected for every name, the empty one included, and nothing is loaded.
        ui.expect(
            clinora::test::boxContaining("Attenzione", "non è il nome di un file della cartella Lettere"));
        EXPECT_FALSE(testi->ApriTesto(nome));
        EXPECT_TRUE(testi->Testo().empty());
        EXPECT_TRUE(testi->NomeFile().empty());
    }
    EXPECT_TRUE(testi->ApriTesto("BUONO.txt")) << "names are looked up without regard to case";
    EXPECT_EQ(testi->Testo(), "dentro");
    // The folder name passed to the constructor is checked as well, and there a bad one throws
    // instead of showing a box.
    EXPECT_THROW(TTestiTipo("../Lettere"), std::invalid_argument);
}

TEST_F(TestiTipoTest, ChoosingAnotherTemplateAfterEditingAsksFirst)
{
    modello("Lettere", "a.txt", "uno");
    modello("Lettere", "b.txt", "due");
    testi->RiempiListaTesti();
    testi->CmSceltaTesto(0);
    ASSERT_EQ(testi->Selezione(), 0);
    testi->TestoDaEdit("uno e mezzo");

    ui.expect(clinora::test::ExpectedBox(Answer::Cancel).text("Salvare le modifiche fatte"));
    testi->CmSceltaTesto(1);
    // The selection stays on the old entry after Cancel, so a window that has already moved its
    // list must show the state again.
    EXPECT_EQ(testi->Selezione(), 0);
    EXPECT_EQ(testi->Testo(), "uno e mezzo");

    ui.expect(clinora::test::ExpectedBox(Answer::No).text("Salvare le modifiche fatte"));
    testi->CmSceltaTesto(1);
    EXPECT_EQ(testi->Selezione(), 1);
    EXPECT_EQ(testi->Testo(), "due");
    EXPECT_EQ(testi->NomeFile(), cartellaTesti("Lettere") / "b.txt");
    // Answering No drops the edit without writing it to the old file.
    EXPECT_EQ(readFile(cartellaTesti("Lettere") / "a.txt"), "uno");

    // A template deleted meanwhile is told and changes nothing, the file name included.
    fs::remove(cartellaTesti("Lettere") / "a.txt");
    ui.expect(clinora::test::ExpectedBox(Answer::Ok)
                  .text("Impossibile aprire il file")
                  .caption((cartellaTesti("Lettere") / "a.txt").string()));
    // Entry 0 is still in the list, which is not read again when a file disappears.
    testi->CmSceltaTesto(0);
    EXPECT_EQ(testi->Selezione(), 1);
    EXPECT_EQ(testi->NomeFile(), cartellaTesti("Lettere") / "b.txt");
    EXPECT_EQ(testi->Testo(), "due");
}

TEST_F(TestiTipoTest, SaveAsAddsTemplatesOfTheFolderToTheList)
{
    modello("Lettere", "a.txt", "uno");
    testi->RiempiListaTesti();
    testi->CmNuovo();
    testi->TestoDaEdit("nuovo");
    ui.queueSaveFile(cartellaTesti("Lettere") / "b.txt");
    ASSERT_TRUE(testi->CmSalvaCome());
    // The new name is appended and becomes the selection.
    EXPECT_EQ(testi->Lista(), (std::vector<std::string>{"a.txt", "b.txt"}));
    EXPECT_EQ(testi->Selezione(), 1);
    ASSERT_EQ(ui.saveFileRequests().size(), 1u);
    EXPECT_EQ(ui.saveFileRequests()[0].folder, cartellaTesti("Lettere"));
    EXPECT_EQ(ui.saveFileRequests()[0].defaultSuffix, "txt");
    EXPECT_TRUE(ui.saveFileRequests()[0].confirmOverwrite);

    // The same name again is listed again, as the old dialog did.
    ui.queueSaveFile(cartellaTesti("Lettere") / "a.txt");
    ASSERT_TRUE(testi->CmSalvaCome());
    EXPECT_EQ(testi->Lista(), (std::vector<std::string>{"a.txt", "b.txt", "a.txt"}));
    // Saving over an existing template replaces its content, here the former "uno".
    EXPECT_EQ(readFile(cartellaTesti("Lettere") / "a.txt"), "nuovo");

    // A file saved elsewhere stays the current one but is no template of the folder.
    ui.queueSaveFile(root_ / "altrove.txt");
    ASSERT_TRUE(testi->CmSalvaCome());
    EXPECT_EQ(testi->Lista().size(), 3u);
    // No entry of the list stands for a file outside the folder, hence -1 although a file is
    // current.
    EXPECT_EQ(testi->Selezione(), -1);
    EXPECT_EQ(testi->NomeFile(), root_ / "altrove.txt");
}

TEST_F(TestiTipoTest, OpenNewAndAMissingFile)
{
    const fs::path file = modello("Lettere", "a.txt", "uno");
    testi->RiempiListaTesti();
    ui.queueOpenFile(file);
    testi->CmApri();
    EXPECT_EQ(testi->Testo(), "uno");
    // The file came from the dialog, yet the selection follows because it is one of the listed
    // templates.
    EXPECT_EQ(testi->Selezione(), 0);
    ASSERT_EQ(ui.openFileRequests().size(), 1u);
    EXPECT_EQ(ui.openFileRequests()[0].filters.at(0).patterns, std::vector<std::string>{"*.txt"});
    EXPECT_EQ(ui.openFileRequests()[0].filters.at(0).description, "File Testo *.txt");

    testi->CmNuovo();
    EXPECT_TRUE(testi->Testo().empty());
    EXPECT_TRUE(testi->NomeFile().empty());
    EXPECT_EQ(testi->Selezione(), -1);
    EXPECT_FALSE(testi->Modificato());

    testi->TestoDaEdit("da tenere");
    ui.expect(clinora::test::ExpectedBox(Answer::Ok)
                  .text("Impossibile aprire il file")
                  .caption((root_ / "manca.txt").string()));
    // A failed read leaves the text and its modified flag alone, so unsaved work survives.
    EXPECT_FALSE(testi->LeggiTesto(root_ / "manca.txt"));
    EXPECT_EQ(testi->Testo(), "da tenere");
    EXPECT_TRUE(testi->Modificato());
}

TEST(LettereRecTest, OptionsSavedAndReadBack)
{
    // The saved form is five flags and the greeting, separated by spaces.
    EXPECT_EQ(TestoOpzioni(TLettereRec{}), "1 1 1 0 0 Gent.mo/a");
    struct Caso
    {
        const char* testo;
        // No value means the line is refused: too few fields or a flag that is not a number. An
        // empty greeting after the five flags is accepted. A greeting ends at the first space
        // ("Egregio Sig." gives "Egregio") and after ten characters ("Gentilissimo/a" gives
        // "Gentilissi").
        std::optional<TLettereRec> atteso;
    };
    const Caso casi[] = {
        {"1 1 1 0 0 Gent.mo/a", TLettereRec{}},
        {"0 1 0 1 1 Egregio Sig.", TLettereRec{0, 1, 0, 1, 1, "Egregio"}},
        {"1 0 1 0 1 Gentilissimo/a", TLettereRec{1, 0, 1, 0, 1, "Gentilissi"}},
        {"1 1 1 0 0 ", TLettereRec{1, 1, 1, 0, 0, ""}},
        {"1 1 1", std::nullopt},
        {"uno 1 1 0 0 Gent.mo/a", std::nullopt},
        {"", std::nullopt},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.testo);
        EXPECT_EQ(LeggiOpzioni(c.testo), c.atteso);
    }
}

} // namespace
} // namespace clinora::letters::prova
