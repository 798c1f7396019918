// The letterhead dialog's logic: the list of letterheads, new, import, delete, default, and saving.
#include "dbkit/IntestazioneDial.h"
#include "dbkit/Preview.h"
#include "dbkit/tests/PrintFixture.h"
#include "platform/gdi/PrinterSettings.h"
#include "platform/profile/IniFile.h"
#include "platform/ui/Dialogs.h"

#include <QPrinter>
#include <gtest/gtest.h>

namespace clinora::dbkit::prova {
namespace {

class IntestazioneDialTest : public ImpiantoStampa
{
protected:
    // The letterheads are the keys of the section, in file order; their values are not used here.
    std::vector<std::string> elencoSuFile() const
    {
        return profile::IniFile(luoghi.fileElenco).keys("Intestazioni");
    }
    // Adds keys with empty values and removes none, so names already in the file stay ahead of the
    // new ones.
    void elenco(const std::vector<std::string>& nomi)
    {
        for (const auto& n : nomi)
            profile::IniFile(luoghi.fileElenco).writeString("Intestazioni", n, "");
    }
};

TEST_F(IntestazioneDialTest, SetUpListsTheLetterheadsAndLoadsTheDefault)
{
    TIntestazione i(luoghi);
    {
        // With no list and no default on file, SetupWindow adds "intest" to both the dialog and
        // the file. The inner scope ends this dialog before the settings change for the next one.
        TIntestazioneDial d(i);
        d.SetupWindow();
        EXPECT_EQ(d.elenco(), std::vector<std::string>{"intest"});
        EXPECT_EQ(elencoSuFile(), std::vector<std::string>{"intest"});
        EXPECT_EQ(d.selezione(), 0);
        EXPECT_EQ(d.predefinita(), "intest");
    }
    // The first line holds three flags, one of them set, for the alignment: the middle one is
    // Centrato. The text rows follow.
    writeFile(luoghi.cartella / "studio.txt", "0 1 0\nStudio Bianchi\n");
    // "intest" was written by the dialog above, so the list now holds both names, with studio at
    // index 1.
    elenco({"studio"});
    profile::IniFile(luoghi.fileUtente).writeString("Intestazione default", "File", "studio");
    TIntestazioneDial d(i);
    d.SetupWindow();
    EXPECT_EQ(d.elenco(), (std::vector<std::string>{"intest", "studio"}));
    EXPECT_EQ(d.selezione(), 1);
    EXPECT_EQ(d.campi().righe[0], "Studio Bianchi");
    EXPECT_EQ(d.campi().allineamento, TIntestazione::Allineamento::Centrato);
    EXPECT_EQ(d.predefinita(), "studio");
}

TEST_F(IntestazioneDialTest, ChoosingAnotherSavesWhatWasTyped)
{
    elenco({"intest", "studio"});
    writeFile(luoghi.cartella / "studio.txt", "0 0 1\nStudio\n");
    TIntestazione i(luoghi);
    TIntestazioneDial d(i);
    d.SetupWindow();
    // campi() gives access to the dialog's own fields, so this acts as typing; nothing is on disk
    // yet.
    d.campi().righe[0] = "Scritta ora";
    // Saves the current letterhead before loading the next. In the other order the typed row would
    // be lost or end up in studio.txt.
    d.Seleziona(1);
    // Empty rows are written too, each as a bare line break, so a row keeps its position in the
    // file.
    EXPECT_EQ(readFile(luoghi.cartella / "intest.txt"), "1 0 0\nScritta ora\n\n\n\n\n\n\n\n\n\n");
    EXPECT_EQ(d.campi().righe[0], "Studio");
    EXPECT_EQ(i.nome(), "studio");

    d.campi().allineamento = TIntestazione::Allineamento::Centrato;
    // Esci saves the selected letterhead just as a change of selection does; only the alignment
    // line, six characters long, is compared.
    EXPECT_TRUE(d.Esci());
    EXPECT_EQ(readFile(luoghi.cartella / "studio.txt").substr(0, 6), "0 1 0\n");
}

TEST_F(IntestazioneDialTest, NewLetterheads)
{
    TIntestazione i(luoghi);
    TIntestazioneDial d(i);
    d.SetupWindow();

    // Four attempts that must change nothing: a cancelled input, a name already listed in another
    // case, a name with a path in it, and one of 28 characters against the limit of 19.
    ui.queueCancel(ui::Dialog::Input);
    d.Nuova();
    ui.queueInput("INTEST");
    ui.expect(box("Nuova Intestazione", "Impossibile aggiungere un'intestazione\n\ngià presente in elenco",
                  ui::Icon::Warning, ui::Buttons::Ok));
    d.Nuova();
    // The name becomes a file name inside the letterheads folder, so one that leads out of it is
    // refused and quoted in the message.
    ui.queueInput("../fuori");
    ui.expect(boxContaining("Errore", "\"../fuori\""));
    d.Nuova();
    ui.queueInput("un nome davvero troppo lungo");
    ui.expect(boxContaining("Nuova Intestazione", "al massimo 19 caratteri"));
    d.Nuova();
    EXPECT_EQ(d.elenco(), std::vector<std::string>{"intest"});

    // Typed before the new letterhead is made, to show that Nuova saves the current one before it
    // switches to blank fields.
    d.campi().righe[0] = "Da non perdere";
    ui.queueInput("studio");
    d.Nuova();
    // Refused and cancelled attempts count as well: four of them plus the accepted one. The name
    // is asked once per call and not again after a refusal.
    ASSERT_EQ(ui.inputRequests().size(), 5u);
    EXPECT_EQ(ui.inputRequests()[0].caption, "Nuova Intestazione");
    EXPECT_EQ(ui.inputRequests()[0].label, "Nome");
    EXPECT_EQ(d.elenco(), (std::vector<std::string>{"intest", "studio"}));
    EXPECT_EQ(d.selezione(), 1);
    EXPECT_EQ(elencoSuFile(), (std::vector<std::string>{"intest", "studio"}));
    EXPECT_EQ(d.campi().righe[0], "");
    EXPECT_EQ(i.nome(), "studio");
    EXPECT_EQ(readFile(luoghi.cartella / "intest.txt").substr(0, 21), "1 0 0\nDa non perdere\n");
}

TEST_F(IntestazioneDialTest, DeletingKeepsTheOthersAndRefusesTheDefault)
{
    elenco({"intest", "studio", "filiale"});
    TIntestazione i(luoghi);
    TIntestazioneDial d(i);
    d.SetupWindow();
    // No default is saved for the user, so "intest" holds that place. The refusal comes at once,
    // with no question first.
    ui.expect(
        box("intest", "Impossibile eliminare l'intestazione di default", ui::Icon::Warning, ui::Buttons::Ok));
    d.Elimina();
    EXPECT_EQ(d.elenco().size(), 3u);

    d.Seleziona(1);
    // The first question is cancelled and the list on file stays at three; the same box with no
    // answer given is then confirmed.
    ui.expect(box("Elimina", "Eliminare l'intestazione fiscale studio", ui::Icon::Question,
                  ui::Buttons::OkCancel, ui::Answer::Cancel));
    d.Elimina();
    EXPECT_EQ(elencoSuFile().size(), 3u);
    ui.expect(
        box("Elimina", "Eliminare l'intestazione fiscale studio", ui::Icon::Question, ui::Buttons::OkCancel));
    d.Elimina();
    EXPECT_EQ(elencoSuFile(), (std::vector<std::string>{"intest", "filiale"}));
    EXPECT_EQ(d.elenco(), (std::vector<std::string>{"intest", "filiale"}));
    EXPECT_TRUE(fs::exists(luoghi.cartella / "studio.txt")); // the file stays
    // After the deletion the selection is on "intest", although "filiale" has moved up to index 1,
    // and the shared TIntestazione follows it.
    EXPECT_EQ(d.selezione(), 0);
    EXPECT_EQ(i.nome(), "intest");
}

TEST_F(IntestazioneDialTest, TheDefaultIsWrittenForTheUser)
{
    elenco({"intest", "studio"});
    TIntestazione i(luoghi);
    TIntestazioneDial d(i);
    d.SetupWindow();
    d.Seleziona(1);
    // Works on the selected letterhead and writes to the user's own file, apart from the file that
    // holds the list.
    d.Predefinita();
    EXPECT_EQ(d.predefinita(), "studio");
    EXPECT_EQ(profile::IniFile(luoghi.fileUtente).readString("Intestazione default", "File"), "studio");
}

TEST_F(IntestazioneDialTest, ImportingCopiesAndAsksBeforeReplacing)
{
    TIntestazione i(luoghi);
    TIntestazioneDial d(i);
    d.SetupWindow();
    fs::create_directories(tmp.path() / "altrove");
    // Kept outside the letterheads folder so that the import has to copy it. The name in the list
    // comes from the file name without its suffix: filiale.txt gives "filiale".
    const fs::path esterno = tmp.path() / "altrove" / "filiale.txt";
    writeFile(esterno, "0 0 1\nFiliale di Roma\n");

    ui.queueOpenFile(esterno);
    d.Importa();
    ASSERT_EQ(ui.openFileRequests().size(), 1u);
    // Refers to the recorded request, so its fields are checked before the next Importa adds
    // another.
    const auto& r = ui.openFileRequests()[0];
    EXPECT_EQ(r.folder, luoghi.cartella);
    EXPECT_EQ(r.defaultSuffix, "txt");
    ASSERT_EQ(r.filters.size(), 1u);
    EXPECT_EQ(r.filters[0].description, "File testo");
    EXPECT_EQ(r.filters[0].patterns, std::vector<std::string>{"*.txt"});
    EXPECT_EQ(readFile(luoghi.cartella / "filiale.txt"), "0 0 1\nFiliale di Roma\n");
    EXPECT_EQ(d.elenco(), (std::vector<std::string>{"intest", "filiale"}));
    EXPECT_EQ(d.campi().righe[0], "Filiale di Roma");
    EXPECT_EQ(d.selezione(), 1);

    // Again, over the letterhead being edited: asked first; No keeps it.
    d.campi().righe[0] = "Modificata";
    writeFile(esterno, "1 0 0\nFiliale di Milano\n");
    ui.queueOpenFile(esterno);
    ui.expect(box("Importa", "L'intestazione \"filiale\" esiste già.\n\nSostituirla con il file importato?",
                  ui::Icon::Question, ui::Buttons::YesNo, ui::Answer::No));
    d.Importa();
    EXPECT_EQ(readFile(luoghi.cartella / "filiale.txt"), "0 0 1\nFiliale di Roma\n");
    EXPECT_EQ(d.campi().righe[0], "Modificata");

    // With Yes the imported text replaces both the file and the fields. The pending "Modificata"
    // is dropped; saving it at this point would overwrite the file just copied. The name is
    // already listed, so the list stays at two.
    ui.queueOpenFile(esterno);
    ui.expect(box("Importa", "L'intestazione \"filiale\" esiste già.\n\nSostituirla con il file importato?",
                  ui::Icon::Question, ui::Buttons::YesNo, ui::Answer::Yes));
    d.Importa();
    EXPECT_EQ(readFile(luoghi.cartella / "filiale.txt"), "1 0 0\nFiliale di Milano\n");
    EXPECT_EQ(d.campi().righe[0], "Filiale di Milano");
    EXPECT_EQ(d.elenco().size(), 2u);

    // The letterhead's own file: nothing happens.
    ui.queueOpenFile(luoghi.cartella / "filiale.txt");
    d.Importa();
    EXPECT_EQ(d.campi().righe[0], "Filiale di Milano");
}

TEST_F(IntestazioneDialTest, PreviewAndPrintNeedAPrinter)
{
    // The first pair is the one the preview receives as margine1: width 70, height 80.
    profile::IniFile(luoghi.fileUtente).writeString("Stampante", "Margini", "(70,80)(10,10)");
    TIntestazione i(luoghi);
    {
        // Without a printer both calls return quietly: no preview handler is registered and no
        // print answer is queued at this point.
        TIntestazioneDial senza(i);
        EXPECT_FALSE(senza.conStampante());
        senza.Anteprima();
        senza.Stampa();
    }
    const fs::path pdf = tmp.path() / "intestazione.pdf";
    QPrinter stampante(QPrinter::HighResolution);
    // Output goes to a PDF file, so the test needs no real printer and can count the pages
    // afterwards.
    stampante.setOutputFormat(QPrinter::PdfFormat);
    stampante.setOutputFileName(QString::fromStdString(pdf.string()));
    TIntestazioneDial d(i, &stampante);
    d.SetupWindow();
    d.campi().righe[0] = "Studio Verdi";

    RichiestaAnteprima vista;
    gdi::Size margineVisto;
    const ui::ScopedDialog<RichiestaAnteprima> anteprima([&](RichiestaAnteprima& r) {
        vista = r;
        // margine1 is a pointer, so the value is copied while the preview request is being
        // handled; the copy in vista keeps only the pointer and is not followed later.
        margineVisto = *r.margine1;
        return true;
    });
    d.Anteprima();
    EXPECT_EQ(vista.titolo, "Anteprima di stampa");
    EXPECT_EQ(vista.stampante, &stampante);
    EXPECT_EQ(margineVisto, (gdi::Size{70, 80}));
    // Anteprima passes the typed fields to the TIntestazione first, so the preview shows them
    // without a save or a change of selection.
    EXPECT_EQ(i.riga(0), "Studio Verdi");

    // The print dialog is answered with the printer's present settings, which keeps the PDF output
    // chosen above.
    ui.queuePrint(gdi::readPrintSettings(stampante));
    d.Stampa();
    EXPECT_EQ(countPdfPages(pdf), 1);
}

} // namespace
} // namespace clinora::dbkit::prova
