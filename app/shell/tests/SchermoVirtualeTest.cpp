// The built program as a user starts it: Clinora itself on a virtual X screen (Xvfb), in a folder made
// by clinora-prepara, driven by real key presses (xdotool) and watched through the titles of its
// windows. Skipped, saying why, where those two programs are not installed.
#include "tests/support/TempFolder.h"
#include "tests/support/Wait.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QStandardPaths>

#include <unistd.h>

#include <filesystem>
#include <string>

namespace clinora::shell::test {
namespace {

// SetUp brings up the X server, prepares the data folder and starts the program, all three sharing
// one temporary folder and, but for the server, one environment. A test then alternates mostrata,
// which waits for a window title, and tasti, which sends keys to that window.
class SchermoVirtuale : public ::testing::Test
{
protected:
    void SetUp() override
    {
        xvfb_ = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        xdotool_ = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
        if (xvfb_.isEmpty() || xdotool_.isEmpty()) GTEST_SKIP() << "Xvfb o xdotool non installati";
        // A display number from 300 to 899 taken from the process id, so that test processes
        // running together seldom meet: process 1234 gets :334.
        const QString schermo = QStringLiteral(":%1").arg(300 + getpid() % 600);
        schermo_.start(xvfb_,
                       {schermo, QStringLiteral("-screen"), QStringLiteral("0"),
                        QStringLiteral("1366x768x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        ASSERT_TRUE(schermo_.waitForStarted());

        ambiente_ = QProcessEnvironment::systemEnvironment();
        ambiente_.insert(QStringLiteral("DISPLAY"), schermo);
        // Set outright, since the inherited environment may name another Qt platform, and the
        // windows would then never reach the virtual screen.
        ambiente_.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        const auto percorso = [this](const char* nome) {
            return QString::fromStdString((cartella_ / nome).string());
        };
        ambiente_.insert(QStringLiteral("XDG_CONFIG_HOME"), percorso("cfg"));
        ambiente_.insert(QStringLiteral("CLINORA_MACHINE_REGISTRY"), percorso("machine.ini"));
        ambiente_.insert(QStringLiteral("CLINORA_ENGINE_CONFIG"), percorso("studio/engine.cfg"));
        // its messages between programs in a folder of its own: the suite's other tests run beside it
        std::filesystem::create_directories(cartella_ / "runtime");
        // A runtime folder is expected to be open to its owner alone.
        std::filesystem::permissions(cartella_ / "runtime", std::filesystem::perms::owner_all);
        ambiente_.insert(QStringLiteral("XDG_RUNTIME_DIR"), percorso("runtime"));
        // waitForStarted only tells that the server's process exists; a first xdotool call that
        // succeeds shows it accepts connections.
        ASSERT_TRUE(clinora::test::waitFor([&] { return xdotool({QStringLiteral("getdisplaygeometry")}); }))
            << "il server X virtuale non risponde";

        QProcess prepara;
        // The same environment as the program's, so that the settings written here are the ones it
        // reads. The preparation must end before the program starts.
        prepara.setProcessEnvironment(ambiente_);
        prepara.start(QStringLiteral(CLINORA_PREPARA), {percorso("studio")});
        ASSERT_TRUE(prepara.waitForFinished(60'000));
        ASSERT_EQ(prepara.exitCode(), 0) << prepara.readAllStandardError().toStdString();

        programma_.setProcessEnvironment(ambiente_);
        programma_.setWorkingDirectory(percorso("studio"));
        // Errors join the normal output, so uscitaProgramma shows both when a check fails.
        programma_.setProcessChannelMode(QProcess::MergedChannels);
        programma_.start(QStringLiteral(CLINORA_PROGRAMMA), {});
        ASSERT_TRUE(programma_.waitForStarted());
    }

    void TearDown() override
    {
        // The program goes before the server, as an X client that loses its display dies abruptly.
        // After a skipped or failed SetUp this still runs, and processes that never started are
        // passed over.
        for (QProcess* p : {&programma_, &schermo_}) {
            if (p->state() == QProcess::NotRunning) continue;
            p->terminate();
            if (!p->waitForFinished(10'000)) {
                p->kill();
                p->waitForFinished();
            }
        }
    }

    // False on a timeout, a crash or a non-zero exit code, which is also how xdotool search
    // reports that no window matched; callers that poll simply try again. `uscita` is filled even
    // when the exit code is not zero.
    bool xdotool(const QStringList& argomenti, QString* uscita = nullptr)
    {
        QProcess p;
        p.setProcessEnvironment(ambiente_);
        p.start(xdotool_, argomenti);
        if (!p.waitForFinished(10'000)) return false;
        if (uscita) *uscita = QString::fromUtf8(p.readAllStandardOutput());
        return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }

    // The titles of the windows shown now, one per line.
    std::string titoli()
    {
        QString finestre, tutti;
        if (!xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                      QStringLiteral(".")},
                     &finestre))
            return {};
        for (const QString& f : finestre.split(u'\n', Qt::SkipEmptyParts)) {
            QString titolo;
            // A window closed since the search makes this call fail and is left out. Each title
            // arrives with its own newline.
            if (xdotool({QStringLiteral("getwindowname"), f}, &titolo)) tutti += titolo;
        }
        return tutti.toStdString();
    }

    bool mostrata(const std::string& titolo)
    {
        return clinora::test::waitFor(
            [&] {
                // The newline put in front lets the first title match as a whole line too. Without
                // these bounds "Agenda" would also be found inside a longer title.
                const std::string t = "\n" + titoli();
                return t.find("\n" + titolo + "\n") != std::string::npos;
            },
            clinora::test::kWaitLimit, std::chrono::milliseconds(200));
    }

    // Keys typed into the window of `titolo`: with no window manager on the screen, the keyboard's focus
    // goes there first.
    void tasti(const char* titolo, const char* combinazione)
    {
        // The title is used as a regular expression, anchored to match whole; one with special
        // characters would need escaping. --sync waits until the focus has really moved, or the
        // keys could go to the previous window.
        ASSERT_TRUE(xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                             QStringLiteral("--name"), QStringLiteral("^%1$").arg(QString::fromUtf8(titolo)),
                             QStringLiteral("windowfocus"), QStringLiteral("--sync")}));
        // No window is named, so xdotool presses the keys through the X server's test extension
        // and they go wherever the focus is.
        ASSERT_TRUE(xdotool(
            {QStringLiteral("key"), QStringLiteral("--clearmodifiers"), QString::fromLatin1(combinazione)}));
    }

    // Reading empties the buffer: a second call gives only what was written since.
    std::string uscitaProgramma() { return QString::fromUtf8(programma_.readAll()).toStdString(); }

    // Declared first and so destroyed last, after the processes that work in it.
    clinora::test::TempFolder cartella_{"clinora-xvfb"};
    QString xvfb_, xdotool_;
    QProcessEnvironment ambiente_;
    QProcess schermo_, programma_;
};

TEST_F(SchermoVirtuale, IlProgrammaApreLAgendaConCtrlF3LeCartelleConCtrlF2EIlSommarioConCtrlF8)
{
    // Each step waits for its window with ASSERT, because the next key needs that window to take
    // the focus.
    ASSERT_TRUE(mostrata("Clinora 2001 - Sommario")) << titoli() << uscitaProgramma();
    tasti("Clinora 2001 - Sommario", "ctrl+F3");
    ASSERT_TRUE(mostrata("Agenda")) << titoli() << uscitaProgramma();
    tasti("Agenda", "ctrl+F2");
    ASSERT_TRUE(mostrata("Clinora 2001 - Cartelle Cliniche")) << titoli() << uscitaProgramma();
    tasti("Clinora 2001 - Cartelle Cliniche", "ctrl+F8");
    ASSERT_TRUE(mostrata("Clinora 2001 - Sommario")) << titoli() << uscitaProgramma();
    EXPECT_EQ(programma_.state(), QProcess::Running) << uscitaProgramma();
}

} // namespace
} // namespace clinora::shell::test
