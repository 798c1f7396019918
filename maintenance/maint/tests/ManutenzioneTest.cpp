// The restructure of archives (RISTRUTTURAFILE and the run over every automatic file), the maintenance
// password, and the work area's commands with their windows.
#include "maintenance/maint/Manutenzione.h"
#include "maintenance/maint/Dialoghi.h"
#include "maintenance/maint/ManutWnd.h"
#include "maintenance/maint/tests/MaintFixture.h"
#include "maintenance/maint/views/ManutViews.h"
#include "tests/support/TempFolder.h"

#include <QListWidget>
#include <QPushButton>

namespace clinora::manut::test {
namespace {

// Each test queues what the user will choose or type in `ui` (files, folders, inputs, answers)
// before it starts the command, and afterwards reads the message boxes and the command's list of
// lines. The queue has to be filled first because a command asks for everything before it returns.
class ManutenzioneTest : public MaintFixture
{
protected:
    // Looks only at the folder itself, not below it, so backups of a sub-folder's table need a
    // call of their own. A missing folder throws.
    std::vector<fs::path> copie(const fs::path& cartella) const
    {
        std::vector<fs::path> out;
        for (const auto& e : fs::directory_iterator(cartella))
            if (e.path().extension() == ".bak") out.push_back(e.path());
        return out;
    }
    // Matches part of a line, so a bare archive name also finds the lines that hold its full path;
    // the checks that an archive was not reached rest on this.
    static bool contiene(const std::vector<std::string>& righe, const std::string& pezzo)
    {
        for (const auto& r : righe)
            if (r.find(pezzo) != std::string::npos) return true;
        return false;
    }
};

TEST_F(ManutenzioneTest, ADamagedTableOfAnArchiveIsFoundRebuiltAndItsBackupKeptTheListTellingIt)
{
    // 400 rows of over 200 characters each come to more than 80,000 characters, so the rows spread
    // over many 4096-byte pages and one can be ruined while the others stay readable.
    archivio("ROSSI", 400);
    const std::string clinica = tabella("ROSSI", "clinica");
    // The file is changed behind the engine's back, so the database is closed first and opened
    // again only once the damaged bytes have been read for the later comparison.
    session->closeDatabase();
    const auto foglie = clinora::test::rowLeafPages(clinica);
    ASSERT_GT(foglie.size(), 10u);
    // Page number times 4096 is the byte offset, so exactly one whole page is overwritten. Taking
    // the middle leaf leaves good rows on both sides of the gap.
    clinora::test::overwriteBytes(clinica, foglie[foglie.size() / 2] * 4096, 4096);
    const std::string guasto = clinora::test::readFile(clinica);
    ASSERT_EQ(session->openDatabase(), engine::rc::Ok);

    // Made after the archive exists, because the dialog already holds its file list when
    // constructed.
    TFileRiparaDial d;
    ASSERT_EQ(d.file, std::vector<std::string>{"ROSSI.db"});
    FileRiparaView v(d);
    // The button's object name is its id. The click runs the whole restructure and refills the
    // lists before it returns, so no event loop is needed.
    v.findChild<QPushButton*>("120")->click();
    const auto& righe = d.stato.righe;
    ASSERT_FALSE(righe.empty());
    // The main table leads the report, its path on one line and its outcome on the next.
    EXPECT_EQ(righe.front(), tabella("ROSSI.db"));
    EXPECT_EQ(righe[1], "Ristrutturazione effettuata con successo");
    EXPECT_TRUE(contiene(righe, "La tabella " + clinica + " e' danneggiata"));
    EXPECT_TRUE(contiene(righe, "non recuperata: Codice = "));
    const auto backup = copie(dati() / "clinica");
    ASSERT_EQ(backup.size(), 1u);
    // The backup must equal the damaged file byte for byte: it was taken before the rebuild
    // changed anything.
    EXPECT_EQ(clinora::test::readFile(backup.front()), guasto);
    EXPECT_TRUE(contiene(righe, backup.front().string()));
    EXPECT_TRUE(copie(dati()).empty()); // a sound table keeps no copy
    // Every table in order, each followed by its text.
    for (const char* s : {"cartelle", "clinica", "contab"})
        EXPECT_TRUE(contiene(righe, tabella("ROSSI", s))) << s;
    EXPECT_EQ(v.stato()->count(), int(righe.size()));
    engine::TableCheck c;
    ASSERT_EQ(session->verifyTable(clinica, &c), engine::rc::Ok);
    EXPECT_TRUE(c.sound);
    v.grab().save(QString(CLINORA_SCREENSHOTS) + "/maint-ristruttura.png");
}

TEST_F(ManutenzioneTest, RestructureTellsMissingPathsAndStopsAtTheFirstFailure)
{
    ListaRighe stato;
    // A path that does not exist is told in the list but counts as success, unlike the unreadable
    // table further on, which returns false.
    EXPECT_TRUE(RISTRUTTURAFILE(tabella("NESSUNO.db").c_str(), false, {}, &stato));
    EXPECT_EQ(stato.righe, (std::vector<std::string>{tabella("NESSUNO.db"),
                                                     "File non trovato: nessuna ristrutturazione"}));

    // A main table that cannot be rebuilt: no sub-folder table is touched.
    archivio("ROSSI");
    // Here the whole file is replaced by text, so there is nothing to rebuild from, whereas a
    // table with one bad page can still be recovered.
    clinora::test::writeFile(tabella("ROSSI.db"), std::string(5000, 'z'));
    // The list keeps growing from call to call, so it is emptied before lines are checked by
    // position.
    stato.righe.clear();
    EXPECT_FALSE(RISTRUTTURAFILE(tabella("ROSSI.db").c_str(), false, {}, &stato));
    ASSERT_GE(stato.righe.size(), 2u);
    EXPECT_EQ(stato.righe[0], tabella("ROSSI.db"));
    EXPECT_EQ(stato.righe[1], "Errore contando gli elementi di descrizione");
    EXPECT_FALSE(contiene(stato.righe, "clinica"));

    // The run over the automatic files: the second archive fails, the third and the books are left.
    archivio("PRIMO");
    archivio("TERZO");
    crea((studio() / "agenda" / "POLTRONA.db").string(), "agenda");
    // The order of the keys sets the order of the run: PRIMO is done, ROSSI fails, TERZO is not
    // reached.
    writeSettings("[File]\n0=PRIMO.db\n1=ROSSI.db\n2=TERZO.db\n");
    write("agenda.ini", "[Agenda]\nA=POLTRONA.db\n");
    // The settings written to disk are loaded again here; the automatic lists below are built from
    // them.
    startSettings();
    ASSERT_EQ(ArchiviAutomatici().size(), 3u);
    EXPECT_EQ(AgendeAutomatiche(), std::vector<std::string>{(studio() / "agenda" / "POLTRONA.db").string()});
    stato.righe.clear();
    EXPECT_FALSE(RistrutturaTuttiIFile(&stato));
    // "contab" comes last among the sub-folders, so its line shows that the first archive was
    // worked through to its end before the second one failed.
    EXPECT_TRUE(contiene(stato.righe, tabella("PRIMO", "contab")));
    EXPECT_FALSE(contiene(stato.righe, "TERZO"));
    EXPECT_FALSE(contiene(stato.righe, "POLTRONA"));
}

// A value of [File] with a separator of either kind is a full path, as the main program reads it; only
// a bare name is taken in the archives folder.
TEST_F(ManutenzioneTest, AnAutomaticFileWrittenWithEitherSeparatorIsAFullPath)
{
    archivio("ROSSI");
    const fs::path altrove = root_ / "altrove";
    crea((altrove / "VERDI.db").string(), "verdi");
    // The archive outside the usual folder gets its three sub-folder tables as well, since the run
    // reports any table it cannot find and the test expects no such line.
    for (const char* s : {"clinica", "cartelle", "contab"})
        crea((altrove / s / "VERDI.db").string(), s);
    std::string conBarre = (altrove / "VERDI.db").string();
    writeSettings("[File]\n0=ROSSI.db\n1=" + conBarre + "\n");
    startSettings();
    EXPECT_EQ(ArchiviAutomatici(), (std::vector<std::string>{tabella("ROSSI.db"), conBarre}));
    ListaRighe stato;
    ASSERT_TRUE(RistrutturaTuttiIFile(&stato));
    EXPECT_FALSE(contiene(stato.righe, "File non trovato"));
    // The sub-folders are looked for beside the full path, not under the archives folder.
    EXPECT_TRUE(contiene(stato.righe, (altrove / "contab" / "VERDI.db").string()));
}

TEST_F(ManutenzioneTest, TheMaintenancePasswordIsAskedInItsStoredFormAndARefusalTouchesNothing)
{
    archivio("ROSSI");
    EXPECT_TRUE(ChiediPasswordManutenzione({})); // no password: open
    EXPECT_TRUE(ui.inputRequests.empty());
    ASSERT_TRUE(ImpostaPasswordManutenzione("Segreta1"));
    // The password must not be readable in the settings file once it has been stored.
    EXPECT_EQ(clinora::test::readFile(studio() / "ordiva.ini").find("Segreta1"), std::string::npos);

    ui.inputs = {std::string("Segreta1")};
    EXPECT_TRUE(ChiediPasswordManutenzione({}));
    EXPECT_TRUE(ui.inputRequests.back().password);
    // An empty optional stands for a cancelled prompt: the answer is false, but no message box
    // appears, unlike after a wrong password.
    ui.inputs = {std::nullopt};
    EXPECT_FALSE(ChiediPasswordManutenzione({}));
    EXPECT_TRUE(ui.boxes.empty());

    // The old plain form is accepted as well; a wrong one is told and the command ends.
    write("ordiva.ini", "[Password]\n6=vecchia\n");
    // Writing the file anew drops the password stored above, and loading it puts the plain one in
    // force.
    startSettings();
    const auto prima = contenuto(dati());
    TManutWnd w;
    ui.inputs = {std::string("sbagliata")};
    // This file is queued but must stay in the queue: the password comes before the file chooser.
    // The second attempt below then uses it.
    ui.files = {tabella("ROSSI.db")};
    w.CmCancella();
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes.front().text, "Password non corretta");
    EXPECT_EQ(contenuto(dati()), prima);
    EXPECT_EQ(ui.files.size(), 1u); // no file was asked for

    ui.inputs = {std::string("vecchia")};
    ui.answer(ui::Answer::Yes);
    w.CmCancella();
    EXPECT_EQ(ui.boxes.back().text, "Confermi la cancellazione del file\n\n" + tabella("ROSSI.db"));
    // Deleting the main table takes the tables of the three sub-folders along, so no file remains
    // at all.
    EXPECT_TRUE(contenuto(dati()).empty());
    EXPECT_TRUE(contiene(w.elenco, "Cancellato " + tabella("ROSSI", "clinica")));
}

TEST_F(ManutenzioneTest, TheWorkAreaRunsItsCommandsAndShowsWhatTheyDid)
{
    archivio("ROSSI");
    TManutWnd* area = MANUTWINDOW();
    ASSERT_NE(area->Finestra().widget, nullptr);
    // The cast holds because MANUTWINDOW always puts a ManutWndView in the window it sets.
    auto* vista = static_cast<ManutWndView*>(area->Finestra().widget);
    EXPECT_FALSE(TManutWnd::CommandEnabled(201));
    EXPECT_FALSE(TManutWnd::CommandEnabled(208));
    EXPECT_TRUE(TManutWnd::CommandEnabled(207));

    // The first file answers the question for the archive to rename, the second the one for its
    // new name.
    ui.files = {tabella("ROSSI.db"), tabella("VERDI.db")};
    ui.answer(ui::Answer::Yes);
    vista->findChild<QPushButton*>("701")->click();
    EXPECT_EQ(ui.boxes.front().text,
              "Rinominare il file " + tabella("ROSSI.db") + "\n\ncon il nome " + tabella("VERDI.db"));
    EXPECT_TRUE(fs::exists(tabella("VERDI", "contab")));
    EXPECT_GT(vista->elenco()->count(), 4);
    EXPECT_EQ(vista->elenco()->item(0)->text().toStdString(),
              "Rinomina di " + tabella("ROSSI.db") + ": fatto");

    // Centralise: every automatic archive to <folder>/dati; no setting changes.
    writeSettings("[File]\n0=VERDI.db\n");
    // After the rename only VERDI exists, so the automatic list must name it before the
    // centralising command reads it.
    startSettings();
    // Read after the test's own change, so any difference found later would come from the command.
    const std::string impostazioni = clinora::test::readFile(studio() / "ordiva.ini");
    ui.folders = {root_ / "comune/"};
    area->Comando(705);
    EXPECT_EQ(ui.boxes.back().text, "Copia effettuata con successo");
    EXPECT_TRUE(fs::exists(root_ / "comune" / "dati" / "clinica" / "VERDI.db"));
    EXPECT_EQ(clinora::test::readFile(studio() / "ordiva.ini"), impostazioni);
    vista->resize(900, 500);
    vista->grab().save(QString(CLINORA_SCREENSHOTS) + "/maint-area.png");
    // MANUTWINDOW returns a plain pointer, and the test has to delete it.
    delete area;
}

TEST_F(ManutenzioneTest, TheCopyDialogChecksItsDestinationBeforeItCloses)
{
    archivio("ROSSI");
    fs::create_directories(root_ / "dest" / "sotto");
    TCopiaFileDial d;
    EXPECT_EQ(d.nomeFile, "ROSSI.db");
    // The list opens with the parent folder, followed by the sub-folders. Index 1 therefore enters
    // "sotto", and index 0 there leads back to "dest".
    d.MostraDestinazione((root_ / "dest").string());
    EXPECT_EQ(d.cartelleDest, (std::vector<std::string>{"[..]", "[sotto]"}));
    d.EntraCartella(1);
    EXPECT_EQ(d.destinazione, (root_ / "dest" / "sotto").string());
    d.EntraCartella(0);
    EXPECT_EQ(d.destinazione, (root_ / "dest").string());

    // The refusals are tried one at a time: no name, then the source folder as destination, then
    // an existing file that the user will not overwrite. Only a Yes to the last lets the dialog
    // close.
    d.nomeFile.clear();
    EXPECT_FALSE(d.CanClose());
    EXPECT_EQ(ui.boxes.back().text, "Specificare il file destinazione");
    d.nomeFile = "ROSSI.db";
    d.MostraDestinazione(dati().string());
    EXPECT_FALSE(d.CanClose());
    EXPECT_EQ(ui.boxes.back().caption, dati().string());
    d.MostraDestinazione((root_ / "dest").string());
    // Its content does not matter, since the dialog only asks about a file of that name and copies
    // nothing itself.
    clinora::test::writeFile(root_ / "dest" / "ROSSI.db", "c'era");
    ui.answer(ui::Answer::No);
    EXPECT_FALSE(d.CanClose());
    EXPECT_EQ(ui.boxes.back().text, "File esistente sull'unita' di destinazione\n\nLo vuoi sovrascrivere");
    ui.answer(ui::Answer::Yes);
    EXPECT_TRUE(d.CanClose());
    // What the dialog hands on is the full path of the source table, not of the destination.
    EXPECT_EQ(d.scelto, tabella("ROSSI.db"));
}

} // namespace
} // namespace clinora::manut::test
