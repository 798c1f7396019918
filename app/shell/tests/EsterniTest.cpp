// The outside programs as the frame drives them: the command texts and blocks each program gets (for
// a patient whose surname holds a comma, too), escaping and refused over-long texts, the photo
// archive's notices reaching the work area, the tracking of long jobs with their time limits, the
// documents program's argument vectors, the start of a missing program and a silent one timing out
// with its box, and the file operations that carry an address refused from other programs.
#include "app/shell/ComandoDDE.h"
#include "app/shell/DocumentiDDE.h"
#include "app/shell/FotoDDE.h"
#include "app/shell/GenericDDE.h"
#include "app/shell/ProgrammiEsterni.h"
#include "app/shell/SceltaPopup.h"
#include "app/shell/VistelDDE.h"
#include "app/shell/tests/PeerEsterno.h"
#include "app/shell/tests/ShellFixture.h"
#include "app/shell/views/Viste.h"
#include "platform/process/Process.h"
#include "platform/registry/Registry.h"
#include "platform/ui/Dialogs.h"

#include <QAction>
#include <QWidget>
#include <fstream>
#include <sstream>

namespace clinora::shell::test {
namespace {

using namespace std::string_literals;
using namespace std::chrono_literals;

// A text as it travels: with its terminating zero.
std::string z(const std::string& s)
{
    // The zero is added as a character. Added as the literal "\0" it would count as an empty text
    // and nothing would be appended.
    return s + '\0';
}

// Holds no comma, parenthesis or quote, so it appears unquoted in the expected texts.
const std::string kArchivio = "C:\\dati\\studio.db";

// ---- The texts, on their own ----

TEST(ComandiEsterni, PhotoArchiveTextsAreThoseOfTheProgram)
{
    using F = FotoDDE;
    // Folders are counted from 0 in the calls and from 1 in the texts: {0, 2, 5} becomes "1 3 6",
    // and folder 0 becomes 1. The results are optional because a text can be refused.
    const std::vector<std::pair<std::optional<std::string>, std::string>> casi = {
        {F::TestoMostraDati(kArchivio, "ROSSI", "MARIO", 12, "C:\\zone\\adulto.txt", 0,
                            "Ortodonzia del 12/03/2024"),
         "MostraDati(C:\\dati\\studio.db,ROSSI_MARIO,12,C:\\zone\\adulto.txt,1,Ortodonzia del 12/03/2024)"},
        {F::TestoCaricaDati(kArchivio, "ROSSI", "MARIO", 12, "", 2),
         "CaricaDati(C:\\dati\\studio.db,ROSSI_MARIO,12,,3)"},
        {F::TestoFondi(kArchivio, "ROSSI", "MARIO", 12, {0, 2, 5}),
         "Fondi(C:\\dati\\studio.db,ROSSI_MARIO,12,1 3 6)"},
        // All folders (-1) go as folder 0; a patient without a name as surname "_" blank.
        {F::TestoCancellaDati(kArchivio, "ROSSI", "", 12, -1),
         "CancellaDati(C:\\dati\\studio.db,ROSSI_ ,12,0)"},
        {F::TestoCopiaDati(kArchivio, "C:\\dati\\altro.db", "ROSSI", "MARIO", 12, 40, true, false, false,
                           {0, 1}, {}),
         "CopiaDati(C:\\dati\\studio.db,ROSSI_MARIO,12,C:\\dati\\altro.db,ROSSI_MARIO,40)"},
        {F::TestoCopiaDati(kArchivio, "C:\\dati\\altro.db", "ROSSI", "MARIO", 12, 40, false, false, false, {},
                           {}),
         "SpostaDati(C:\\dati\\studio.db,ROSSI_MARIO,12,C:\\dati\\altro.db,ROSSI_MARIO,40)"},
        // Some folders chosen: the folder verb with their list; target folders only by folder.
        {F::TestoCopiaDati(kArchivio, "C:\\dati\\altro.db", "ROSSI", "MARIO", 12, 40, true, false, true,
                           {0, 2}, {4}),
         "CopiaCartella(C:\\dati\\studio.db,ROSSI_MARIO,12,C:\\dati\\altro.db,ROSSI_MARIO,40,1 3)"},
        {F::TestoCopiaDati(kArchivio, "C:\\dati\\altro.db", "ROSSI", "MARIO", 12, 40, false, true, false,
                           {0, 1}, {4, 5}),
         "SpostaCartella(C:\\dati\\studio.db,ROSSI_MARIO,12,C:\\dati\\altro.db,ROSSI_MARIO,40,1 2,5 6)"},
        {F::TestoOperazioneFile(kArchivio, "C:\\dati\\copia.db", 0),
         "CopiaFile(C:\\dati\\IMMAGINI\\studio.db,C:\\dati\\IMMAGINI\\copia.db)"},
        // A delete sends only the first path, even with a second one.
        {F::TestoOperazioneFile(kArchivio, "C:\\dati\\copia.db", 1),
         "CancellaFile(C:\\dati\\IMMAGINI\\studio.db)"},
        {F::TestoOperazioneFile(kArchivio, "C:\\dati\\nuovo.db", 2),
         "RinominaFile(C:\\dati\\IMMAGINI\\studio.db,C:\\dati\\IMMAGINI\\nuovo.db)"},
        {F::TestoOperazioneFile(kArchivio, "", 3), "RiparaFile(C:\\dati\\IMMAGINI\\studio.db)"},
        {F::TestoPunto(3, 100, 200, 1), "3 100 200 2"},
    };
    for (const auto& [testo, atteso] : casi) {
        // Stops before the dereference below when a text was refused; the expected text tells
        // which row failed.
        ASSERT_TRUE(testo.has_value()) << atteso;
        EXPECT_EQ(*testo, atteso);
    }
    // Operations run from 0 to 3; a number past them gives no text at all.
    EXPECT_FALSE(F::TestoOperazioneFile(kArchivio, "", 4).has_value());
    EXPECT_DOUBLE_EQ(F::NumeroVersione("2.1"), 2.1);
    EXPECT_LT(F::NumeroVersione("2.09"), 2.1);
    EXPECT_DOUBLE_EQ(F::NumeroVersione("2.10.0.3"), 2.1);
    // A text that does not begin with a number counts as version 0, lower than the accepted ones.
    EXPECT_EQ(F::NumeroVersione(""), 0);
    EXPECT_EQ(F::NumeroVersione("versione 3"), 0);
}

TEST(ComandiEsterni, CommasParenthesesAndQuotesCannotShiftTheArguments)
{
    // The surname joined to the name stays one argument however it is spelt.
    EXPECT_EQ(*FotoDDE::TestoCancellaDati(kArchivio, "ROSSI, BIANCHI", "MARIA", 12, 0),
              "CancellaDati(C:\\dati\\studio.db,\"ROSSI, BIANCHI_MARIA\",12,1)");
    // Here the path is quoted for its parentheses and the surname for its quotes, which are
    // doubled inside. The name stays bare, since quoting is decided for each argument by itself.
    EXPECT_EQ(*VistelDDE::TestoMostraDati("C:\\dati (2001)\\studio.db", "D'AMICO \"JR\"", "LUCA", 7),
              "MostraDati(\"C:\\dati (2001)\\Vistel\\studio.db\",\"D'AMICO \"\"JR\"\"\",LUCA,7)");
    // Comma, parenthesis and quote call for quoting; blanks, backslashes and an empty text do not.
    // A single quote becomes four: one pair around it, and the quote itself doubled.
    const std::vector<std::pair<std::string, std::string>> argomenti = {{"ROSSI", "ROSSI"},
                                                                        {"DE ROSSI", "DE ROSSI"},
                                                                        {"", ""},
                                                                        {"A,B", "\"A,B\""},
                                                                        {"f(x)", "\"f(x)\""},
                                                                        {"\"", "\"\"\"\""},
                                                                        {"C:\\dati\\x.db", "C:\\dati\\x.db"}};
    for (const auto& [dentro, fuori] : argomenti)
        EXPECT_EQ(ArgomentoDDE(dentro), fuori) << dentro;
}

TEST(ComandiEsterni, TextsOverTheLimitAreRefusedNotCut)
{
    // The photo archive's texts are at most 511 characters: the archive path decides here.
    const std::string fisso = "CancellaDati(,ROSSI_MARIO,12,1)";
    // fisso is the whole text without the path, 31 characters, with folder 0 already written as 1.
    // The path fills what is left, 480 letters for a limit of 511, so the text lands exactly on
    // the limit.
    const std::string giusto(FotoDDE::kLimiteTesto - fisso.size(), 'a');
    ASSERT_TRUE(FotoDDE::TestoCancellaDati(giusto, "ROSSI", "MARIO", 12, 0).has_value());
    EXPECT_EQ(FotoDDE::TestoCancellaDati(giusto, "ROSSI", "MARIO", 12, 0)->size(), FotoDDE::kLimiteTesto);
    // One letter more, 512 characters, and there is no text: a cut one would lose its closing
    // parenthesis or change an argument.
    EXPECT_FALSE(FotoDDE::TestoCancellaDati(giusto + "a", "ROSSI", "MARIO", 12, 0).has_value());
    // Characters, not bytes: an accented name counts once per letter.
    const std::string accentato(giusto.size() - 2, 'a');
    // Each accented letter takes two bytes in UTF-8, so the text has 513 bytes but still 511
    // characters. Counting bytes would refuse it.
    EXPECT_TRUE(FotoDDE::TestoCancellaDati(accentato + "èè", "ROSSI", "MARIO", 12, 0).has_value());
    // The longer limit of file operations and of the frame program's copies.
    EXPECT_TRUE(FotoDDE::TestoOperazioneFile(std::string(600, 'a'), "", 1).has_value());
    // A path of 600 letters passed just above, so the longer limit lies between the two once the
    // verb and the folder are added.
    EXPECT_FALSE(FotoDDE::TestoOperazioneFile(std::string(800, 'a'), "", 1).has_value());
    // Two paths of 300 letters already exceed 511 together, so the copy must be using the longer
    // limit.
    EXPECT_TRUE(
        VistelDDE::TestoCopiaDati(std::string(300, 'a'), std::string(300, 'b'), "R", "M", 1, 2, true));
    // Showing a patient keeps the shorter limit in this program too: 600 letters are refused here
    // though a copy could carry them.
    EXPECT_FALSE(VistelDDE::TestoMostraDati(std::string(600, 'a'), "R", "M", 1).has_value());
}

TEST(ComandiEsterni, FrameProgramTextsUseItsSubFolderAndSeparateNames)
{
    using V = VistelDDE;
    // The sub-folder goes between the folder and the file name. Surname and name are two arguments
    // here, where the photo archive joins them with "_".
    EXPECT_EQ(*V::TestoMostraDati(kArchivio, "ROSSI", "MARIO", 12),
              "MostraDati(C:\\dati\\Vistel\\studio.db,ROSSI,MARIO,12)");
    EXPECT_EQ(*V::TestoCancellaDati(kArchivio, "ROSSI", "MARIO", 12),
              "CancellaDati(C:\\dati\\Vistel\\studio.db,ROSSI,MARIO,12)");
    // The target path gets the sub-folder as well, D:\altro.db becoming D:\Vistel\altro.db. The
    // last argument, false, turns the copy into a move.
    EXPECT_EQ(*V::TestoCopiaDati(kArchivio, "D:\\altro.db", "ROSSI", "MARIO", 12, 40, false),
              "SpostaDati(C:\\dati\\Vistel\\studio.db,ROSSI,MARIO,12,D:\\Vistel\\altro.db,40)");
    EXPECT_EQ(*V::TestoOperazioneFile(kArchivio, "C:\\dati\\b.db", 2),
              "RinominaFile(C:\\dati\\Vistel\\studio.db,C:\\dati\\Vistel\\b.db)");
    // The second path is given but left out, as for the photo archive's delete.
    EXPECT_EQ(*V::TestoOperazioneFile(kArchivio, "C:\\dati\\b.db", 1),
              "CancellaFile(C:\\dati\\Vistel\\studio.db)");
    EXPECT_FALSE(V::TestoOperazioneFile(kArchivio, "", 9).has_value());
}

TEST(ComandiEsterni, ImagingProgramBlocks)
{
    // The longest surname that fits: its field takes 31 bytes, 30 letters and the zero that ends
    // them.
    const std::string trenta(30, 'R');
    const std::optional<std::string> b = GenericDDE::BloccoPaziente(trenta, "MARIO");
    ASSERT_TRUE(b.has_value());
    // The size is fixed, whatever the names. It is asserted because the reads below use fixed
    // offsets.
    ASSERT_EQ(b->size(), 8789u);
    EXPECT_EQ(b->substr(0, 30), trenta);
    EXPECT_EQ((*b)[30], '\0');
    // The name's field starts at 31, right after the surname's zero. "MARIO" with its own zero
    // fills 31 to 36, and from 37 on the block must be all zeros.
    EXPECT_EQ(b->substr(31, 6), z("MARIO"));
    EXPECT_EQ(b->find_first_not_of('\0', 37), std::string::npos);
    // The program's code page: an accented letter is one byte.
    EXPECT_EQ(GenericDDE::BloccoPaziente("NICOLÒ", "")->substr(0, 7), z("NICOL\xD2"));
    // With 31 letters there would be no room for the ending zero, so the block is refused rather
    // than the surname shortened.
    EXPECT_FALSE(GenericDDE::BloccoPaziente(trenta + "I", "MARIO").has_value());

    const std::string i = GenericDDE::BloccoInterfaccia();
    ASSERT_EQ(i.size(), 132u);
    // The s suffix keeps the zeros inside the literal. Without it the text would end at the first
    // one and be a single byte long.
    EXPECT_EQ(i.substr(0, 4), "\x01\0\0\0"s);
    EXPECT_EQ(i.find_first_not_of('\0', 4), std::string::npos);
}

TEST(ComandiEsterni, DocumentsProgramArgumentsAreTheOldCommandLineSplit)
{
    using D = DocumentiDDE;
    // Each old command line, as the program split it, gives our argument vector.
    const std::vector<std::pair<std::vector<std::string>, std::string>> casi = {
        {D::CodaMostra(kArchivio, 12), "\"-fC:\\dati\\studio.db\" -c12 -t2001"},
        {D::CodaCancella(kArchivio, 12), "-adelete \"-foC:\\dati\\studio.db\" -co12 -t2001"},
        {D::CodaCopia(kArchivio, "C:\\dati\\b.db", 12, 40, true),
         "-acopy \"-foC:\\dati\\studio.db\" \"-fdC:\\dati\\b.db\"  -co12 -cd40 -t2001"},
        {D::CodaCopia(kArchivio, "C:\\dati\\b.db", 12, 40, false),
         "-amove \"-foC:\\dati\\studio.db\" \"-fdC:\\dati\\b.db\"  -co12 -cd40 -t2001"},
        {*D::CodaOperazione(kArchivio, "C:\\dati\\b.db", 0),
         "-acopyfile \"-foC:\\dati\\studio.db\" \"-fdC:\\dati\\b.db\"  -t2001"},
        // A delete without second path: empty between its quotes.
        {*D::CodaOperazione(kArchivio, "", 1), "-adeletefile \"-foC:\\dati\\studio.db\" \"-fd\"  -t2001"},
        {*D::CodaOperazione(kArchivio, "C:\\dati\\c.db", 2),
         "-arenamefile \"-foC:\\dati\\studio.db\" \"-fdC:\\dati\\c.db\"  -t2001"},
        {*D::CodaOperazione(kArchivio, "", 3), "-arebuildfile \"-foC:\\dati\\studio.db\" \"-fd\"  -t2001"},
    };
    for (const auto& [coda, riga] : casi) {
        // The old line is split by the usual rules, with a program name in front because a command
        // line begins with one. Double blanks between arguments must not yield an empty one, and
        // "-fd" in quotes stays an argument with nothing after it.
        std::vector<std::string> divisa = process::splitCommandLine("\"C:\\Module\\module.exe\" " + riga);
        // Drops the program name, which the argument vectors do not contain.
        divisa.erase(divisa.begin());
        EXPECT_EQ(coda, divisa) << riga;
    }
    // As with the command texts, an operation past 3 gives no arguments.
    EXPECT_FALSE(D::CodaOperazione(kArchivio, "", 4).has_value());
    // A path with a quote stays one argument: nothing after it can shift.
    EXPECT_EQ(D::CodaMostra("C:\\a\" -c99 \"b.db", 12),
              (std::vector<std::string>{"-fC:\\a\" -c99 \"b.db", "-c12", "-t2001"}));
}

// ---- Through the frame ----

class EsterniTest : public ShellFixture
{
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        // The links must be installed before a test calls avvia(), which creates the frame that
        // uses them.
        InstallaCreaCollegamenti(CreaCollegamentiEsterni);
        // Replaces the folder window with a fake one that carries paziente_ as its current
        // patient. The function runs each time the window is created, so a restarted application
        // gets a new area with the same patient.
        finestre().cartelle = [this] {
            // The record is shared with the fixture, so the tests can read what the area received
            // even after the area is gone.
            auto a = std::make_unique<AreaFinta>(TipoArea::Cartelle, cartelle_);
            a->paziente = paziente_;
            return a;
        };
    }
    // Up to five windows of each class are asked to close, with two seconds given to each, so that
    // a started program does not answer the next test. A class without windows costs no wait. The
    // base is torn down last.
    void TearDown() override
    {
        // Programs the links started close with their windows.
        for (const char* c : {"TAutoBarForm", "MORVANE_FOTO_SERVER", "VISTEL_MAIN", "PICTAVO"})
            for (int i = 0; i < 5 && ipc::findWindow(c); ++i) {
                ipc::requestClose(ipc::Target(c));
                ipctest::waitUntil([&] { return !ipc::findWindow(c); }, 2s);
            }
        ShellFixture::TearDown();
    }

    // The programs' registrations, as their installers leave them, all pointing at the test program.
    void registra(std::string_view chiave, std::string_view versione = {})
    {
        // Written to the machine's hive. An empty version leaves "Version" unwritten, which suits
        // the programs whose version is not checked. Tests call it before avvia(), when the links
        // decide whether they are enabled.
        registry::Registry r(registry::Hive::LocalMachine);
        ASSERT_TRUE(r.writeString(chiave, "App", SHELL_TEST_PEER));
        if (!versione.empty()) {
            ASSERT_TRUE(r.writeString(chiave, "Version", versione));
        }
    }
    void abilitaTutti()
    {
        registra(FotoDDE::kChiave, "2.1");
        registra(VistelDDE::kChiave);
        registra(DocumentiDDE::kChiave);
        // This program is configured by its path in the settings, not by a registry key as the
        // other three are.
        scrivi("Moduli", "Pictavo", SHELL_TEST_PEER);
    }
    void inCartelle()
    {
        app_->CmCartelle();
        // An assertion in a helper returns from the helper alone; the test that called it goes on.
        ASSERT_EQ(app_->Area()->Tipo(), TipoArea::Cartelle);
    }
    ProgrammiEsterni& esterni() { return frame().Esterni(); }
    std::string archivio() const { return programma().fileDB.Archivio(0)->Percorso; }
    // The condition is never met, so the wait lasts the full time. It gives an unwanted message
    // the chance to arrive before a test checks that none did.
    static void lascia(std::chrono::milliseconds t = 100ms)
    {
        ipctest::waitUntil([] { return false; }, t);
    }
    // A file that does not exist yet gives an empty list, so a test can poll the log of a program
    // that is still starting.
    static std::vector<std::string> righe(const std::filesystem::path& file)
    {
        std::ifstream in(file, std::ios::binary);
        std::vector<std::string> r;
        for (std::string riga; std::getline(in, riga);)
            r.push_back(riga);
        return r;
    }

    std::shared_ptr<RegistroArea> cartelle_ = std::make_shared<RegistroArea>();
    // The surname holds a comma, so each text for this patient also exercises the quoting. Patient
    // code 12, and folder 1, which the texts write as 2.
    PazienteCorrente paziente_{
        0, "ROSSI, BIANCHI", "MARIA", 12, 1, "Ortodonzia del 12/03/2024", "C:\\zone\\arcata.txt"};
};

PeerEsterno peerFoto()
{
    // Returned directly, so the peer is built in the caller's variable and is not copied or moved.
    return PeerEsterno("MORVANE_FOTO_SERVER", "Morvane_DDE_Server", {"Morvane_DDE_Server"});
}
PeerEsterno peerVistel()
{
    return PeerEsterno("VISTEL_MAIN", "Vistel_DDE_Server", {"Vistel_DDE_Server"});
}

TEST_F(EsterniTest, EachProgramGetsThePatientsExactTexts)
{
    abilitaTutti();
    const clinora::test::TempFolder registro("clinora-module");
    // The started program inherits these variables: they choose the role it plays and where it
    // logs. They must be set before the command that starts it.
    const clinora::test::ScopedEnv modo("CLINORA_PEER", "module");
    const clinora::test::ScopedEnv log("CLINORA_PEER_LOG", (registro / "module.log").string());
    // On the heap, unlike the other two, so that it can be removed halfway through the test.
    auto foto = std::make_unique<PeerEsterno>("MORVANE_FOTO_SERVER", "Morvane_DDE_Server",
                                              std::vector<std::string>{"Morvane_DDE_Server"});
    PeerEsterno vistel("VISTEL_MAIN", "Vistel_DDE_Server", {"Vistel_DDE_Server"});
    PeerEsterno pictavo("PICTAVO", "PICTAVO", {"RECORD", "PATIENT", "IMAGE", "INTERFACE"});
    avvia();
    // Belongs to the current frame. After riavvia() below, the table is asked for again instead of
    // using this reference.
    const rtfedit::CommandTable& comandi = frame().Comandi();
    // Without the folder window's patient the command is disabled, and nothing is sent.
    EXPECT_FALSE(comandi.execute(ProgrammiEsterni::CmParodontologia));
    inCartelle();
    const std::string a = archivio();
    const std::string av = PercorsoInSottocartella(a, "Vistel");
    // The disabled command above must not have reached the program.
    EXPECT_TRUE(vistel.ricevuti.empty());
    for (int id :
         {ProgrammiEsterni::CmRadiografie, ProgrammiEsterni::CmParodontologia, ProgrammiEsterni::CmDocumenti})
        EXPECT_TRUE(comandi.state(id)->enabled) << id;

    // Pictures: both programs there, so the user picks in "Esegui".
    std::vector<int> scelte = {0, 1, -1};
    std::vector<std::string> titoli;
    {
        // Answers the three popups in turn: 0 picks Foto, 1 picks Pictavo and -1 cancels. The
        // command counts as executed even when the popup is cancelled.
        ui::ScopedDialog<SceltaPopup> popup([&](SceltaPopup& s) {
            titoli.push_back(s.Titolo);
            EXPECT_EQ(s.Voci, (std::vector<std::string>{"Foto", "Pictavo"}));
            s.Scelta = scelte.front();
            scelte.erase(scelte.begin());
            return s.Scelta >= 0;
        });
        for (int i = 0; i < 3; ++i)
            EXPECT_TRUE(comandi.execute(ProgrammiEsterni::CmRadiografie));
    }
    EXPECT_EQ(titoli, std::vector<std::string>(3, "Esegui"));
    // Comparing the whole list also proves that the second and third rounds sent nothing here.
    // Surname and name are quoted as one argument because of the comma.
    EXPECT_EQ(foto->ricevuti,
              std::vector<std::string>{"execute Morvane_DDE_Server: " +
                                       z("MostraDati(" + a +
                                         ",\"ROSSI, BIANCHI_MARIA\",12,C:\\zone\\arcata.txt,2,Ortodonzia "
                                         "del 12/03/2024)")});
    // The expected block is laid out by hand: the 14 characters of the surname at 0 and the name
    // at 31. Fields of fixed width need no quotes, so the comma stays as it is.
    std::string blocco(8789, '\0');
    blocco.replace(0, 14, "ROSSI, BIANCHI");
    blocco.replace(31, 5, "MARIA");
    // The order matters: the patient's data are poked first, then the interface block is executed.
    // The cancelled popup added nothing.
    EXPECT_EQ(pictavo.ricevuti,
              (std::vector<std::string>{"poke PATIENT SysItems CF_MLDATA: " + blocco,
                                        "execute INTERFACE: " + GenericDDE::BloccoInterfaccia()}));

    // Periodontal data; documents, started with their arguments in the program's folder.
    EXPECT_TRUE(comandi.execute(ProgrammiEsterni::CmParodontologia));
    // Surname and name are separate here, so the quotes close before the name.
    EXPECT_EQ(vistel.ricevuti,
              std::vector<std::string>{"execute Vistel_DDE_Server: " +
                                       z("MostraDati(" + av + ",\"ROSSI, BIANCHI\",MARIA,12)")});
    EXPECT_TRUE(comandi.execute(ProgrammiEsterni::CmDocumenti));
    // The program writes its log in its own time, so the test waits for both lines, arguments and
    // folder, before reading them.
    ASSERT_TRUE(ipctest::waitUntil([&] { return righe(registro / "module.log").size() >= 2; }));
    EXPECT_EQ(righe(registro / "module.log")[0], "argv:-f" + a + "|-c12|-t2001");
    EXPECT_EQ(righe(registro / "module.log")[1],
              "cwd: " + std::filesystem::path(SHELL_TEST_PEER).parent_path().string());

    // Without the photo archive, pictures go straight to the imaging program: no popup.
    pictavo.ricevuti.clear();
    // The peer goes away together with its registration, so neither a running server nor a
    // registered one is left.
    foto.reset();
    riavvia();
    // Done between the restart and avvia(), because whether a link is enabled is decided at start.
    registry::Registry(registry::Hive::LocalMachine).deleteValue(FotoDDE::kChiave, "App");
    avvia();
    inCartelle();
    EXPECT_TRUE(frame().Comandi().execute(ProgrammiEsterni::CmRadiografie));
    // The poke and the execute, without any popup handler being installed.
    EXPECT_EQ(pictavo.ricevuti.size(), 2u);
}

TEST_F(EsterniTest, PhotoNoticesReachTheWorkAreaWhileTheLoopRuns)
{
    registra(FotoDDE::kChiave, "2.1");
    PeerEsterno foto = peerFoto();
    avvia();
    inCartelle();
    const std::string a = archivio();
    // The folder, 1 in paziente_, goes out as 2, and the zone file travels with it.
    const std::string carica = "execute Morvane_DDE_Server: " +
                               z("CaricaDati(" + a + ",\"ROSSI, BIANCHI_MARIA\",12,C:\\zone\\arcata.txt,2)");
    // Pictures without the imaging program: straight to the photo archive, no "Esegui" popup (no view
    // could show one here).
    EXPECT_TRUE(frame().Comandi().execute(ProgrammiEsterni::CmRadiografie));
    ASSERT_EQ(foto.ricevuti.size(), 1u);
    EXPECT_EQ(foto.ricevuti[0].rfind("execute Morvane_DDE_Server: MostraDati(", 0), 0u);
    foto.ricevuti.clear();

    esterni().CaricaDatiFoto();
    // The loop is opened before the patient is sent, so a notice caused by that patient already
    // finds it in place.
    EXPECT_EQ(foto.ricevuti, (std::vector<std::string>{"advise Morvane_DDE_Server VarImg CF_TEXT", carica}));
    esterni().CaricaDatiFoto(); // the loop runs: nothing more
    EXPECT_EQ(foto.ricevuti.size(), 2u);

    // The 1 is the number of conversations reached. The notice is handled later, hence the wait
    // before the record is read.
    EXPECT_EQ(foto.Avvisa("Morvane_DDE_Server", "VarImg", z("1 0 1 1")), 1);
    ASSERT_TRUE(ipctest::waitUntil([&] { return cartelle_->avvisiImmagini.size() == 1; }));
    // The notice is handed on as received, ending zero included.
    EXPECT_EQ(cartelle_->avvisiImmagini[0], z("1 0 1 1"));
    // One character over the limit. The server still counts it as delivered, since the refusal
    // happens on the receiving side.
    EXPECT_EQ(foto.Avvisa("Morvane_DDE_Server", "VarImg", std::string(FotoDDE::kLimiteAvviso + 1, '1')), 1);
    lascia();
    EXPECT_EQ(cartelle_->avvisiImmagini.size(), 1u); // out of measure: dropped

    // A picture icon clicked with Shift: the point, poked on the item.
    esterni().MostraImmaginiZona(100, 200, 3);
    // The call gives the point first and the number last, the text the number first: 3, then 100
    // and 200, then the current folder 1 written as 2.
    EXPECT_EQ(foto.ricevuti.back(), "poke Morvane_DDE_Server VarImg CF_TEXT: " + z("3 100 200 2"));
    esterni().FermaAvvisiFoto();
    EXPECT_EQ(foto.ricevuti.back(), "unadvise Morvane_DDE_Server VarImg CF_TEXT");
    // Checked on our side as well: the link must know that the loop is closed, or a later load
    // would not open it again.
    EXPECT_FALSE(esterni().Foto()->AvvisiAttivi());

    // A server that refuses the loop gets no patient, and the user is told.
    foto.ricevuti.clear();
    foto.rifiutaAvvisi = true;
    // The expected box is queued before the call that shows it.
    ui_.expect(clinora::test::box("Clinora 2001",
                                  "Imagora Elite32 ha rifiutato la connessione alle cartelle cliniche"));
    esterni().CaricaDatiFoto();
    // The list ends with the refused request: no CaricaDati follows it.
    EXPECT_EQ(foto.ricevuti, std::vector<std::string>{"advise Morvane_DDE_Server VarImg CF_TEXT"});

    // Command 119 twice leaves the setting as it was; while it is off nothing is handed over.
    const rtfedit::CommandTable& comandi = frame().Comandi();
    // The setting starts as on, so the first execution turns it off.
    EXPECT_EQ(comandi.state(ProgrammiEsterni::CmMostraImmagini)->check, rtfedit::Check::Checked);
    EXPECT_TRUE(comandi.execute(ProgrammiEsterni::CmMostraImmagini));
    // The toggle is written at once to the user's settings, and the check mark follows it.
    EXPECT_EQ(Impostazioni(dbkit::e_sec_type::Utente).readString("Foto", "Advise"), "0");
    EXPECT_EQ(comandi.state(ProgrammiEsterni::CmMostraImmagini)->check, rtfedit::Check::None);
    foto.ricevuti.clear();
    esterni().CaricaDatiFoto();
    // With the setting off not even the loop is requested.
    EXPECT_TRUE(foto.ricevuti.empty());
    EXPECT_TRUE(comandi.execute(ProgrammiEsterni::CmMostraImmagini));
    EXPECT_EQ(Impostazioni(dbkit::e_sec_type::Utente).readString("Foto", "Advise"), "1");

    // The photo view closed: the archive text "chiudi".
    esterni().ChiudiVistaFoto();
    // Sent with the ordinary verb and blank values for the rest: the two blank names joined give "
    // _ ", the patient is 0 and folder 0 is written as 1.
    EXPECT_EQ(foto.ricevuti.back(), "execute Morvane_DDE_Server: " + z("MostraDati(chiudi, _ ,0, ,1, )"));
}

TEST_F(EsterniTest, DeletingAndCopyingAreTrackedUntilEveryProgramAnswersOrItsLimitPasses)
{
    registra(FotoDDE::kChiave, "2.1");
    registra(VistelDDE::kChiave);
    PeerEsterno foto = peerFoto();
    PeerEsterno vistel = peerVistel();
    // Both servers hold back their answers until Rispondi(), so the test decides when each job
    // ends.
    foto.trattieni = vistel.trattieni = true;
    avvia();
    const short altro = secondoArchivio("altro");
    const std::string a = archivio();
    // Taken from the archive just added; it is the target of the copy further down.
    const std::string b = programma().fileDB.Archivio(altro)->Percorso;
    const std::string av = PercorsoInSottocartella(a, "Vistel");
    EXPECT_TRUE(esterni().ArchiviEsterniAttivi());
    EXPECT_FALSE(esterni().ArchiviEsterniOccupati());

    core::TRicercaStruct p;
    // The name is left empty on purpose: the photo archive then gets a blank after "_", and the
    // frame program an empty argument.
    p.Cognome = "ROSSI, BIANCHI";
    p.Codice = 12;
    esterni().CancellaDatiEsterni(0, p, -1);
    // Both requests must have arrived before either is answered, or the order of the answers would
    // not be under control.
    ASSERT_TRUE(ipctest::waitUntil([&] { return foto.Trattenuti() == 1 && vistel.Trattenuti() == 1; }));
    EXPECT_EQ(vistel.ricevuti.back(),
              "execute Vistel_DDE_Server: " + z("CancellaDati(" + av + ",\"ROSSI, BIANCHI\",,12)"));
    // The -1 for all folders is written as 0. The frame program's text above has no folder at all.
    EXPECT_EQ(foto.ricevuti.back(),
              "execute Morvane_DDE_Server: " + z("CancellaDati(" + a + ",\"ROSSI, BIANCHI_ \",12,0)"));
    EXPECT_TRUE(esterni().ArchiviEsterniOccupati());
    // One answer out of two: the archives stay busy until the last program has replied.
    vistel.Rispondi();
    lascia();
    EXPECT_TRUE(esterni().ArchiviEsterniOccupati()); // the photo archive has not answered yet
    foto.Rispondi(false);                            // a refusal is an answer too
    // True means that no job is left; the 30 seconds are just an upper bound.
    EXPECT_TRUE(esterni().AttendiArchiviEsterni(30s));

    // Copy by folder: two of three folders chosen, appended as folders 5 and 6.
    p.Nome = "MARIA";
    // Each entry has a text, a folder number and whether it is chosen. Numbers 0 and 2 are chosen
    // and go out as "1 3".
    core::TListBoxData scelta;
    scelta.AddString("12/03/2024 Ortodonzia", 0, true);
    scelta.AddString("01/04/2024 Igiene", 1, false);
    scelta.AddString("02/05/2024 Protesi", 2, true);
    // The folders in the target archive, one for each chosen folder and also counted from 0, so
    // they go out as "6 7".
    const core::TUint32Array mappa = {5, 6};
    esterni().CopiaDatiEsterni(0, altro, p, 40, true, true, &scelta, &mappa);
    ASSERT_TRUE(ipctest::waitUntil([&] { return foto.Trattenuti() == 1 && vistel.Trattenuti() == 1; }));
    // The frame program's text has no folder list: it gets the plain copy of the patient, with
    // both paths in its sub-folder.
    EXPECT_EQ(vistel.ricevuti.back(),
              "execute Vistel_DDE_Server: " + z("CopiaDati(" + av + ",\"ROSSI, BIANCHI\",MARIA,12," +
                                                PercorsoInSottocartella(b, "Vistel") + ",40)"));
    EXPECT_EQ(foto.ricevuti.back(),
              "execute Morvane_DDE_Server: " + z("CopiaCartella(" + a + ",\"ROSSI, BIANCHI_MARIA\",12," + b +
                                                 ",\"ROSSI, BIANCHI_MARIA\",40,1 3,6 7)"));
    EXPECT_GE(finestra_->davanti, 2); // the main frame came back after each program
    vistel.Rispondi();
    foto.Rispondi();
    EXPECT_TRUE(esterni().AttendiArchiviEsterni(30s));

    // A completion that never comes ends at the request's limit: no wait hangs on it.
    esterni().Foto()->Tempi().asincrono = 300ms;
    // Shortened before the requests are made, so that the limit passes during the test.
    esterni().Vistel()->Tempi().asincrono = 300ms;
    esterni().CancellaDatiEsterni(0, p, 0);
    EXPECT_TRUE(esterni().ArchiviEsterniOccupati());
    const auto inizio = std::chrono::steady_clock::now();
    EXPECT_TRUE(esterni().AttendiArchiviEsterni(10s));
    // Ending well before the 10 seconds allowed shows that the 300 ms limits of the requests ended
    // the wait.
    EXPECT_LT(std::chrono::steady_clock::now() - inizio, 5s);
    foto.Rispondi();
    vistel.Rispondi(); // too late: dropped
    lascia();
    // Answers to requests already given up must not change the state again.
    EXPECT_FALSE(esterni().ArchiviEsterniOccupati());
}

TEST_F(EsterniTest, FileOperationsGoToEveryProgramButNeverFromOutside)
{
    registra(FotoDDE::kChiave, "2.1");
    registra(VistelDDE::kChiave);
    PeerEsterno foto = peerFoto();
    PeerEsterno vistel = peerVistel();
    avvia();
    // From another program the request carries an address of its memory: refused (no answer), and
    // nothing is sent on.
    ipc::Endpoint altro("ALTRO_PROGRAMMA");
    // Goes through the whole range of file operation messages, both sent and posted, from an
    // endpoint that stands for another program.
    for (unsigned n = ProgrammiEsterni::kPrimaOperazioneFile; n <= ProgrammiEsterni::kUltimaOperazioneFile;
         ++n) {
        EXPECT_FALSE(ipc::sendMessage(kClasseFrame, n, 0, 0x12345678, {.from = &altro}).has_value()) << n;
        // Posting succeeds because it just queues the message; the refusal comes when it is
        // handled. That is why the test waits before checking that nothing was passed on.
        EXPECT_TRUE(ipc::postMessage(kClasseFrame, n, 0, 0x12345678, {.from = &altro})) << n;
    }
    lascia();
    EXPECT_TRUE(foto.ricevuti.empty());
    EXPECT_TRUE(vistel.ricevuti.empty());

    // The same operation asked from inside the program goes through to both servers.
    esterni().OperazioneFileEsterna(kArchivio, "C:\\dati\\copia.db", 0);
    ASSERT_TRUE(ipctest::waitUntil([&] { return foto.ricevuti.size() == 1 && vistel.ricevuti.size() == 1; }));
    EXPECT_EQ(vistel.ricevuti, std::vector<std::string>{
                                   "execute Vistel_DDE_Server: " +
                                   z("CopiaFile(C:\\dati\\Vistel\\studio.db,C:\\dati\\Vistel\\copia.db)")});
    EXPECT_EQ(foto.ricevuti, std::vector<std::string>{
                                 "execute Morvane_DDE_Server: " +
                                 z("CopiaFile(C:\\dati\\IMMAGINI\\studio.db,C:\\dati\\IMMAGINI\\copia.db)")});
    // An unknown operation gives no text, so nothing is sent. No box is expected either, unlike
    // for a text over the limit.
    esterni().OperazioneFileEsterna(kArchivio, "", 7);
    lascia();
    EXPECT_EQ(foto.ricevuti.size(), 1u);
    EXPECT_EQ(vistel.ricevuti.size(), 1u);

    // An over-long text is refused with a box and nothing is sent.
    ui_.expect(
        clinora::test::ExpectedBox(ui::Answer::Ok).caption("Vistel").containing("non è stato inviato"));
    // One box for each program, since each builds and refuses its own text.
    ui_.expect(clinora::test::ExpectedBox(ui::Answer::Ok).caption("Foto").containing("non è stato inviato"));
    esterni().OperazioneFileEsterna(std::string(800, 'x'), "", 1);
    lascia();
    EXPECT_EQ(foto.ricevuti.size(), 1u);
    EXPECT_EQ(vistel.ricevuti.size(), 1u);

    // Closing: the photo archive's exit command, the frame program's close.
    esterni().ChiudiProgrammiEsterni();
    // The second entry of each server, as the refused texts above added none.
    ASSERT_TRUE(ipctest::waitUntil([&] { return foto.ricevuti.size() == 2 && vistel.ricevuti.size() == 2; }));
    EXPECT_EQ(foto.ricevuti.back(), "message 273 24310 0 from -");
    EXPECT_EQ(vistel.ricevuti.back(), "close");
}

TEST_F(EsterniTest, LinksAreEnabledOnlyByAUsableProgram)
{
    // Nothing registered: every link disabled, every operation a no-op.
    avvia();
    inCartelle();
    for (int id :
         {ProgrammiEsterni::CmRadiografie, ProgrammiEsterni::CmParodontologia, ProgrammiEsterni::CmDocumenti})
        EXPECT_FALSE(frame().Comandi().state(id)->enabled) << id;
    core::TRicercaStruct p;
    p.Cognome = "ROSSI";
    // Calls every kind of operation with no link enabled. None may show a box or leave a job
    // pending, as the checks below require.
    esterni().CaricaDatiFoto();
    esterni().CancellaDatiEsterni(0, p, -1);
    esterni().OperazioneFileEsterna(kArchivio, "", 1);
    esterni().ChiudiProgrammiEsterni();
    EXPECT_FALSE(esterni().ArchiviEsterniOccupati());
    EXPECT_FALSE(esterni().ArchiviEsterniAttivi());
    EXPECT_TRUE(ui_.boxes().empty());

    // The photo server must be recent enough: 2.09 is told and disabled, 2.1 is enabled.
    riavvia();
    // Registered between the restart and avvia(), since the version is checked at start. 2.09 is
    // below 2.1 when read as a number, so the link is refused.
    registra(FotoDDE::kChiave, "2.09");
    ui_.expect(
        clinora::test::box("Informazioni",
                           "L'attuale versione di Imagora Elite 32 non è compatibile\rcon la versione del "
                           "gestionale.\r\rViene disabilitato il supporto immagini",
                           ui::Icon::Information));
    avvia();
    // The server is registered with a valid path, so the version alone disables it.
    EXPECT_FALSE(esterni().Foto()->Abilitato());
    riavvia();
    registra(FotoDDE::kChiave, "2.1");
    avvia();
    EXPECT_TRUE(esterni().Foto()->Abilitato());

    // The machine's key decides even without "App"; a program path to no file disables.
    riavvia();
    // The machine's key exists but has no "App" value, while the user's key has a good one. The
    // existing machine key wins, so the user's path is not tried and the link stays disabled.
    registry::Registry(registry::Hive::LocalMachine).writeString(VistelDDE::kChiave, "Altro", "1");
    registry::Registry(registry::Hive::CurrentUser).writeString(VistelDDE::kChiave, "App", SHELL_TEST_PEER);
    // Here there is no machine key, so the user's one is used.
    registry::Registry(registry::Hive::CurrentUser)
        .writeString(DocumentiDDE::kChiave, "App", SHELL_TEST_PEER);
    scrivi("Moduli", "Pictavo", "C:\\Programmi\\Pictavo\\manca.exe");
    avvia();
    EXPECT_FALSE(esterni().Vistel()->Abilitato());
    EXPECT_TRUE(esterni().DocumentiLink()->Abilitato()); // only the user's key: taken
    EXPECT_FALSE(esterni().Generic()->Abilitato());
}

TEST_F(EsterniTest, TheDocumentsProgramIsStartedWithArgumentsAndAskedWhetherItIsBusy)
{
    registra(DocumentiDDE::kChiave);
    const clinora::test::TempFolder registro("clinora-module");
    const std::filesystem::path file = registro / "module.log";
    const clinora::test::ScopedEnv modo("CLINORA_PEER", "module");
    const clinora::test::ScopedEnv log("CLINORA_PEER_LOG", file.string());
    // Makes the started program answer that it is busy, which Occupato() reads below.
    const clinora::test::ScopedEnv occupato("CLINORA_PEER_BUSY", "1");
    avvia();
    DocumentiDDE& d = *esterni().DocumentiLink();
    // No program is running yet, so there is nobody to ask and the answer is no.
    EXPECT_FALSE(d.Occupato());
    // Quotes, comma, blank and parentheses in one path: the program must receive it as a single
    // unchanged argument.
    const std::string strano = "C:\\dati\\\"a, b\" (c).db";
    d.MostraDocumenti(strano, 12);
    // The call returns with the program's window already present, so no wait is needed here.
    ASSERT_TRUE(ipc::findWindow(DocumentiDDE::kClasse));
    EXPECT_TRUE(d.Occupato());
    // Running already: a second start hands its job over, and the window comes to the front.
    d.MostraDocumenti(kArchivio, 7);
    core::TRicercaStruct p;
    p.Cognome = "ROSSI, BIANCHI";
    p.Codice = 12;
    esterni().CancellaDatiEsterni(0, p, -1);
    // Busy because of the delete just requested, which is tracked as it is for the other programs.
    EXPECT_TRUE(esterni().ArchiviEsterniOccupati());
    // Eight lines: each of the three starts logs its arguments and its folder, the question about
    // being busy adds the third line, and the coming to front the sixth.
    ASSERT_TRUE(ipctest::waitUntil([&] { return righe(file).size() >= 8; }));
    const std::vector<std::string> r = righe(file);
    EXPECT_EQ(r[0], "argv:-f" + strano + "|-c12|-t2001");
    // One question in the log although Occupato() was called twice: the first call found no window
    // to send to.
    EXPECT_EQ(r[2], "message 1026 0 0 from -");
    EXPECT_EQ(r[3], "argv:-fC:\\dati\\studio.db|-c7|-t2001");
    EXPECT_EQ(r[5], "front");
    // The delete uses the path of archive 0 as the program holds it, not kArchivio, which the
    // direct calls above passed by hand.
    EXPECT_EQ(r[6], "argv:-adelete|-fo" + archivio() + "|-co12|-t2001");
    d.ChiudiProgramma();
    EXPECT_TRUE(ipctest::waitUntil([] { return !ipc::findWindow(DocumentiDDE::kClasse); }));
}

TEST_F(EsterniTest, AStartedPhotoServerLearnsTheMainWindowAndASilentOneTimesOut)
{
    registra(FotoDDE::kChiave, "2.1");
    const clinora::test::TempFolder registro("clinora-foto");
    const std::filesystem::path file = registro / "foto.log";
    const clinora::test::ScopedEnv log("CLINORA_PEER_LOG", file.string());
    // Optional so that the role can change during the test: emplace() destroys the old setting
    // before it makes the new one.
    std::optional<clinora::test::ScopedEnv> modo;
    modo.emplace("CLINORA_PEER", "foto");
    avvia();
    inCartelle();
    FotoDDE& f = *esterni().Foto();
    // No server is running, so this call has to start one before it can open the loop and send the
    // patient.
    esterni().CaricaDatiFoto();
    ASSERT_TRUE(ipctest::waitUntil([&] { return righe(file).size() >= 3; }));
    std::vector<std::string> r = righe(file);
    // The order of the three lines is the order of the start: the main window is made known first,
    // then the loop is opened, then the patient is loaded.
    EXPECT_EQ(r[0], "message 1111 0 0 from ORDIVA_WINDOW"); // our window as the sender, no handle
    EXPECT_EQ(r[1], "advise Morvane_DDE_Server VarImg CF_TEXT");
    EXPECT_EQ(r[2].rfind("execute Morvane_DDE_Server: CaricaDati(", 0), 0u);
    f.ChiudiProgramma();
    // The window must be gone before the next part, or the link would find the old server instead
    // of starting one.
    ASSERT_TRUE(ipctest::waitUntil([] { return !ipc::findWindow(FotoDDE::kClasse); }));

    // The next command finds the conversation gone and starts the server again; this one serves
    // nothing: after the limit, the program's box.
    modo.emplace("CLINORA_PEER", "silent:MORVANE_FOTO_SERVER");
    // Shortened so that the test does not wait for the normal limit.
    f.Tempi().avvio = 1500ms;
    ui_.expect(clinora::test::box("Errore", "Timeout nell'avvio di Imagora Server\n\nRitentare l'avvio"));
    f.MostraDati(kArchivio, "ROSSI", "MARIO", 12, "", 0, "");
    // After the timeout the link is left unconnected, so a later command can try again.
    EXPECT_FALSE(f.Connesso());
    // The silent program is still running with its window, and is closed so that it is not
    // mistaken for a server later.
    ipc::requestClose(ipc::Target(FotoDDE::kClasse));
    ipctest::waitUntil([] { return !ipc::findWindow(FotoDDE::kClasse); });

    // The same for the other two programs; a program that cannot be started is told with its path.
    registra(VistelDDE::kChiave);
    scrivi("Moduli", "Pictavo", SHELL_TEST_PEER);
    // The two new registrations take effect with a new start.
    riavvia();
    avvia();
    inCartelle();
    modo.emplace("CLINORA_PEER", "silent:VISTEL_MAIN");
    // Set after the restart, on the links of the new frame.
    esterni().Vistel()->Tempi().avvio = 1500ms;
    ui_.expect(clinora::test::box("Errore", "Timeout nell'avvio di Vistel"));
    EXPECT_TRUE(frame().Comandi().execute(ProgrammiEsterni::CmParodontologia));
    modo.emplace("CLINORA_PEER", "silent:PICTAVO");
    esterni().Generic()->Tempi().avvio = 1500ms;
    ui_.expect(clinora::test::box("Errore", "Timeout nell'avvio dell'applicazione\n\nRitentare l'avvio"));
    // Called on the link itself, without going through the pictures command and its choice between
    // programs.
    esterni().Generic()->InviaPaziente(kArchivio, "ROSSI", "MARIO", 12);
    // Changed while the application runs: the path is read again when a program is started, though
    // whether the link is enabled was settled at avvia(). The silent program is closed next, so
    // that a start is really attempted.
    registry::Registry(registry::Hive::LocalMachine)
        .writeString(VistelDDE::kChiave, "App", (root_ / "manca" / "vistel").string());
    ipc::requestClose(ipc::Target(VistelDDE::kClasse));
    ipctest::waitUntil([] { return !ipc::findWindow(VistelDDE::kClasse); });
    // The path that failed is the caption of the box, and the text names the program.
    ui_.expect(clinora::test::box((root_ / "manca" / "vistel").string(), "Impossibile Avviare Vistel",
                                  ui::Icon::Error));
    esterni().Vistel()->MostraDati(kArchivio, "ROSSI", "MARIO", 12);
    // Each box queued in the test has been shown: a missing one would leave its answer pending.
    EXPECT_EQ(ui_.pendingAnswers(), 0u);
}

TEST_F(EsterniTest, TheKeysOfTheMainWindowRunTheCommands)
{
    InstallaViste();
    finestre().splash = nullptr;
    // Installing the views must also register one for the popup, which the other tests replace
    // with a handler.
    EXPECT_TRUE(ui::dialogs().has<SceltaPopup>());
    registra(VistelDDE::kChiave);
    PeerEsterno vistel = peerVistel();
    avvia();
    inCartelle();
    auto* finestra = static_cast<QWidget*>(app_->Finestra()->Owner().widget);
    // Finds the actions by the text of their shortcut, so the test presses the same keys as the
    // user. Actions without a shortcut are left out.
    std::map<QString, QAction*> tasti;
    for (QAction* a : finestra->actions())
        if (!a->shortcut().isEmpty()) tasti[a->shortcut().toString()] = a;
    for (const char* t : {"Ctrl+Z", "Ctrl+G", "F6", "Ctrl+Shift+Z"})
        EXPECT_TRUE(tasti.count(QString::fromLatin1(t))) << t;
    tasti[QStringLiteral("Ctrl+G")]->trigger();
    // Ctrl+G runs the periodontal command, which needs both the patient of the folder window and
    // the registered program.
    ASSERT_EQ(vistel.ricevuti.size(), 1u);
    EXPECT_EQ(vistel.ricevuti[0].rfind("execute Vistel_DDE_Server: MostraDati(", 0), 0u);
    // A disabled command's key does nothing (no documents program here).
    tasti[QStringLiteral("F6")]->trigger();
    tasti[QStringLiteral("Ctrl+Shift+Z")]->trigger();
    // The setting starts as on, so one press of Ctrl+Shift+Z turns it off and writes "0".
    EXPECT_EQ(Impostazioni(dbkit::e_sec_type::Utente).readString("Foto", "Advise"), "0");

    // The user programs go to the folder window, which says which can run.
    static_cast<AreaFinta*>(app_->Area())->programmiAbilitati = 4;
    const rtfedit::CommandTable& comandi = frame().Comandi();
    // With four programs enabled, offsets 0 to 3 can run: 3 is the last accepted and 4 the first
    // refused.
    EXPECT_TRUE(comandi.execute(ProgrammiEsterni::CmPrimoProgramma + 3));
    EXPECT_FALSE(comandi.execute(ProgrammiEsterni::CmPrimoProgramma + 4));
    EXPECT_FALSE(comandi.state(ProgrammiEsterni::CmUltimoProgramma)->enabled);
    // Just the accepted command reached the folder window, with the program's offset and not the
    // command's number.
    EXPECT_EQ(cartelle_->programmiUtente, std::vector<int>{3});
    static_cast<QWidget*>(finestra)->close();
}

} // namespace
} // namespace clinora::shell::test
