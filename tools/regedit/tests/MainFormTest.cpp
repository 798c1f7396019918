// The registry settings editor on hive files of the test's own: the engine's configuration file (and
// a fresh engine using it), the outside programs' start files, "Elimina" in both hives, a machine hive
// that cannot be written, the start icon; the window offscreen with a screenshot.
#include "tools/regedit/MainForm.h"
#include "platform/engine/Engine.h"
#include "platform/registry/Registry.h"
#include "platform/text/Text.h"
#include "platform/ui/scripted/ScriptedUi.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempFolder.h"
#include "tools/regedit/views/MainFormView.h"

#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>

#include <gtest/gtest.h>

namespace clinora::regedit {
namespace {

namespace fs = std::filesystem;
using registry::Hive;
using registry::Registry;

// A box with the registry layer's own error text.
ui::BoxExpectation erroreRegistry()
{
    // The text stays unset because its wording belongs to the registry layer; the test using this
    // box checks only that some text was shown.
    ui::BoxExpectation e;
    e.caption = kTitolo;
    e.icon = ui::Icon::Error;
    return e;
}

// Gives each test a temporary folder with both hives redirected into it, so the form reads and
// writes real hive files that start out empty.
class MainFormTest : public ::testing::Test
{
protected:
    MainFormTest() : hives_(t_.path() / "config", t_.path() / "machine.ini")
    {
        // The desktop folder has to exist for the start icon to be written; the last part of the
        // icon test shows what happens without it.
        fs::create_directories(desktop());
        fs::create_directories(programmi());
    }
    fs::path desktop() const { return t_.path() / "Scrivania"; }
    fs::path programmi() const { return t_.path() / "Programmi Clinora"; }
    fs::path macchina() const { return t_.path() / "machine.ini"; }

    // The order of these members matters: hives_ and form_ take their paths from t_, so it must be
    // built first, and it is then destroyed last.
    clinora::test::TempFolder t_{"clinora-regedit"};
    clinora::test::RedirectedRegistry hives_;
    ui::ScriptedUi ui_;
    TMainForm form_{desktop(), programmi()};
};

// Follows the path from an empty machine hive to a value set through the dialog, then has two
// independent readers, the engine and a second form, find it.
TEST_F(MainFormTest, TheConfigurationFileIsSetReadBackAndUsedByAFreshEngine)
{
    int beep = 0;
    form_.beep = [&] { ++beep; };
    form_.FormShow();
    // The hive file does not exist yet, so the missing key counts as "not defined" with one beep
    // and not as a read error with a box.
    EXPECT_EQ(beep, 1);
    EXPECT_EQ(form_.CfgPath(), "non definito");
    EXPECT_EQ(form_.Status(), "Registry aperto");

    // The mixed case is deliberate: the registry must keep the path as chosen, while the field
    // shows it in lower case.
    const fs::path cfg = t_.path() / "Motore" / "Clinora.CFG";
    fs::create_directories(cfg.parent_path());
    // Answers are queued before the call, because the scripted interface has to reply while the
    // form is still inside it.
    ui_.queueOpenFile(cfg);
    form_.SfogliaConfigurazione();
    EXPECT_EQ(ui_.openFileRequests().back().caption, "Trova il file di configurazione del DBE");
    EXPECT_EQ(ui_.openFileRequests().back().fileName, "*.cfg");
    EXPECT_EQ(Registry(Hive::LocalMachine).readString(kChiaveMotore, "CONFIGFILE01"), cfg.string());
    EXPECT_EQ(form_.CfgPath(), text::toLower(cfg.string()));
    EXPECT_EQ(form_.Status(), "File di configurazione impostato");

    // With the variable unset and an empty path given to the engine, the registry value is what
    // must lead it to the file.
    const clinora::test::ScopedEnv senza("CLINORA_ENGINE_CONFIG", std::nullopt);
    engine::Engine::setConfigFile({});
    EXPECT_EQ(engine::Engine::configFile(), cfg);
    // Only the folder was created above, so the file's existence afterwards shows that the engine
    // wrote to the path taken from the registry.
    ASSERT_EQ(engine::Engine::setConfig("\\DRIVERS\\PARADOX\\INIT", "NET DIR", "/srv/lock"), engine::rc::Ok);
    EXPECT_TRUE(fs::exists(cfg));

    // Shown again, the field holds the file in force.
    TMainForm altra(desktop(), programmi());
    // This form shares nothing with form_ but the hives, so its field can only come from the
    // registry.
    altra.FormShow();
    EXPECT_EQ(altra.CfgPath(), text::toLower(cfg.string()));
}

TEST_F(MainFormTest, AMachineHiveThatCannotBeWrittenIsToldAndNothingLooksSet)
{
    // Tests may run as root, where permissions stop nothing: the hive's folder is a regular file.
    clinora::test::writeFile(t_.path() / "non-cartella", "x");
    // The parent of registry.ini is a regular file, so the hive can be neither opened nor created.
    // The variable overrides the fixture's machine hive until the end of this test.
    const clinora::test::ScopedEnv bloccata("CLINORA_MACHINE_REGISTRY",
                                            (t_.path() / "non-cartella" / "registry.ini").string());
    // No box is expected here: the hive file does not exist, so FormShow() takes the missing-key
    // branch. The beep callback is unset, which the form must accept.
    form_.FormShow();
    EXPECT_EQ(form_.CfgPath(), "non definito");
    ui_.queueOpenFile(t_.path() / "altro.cfg");
    ui_.expect(erroreRegistry());
    form_.SfogliaConfigurazione();
    EXPECT_EQ(form_.Status(), "Error setting configuration file path");
    // The field is read back after the failed write, so it must not show the chosen altro.cfg.
    EXPECT_EQ(form_.CfgPath(), "non definito");
    EXPECT_FALSE(ui_.boxes().back().text.empty());
}

// The stages build on each other: the entries written by the loop are what the cancelled dialog
// must preserve and what the removals then delete.
TEST_F(MainFormTest, StartFilesOfTheOutsideProgramsAndTheirRemoval)
{
    form_.FormShow();
    // One program with the file chosen for it, the values expected under its user key and the
    // resulting status text.
    struct Caso
    {
        Programma p;
        fs::path file;
        std::vector<std::pair<std::string, std::string>> valori;
        std::string status;
    };
    // Two names come without an extension and one with ".exe", as both kinds must be accepted.
    // None of the files is created, since the form only records paths.
    const fs::path imagora = t_.path() / "Imagora Elite" / "imagorad";
    const fs::path vistel = t_.path() / "Vistel" / "vistel.exe";
    const fs::path module = t_.path() / "Module" / "Module";
    const std::vector<Caso> casi = {
        {Programma::Imagora,
         imagora,
         {{"App", imagora.string()}, {"Install", imagora.parent_path().string()}},
         "File di Imagora Elite 32 impostato"},
        {Programma::Vistel,
         vistel,
         {{"App", vistel.string()},
          {"Install", vistel.parent_path().string()},
          {"Resource", (vistel.parent_path() / "res").string()}},
         "File di Vistel impostato"},
        {Programma::Module,
         module,
         {{"App", module.string()}, {"Install", module.parent_path().string()}, {"Versione", "1.1"}},
         "File di Module impostato"},
    };
    for (const Caso& c : casi) {
        ui_.queueOpenFile(c.file);
        form_.SfogliaProgramma(c.p);
        const ui::FileRequest& r = ui_.openFileRequests().back();
        EXPECT_EQ(r.caption, Dati(c.p).titolo);
        EXPECT_EQ(r.filters.at(0).description, Dati(c.p).filtro);
        // The registry is compared with the path in its original case, the field below with the
        // lowered one.
        for (const auto& [nome, valore] : c.valori)
            EXPECT_EQ(Registry(Hive::CurrentUser).readString(Dati(c.p).chiave, nome), valore) << nome;
        EXPECT_EQ(form_.App(c.p), text::toLower(c.file.string()));
        EXPECT_EQ(form_.Status(), c.status);
    }
    EXPECT_EQ(Dati(Programma::Imagora).filtro, std::string("File di Avvio di Imagora Elite 32 (*.exe)"));

    // Cancelling the dialog changes nothing.
    ui_.queueCancel(ui::Dialog::OpenFile);
    // A cancelled dialog returns before any write, so the path from the loop must still be there.
    form_.SfogliaProgramma(Programma::Imagora);
    EXPECT_EQ(form_.App(Programma::Imagora), text::toLower(imagora.string()));

    // "Elimina": the user hive, then an entry the machine hive alone holds.
    ASSERT_TRUE(
        Registry(Hive::LocalMachine).writeString(Dati(Programma::Module).chiave, "App", "/vecchio/Module"));
    // The key is now in both hives, the user's from the loop and the machine's from the line
    // above; one call has to clear both.
    form_.Elimina(Programma::Module);
    EXPECT_FALSE(Registry(Hive::CurrentUser).openKey(Dati(Programma::Module).chiave));
    EXPECT_FALSE(Registry(Hive::LocalMachine).openKey(Dati(Programma::Module).chiave));
    EXPECT_EQ(form_.App(Programma::Module), "");
    EXPECT_EQ(form_.Status(), "File di Module impostato");
    ASSERT_TRUE(
        Registry(Hive::LocalMachine).writeString(Dati(Programma::Vistel).chiave, "App", "/solo/macchina"));
    // Removing the user's key directly leaves the machine hive as the only holder, so Elimina()
    // must pass over the missing user key and still reach the other one.
    ASSERT_TRUE(Registry(Hive::CurrentUser).deleteKey(Dati(Programma::Vistel).chiave));
    form_.Elimina(Programma::Vistel);
    EXPECT_FALSE(Registry(Hive::LocalMachine).openKey(Dati(Programma::Vistel).chiave));
    EXPECT_TRUE(Registry(Hive::CurrentUser).openKey(Dati(Programma::Imagora).chiave)); // others stay
}

// Reads the written desktop entry as text. The program file itself is never created; its path is
// enough for the icon.
TEST_F(MainFormTest, TheStartIconStartsTheChosenProgramInItsFolder)
{
    const fs::path programma = programmi() / "Clinora";
    ui_.queueOpenFile(programma);
    form_.CreaIconaAvvio();
    EXPECT_EQ(ui_.openFileRequests().back().caption, "Trova il file di avvio di Clinora 2001");
    EXPECT_EQ(ui_.openFileRequests().back().folder, programmi());
    const std::string testo = clinora::test::readFile(desktop() / "Clinora 2001.desktop");
    // The folder name "Programmi Clinora" contains a space, so the path has to be quoted in Exec
    // to remain one argument.
    EXPECT_NE(testo.find("Exec=\"" + programma.string() + "\"\n"), std::string::npos) << testo;
    EXPECT_NE(testo.find("Path=" + programmi().string() + "\n"), std::string::npos) << testo;
    EXPECT_NE(testo.find("Comment=Clinora 2001\n"), std::string::npos) << testo;

    // The folder "manca" is never created, so writing the icon fails and the expected box must
    // appear.
    TMainForm senzaDesktop(t_.path() / "manca", programmi());
    ui_.queueOpenFile(programma);
    ui_.expect(kTitolo, "Errore di creazione dell'icona");
    senzaDesktop.CreaIconaAvvio();
}

TEST_F(MainFormTest, TheWindowShowsItsGroupsAndStatusOffscreen)
{
    // Stored in mixed case before the window is shown, so that the lowered text found below proves
    // both the reading and the conversion.
    ASSERT_TRUE(Registry(Hive::CurrentUser)
                    .writeString(Dati(Programma::Imagora).chiave, "App", "/Opt/Imagora/ImagoraD"));
    MainFormView finestra(form_);
    // FormShow() is not called in this test; the fields can be filled only if showing the window
    // leads to it.
    finestra.Mostra();
    EXPECT_EQ(finestra.windowTitle(), QString::fromUtf8(kCaption));
    QStringList campi;
    for (const QLineEdit* e : finestra.findChildren<QLineEdit*>()) {
        EXPECT_TRUE(e->isReadOnly());
        campi << e->text();
    }
    EXPECT_TRUE(campi.contains("non definito"));
    EXPECT_TRUE(campi.contains("/opt/imagora/imagorad"));
    QStringList pulsanti;
    for (const QPushButton* b : finestra.findChildren<QPushButton*>())
        pulsanti << b->text();
    // Four is one button for the engine's configuration file plus one for each of the three
    // programs. The configuration file has no "Elimina", hence three below.
    EXPECT_EQ(pulsanti.count("Sfoglia"), 4);
    EXPECT_EQ(pulsanti.count("Elimina"), 3);
    EXPECT_TRUE(pulsanti.contains("Esci"));
    EXPECT_TRUE(pulsanti.contains("Crea Icona d'avvio"));
    EXPECT_NE(finestra.findChild<QStatusBar*>(), nullptr);
    // save() does not create missing folders, so the target has to exist first.
    fs::create_directories(CLINORA_SCREENSHOTS);
    finestra.grab().save(QString::fromUtf8(CLINORA_SCREENSHOTS) + "/regedit.png");
}

} // namespace
} // namespace clinora::regedit
