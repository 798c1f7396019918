// The editor's window logic: its folders from the settings, opening a picture with its zones, the
// selection, moves and resizes through the mapping, add, delete, properties, the save question and
// the message to the main program when it closes.
#include "tools/zones/MainZoneFrm.h"
#include "platform/gdi/Picture.h"
#include "platform/gdi/RecordingCanvas.h"
#include "platform/ipc/Endpoint.h"
#include "platform/ipc/MessageRegistry.h"
#include "platform/registry/Registry.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/scripted/ScriptedUi.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempFolder.h"
#include "tools/zones/ProprietaZona.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>

using namespace clinora;
using namespace clinora::zones;
namespace fs = std::filesystem;

namespace {

// Drives the editor's window logic without a window: mouse calls, commands and closing go straight
// to TMainZoneFrm, and its zones, panels and files are read back. The constructor puts a picture
// and a two-zone file in a temporary folder, which also holds the registry and the runtime
// directory, so settings and messages stay inside one test. A picture must be opened before zones
// can be pressed or edited. Each zone carries the picture coordinates that are saved (dati) and
// the screen rectangle derived from them by zoom and scroll (forma), and the tests compare both.
class MainZoneFrmTest : public ::testing::Test
{
protected:
    MainZoneFrmTest() : registro_(dir_ / "config", dir_ / "machine" / "registry.ini")
    {
        // At 200 by 150 the picture contains both zones; the larger reaches (140, 80).
        gdi::Picture(200, 150).saveBmp(dir_ / "sfondo.bmp");
        test::writeFile(dir_ / "sfondo.txt",
                        std::string(kIntestazioneZone) +
                            "\r\n10 20 30 40 0 12 22 18\r\n100 50 140 80 1 120 60 GL\r\n");
    }

    // Runs the event loop for the given time instead of sleeping, because a message from another
    // endpoint is delivered only while events are processed.
    void attendi(int ms)
    {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }

    // Declared first because members are built in this order: the registry and the runtime
    // directory below take their paths from it, and it is removed after them.
    test::TempFolder dir_{"zone"};
    test::RedirectedRegistry registro_;
    // The windows of this test only: no other program's "ORDIVA_WINDOW" hears the editor close.
    test::ScopedEnv runtime_{"XDG_RUNTIME_DIR", dir_.string()};
};

} // namespace

TEST_F(MainZoneFrmTest, FoldersComeFromTheSettingsBesideTheProgram)
{
    struct Caso
    {
        std::string ini;
        bool comune; // backgrounds in the common folder
        bool radice; // the dialog starts at RootDir
    };
    // RootDir is set for the whole test, so the differences between the cases come from the ini
    // file alone.
    registry::Registry(registry::Hive::LocalMachine)
        .writeString(kChiaveRisorse, "RootDir", (dir_ / "radice").string());
    fs::create_directories(dir_ / "comune");
    const std::string comune = (dir_ / "comune").string();
    // The common folder is used for backgrounds only when grafici is 1 and the path is not empty.
    // The dialog's folder follows grafici alone: with 1 or 2 it is RootDir even where the
    // backgrounds stay beside the program, and with 0 or no setting it is the program's folder.
    const std::vector<Caso> casi = {
        {"", false, false},
        {"[Risorse comuni]\ngrafici=1\nCommon Path=" + comune + "\n", true, true},
        {"[Risorse comuni]\ngrafici=1\nCommon Path=\n", false, true},
        {"[Risorse comuni]\ngrafici=2\nCommon Path=" + comune + "\n", false, true},
        {"[Risorse comuni]\ngrafici=0\nCommon Path=" + comune + "\n", false, false},
    };
    for (const Caso& c : casi) {
        test::writeFile(dir_ / "ordiva.ini", c.ini);
        // A new window for each case, made after its ini file is written, so that no setting
        // carries over from the case before.
        const TMainZoneFrm frm(dir_.path());
        EXPECT_EQ(frm.CartellaSfondi(), c.comune ? dir_ / "comune" : dir_.path()) << c.ini;
        EXPECT_EQ(frm.CartellaDialogo(), c.radice ? dir_ / "radice" : dir_.path()) << c.ini;
    }
}

TEST_F(MainZoneFrmTest, OpensPicturesFromTheArgumentsWithTheirZones)
{
    ui::ScriptedUi ui;
    TMainZoneFrm frm(dir_.path());
    EXPECT_FALSE(frm.Abilitato(Comando::Aggiungi));
    gdi::Picture(10, 10).saveBmp(dir_ / "altro.BMP");
    // "-x" and "nota.txt" are passed over without a box. Nothing is modified between the two
    // pictures, so the second replaces the first without a save question.
    frm.ApriArgomenti({"-x", (dir_ / "altro.BMP").string(), (dir_ / "sfondo.bmp").string(), "nota.txt"});
    EXPECT_EQ(frm.Immagine(), dir_ / "sfondo.bmp") << "the last one stays open";
    ASSERT_EQ(frm.Zone().size(), 2u);
    // At the initial zoom of 1 with no scrolling, the screen rectangle equals the numbers in the
    // file.
    EXPECT_EQ(frm.Zone()[1].forma, (gdi::Rect{100, 50, 140, 80}));
    EXPECT_EQ(frm.Pannello(2), (dir_ / "sfondo.bmp").string());
    for (Comando c : {Comando::Aggiungi, Comando::Zoom, Comando::Nomi})
        EXPECT_TRUE(frm.Abilitato(c));
    // Saving needs a change, and deleting or editing needs a selection; opening a picture gives
    // neither.
    for (Comando c : {Comando::Salva, Comando::Elimina, Comando::Proprieta})
        EXPECT_FALSE(frm.Abilitato(c));

    // A picture that cannot be read is told, and what was open stays.
    test::writeFile(dir_ / "rotto.bmp", "BM non una bitmap");
    ui.expect({ui::Answer::Ok, kTitolo, {}, "rotto.bmp", ui::Icon::Error, {}});
    EXPECT_FALSE(frm.ApriSfondo(dir_ / "rotto.bmp"));
    EXPECT_EQ(frm.Immagine(), dir_ / "sfondo.bmp");
    // The old zones must survive along with the old picture, otherwise a save would write the
    // wrong list beside it.
    EXPECT_EQ(frm.Zone().size(), 2u);
}

TEST_F(MainZoneFrmTest, AMoveAtZoomTwoWithScrollingSavesPictureCoordinates)
{
    ui::ScriptedUi ui;
    TMainZoneFrm frm(dir_.path());
    ASSERT_TRUE(frm.ApriSfondo(dir_ / "sfondo.bmp"));
    frm.Zoom(2);
    frm.Scorri(40, 20);
    const gdi::Rect r = frm.Zone()[1].forma;
    // Screen position is picture position times zoom minus scroll: 100 * 2 - 40 = 160 and 50 * 2 -
    // 20 = 80 for one corner, 240 and 140 for the other.
    EXPECT_EQ(r, (gdi::Rect{160, 80, 240, 140}));
    frm.Premi({170, 90});
    EXPECT_EQ(frm.Selezione(), 1u);
    EXPECT_TRUE(frm.Abilitato(Comando::Elimina));
    frm.Muovi({180, 96});
    EXPECT_EQ(frm.Pannello(1), "GL");
    // The panel shows the mouse in picture coordinates, the mapping run backwards: (180 + 40) / 2
    // = 110 and (96 + 20) / 2 = 58.
    EXPECT_EQ(frm.Pannello(0), "X 110 Y 58");
    frm.Rilascia({180, 96});
    EXPECT_TRUE(frm.Modificato());
    ASSERT_TRUE(frm.Abilitato(Comando::Salva));
    frm.Esegui(Comando::Salva);
    EXPECT_FALSE(frm.Modificato());
    EXPECT_FALSE(frm.Abilitato(Comando::Salva));
    // The mouse moved by (10, 6) on the screen, which at zoom 2 is (5, 3) in the picture: 100 50
    // 140 80 becomes 105 53 145 83. The text point stays at 120 60, so moving a zone does not
    // carry it along.
    EXPECT_EQ(test::readFile(dir_ / "sfondo.txt"),
              std::string(kIntestazioneZone) + "\r\n10 20 30 40 0 12 22 18\r\n105 53 145 83 1 120 60 GL\r\n");

    // The text point drags on its own; the panel names its direction.
    const gdi::Rect p = frm.Zone()[0].punto;
    frm.Premi({p.left + 1, p.top + 1});
    frm.Muovi({p.left + 5, p.top + 1});
    EXPECT_EQ(frm.Pannello(1), "18 direzione testo Sinistra");
    frm.Rilascia({p.left + 5, p.top + 1});
    // Four screen pixels at zoom 2 are two in the picture, so XT goes from 12 to 14.
    EXPECT_EQ(frm.Zone()[0].dati.XT, 14);

    // A click on the picture: no selection.
    frm.Premi({1, 1});
    EXPECT_FALSE(frm.Selezione());
    EXPECT_FALSE(frm.Abilitato(Comando::Proprieta));
}

TEST_F(MainZoneFrmTest, AHandleResizesTheSelectedZone)
{
    ui::ScriptedUi ui;
    TMainZoneFrm frm(dir_.path());
    ASSERT_TRUE(frm.ApriSfondo(dir_ / "sfondo.bmp"));
    // Press and release on one spot select the zone without moving it; the handles exist only for
    // a selected zone, so this comes before Maniglie().
    frm.Premi({110, 60});
    frm.Rilascia({110, 60});
    const auto m = frm.Maniglie();
    ASSERT_TRUE(m);
    const gdi::Point basso = (*m)[static_cast<std::size_t>(Maniglia::Basso)];
    frm.Premi({basso.x + 1, basso.y + 1});
    EXPECT_EQ(frm.CursoreA({basso.x + 1, basso.y + 1}), Cursore::Verticale);
    // The drag is (29, 10) from the press. This handle takes the vertical part alone, so Y1 goes
    // from 80 to 90 and X and X1 ignore the 29.
    frm.Muovi({basso.x + 30, basso.y + 11});
    frm.Rilascia({basso.x + 30, basso.y + 11});
    EXPECT_EQ((std::array{frm.Zone()[1].dati.X, frm.Zone()[1].dati.Y, frm.Zone()[1].dati.X1,
                          frm.Zone()[1].dati.Y1}),
              (std::array{100, 50, 140, 90}))
        << "the bottom middle moves the bottom edge only";
    EXPECT_TRUE(frm.Modificato());

    gdi::RecordingCanvas dc;
    frm.Disegna(dc);
    EXPECT_EQ(dc.recordsOf(gdi::RecordKind::Picture).size(), 1u);
    EXPECT_EQ(dc.recordsOf(gdi::RecordKind::Rectangle).size(), 2u + 8u) << "two zones and eight handles";
    const auto punti = dc.recordsOf(gdi::RecordKind::Ellipse);
    ASSERT_EQ(punti.size(), 2u);
    // The points are drawn in zone order, so index 1 belongs to the zone selected above.
    EXPECT_EQ(punti[1].brush.colour, gdi::colours::LightRed) << "the selected zone's point";
}

TEST_F(MainZoneFrmTest, AddDeleteAndProperties)
{
    ui::ScriptedUi ui;
    TMainZoneFrm frm(dir_.path());
    ASSERT_TRUE(frm.ApriSfondo(dir_ / "sfondo.bmp"));
    frm.Zoom(3);
    // Either name would spoil the zone file: the reader cuts a name at a blank and skips a line
    // that holds a semicolon. The list must stay at two zones.
    for (const std::string nome : {"due parole", "a;b"}) {
        ui.queueInput(nome).expect({ui::Answer::Ok, "Attenzione", {}, {}, ui::Icon::Warning, {}});
        frm.Esegui(Comando::Aggiungi);
        EXPECT_EQ(frm.Zone().size(), 2u) << nome;
    }
    ui.queueInput("AS");
    frm.Esegui(Comando::Aggiungi);
    ASSERT_EQ(frm.Zone().size(), 3u);
    // A new zone always starts at the same place in the picture, whatever the zoom; only its
    // screen rectangle is tripled.
    EXPECT_EQ(frm.Zone()[2].dati, (Zona{0, "AS", 10, 10, 30, 30, 5, 5}));
    EXPECT_EQ(frm.Zone()[2].forma, (gdi::Rect{30, 30, 90, 90})) << "placed by the mapping";
    EXPECT_EQ(frm.Selezione(), 2u);
    EXPECT_TRUE(frm.Modificato());

    // Properties: every field is checked before the zone changes.
    int aperture = 0;
    // The dialog's run is replaced by this function, which presses OK itself. It is held by
    // reference, so each step sets a new one before the command that opens the dialog.
    std::function<void(TOKBottomDlg&)> compila;
    ui::ScopedDialog<TOKBottomDlg> dialogo([&](TOKBottomDlg& d) {
        ++aperture;
        compila(d);
        return d.OKBtnClick();
    });
    // The name and X are valid and come before the bad field: had they been applied one by one,
    // the zone would already be "AI" at 11 when Y1 is refused.
    compila = [](TOKBottomDlg& d) {
        EXPECT_EQ(d.EditNome, "AS");
        d.EditNome = "AI";
        d.numeri[0] = "11";
        d.numeri[3] = "4x";
    };
    ui.expect({ui::Answer::Ok, "Attenzione", {}, "Y1", {}, {}});
    frm.Esegui(Comando::Proprieta);
    EXPECT_EQ(frm.Zone()[2].dati, (Zona{0, "AS", 10, 10, 30, 30, 5, 5})) << "nothing applied";
    compila = [](TOKBottomDlg& d) { d.EditNome = ""; };
    ui.expect({ui::Answer::Ok, "Attenzione", {}, {}, {}, {}});
    frm.Esegui(Comando::Proprieta);
    EXPECT_EQ(frm.Zone()[2].dati.nome, "AS");
    compila = [](TOKBottomDlg& d) {
        d.EditNome = "AI";
        d.numeri = {"1", "2", "3", "4", "5", "6"};
        d.direzione = 3;
    };
    frm.Esegui(Comando::Proprieta);
    EXPECT_EQ(frm.Zone()[2].dati, (Zona{3, "AI", 1, 2, 3, 4, 5, 6}));
    // Accepted numbers are mapped again at once: 1 2 3 4 at zoom 3 gives 3 6 9 12.
    EXPECT_EQ(frm.Zone()[2].forma, (gdi::Rect{3, 6, 9, 12}));
    EXPECT_EQ(aperture, 3);

    ui.expect({ui::Answer::Cancel,
               "Conferma eliminazione",
               "Eliminare la zona selezionata?",
               {},
               ui::Icon::Question,
               ui::Buttons::OkCancel});
    frm.Esegui(Comando::Elimina);
    EXPECT_EQ(frm.Zone().size(), 3u);
    ui.answer(ui::Answer::Ok);
    frm.Esegui(Comando::Elimina);
    EXPECT_EQ(frm.Zone().size(), 2u);
    // The selection is an index into the list, so it has to go with the deleted zone.
    EXPECT_FALSE(frm.Selezione());
}

TEST_F(MainZoneFrmTest, CancelAtTheSaveQuestionKeepsTheWindowAndClosingTellsTheMainProgramOnce)
{
    ipc::registerMessage(kClareasExit);
    // Plays the main program: an endpoint of the class that the editor looks for when it closes.
    // It counts only exit messages with both parameters zero.
    ipc::Endpoint principale(kClasseOrdiva);
    int arrivati = 0;
    principale.onMessage([&](const ipc::Message& m) -> std::int64_t {
        if (m.name == kClareasExit && m.wParam == 0 && m.lParam == 0) ++arrivati;
        return 0;
    });
    ui::ScriptedUi ui;
    TMainZoneFrm frm(dir_.path());
    ASSERT_TRUE(frm.ApriSfondo(dir_ / "sfondo.bmp"));
    ui.queueInput("AS");
    frm.Esegui(Comando::Aggiungi);
    const std::string domanda = "Il documento è stato modificato.\r\rVuoi salvare le variazioni?";
    ui.expect(
        {ui::Answer::Cancel, (dir_ / "sfondo.txt").string(), domanda, {}, {}, ui::Buttons::YesNoCancel});
    EXPECT_FALSE(frm.FormCloseQuery());
    // Waits before checking for zero, since a message sent by mistake could still be on its way.
    attendi(300);
    EXPECT_EQ(arrivati, 0);
    EXPECT_TRUE(frm.Modificato());

    // Opening another picture asks the same question first.
    ui.expect({ui::Answer::Cancel, {}, domanda, {}, {}, {}});
    // Cancel ends the command before any file is chosen, so no file request has to be scripted.
    frm.Esegui(Comando::Apri);

    // A save that fails keeps the window too.
    fs::remove(dir_ / "sfondo.txt");
    // The folder blocks the save, and it must be removed again below or the last save would fail
    // the same way.
    fs::create_directories(dir_ / "sfondo.txt");
    ui.expect({ui::Answer::Yes, {}, domanda, {}, {}, {}}).expect("Errore", "Errore nella creazione del file");
    // Answering Yes is not enough to close: the save has to succeed, otherwise the changes would
    // be lost with the window.
    EXPECT_FALSE(frm.FormCloseQuery());
    fs::remove(dir_ / "sfondo.txt");

    ui.expect({ui::Answer::Yes, {}, domanda, {}, {}, {}});
    EXPECT_TRUE(frm.FormCloseQuery());
    EXPECT_NE(test::readFile(dir_ / "sfondo.txt").find("AS\r\n"), std::string::npos);
    QElapsedTimer t;
    t.start();
    while (arrivati == 0 && t.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // The loop above ends at the first message; this further wait gives a second one time to
    // arrive. The count of one also shows that the cancelled and failed attempts sent nothing.
    attendi(200);
    EXPECT_EQ(arrivati, 1);
}
