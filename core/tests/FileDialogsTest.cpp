// The archive-file dialogs: the standard archives list ([File]), the standard price list ([Codici]),
// closing an open archive, and the tip window shown while files open. Deleting or closing an archive
// must leave whoever holds it on a closed archive and never turn a held number into another archive.
#include "core/ChiudiArchivi.h"
#include "core/ImpostaArchivi.h"
#include "core/ImpostaCodici.h"
#include "core/TipsOpenWin.h"
#include "core/tests/ArchivioFixture.h"
#include "core/views/ChiudiArchiviView.h"
#include "core/views/ImpostaArchiviView.h"
#include "dbkit/CreaTabelle.h"
#include "platform/gdi/RecordingCanvas.h"
#include "platform/path/Path.h"
#include "platform/profile/IniFile.h"
#include "platform/ui/scripted/ScriptedUi.h"

#include <QListWidget>
#include <QPushButton>

namespace clinora::core::test {
namespace {

namespace fs = std::filesystem;
using ui::Answer;

// The helpers below read the ini file and the database files back from the studio folder, so a
// test can compare what a dialog holds in Righe with what really reached the disk after Elimina()
// or Ok().
class FileDialogsTest : public ArchivioFixture
{
protected:
    // Built anew on each call, so a check made after Ok() does not go through an object that was
    // constructed before the write.
    profile::IniFile impostazioni() const { return profile::IniFile(studio() / "ordiva.ini"); }
    std::vector<std::pair<std::string, std::string>> voci(const std::string& sezione) const
    {
        return impostazioni().entries(sezione);
    }
    // Looks in "dati" itself and in its three subfolders and returns true at the first file found.
    // EXPECT_FALSE therefore demands that all four are gone, while EXPECT_TRUE proves only that at
    // least one is left.
    bool suDisco(const std::string& nome) const
    {
        for (const char* f : {"", "clinica/", "cartelle/", "contab/"})
            if (fs::exists(studio() / "dati" / (std::string(f) + nome + ".db"))) return true;
        return false;
    }
};

TEST_F(FileDialogsTest, DeletingALineRenumbersTheKeysOfTheSection)
{
    // [File] sits between two other sections so that rewriting it can be seen to leave a neighbour
    // alone: x=1 in [Altro] is read again after the save.
    writeSettings("[Rete]\nAttiva=0\n[File]\n0=a\n1=b\n2=c\n[Altro]\nx=1\n");
    ui::ScriptedUi ui;
    TImpostaArchivi d({}, fileDB_.get());
    d.SetupWindow();
    ASSERT_EQ(d.Righe, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(d.Selezione, 0);
    d.Selezione = 1;
    // The answers are queued in the order in which Elimina() asks: first whether to take the line
    // off the list, then whether to delete the file. Answering No to the second still removes the
    // line.
    ui.expect({Answer::Ok,
               "b",
               TImpostaArchivi::kEliminaDallElenco,
               {},
               ui::Icon::Question,
               ui::Buttons::OkCancel});
    ui.expect(
        {Answer::No, "b", TImpostaArchivi::kCancellaDalDisco, {}, ui::Icon::Question, ui::Buttons::YesNo});
    d.Elimina();
    EXPECT_EQ(d.Righe, (std::vector<std::string>{"a", "c"}));
    EXPECT_TRUE(d.AnnullaAbilitato); // nothing was closed or deleted
    ASSERT_TRUE(d.Ok());
    // "c" moves from key 2 to key 1. The whole section is compared, not single keys, because a
    // leftover 2=c would bring the line back at the next load.
    EXPECT_EQ(voci("File"), (std::vector<std::pair<std::string, std::string>>{{"0", "a"}, {"1", "c"}}));
    EXPECT_EQ(impostazioni().readString("Altro", "x"), "1");

    // Cancel on the first question changes nothing.
    d.SetupWindow();
    // SetupWindow() has reloaded the saved list and selected its first line again, so the question
    // names "a". Only one question is queued: Cancel must end Elimina() before it reaches the one
    // about the disk.
    ui.expect({Answer::Cancel, "a", TImpostaArchivi::kEliminaDallElenco, {}, {}, {}});
    d.Elimina();
    EXPECT_EQ(d.Righe.size(), 2u);
    // An empty list writes no key at all.
    d.Righe.clear();
    // Keys 0 and 1 are still in the file from the earlier save, so writing an empty list has to
    // remove them.
    ASSERT_TRUE(d.Ok());
    EXPECT_TRUE(voci("File").empty());
}

TEST_F(FileDialogsTest, DeletingAnOpenArchiveClosesItAndTheLaterOnesMoveDown)
{
    creaEApri("UNO");
    creaEApri("DUE");
    creaEApri("TRE");
    // UNO and TRE are listed by bare name and DUE by full path, so both ways of naming an open
    // archive are exercised.
    writeSettings("[Rete]\nAttiva=0\n[File]\n0=UNO.db\n1=" + archivio("DUE") + "\n2=TRE.db\n");
    // Holding the shared pointers keeps the objects alive after the archives leave the list, which
    // is what lets the test ask a removed archive whether it is still open.
    std::shared_ptr<TCursori> due = fileDB_->Archivio(1), tre = fileDB_->Archivio(2);
    // An archive's number is its place in Archivi and shifts when an earlier one goes; its Id does
    // not. TRE starts as number 2 and is looked up by Id once DUE has gone.
    const std::uint64_t idTre = tre->Id();

    ui::ScriptedUi ui;
    TImpostaArchivi d({}, fileDB_.get());
    d.SetupWindow();
    d.Selezione = 1;
    ui.answer(Answer::Ok).answer(Answer::Yes);
    d.Elimina();
    EXPECT_FALSE(d.AnnullaAbilitato);
    // The archive is closed for whoever still holds it, gone from the list, and deleted from the disk.
    EXPECT_FALSE(due->Aperto());
    EXPECT_EQ(fileDB_->NumeroArchivio(due->Id()), -1);
    EXPECT_FALSE(suDisco("DUE"));
    // The later one is number 1 now and still the same archive, open.
    ASSERT_EQ(fileDB_->Archivi.size(), 2u);
    EXPECT_EQ(fileDB_->NumeroArchivio(idTre), 1);
    // Comparing pointers shows that TRE was moved down, not closed and opened again as a new
    // object.
    EXPECT_EQ(fileDB_->Archivio(1).get(), tre.get());
    EXPECT_TRUE(tre->Aperto());
    EXPECT_EQ(fileDB_->Archivio(1)->Percorso, archivio("TRE"));

    // A bare name stands for the archive in "dati": that one is closed, and its files alone deleted.
    d.Selezione = 1; // TRE.db
    fs::create_directories(root_ / "altrove");
    ui.answer(Answer::Ok).answer(Answer::Yes);
    d.Elimina();
    EXPECT_FALSE(tre->Aperto());
    EXPECT_FALSE(suDisco("TRE"));
    EXPECT_EQ(fileDB_->Archivi.size(), 1u);
    ASSERT_TRUE(d.Ok());
    EXPECT_EQ(voci("File"), (std::vector<std::pair<std::string, std::string>>{{"0", "UNO.db"}}));
    EXPECT_TRUE(suDisco("UNO"));
}

TEST_F(FileDialogsTest, AddingAFileAlreadyListedIsRefused)
{
    writeSettings("[Rete]\nAttiva=0\n[File]\n0=" + archivio("UNO") + "\n");
    ui::ScriptedUi ui;
    TImpostaArchivi d({}, fileDB_.get());
    d.SetupWindow();
    // The scripted interface hands this path to the next open-file dialog, and the expectation
    // after it covers the message that Aggiungi() then shows.
    ui.queueOpenFile(archivio("UNO"));
    ui.expect({Answer::Ok,
               path::toStored(archivio("UNO")),
               TImpostaArchivi::kGiaEsistente,
               {},
               ui::Icon::None,
               ui::Buttons::Ok});
    d.Aggiungi();
    EXPECT_EQ(d.Righe.size(), 1u);
    ui.queueOpenFile(archivio("DUE"));
    d.Aggiungi();
    // The first line keeps the text read from the ini file, while a chosen file is added in its
    // stored form.
    EXPECT_EQ(d.Righe, (std::vector<std::string>{archivio("UNO"), path::toStored(archivio("DUE"))}));
    ui.queueCancel(ui::Dialog::OpenFile);
    d.Aggiungi();
    EXPECT_EQ(d.Righe.size(), 2u);
    // Each of the three Aggiungi() calls opened the dialog, including the one that was refused and
    // the one that was cancelled.
    ASSERT_EQ(ui.openFileRequests().size(), 3u);
    EXPECT_EQ(ui.openFileRequests()[0].folder, studio() / "dati");
    EXPECT_EQ(ui.openFileRequests()[0].filters.at(0).description, "File Pazienti");
}

TEST_F(FileDialogsTest, TheListIsWrittenToTheArchivesFileWhenCentralised)
{
    fs::create_directories(root_ / "comune");
    writeSettings("[Rete]\nAttiva=0\n[Risorse comuni]\nCentralizza file=1\n");
    // The settings on disk have just changed, so the ini state is dropped and the settings started
    // again before the archives file is asked for. In the other order the path could still reflect
    // the earlier settings.
    dbkit::dropFileIni();
    startSettings();
    const std::string file = FileImpostazioniArchivi();
    ASSERT_FALSE(file.empty());
    TImpostaArchivi d({}, fileDB_.get());
    // Righe is filled directly, without SetupWindow(): Ok() writes whatever the list holds at that
    // moment.
    d.Righe = {"X.db"};
    ASSERT_TRUE(d.Ok());
    EXPECT_EQ(profile::IniFile(path::toNative(file)).readString("File", "0"), "X.db");
}

TEST_F(FileDialogsTest, PriceListDialogKeepsOneLineAndRemovesTheKeyWhenEmpty)
{
    writeSettings("[Rete]\nAttiva=0\n[Codici]\nFile=" + (studio() / "codici" / "LISTINO.db").string() + "\n");
    fs::create_directories(studio() / "codici");
    const std::string listino = (studio() / "codici" / "LISTINO.db").string();
    // A real price list is created because the test later answers Yes to deleting it and checks
    // that the file has gone.
    ASSERT_TRUE(dbkit::CreaCodici(listino, db_));
    ui::FileRequest dati;
    dati.filters = {{"File Codici", {"*.db"}}};
    ui::ScriptedUi ui;
    TImpostaCodici d({}, &dati, db_);
    EXPECT_EQ(d.caption, "Imposta File Codici");
    d.SetupWindow();
    ASSERT_EQ(d.Righe, (std::vector<std::string>{listino}));

    // Where the archives dialog appends, this one replaces: LISTINO gives way to ALTRO and the
    // list stays at one line.
    ui.queueOpenFile(studio() / "codici" / "ALTRO.db");
    d.Aggiungi();
    EXPECT_EQ(d.Righe, (std::vector<std::string>{path::toStored(studio() / "codici" / "ALTRO.db")}));
    EXPECT_EQ(ui.openFileRequests().at(0).filters.at(0).description, "File Codici");
    // Ok() was not called, so ALTRO was never saved. Reloading brings back LISTINO, the line the
    // two questions below must name.
    d.SetupWindow();

    ui.expect({Answer::Ok, listino, TImpostaArchivi::kEliminaDallElenco, {}, {}, ui::Buttons::OkCancel});
    ui.expect({Answer::Yes, listino, TImpostaArchivi::kCancellaDalDisco, {}, {}, ui::Buttons::YesNo});
    d.Elimina();
    EXPECT_FALSE(fs::exists(listino));
    EXPECT_FALSE(d.AnnullaAbilitato);
    EXPECT_TRUE(d.Righe.empty());
    ASSERT_TRUE(d.Ok());
    // Uses find() rather than readString() to tell a removed key from one left with an empty
    // value.
    EXPECT_FALSE(impostazioni().find("Codici", "File").has_value());

    d.Righe = {"NUOVO.db"};
    ASSERT_TRUE(d.Ok());
    EXPECT_EQ(impostazioni().readString("Codici", "File"), "NUOVO.db");
}

TEST_F(FileDialogsTest, CloseDialogClosesTheArchiveOfTheChosenLine)
{
    // With no archive open there is no line to choose: the selection is -1 and Ok() reports
    // failure instead of closing something.
    TChiudiArchivi vuoto({}, fileDB_.get());
    vuoto.SetupWindow();
    EXPECT_TRUE(vuoto.Righe.empty());
    EXPECT_EQ(vuoto.Selezione, -1);
    EXPECT_FALSE(vuoto.Ok());

    creaEApri("UNO");
    creaEApri("DUE");
    creaEApri("TRE");
    std::shared_ptr<TCursori> due = fileDB_->Archivio(1), tre = fileDB_->Archivio(2);
    TChiudiArchivi d({}, fileDB_.get());
    d.SetupWindow();
    ASSERT_EQ(d.Righe, (std::vector<std::string>{archivio("UNO"), archivio("DUE"), archivio("TRE")}));
    EXPECT_EQ(d.Selezione, 0);
    d.Selezione = 2;
    // The list changed under the dialog: its line still names TRE, which is closed, not what took its place.
    ASSERT_TRUE(fileDB_->ChiudiArchivio(0));
    ASSERT_TRUE(d.Ok());
    EXPECT_FALSE(tre->Aperto());
    EXPECT_TRUE(due->Aperto());
    ASSERT_EQ(fileDB_->Archivi.size(), 1u);
    EXPECT_EQ(fileDB_->Archivio(0).get(), due.get());
    EXPECT_FALSE(d.Ok()); // already closed: nothing else goes

    // Reloading leaves DUE as the single line, selected by default. Closing it empties Archivi and
    // must also clear FileAperti.
    d.SetupWindow();
    ASSERT_TRUE(d.Ok());
    EXPECT_TRUE(fileDB_->Archivi.empty());
    EXPECT_FALSE(fileDB_->FileAperti);
}

TEST_F(FileDialogsTest, ViewsListTheLinesAndOfferCancelUntilSomethingIsClosed)
{
    creaEApri("UNO");
    writeSettings("[Rete]\nAttiva=0\n[File]\n0=UNO.db\n1=b\n");
    ui::ScriptedUi ui;
    TImpostaArchivi d({}, fileDB_.get());
    // SetupWindow() is not called by the test here; the two rows found in the widget show that
    // building the view loads the list.
    ImpostaArchiviView v(d);
    ASSERT_EQ(v.lista()->count(), 2);
    EXPECT_EQ(v.lista()->currentRow(), 0);
    EXPECT_EQ(v.windowTitle(), "Imposta Archivi Standard");
    EXPECT_TRUE(v.bottone(TImpostaArchivi::IdAnnulla)->isEnabled());
    // No keeps the file on disk, but UNO was open and is closed all the same. That alone is enough
    // to disable Cancel, unlike in the first test, where the removed line was not an open archive.
    ui.answer(Answer::Ok).answer(Answer::No);
    v.bottone(TImpostaArchivi::IdElimina)->click();
    EXPECT_EQ(v.lista()->count(), 1);
    EXPECT_FALSE(v.bottone(TImpostaArchivi::IdAnnulla)->isEnabled());
    EXPECT_TRUE(fileDB_->Archivi.empty());

    creaEApri("DUE");
    TChiudiArchivi c({}, fileDB_.get());
    ChiudiArchiviView cv(c);
    ASSERT_EQ(cv.lista()->count(), 1);
    EXPECT_EQ(cv.lista()->item(0)->text().toStdString(), archivio("DUE"));
    // Accepting the view goes through to the dialog's closing step, with the first row as the
    // choice.
    cv.accept();
    EXPECT_TRUE(fileDB_->Archivi.empty());
}

TEST(TipsOpenWinTest, SitsHalfTheScreenWideFourLinesHighNearTheBottom)
{
    struct Caso
    {
        gdi::Size schermo, carattere;
        gdi::Rect atteso;
    };
    // On 1024x768 with characters 16 high, the window runs from a quarter of the width, 256, to
    // three quarters, 768. It is 4 * 16 = 64 high and ends two lines above the bottom: 768 - 32 =
    // 736, so the top is 672. With 13 high characters on 600 lines, the bottom is 600 - 26 = 574
    // and the top 574 - 52 = 522.
    for (const Caso& c : {Caso{{1024, 768}, {4, 16}, {256, 672, 768, 736}},
                          Caso{{1920, 1080}, {5, 20}, {480, 960, 1440, 1040}},
                          Caso{{800, 600}, {3, 13}, {200, 522, 600, 574}}}) {
        const gdi::Rect r = TTipsOpenWin::Posizione(c.schermo, c.carattere);
        EXPECT_EQ(r.left, c.atteso.left);
        EXPECT_EQ(r.top, c.atteso.top);
        EXPECT_EQ(r.right, c.atteso.right);
        EXPECT_EQ(r.bottom, c.atteso.bottom);
    }
}

TEST(TipsOpenWinTest, PaintsTheTitleAndTheFileCentredOnLightYellow)
{
    gdi::RecordingCanvas dc;
    TTipsOpenWin::Disegna(dc, {0, 0, 400, 64}, 400, {4, 16}, "C:\\dati\\ROSSI.db");
    const auto rett = dc.recordsOf(gdi::RecordKind::Rectangle);
    ASSERT_FALSE(rett.empty());
    EXPECT_EQ(rett.front().brush.colour, TTipsOpenWin::kSfondo);
    EXPECT_EQ(dc.texts(), (std::vector<std::string>{"Operazione su file:", "C:\\dati\\ROSSI.db"}));
    const auto testi = dc.recordsOf(gdi::RecordKind::Text);
    // Centred on the middle of the window, one and two character heights from the top.
    EXPECT_EQ(testi[0].anchor.x, 200);
    EXPECT_EQ(testi[0].rect.top, 16);
    EXPECT_EQ(testi[1].rect.top, 32);
    // The midpoint is checked rather than the edges, so the result does not depend on how wide the
    // text is measured.
    EXPECT_EQ((testi[0].rect.left + testi[0].rect.right) / 2, 200);
}

TEST(TipsOpenWinTest, ShowsItsWindowAndFollowsEachFile)
{
    std::unique_ptr<TTipsOpenWin> t = CreaTipsOpenWin({}, "C:\\dati\\UNO.db");
    ASSERT_TRUE(t);
    EXPECT_TRUE(t->Visibile());
    EXPECT_EQ(t->Testo(), "C:\\dati\\UNO.db");
    // The same window goes on to the next file; it is not created again for each one.
    t->SetTesto("C:\\dati\\DUE.db");
    EXPECT_EQ(t->Testo(), "C:\\dati\\DUE.db");
    t.reset();
}

} // namespace
} // namespace clinora::core::test
