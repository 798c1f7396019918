// The catalogue of work areas and the application's commands: the plug-ins with the list of open
// archives (one loaded at a time), the maintenance work area and the archives reopened only once the
// work area agreed to close, the price list swapping menus and bars in the frame's window, the user's
// programs, the backgrounds program, the euro conversion that only beeps, and an error that escapes a
// command.
#include "app/shell/Barre.h"
#include "app/shell/CodTreeWin.h"
#include "app/shell/ComandiApplicazione.h"
#include "app/shell/Moduli.h"
#include "app/shell/tests/ShellFixture.h"
#include "app/shell/views/CodTreeView.h"
#include "app/shell/views/FrameView.h"
#include "core/ImpostaArchivi.h"
#include "core/tests/CodiciFixture.h"
#include "platform/module/Module.h"
#include "platform/ui/Dialogs.h"
#include "tests/support/RecordingUi.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QToolBar>

#include <dlfcn.h>

namespace clinora::shell::test {
namespace {

using clinora::test::box;
using clinora::test::boxContaining;

const std::filesystem::path kCartellaPlugin = CLINORA_PLUGIN_PROVA;

// True while the library at `file` is loaded in this process (asked without loading it).
bool caricata(const std::filesystem::path& file)
{
    // RTLD_NOLOAD returns a handle only if the library is already resident, but that handle counts
    // as one more reference. The dlclose below gives it back; without it the question itself would
    // keep the plug-in loaded and spoil the later checks that it was freed.
    void* h = ::dlopen(file.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (!h) return false;
    ::dlclose(h);
    return true;
}

class CatalogoTest : public ShellFixture
{
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        desktopNeutro();
        registro_.emplace("CLINORA_REGISTRO_PLUGIN", (root_ / "plugin.txt").string());
    }
    void TearDown() override
    {
        registro_.reset();
        ShellFixture::TearDown();
    }
    // The log grows by one line per call, in the form name|list#, with (null) where no list was
    // passed. It is never emptied during a test, so expectations must include the earlier calls or
    // look only at the end.
    std::string chiamate() const { return clinora::test::readFile(root_ / "plugin.txt"); }
    std::optional<clinora::test::ScopedEnv> registro_;
};

TEST_F(CatalogoTest, APluginReceivesElencoArchiviAndOnlyOneStaysLoaded)
{
    avvia();
    secondoArchivio("SECONDO");
    secondoArchivio("TERZO");
    // Changed after avvia(), so the modules are looked for in the plug-in folder only from here
    // on.
    programma().cartellaProgramma = kCartellaPlugin;
    // A reference to the live vector: once archive 2 is closed below, the same name yields the two
    // that remain.
    const auto& archivi = programma().fileDB.Archivi;
    ASSERT_EQ(archivi.size(), 3u);
    // One index=path entry per archive, each ended by CR LF, numbered from 0 in the order of the
    // vector.
    const std::string elenco = "0=" + archivi[0]->Percorso + "\r\n1=" + archivi[1]->Percorso +
                               "\r\n2=" + archivi[2]->Percorso + "\r\n";

    EXPECT_TRUE(frame().EseguiComando(CmRiepiloghi));
    EXPECT_EQ(chiamate(), "ClSumDyn|" + elenco + "#\n");
    EXPECT_TRUE(caricata(kCartellaPlugin / "ClSumDyn.so"));

    // Again: not loaded a second time, called again with a fresh list.
    (void)programma().fileDB.ChiudiArchivio(2);
    EXPECT_TRUE(frame().EseguiComando(CmRiepiloghi));
    // Closing the last archive leaves 0 and 1 with their numbers, so only the third entry drops
    // out of the list.
    const std::string due = "0=" + archivi[0]->Percorso + "\r\n1=" + archivi[1]->Percorso + "\r\n";
    EXPECT_EQ(chiamate(), "ClSumDyn|" + elenco + "#\nClSumDyn|" + due + "#\n");

    // The suppliers: the summaries are freed first.
    EXPECT_TRUE(frame().EseguiComando(CmFornitori));
    // Checked from both sides: the process no longer has the library mapped, and Moduli() no
    // longer counts it as loaded.
    EXPECT_FALSE(caricata(kCartellaPlugin / "ClSumDyn.so"));
    EXPECT_TRUE(caricata(kCartellaPlugin / "ClSupDyn.so"));
    EXPECT_TRUE(app_->Moduli().Caricato(Modulo::Fornitori));
    EXPECT_FALSE(app_->Moduli().Caricato(Modulo::Riepiloghi));

    // With no archive open the plug-in gets no list at all.
    programma().fileDB.Chiudi();
    EXPECT_TRUE(frame().EseguiComando(CmFornitori));
    // Only the end is compared, since the log still holds the earlier calls.
    EXPECT_TRUE(chiamate().ends_with("ClSupDyn|(null)#\n"));

    // The statistics plug-in is not there: silently nothing, and the others are freed all the same.
    EXPECT_TRUE(frame().EseguiComando(CmStatistiche));
    // The old module is released before the new one is looked for, so a failed load leaves none
    // resident.
    EXPECT_FALSE(caricata(kCartellaPlugin / "ClSupDyn.so"));
}

TEST_F(CatalogoTest, OnlyAMissingSummariesPluginIsTold)
{
    avvia();
    // A folder the test does not create, so none of the three modules can be found.
    programma().cartellaProgramma = root_ / "vuota";
    // A single box is announced, for the summaries, and its text is the module's path without an
    // extension. Suppliers and statistics fail without a word, and all three commands still return
    // true: a missing plug-in counts as a command carried out.
    ui_.expect(box("Modulo non caricato", (root_ / "vuota" / "ClSumDyn").string()));
    EXPECT_TRUE(frame().EseguiComando(CmRiepiloghi));
    EXPECT_TRUE(frame().EseguiComando(CmFornitori));
    EXPECT_TRUE(frame().EseguiComando(CmStatistiche));
    EXPECT_FALSE(app_->Moduli().Caricato(Modulo::Riepiloghi));
}

TEST(ElencoArchivi, IsSizedFromItsContents)
{
    core::TFileDB archivi;
    EXPECT_EQ(ElencoArchivi(archivi), "");
    // A path of 315 characters, placed in the middle: a list built in a buffer of fixed size would
    // cut it and lose the third entry too.
    const std::string lungo = "\\Dati\\" + std::string(300, 'x') + "\\ROSSI.db";
    for (const std::string& p : {std::string("\\Dati\\A.db"), lungo, std::string("\\Dati\\C.db")}) {
        // The cursors stay unopened; the list depends only on each Percorso and its position.
        archivi.Archivi.push_back(std::make_shared<core::TCursori>());
        archivi.Archivi.back()->Percorso = p;
    }
    EXPECT_EQ(ElencoArchivi(archivi), "0=\\Dati\\A.db\r\n1=" + lungo + "\r\n2=\\Dati\\C.db\r\n");
}

// A work area that notes how many archives were open when it was asked to close, and refuses once.
class AreaManutenzione final : public AreaLavoro
{
public:
    explicit AreaManutenzione(std::vector<std::size_t>& aperti) : aperti_(aperti) {}
    TipoArea Tipo() const override { return TipoArea::Manutenzione; }
    ui::Owner Finestra() const override { return {}; }
    // The note is made before the answer, so the first call finds one entry and refuses, and the
    // second finds two and agrees.
    bool CanClose() override
    {
        aperti_.push_back(programma().fileDB.Archivi.size());
        return aperti_.size() > 1;
    }

private:
    // Belongs to the test, so the count outlives the area. The vector must live at least as long
    // as the area that writes to it.
    std::vector<std::size_t>& aperti_;
};

TEST_F(CatalogoTest, TheCatalogueAsksTheWorkAreaBeforeItReopensTheArchives)
{
    std::vector<std::size_t> aperti;
    // Only the second function matters here: it makes the work area. It holds the local vector by
    // reference, so it must not stay installed once the test has returned.
    InstallaServizioManutenzione(
        {nullptr,
         [&aperti] { return std::unique_ptr<AreaLavoro>(std::make_unique<AreaManutenzione>(aperti)); }});
    avvia();
    // Makes sure there is something to close; otherwise the emptiness checked after the switch
    // would prove nothing.
    ASSERT_FALSE(programma().fileDB.Archivi.empty());
    ASSERT_TRUE(programma().fileDBCod.Aperto());

    EXPECT_TRUE(frame().EseguiComando(CmManutenzione));
    EXPECT_EQ(app_->Area()->Tipo(), TipoArea::Manutenzione);
    EXPECT_EQ(finestra_->titolo, kTitoloManutenzione);
    EXPECT_TRUE(programma().fileDB.Archivi.empty());
    EXPECT_FALSE(programma().fileDBCod.Aperto());
    // Riapri() remembers that the archives were closed for maintenance and are owed a reopening.
    // It stays true through a refused exit and falls only when the desktop is really back.
    EXPECT_TRUE(app_->Riapri());

    // Refused: nothing is reopened, the area keeps its place.
    EXPECT_TRUE(frame().EseguiComando(CmCatalogo));
    EXPECT_EQ(app_->Area()->Tipo(), TipoArea::Manutenzione);
    EXPECT_TRUE(programma().fileDB.Archivi.empty());
    EXPECT_TRUE(app_->Riapri());

    EXPECT_TRUE(frame().EseguiComando(CmCatalogo));
    // Two requests, and no archive open at either. Had the archives been reopened before asking,
    // the entries would not be zero.
    EXPECT_EQ(aperti, (std::vector<std::size_t>{0, 0}));
    EXPECT_EQ(app_->Area()->Tipo(), TipoArea::Desktop);
    EXPECT_FALSE(programma().fileDB.Archivi.empty());
    EXPECT_TRUE(programma().fileDBCod.Aperto());
    EXPECT_FALSE(app_->Riapri());
    EXPECT_EQ(finestra_->titolo, kTitoloSommario);
    // The service outlives the test; it makes no window any more.
    InstallaServizioManutenzione({nullptr, [] { return std::unique_ptr<AreaLavoro>(); }});
}

TEST_F(CatalogoTest, WithoutTheMaintenanceLibraryTheDesktopStaysAndNothingIsClosed)
{
    avvia();
    EXPECT_TRUE(frame().EseguiComando(CmManutenzione));
    EXPECT_EQ(app_->Area()->Tipo(), TipoArea::Desktop);
    // The archives must be closed only once there is an area to show. In the other order the user
    // would stay on the desktop with nothing open.
    EXPECT_FALSE(programma().fileDB.Archivi.empty());
    EXPECT_FALSE(app_->Riapri());
}

TEST_F(CatalogoTest, TheUserProgramsStopAtTheFirstSectionWithoutModulo)
{
    // No avvia() here: ProgrammiUtente() reads only the ini file, so preparing that is enough.
    dbkit::IniziaFileIni();
    scrivi("Exec", "Modulo", "Radiografie digitali e panoramiche");
    scrivi("Exec1", "Modulo", "Sms");
    // Sections are read as Exec, Exec1, Exec2 and so on. Exec2 is missing, so the reading ends
    // there and this one is never reached.
    scrivi("Exec3", "Modulo", "Dopo il buco");
    // The first name has 34 characters and is cut to 29; the ids count up from 15000 in the order
    // of the sections.
    EXPECT_EQ(ProgrammiUtente(),
              (std::vector<VoceMenu>{{"Radiografie digitali e panora", 15000}, {"Sms", 15001}}));
    // An empty Modulo counts as missing. Since it is in the first section, Exec1 is not listed
    // either, though it is still written.
    scrivi("Exec", "Modulo", "");
    EXPECT_TRUE(ProgrammiUtente().empty());
}

TEST_F(CatalogoTest, TheBackgroundsProgramStartsFromTheProgramsFolder)
{
    avvia();
    // Only the command is built and inspected; no process is started.
    const process::Command c = ComandoSfondiWeb();
    EXPECT_EQ(c.arguments, (std::vector<std::string>{(root_ / "bin" / "WebBackdrops").string()}));
    EXPECT_EQ(c.folder, root_ / "bin");
}

TEST_F(CatalogoTest, ConvertingFilesToEuroOnlyBeeps)
{
    avvia();
    // Created after avvia(), so the single beep counted can come only from the command.
    const clinora::test::RecordingUi ui;
    EXPECT_TRUE(frame().EseguiComando(CmConvertiFileEuro));
    EXPECT_EQ(ui.beeps, 1);
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(CatalogoTest, TheArchiveCommandsCloseOnlyWhenTheWorkAreaAgrees)
{
    avvia();
    int dialoghi = 0;
    // Stands in for the dialog while it is in scope: it counts each opening and returns false. The
    // count shows that the command got as far as the dialog.
    const ui::ScopedDialog<core::TImpostaArchivi> standard([&dialoghi](core::TImpostaArchivi&) {
        ++dialoghi;
        return false;
    });
    EXPECT_TRUE(frame().EseguiComando(CmImpostaFileStandard));
    EXPECT_EQ(dialoghi, 1);

    std::vector<std::size_t> aperti;
    app_->ImpostaArea(std::make_unique<AreaManutenzione>(aperti)); // refuses the first time
    // The first attempt meets the refusal and leaves the archives open, the second closes them and
    // goes back to the desktop. Both return true, so only the state tells them apart.
    EXPECT_TRUE(frame().EseguiComando(CmChiudiArchivio));
    EXPECT_FALSE(programma().fileDB.Archivi.empty());
    EXPECT_TRUE(frame().EseguiComando(CmChiudiArchivio));
    EXPECT_TRUE(programma().fileDB.Archivi.empty());
    EXPECT_EQ(app_->Area()->Tipo(), TipoArea::Desktop);
    // With no archive left there is nothing to close, so the command is disabled.
    EXPECT_FALSE(frame().StatoComando(CmChiudiArchivio)->enabled);
}

TEST_F(CatalogoTest, TheDoctorsBookIsToldTheDoctorEvenWithNoPatient)
{
    int aperture = 0;
    std::vector<std::string> dottori;
    // Calls that ask to close the book are not counted, so aperture holds openings only.
    InstallaServizioAgenda({[&aperture](ui::Owner, engine::Session**, QPrinter*, bool chiudi) {
                                aperture += chiudi ? 0 : 1;
                                return 1;
                            },
                            [&dottori](std::string_view d) { dottori.emplace_back(d); }});
    avvia();
    EXPECT_TRUE(frame().EseguiComando(CmAgenda));
    EXPECT_EQ(aperture, 1);
    EXPECT_TRUE(dottori.empty()); // the book of this process selects nothing for 202

    EXPECT_TRUE(frame().EseguiComando(CmAgendaMedico));
    // Changes the doctor between two identical commands. The first passes an empty string and the
    // second "03", so the doctor is read at each command and not kept from the start.
    core::_AnStruct->Dottore = "03";
    EXPECT_TRUE(frame().EseguiComando(CmAgendaMedico));
    // One opening from CmAgenda and two from CmAgendaMedico.
    EXPECT_EQ(aperture, 3);
    EXPECT_EQ(dottori, (std::vector<std::string>{"", "03"}));
}

TEST_F(CatalogoTest, TheAccountViewStandsInForTheFolderWindowAndGivesItBack)
{
    auto cartelle = std::make_shared<RegistroArea>();
    auto conto = std::make_shared<RegistroArea>();
    finestre().cartelle = [cartelle] { return std::make_unique<AreaFinta>(TipoArea::Cartelle, cartelle); };
    avvia();
    ASSERT_TRUE(frame().EseguiComando(CmCartelleCliniche));
    // Kept to compare identity: after the account view the very same window must come back, not a
    // new one from the factory.
    AreaLavoro* folder = app_->Area();

    app_->MostraConto(std::make_unique<AreaFinta>(TipoArea::Conto, conto));
    EXPECT_EQ(app_->Area()->Tipo(), TipoArea::Conto);
    // The frame's client must follow the area at each swap, or the window would go on showing the
    // one set aside.
    EXPECT_EQ(finestra_->client, app_->Area());
    EXPECT_EQ(app_->Accantonata(), folder);
    EXPECT_EQ(cartelle->chiusure, 0); // set aside, not closed

    app_->TornaCartelle();
    EXPECT_EQ(app_->Area(), folder);
    EXPECT_EQ(finestra_->client, folder);
    EXPECT_EQ(app_->Accantonata(), nullptr);

    // Going to the desktop from the account view asks both.
    app_->MostraConto(std::make_unique<AreaFinta>(TipoArea::Conto, conto));
    app_->CmCatalogo(); // (the stand-in areas take the low commands themselves)
    // Both account areas write to the same record, so a count of 1 also shows that TornaCartelle()
    // did not ask the first one to close.
    EXPECT_EQ(conto->chiusure, 1);
    EXPECT_EQ(cartelle->chiusure, 1);
    EXPECT_EQ(app_->Area()->Tipo(), TipoArea::Desktop);
    EXPECT_EQ(app_->Accantonata(), nullptr);
}

TEST_F(CatalogoTest, TheAlternativeBookStartsInItsOwnFolder)
{
    avvia();
    // The space in the name checks that the folder reaches the new process whole.
    const std::filesystem::path cartella = root_ / "agenda sql";
    std::filesystem::create_directories(cartella);
    // These variables are for the peer program started below: they set how it behaves and where it
    // writes its log, including its working folder.
    const clinora::test::ScopedEnv modo("CLINORA_PEER", "module");
    const clinora::test::ScopedEnv log("CLINORA_PEER_LOG", (root_ / "peer.txt").string());
    StatoProgramma& p = programma();
    // The four settings go together: which book to use, its window class, its program and the
    // folder to start it in.
    p.agendaAlternativa = true;
    p.classeAgenda = "TAutoBarForm";
    p.programmaAgenda = SHELL_TEST_PEER;
    p.cartellaAgenda = cartella.string();
    EXPECT_TRUE(frame().EseguiComando(CmAgenda));
    EXPECT_NE(clinora::test::readFile(root_ / "peer.txt").find("cwd: " + cartella.string()),
              std::string::npos);
    EXPECT_TRUE(MostraAgenda({}, true));
}

// A work area whose command needs a library that is not installed.
class AreaSenzaLibreria final : public AreaLavoro
{
public:
    TipoArea Tipo() const override { return TipoArea::Cartelle; }
    ui::Owner Finestra() const override { return {}; }
    bool Comando(int id) override
    {
        // Other ids are left to the application, which gets them when the area answers false.
        if (id != 106) return false;
        // The load throws, so the return below is not reached and the error leaves Comando() for
        // the application to catch.
        const module::Module m = module::Module::load("clnoninstallata");
        return true;
    }
};

TEST_F(CatalogoTest, ALibraryThatIsNotInstalledIsToldInGestioneErrori)
{
    avvia();
    app_->ImpostaArea(std::make_unique<AreaSenzaLibreria>());
    ui_.expect(boxContaining("Gestione Errori", "clnoninstallata"));
    // False, unlike the missing plug-ins above: here the command was broken off by an error, which
    // is caught, shown in the box and not passed on to the caller.
    EXPECT_FALSE(frame().EseguiComando(106));
    EXPECT_EQ(app_->Area()->Tipo(), TipoArea::Cartelle); // the program goes on
}

// ---- In the frame's window ----

class CatalogoFinestraTest : public CatalogoTest
{
protected:
    // Puts the real FrameView in place of the frame the base tests use, so menus, bars and client
    // can be looked at as Qt objects.
    void SetUp() override
    {
        CatalogoTest::SetUp();
        listinoVuoto(); // the tests build the codes they show
        finestre().frame = [this](SDIDecFrame& frame, const OpzioniBarre& barre) {
            auto f = std::make_unique<FrameView>(frame, barre);
            // Ownership goes to the application with the return below; vista_ only observes. It is
            // null until avvia() calls this factory, so titoli() and barra() need a started
            // program.
            vista_ = f.get();
            return std::unique_ptr<FinestraPrincipale>(std::move(f));
        };
        InstallaVistaCodici();
    }
    QStringList titoli() const
    {
        QStringList t;
        for (QAction* a : vista_->menuBar()->actions())
            t << a->text();
        return t;
    }
    std::vector<int> barra() const { return vista_->Barra(QualeBarra::Strumenti)->Comandi(); }
    FrameView* vista_ = nullptr;
};

TEST_F(CatalogoFinestraTest, TheCatalogueSwapsWorkAreasWithTheirMenusAndBars)
{
    avvia();
    const QStringList delFrame{"&File", "Impostazioni &generali", "&?"};
    EXPECT_EQ(titoli(), delFrame);
    const std::vector<int> desktop = barra();

    ASSERT_TRUE(frame().EseguiComando(CmElencoPrestazioni));
    // The area's two menus go between the frame's first one and the rest, and the frame's own keep
    // their order.
    EXPECT_EQ(titoli(), (QStringList{"&File", "&Modifica", "&Operazioni", "Impostazioni &generali", "&?"}));
    std::vector<int> attesi;
    for (const Pulsante& p : BottoniArea(TipoArea::Prezzi, true))
        attesi.push_back(p.comando);
    EXPECT_EQ(barra(), attesi);
    // The client is the price list's tree; the cast gives null, and the assertion stops the test,
    // if another widget took its place.
    auto* albero = qobject_cast<QTreeWidget*>(vista_->client());
    ASSERT_NE(albero, nullptr);
    EXPECT_EQ(albero->topLevelItemCount(), 1); // the file-name item of an empty list
    EXPECT_EQ(albero->topLevelItem(0)->text(0).toStdString(), programma().fileDBCod.FileCorrente());

    // The menu's items carry the window's own state: with nothing changed, "Salva" is off.
    QMenu* file = vista_->menuBar()->actions().at(0)->menu();
    // The signal Qt sends just before a menu opens, sent by hand because no menu is really opened
    // here; the items' enabled state is read after it.
    emit file->aboutToShow();
    for (QAction* a : file->actions()) {
        if (a->data().toInt() == TCodTreeWin::CmSalva) {
            EXPECT_FALSE(a->isEnabled());
        }
    }

    ASSERT_TRUE(frame().EseguiComando(CmCatalogo));
    EXPECT_EQ(titoli(), delFrame);
    EXPECT_EQ(barra(), desktop);
    EXPECT_EQ(vista_->client(), nullptr); // the test's desktop has no window
}

TEST_F(CatalogoFinestraTest, EnterOnACodeOpensItsEditDialog)
{
    avvia();
    ASSERT_TRUE(frame().EseguiComando(CmElencoPrestazioni));
    auto& w = dynamic_cast<TCodTreeWin&>(*app_->Area());
    auto* albero = qobject_cast<QTreeWidget*>(vista_->client());
    {
        // The inner block ends this script of answers before the second one is created, so the two
        // do not overlap.
        core::test::DialoghiScritti d;
        d.codice("G01", "Igiene", "40");
        ASSERT_TRUE(w.Comando(TCodTreeWin::CmNuovaPrestazione));
    }
    // The file-name item and the new code, which is therefore at index 1.
    ASSERT_EQ(albero->topLevelItemCount(), 2);
    EXPECT_EQ(albero->currentItem(), albero->topLevelItem(1)); // the new code is selected
    core::test::DialoghiScritti d;
    d.codice("G01", "Igiene orale", "45");
    QKeyEvent invio(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    // Delivered straight to the tree and handled before the call returns, so neither focus nor the
    // event loop is needed and the edited text can be read at once.
    QCoreApplication::sendEvent(albero, &invio);
    EXPECT_NE(albero->topLevelItem(1)->text(0).indexOf("Igiene orale"), -1);

    // Gives the picture a fixed size before the window is saved as a PNG; the folder is created
    // first because save() does not make it.
    vista_->resize(1000, 400);
    std::filesystem::create_directories(CLINORA_SCREENSHOTS);
    EXPECT_TRUE(vista_->grab().save(QString::fromStdString(
        (std::filesystem::path(CLINORA_SCREENSHOTS) / "elenco-prestazioni.png").string())));
}

TEST_F(CatalogoFinestraTest, TheUserProgramsGoOnTheFolderWindowsFourthPopup)
{
    // Both sections are written before avvia(), so they are in place when the folder's menu is
    // merged.
    scrivi("Exec", "Modulo", "Radiografie");
    scrivi("Exec1", "Modulo", "Sms");
    // Static because the local class below uses it by name, which C++ does not allow for an
    // automatic variable of the function; it also stays valid for as long as the area points to
    // it.
    static const MenuArea menu{true,
                               {{"&Paziente", {{"Chi&udi Paziente", 1}}}, {"&Terapie", {}}, {"&Stampa", {}}}};
    class Cartelle final : public AreaLavoro
    {
    public:
        TipoArea Tipo() const override { return TipoArea::Cartelle; }
        ui::Owner Finestra() const override { return {}; }
        const MenuArea* Menu() const override { return &menu; }
    };
    finestre().cartelle = [] { return std::make_unique<Cartelle>(); };
    avvia();
    ASSERT_TRUE(frame().EseguiComando(CmCartelleCliniche));
    const QList<QAction*> popup = vista_->menuBar()->actions();
    ASSERT_GE(popup.size(), 4);
    // The place is counted on the merged bar: the frame's "&File" is 0, then "&Paziente",
    // "&Terapie" and "&Stampa". The popup is empty in the area's own menu, so all the items found
    // in it are the user's programs.
    EXPECT_EQ(popup[3]->text(), "&Stampa");
    std::vector<std::pair<int, QString>> voci;
    for (QAction* a : popup[3]->menu()->actions())
        voci.emplace_back(a->data().toInt(), a->text());
    EXPECT_EQ(voci, (std::vector<std::pair<int, QString>>{{15000, "Radiografie"}, {15001, "Sms"}}));

    // Back on the desktop they go with the folder's menu.
    ASSERT_TRUE(frame().EseguiComando(CmCatalogo));
    for (QAction* p : vista_->menuBar()->actions())
        for (QAction* a : p->menu()->actions())
            EXPECT_FALSE(a->data().toInt() >= 15000 && a->data().toInt() <= 15010) << a->text().toStdString();
}

} // namespace
} // namespace clinora::shell::test
