// The built program, started as `make run` starts it: offscreen, on a folder prepared by the
// preparer, with a runtime folder, registry and engine configuration of the test's own. And the main
// window itself, built offscreen in this process: its bars, status bar, Italian buttons and a
// screenshot kept with the test run.
#include "app/shell/BarraMessaggi.h"
#include "app/shell/Password.h"
#include "app/shell/RisposteUi.h"
#include "app/shell/tests/ShellFixture.h"
#include "app/shell/views/FrameView.h"
#include "app/shell/views/Viste.h"
#include "platform/engine/Paradox.h"
#include "platform/password/Password.h"
#include "platform/process/Process.h"
#include "platform/ui/qt/ItalianTexts.h"
#include "platform/ui/qt/QtUi.h"
#include "tests/support/OldWorkstation.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QToolBar>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace clinora::shell::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class ProgrammaTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        root_ = clinora::test::uniqueTempPath("clinora-programma");
        fs::create_directories(root_);
        hives_.emplace(root_ / "config", root_ / "machine.ini");
        motore_.emplace("CLINORA_ENGINE_CONFIG", (root_ / "engine.cfg").string());
        runtime_.emplace();
        process::Command c;
        c.arguments = {CLINORA_PREPARA, var().string()};
        process::Process prepara = process::Process::start(c);
        const auto esito = prepara.wait(60s);
        ASSERT_TRUE(esito);
        ASSERT_EQ(esito->code, 0);
    }
    void TearDown() override
    {
        for (process::Process& p : avviati_)
            if (p.running()) {
                p.terminate(true);
                p.wait(30s);
            }
        avviati_.clear();
        runtime_.reset();
        motore_.reset();
        hives_.reset();
        std::error_code ec;
        fs::remove_all(root_, ec);
    }

    fs::path var() const { return root_ / "var"; }
    process::Process& avvia() { return avviaIn(var()); }
    process::Process& avviaIn(const fs::path& cartella)
    {
        process::Command c;
        c.arguments = {CLINORA_PROGRAMMA};
        c.folder = cartella;
        avviati_.push_back(process::Process::start(c));
        return avviati_.back();
    }
    // The files the process holds open, as paths.
    static std::vector<fs::path> fileAperti(pid_t pid)
    {
        std::vector<fs::path> out;
        std::error_code ec;
        for (const auto& e : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", ec)) {
            const fs::path p = fs::read_symlink(e.path(), ec);
            if (!ec) out.push_back(p);
        }
        return out;
    }
    static bool aperto(const std::vector<fs::path>& file, const fs::path& p)
    {
        return std::find(file.begin(), file.end(), p) != file.end();
    }

    fs::path root_;
    std::optional<clinora::test::RedirectedRegistry> hives_;
    std::optional<clinora::test::ScopedEnv> motore_;
    std::optional<ipctest::RuntimeSandbox> runtime_;
    std::deque<process::Process> avviati_;
};

TEST_F(ProgrammaTest, StartsOnAFreshFolderAndASecondStartBringsItForward)
{
    process::Process& prima = avvia();
    ASSERT_TRUE(ipctest::waitUntil([] { return ipc::findWindow(kClasseFrame).has_value(); }, 30s));
    EXPECT_EQ(ipc::findWindow(kClasseFrame)->pid, prima.pid());

    // The engine is open (its session file in the lock folder), and so are the standard price list
    // and the four tables of the standard archive.
    const std::vector<fs::path> file = fileAperti(prima.pid());
    for (const char* t : {"dati/PAZIENTI.db", "dati/clinica/PAZIENTI.db", "dati/cartelle/PAZIENTI.db",
                          "dati/contab/PAZIENTI.db", "codici/STANDARD.db"})
        EXPECT_TRUE(aperto(file, var() / t)) << t;
    EXPECT_TRUE(std::any_of(file.begin(), file.end(), [&](const fs::path& p) {
        return p.parent_path() == var() / "lock" && p.filename().string().starts_with("session-");
    }));

    process::Process& seconda = avvia();
    const auto fine = seconda.wait(30s);
    ASSERT_TRUE(fine);
    EXPECT_EQ(fine->code, 255); // -1: another instance runs
    EXPECT_TRUE(prima.running());

    ASSERT_TRUE(ipc::requestClose(kClasseFrame));
    const auto chiusa = prima.wait(30s);
    ASSERT_TRUE(chiusa);
    EXPECT_EQ(chiusa->code, 0);
    EXPECT_FALSE(profile::IniFile(var() / "ordiva.ini").readString("Avvio", "Pos").empty());
}

TEST_F(ProgrammaTest, StartedSeveralTimesAtOnceOnlyOneRuns)
{
    for (int i = 0; i < 4; ++i)
        avvia();
    const auto finite = [this] {
        return std::count_if(avviati_.begin(), avviati_.end(),
                             [](process::Process& p) { return !p.running(); });
    };
    ASSERT_TRUE(ipctest::waitUntil([&] { return finite() == 3; }, 30s));
    for (process::Process& p : avviati_) {
        if (p.exitStatus()) {
            EXPECT_EQ(p.exitStatus()->code, 255);
        }
    }
    ASSERT_TRUE(ipc::findWindow(kClasseFrame));
    EXPECT_EQ(ipc::findWindows(kClasseFrame).size(), 1u);
    ASSERT_TRUE(ipc::requestClose(kClasseFrame));
    for (process::Process& p : avviati_) {
        if (p.running()) {
            EXPECT_TRUE(p.wait(30s));
        }
    }
}

// The started program's prompts answered through a pipe of the test's own (the typed texts never touch
// the disk); the pipe stays open on this side until the program has read it.
class Risposte
{
public:
    explicit Risposte(const fs::path& pipe) : env_(kVariabileRisposte, pipe.string())
    {
        EXPECT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
        fd_ = ::open(pipe.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        EXPECT_GE(fd_, 0);
    }
    ~Risposte() { ::close(fd_); }
    void scrivi(std::string_view righe) const
    {
        EXPECT_EQ(::write(fd_, righe.data(), righe.size()), static_cast<ssize_t>(righe.size()));
    }
    // True when the program took every line.
    bool lette() const
    {
        char c;
        return ::read(fd_, &c, 1) < 0 && errno == EAGAIN;
    }

private:
    clinora::test::ScopedEnv env_;
    int fd_ = -1;
};

TEST_F(ProgrammaTest, WrongPasswordEndsTheStartedProgramWithoutAWindowAndTheChangedOneOpensIt)
{
    // The general password changed here, in this process, over a legacy plain one of 15 characters.
    ASSERT_TRUE(profile::IniFile(var() / "ordiva.ini").writeString("Password", "1", "VecchiaPassword"));
    {
        ui::ScriptedUi ui;
        dbkit::IniziaFileIni(var().string());
        ui.queueInput("VecchiaPassword").queueInput("Giusta").queueInput("Giusta");
        EXPECT_TRUE(CambiaPassword({}, "1"));
        dbkit::dropFileIni();
    }
    EXPECT_TRUE(password::isStoredForm(profile::IniFile(var() / "ordiva.ini").readString("Password", "1")));

    {
        const Risposte risposte(root_ / "risposte");
        risposte.scrivi("VecchiaPassword\nok\n"); // the password, then the answer to "Password non corretta"
        process::Process& p = avvia();
        const auto fine = p.wait(30s);
        ASSERT_TRUE(fine);
        EXPECT_EQ(fine->code, 0);      // the refused start asks the loop to quit with 0
        EXPECT_TRUE(risposte.lette()); // the prompt and the box were both shown
        EXPECT_FALSE(ipc::findWindow(kClasseFrame));
    }
    {
        // The stored form verifies in the started program: the frame comes up.
        const Risposte risposte(root_ / "risposte-giuste");
        risposte.scrivi("Giusta\n");
        process::Process& p = avvia();
        ASSERT_TRUE(ipctest::waitUntil([] { return ipc::findWindow(kClasseFrame).has_value(); }, 30s));
        EXPECT_EQ(ipc::findWindow(kClasseFrame)->pid, p.pid());
        EXPECT_TRUE(risposte.lette());
        ASSERT_TRUE(ipc::requestClose(kClasseFrame));
        const auto chiusa = p.wait(30s);
        ASSERT_TRUE(chiusa);
        EXPECT_EQ(chiusa->code, 0);
    }
}

// The C:\CLINORA folder of an old workstation, copied to the home folder (drive C: here): prepared as
// `make run` prepares its folder, the program opens its tables of the old engine at start, converted,
// the originals kept, and shows its frame; the preparer adds only the lock folder.
TEST_F(ProgrammaTest, AFolderCopiedFromAnOldWorkstationOpensAsItIs)
{
    const fs::path casa = root_ / "casa";
    const clinora::test::OldWorkstation vecchia = clinora::test::writeOldWorkstation(casa);
    const fs::path cartella = casa / "CLINORA";
    clinora::test::writeFile(cartella / "ordiva.ini", vecchia.impostazioni);
    const clinora::test::ScopedEnv home("HOME", casa.string());
    const clinora::test::ScopedEnv configurazione("CLINORA_ENGINE_CONFIG",
                                                  (cartella / "engine.cfg").string());

    process::Command c;
    c.arguments = {CLINORA_PREPARA, cartella.string()};
    process::Process prepara = process::Process::start(c);
    const auto preparata = prepara.wait(60s);
    ASSERT_TRUE(preparata);
    ASSERT_EQ(preparata->code, 0);
    std::vector<std::string> voci;
    for (const auto& e : fs::directory_iterator(cartella))
        voci.push_back(e.path().filename().string());
    std::sort(voci.begin(), voci.end());
    EXPECT_EQ(voci, (std::vector<std::string>{"CODICI", "DATI", "engine.cfg", "lock", "ordiva.ini"}));

    // The user is told, for the price list and for the archive, what was converted and where the
    // originals are: two boxes answered, then the frame comes up with the tables open.
    const Risposte risposte(root_ / "risposte");
    risposte.scrivi("ok\nok\n");
    process::Process& programma = avviaIn(cartella);
    ASSERT_TRUE(ipctest::waitUntil([] { return ipc::findWindow(kClasseFrame).has_value(); }, 30s));
    EXPECT_EQ(ipc::findWindow(kClasseFrame)->pid, programma.pid());
    EXPECT_TRUE(risposte.lette());
    const fs::path dati = cartella / "DATI";
    const std::vector<fs::path> tabelle = {dati / "ROSSI.DB", dati / "CLINICA" / "ROSSI.DB",
                                           dati / "CARTELLE" / "ROSSI.DB", dati / "CONTAB" / "ROSSI.DB",
                                           cartella / "CODICI" / "STANDARD.DB"};
    ASSERT_TRUE(ipctest::waitUntil(
        [&] {
            const std::vector<fs::path> file = fileAperti(programma.pid());
            return std::all_of(tabelle.begin(), tabelle.end(),
                               [&](const fs::path& t) { return aperto(file, t); });
        },
        30s));
    for (const fs::path& originale : {dati / ".old" / "ROSSI.DB", dati / "CARTELLE" / ".old" / "ROSSI.MB",
                                      cartella / "CODICI" / ".old" / "STANDARD.DB"})
        EXPECT_TRUE(fs::exists(originale)) << originale;
    EXPECT_FALSE(engine::isOldTable((dati / "ROSSI.DB").string()));
}

TEST(RisposteUiTest, AFileOthersCanReadIsRefused)
{
    const clinora::test::TempFolder cartella;
    const fs::path file = cartella.path() / "risposte";
    clinora::test::writeFile(file, "x\n");
    fs::permissions(file, fs::perms::owner_read | fs::perms::group_read);
    const clinora::test::ScopedEnv env(kVariabileRisposte, file.string());
    ui::ScriptedUi sotto;
    EXPECT_EQ(UiRisposteDaAmbiente(sotto), nullptr);
    fs::permissions(file, fs::perms::owner_read);
    EXPECT_NE(UiRisposteDaAmbiente(sotto), nullptr);
    const clinora::test::ScopedEnv spento(kVariabileRisposte, std::nullopt);
    EXPECT_EQ(UiRisposteDaAmbiente(sotto), nullptr);
}

TEST(RisposteUiTest, TypedTextsAreNeverWrittenOut)
{
    const clinora::test::TempFolder cartella;
    const fs::path file = cartella.path() / "risposte";
    clinora::test::writeFile(file, "Segretissima\nannulla\n");
    fs::permissions(file, fs::perms::owner_read);
    const clinora::test::ScopedEnv env(kVariabileRisposte, file.string());
    ui::ScriptedUi sotto;
    const std::unique_ptr<UiRisposte> risposte = UiRisposteDaAmbiente(sotto);
    ASSERT_NE(risposte, nullptr);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(ui::current().inputText({"Password generale", "Password", "", true, {}}), "Segretissima");
    EXPECT_EQ(ui::messageBox("Password non corretta", "", ui::Icon::Error, ui::Buttons::OkCancel),
              ui::Answer::Cancel);
    EXPECT_EQ(ui::current().inputText({}), std::nullopt); // the end of the file cancels
    const std::string scritto = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(scritto.find("Password non corretta"), std::string::npos);
    EXPECT_EQ(scritto.find("Segretissima"), std::string::npos);
}

class FinestraTest : public ShellFixture
{
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        InstallaViste();
        finestre().splash = nullptr;
        installItalian_ = ui::installItalianTexts();
    }
    FrameView* vista() const { return static_cast<FrameView*>(app_->Finestra()); }
    bool installItalian_ = false;
};

TEST_F(FinestraTest, MainWindowOffscreenWithBarsStatusAndScreenshot)
{
    const ui::QtUi qtUi; // the status bar's fields are the real labels
    avvia();
    FrameView* v = vista();
    ASSERT_TRUE(v->isVisible());
    EXPECT_TRUE(v->isMaximized());
    EXPECT_EQ(v->windowTitle(), "Clinora 2001 - Sommario");
    EXPECT_TRUE(v->barraStrumenti()->isVisible());
    EXPECT_FALSE(v->barraFile()->isVisible());
    EXPECT_EQ(v->barraStrumenti()->windowTitle(), "Tool Bar");
    ASSERT_NE(v->client(), nullptr);
    EXPECT_EQ(v->client()->objectName(), "Desktop");
    ScriviBarraTesto1("P.vo");
    ScriviBarraNumero1(42);
    ScriviBarraTesto2("S.do");
    EXPECT_EQ(v->testo1()->text(), "42");
    EXPECT_EQ(v->testo2()->text(), "S.do");

    QCoreApplication::processEvents();
    const QPixmap schermata = v->grab();
    ASSERT_FALSE(schermata.isNull());
    fs::create_directories(CLINORA_ARTEFATTI);
    const fs::path file = fs::path(CLINORA_ARTEFATTI) / "Clinora-finestra-principale.png";
    EXPECT_TRUE(schermata.save(QString::fromStdString(file.string())));
    EXPECT_GT(fs::file_size(file), 0u);

    // Closed like the user closes it: the desktop lets go, the placement is saved.
    v->close();
    EXPECT_FALSE(v->isVisible());
    EXPECT_EQ(v->client(), nullptr);
    EXPECT_FALSE(ini().readString("Avvio", "Pos").empty());
}

TEST_F(FinestraTest, SeparateBarsPlacementAndTheRebuildWindow)
{
    scrivi("DeskTop", "Toolbar", "0");
    scrivi("Avvio", "Massimizza", "0");
    scrivi("Avvio", "Pos", "1 10 10 800 600 0 -1 -1 -1 -1");
    avvia({"Clinora", "-r"});
    FrameView* v = vista();
    EXPECT_FALSE(v->barraStrumenti()->isVisible());
    EXPECT_TRUE(v->barraFile()->isVisible());
    EXPECT_TRUE(v->barraCatalogo()->isVisible());
    EXPECT_FALSE(v->isMaximized());
    EXPECT_EQ(v->Posizione(), (PosizioneFinestra{1, 10, 10, 800, 600, 0, -1, -1, -1, -1}));
    auto* ristruttura = v->findChild<QWidget*>("Ristruttura");
    ASSERT_NE(ristruttura, nullptr);
    EXPECT_TRUE(ristruttura->isVisible()); // left open for the user
    EXPECT_EQ(ristruttura->windowTitle(), "Ristruttura");
    EXPECT_EQ(ristruttura->geometry(), QRect(10, 10, 400, 420));
    ristruttura->close();
    v->close();
    EXPECT_EQ(ini().readString("Avvio", "Pos"), "1 10 10 800 600 0 -1 -1 -1 -1");
}

TEST_F(FinestraTest, QtButtonsReadItalian)
{
    ASSERT_TRUE(installItalian_);
    QMessageBox box;
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    EXPECT_EQ(box.button(QMessageBox::Yes)->text(), "&Sì");
    EXPECT_EQ(box.button(QMessageBox::Cancel)->text(), "&Annulla");
    QDialogButtonBox bottoni(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    EXPECT_EQ(bottoni.button(QDialogButtonBox::Cancel)->text(), "&Annulla");
}

} // namespace
} // namespace clinora::shell::test
