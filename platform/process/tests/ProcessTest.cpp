// Starting programs: exit codes, working folder, literal arguments, reported failures, bounded waits,
// and no zombies left behind.
#include "platform/process/Process.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <thread>
#include <unistd.h>

using namespace clinora::process;
namespace fs = std::filesystem;
using namespace std::chrono_literals;
using clinora::test::readFile;
using clinora::test::ScopedEnv;
using clinora::test::TempFolder;

namespace {

void writeScript(const fs::path& p, const std::string& body)
{
    // The temporary stream closes at the end of the statement, so the script is complete and no
    // longer open for writing when it is run; Linux can refuse to execute a file that is being
    // written.
    std::ofstream(p) << "#!/bin/sh\n" << body << "\n";
    fs::permissions(p, fs::perms::owner_all);
}

Command sh(const std::string& script, std::vector<std::string> args = {})
{
    Command c;
    // The word after the script becomes $0, here "sh", so the appended args start at $1.
    c.arguments = {"/bin/sh", "-c", script, "sh"};
    c.arguments.insert(c.arguments.end(), args.begin(), args.end());
    return c;
}

// Whether `pid` still exists in any state (a zombie included). Waits for it to go away for a while,
// since a released child is reaped by a background thread.
bool stillThere(pid_t pid)
{
    const fs::path proc = "/proc/" + std::to_string(pid);
    // At most 3000 pauses of 10 ms, about 30 seconds, before the process counts as left behind.
    for (int i = 0; i < 3000 && fs::exists(proc); ++i)
        std::this_thread::sleep_for(10ms);
    return fs::exists(proc);
}

// Gives an empty text when the start succeeds, so a search for a message fragment then fails.
std::string errorOf(const Command& c)
{
    try {
        Process::start(c);
    } catch (const ProcessError& e) {
        return e.what();
    }
    return {};
}

} // namespace

TEST(Process, ExitCodeAndSignalAreReported)
{
    auto p = Process::start(sh("exit 3"));
    EXPECT_GT(p.pid(), 0);
    EXPECT_EQ(p.wait(30s), (ExitStatus{3, 0}));
    EXPECT_FALSE(p.running());
    EXPECT_EQ(p.exitStatus(), (ExitStatus{3, 0}));

    // $$ is the shell's own pid, so it ends itself by a signal; the sleep only matters if the
    // signal does not stop it.
    auto killed = Process::start(sh("kill -TERM $$; exec sleep 5"));
    EXPECT_EQ(killed.wait(30s), (ExitStatus{-1, SIGTERM}));
}

TEST(Process, WorkingFolderIsHonoured)
{
    const TempFolder dir("clinora-process");
    Command c = sh("pwd > out.txt");
    c.folder = dir.path();
    ASSERT_EQ(Process::start(c).wait(30s), (ExitStatus{0, 0}));
    // canonical() resolves links in the temporary path, as pwd does in a folder the shell did not
    // enter by itself. The relative name out.txt also shows where the program ran.
    EXPECT_EQ(readFile(dir.path() / "out.txt"), fs::canonical(dir.path()).string() + "\n");
}

TEST(Process, ArgumentsArriveLiterally)
{
    const TempFolder dir("clinora-process");
    // A shell that parsed these would split, expand or drop them, or run a command.
    const std::vector<std::string> args = {
        "due parole",
        "\"virgolette\"",
        "a;b",
        "$(touch " + (dir.path() / "pwned").string() + ")",
        "`id`",
        "it's",
        "",
        "*",
        "€ è",
        "back\\slash",
        "a|b && c > d",
    };
    Command c = sh("for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$0\"", args);
    // Index 3 is the word sh() puts after the script. Passing the output path there keeps it out
    // of "$@", so only the tested arguments are printed.
    c.arguments[3] = (dir.path() / "args.txt").string(); // $0: where to write
    ASSERT_EQ(Process::start(c).wait(30s), (ExitStatus{0, 0}));
    std::string expected;
    for (const auto& a : args)
        expected += a + "\n";
    EXPECT_EQ(readFile(dir.path() / "args.txt"), expected);
    EXPECT_FALSE(fs::exists(dir.path() / "pwned")) << "an argument was interpreted";
}

TEST(Process, ProgramIsFoundByPathByNameAndWithBlanksInItsPath)
{
    const TempFolder dir("clinora-process");
    fs::create_directories(dir.path() / "con spazi");
    const fs::path prog = dir.path() / "con spazi" / "mio programma";
    writeScript(prog, "exit 7");
    Command byPath;
    byPath.arguments = {prog.string()};
    EXPECT_EQ(Process::start(byPath).wait(30s), (ExitStatus{7, 0}));

    Command byName;
    // A bare name without a slash, so it goes through the PATH search.
    byName.arguments = {"true"};
    EXPECT_EQ(Process::start(byName).wait(30s), (ExitStatus{0, 0}));
}

TEST(Process, FailuresAreReportedWithTheReason)
{
    const TempFolder dir("clinora-process");
    const fs::path plain = dir.path() / "dati.txt";
    std::ofstream(plain) << "non un programma";
    const fs::path garbage = dir.path() / "rotto";
    // The literal is split because a hex escape takes every hex digit that follows: in one piece,
    // \x7f would swallow the E.
    std::ofstream(garbage) << "\x7f"
                              "ELF garbage that no kernel can run";
    // Must be executable to pass the checks made before the fork, so that the failure comes from
    // exec and travels through the pipe.
    fs::permissions(garbage, fs::perms::owner_all);

    struct Case
    {
        const char* name;
        Command command;
        const char* fragment;
    };
    Command missingName, missingPath, notExecutable, folder, badExec, badFolder, empty, nul;
    missingName.arguments = {"programma-che-non-esiste-proprio"};
    missingPath.arguments = {(dir.path() / "manca").string()};
    notExecutable.arguments = {plain.string()};
    folder.arguments = {dir.path().string()};
    badExec.arguments = {garbage.string()}; // only exec itself can tell
    badFolder = sh("exit 0");
    badFolder.folder = dir.path() / "non-esiste";
    // The explicit length keeps the NUL and the b after it in the string.
    nul.arguments = {"/bin/echo", std::string("a\0b", 3)};
    const Case cases[] = {
        {"missing by name", missingName, "programma non trovato"},
        {"missing by path", missingPath, "programma non trovato"},
        {"not executable", notExecutable, "non eseguibile"},
        {"a folder", folder, "cartella"},
        {"exec fails", badExec, "non è un programma eseguibile"},
        {"working folder", badFolder, "non-esiste"},
        {"no program", empty, "nessun programma"},
        {"NUL in argument", nul, "carattere nullo"},
    };
    for (const auto& c : cases) {
        const std::string error = errorOf(c.command);
        EXPECT_NE(error.find(c.fragment), std::string::npos) << c.name << ": \"" << error << "\"";
        // The command without arguments has no program to name.
        if (!c.command.arguments.empty()) {
            EXPECT_NE(error.find(c.command.arguments[0]), std::string::npos)
                << c.name << ": names the program";
        }
    }
}

TEST(Process, DescriptorsAreNotInherited)
{
    const TempFolder dir("clinora-process");
    const int fd = ::open((dir.path() / "aperto").c_str(), O_CREAT | O_WRONLY, 0600); // no O_CLOEXEC
    // Descriptors 0 to 2 are passed on deliberately, so the test needs a higher one.
    ASSERT_GE(fd, 3);
    // An inherited descriptor keeps its number, so the shell looks for that same number among its
    // own; exit 1 means it was passed on.
    Command c = sh("if [ -e /proc/self/fd/" + std::to_string(fd) + " ]; then exit 1; fi; exit 0");
    EXPECT_EQ(Process::start(c).wait(30s), (ExitStatus{0, 0}));
    ::close(fd);
}

TEST(Process, WaitForExitIsBounded)
{
    // exec replaces the shell with sleep, so the signal reaches sleep itself and no grandchild is
    // left running.
    auto p = Process::start(sh("exec sleep 30"));
    EXPECT_FALSE(p.wait(50ms)) << "still running at the limit";
    EXPECT_TRUE(p.running());
    EXPECT_TRUE(p.terminate());
    EXPECT_EQ(p.wait(30s), (ExitStatus{-1, SIGTERM}));
    // The wait above has collected the status, so no signal is sent to a pid that may be in use
    // again.
    EXPECT_FALSE(p.terminate()) << "nothing left to stop";
}

TEST(Process, ReadinessWaitEndsReadyTimedOutOrExited)
{
    const TempFolder dir("clinora-process");
    const fs::path marker = dir.path() / "pronto";
    // The marker appears before the long sleep, so the program is still running when the predicate
    // first sees it.
    Command c = sh("touch \"$1\"; exec sleep 30", {marker.string()});
    auto ready = Process::start(c);
    EXPECT_EQ(ready.waitUntilReady([&] { return fs::exists(marker); }, 20s, 5ms), Readiness::Ready);
    // Ends the sleep now; otherwise it would run on for up to 30 seconds after the handle is gone.
    ready.terminate(true);

    auto never = Process::start(sh("exec sleep 30"));
    int asked = 0;
    EXPECT_EQ(never.waitUntilReady(
                  [&] {
                      ++asked;
                      return false;
                  },
                  100ms, 10ms),
              Readiness::TimedOut);
    // Only the minimum is checked, since the number of calls depends on timing. The predicate is
    // asked before the deadline is looked at, so one call is certain.
    EXPECT_GE(asked, 1);
    never.terminate(true);

    auto gone = Process::start(sh("exit 0"));
    // The limit is far longer than the program lives, so Exited shows that its end was noticed and
    // not the deadline.
    EXPECT_EQ(gone.waitUntilReady([] { return false; }, 20s), Readiness::Exited);
}

TEST(Process, LaunchLetsTheProgramRunOnAndLeavesNoZombie)
{
    const TempFolder dir("clinora-process");
    const fs::path marker = dir.path() / "pronto";
    // The short sleep keeps the program alive after the marker appears, so launch normally returns
    // while it still runs.
    Command c = sh("touch \"$1\"; sleep 0.2", {marker.string()});
    const Launched l = launch(
        c, [&] { return fs::exists(marker); }, 20s);
    EXPECT_EQ(l.readiness, Readiness::Ready);
    // launch has dropped its handle by now, so only the background thread can reap the program.
    EXPECT_FALSE(stillThere(l.pid)) << "the ended program was not reaped";

    // Released while running, and ended later.
    pid_t pid;
    {
        auto p = Process::start(sh("exec sleep 0.2"));
        pid = p.pid();
    }
    // The block's end destroyed the handle during the sleep, which takes the same path as
    // release().
    EXPECT_FALSE(stillThere(pid));

    // Ended before the handle went away.
    {
        auto p = Process::start(sh("exit 0"));
        pid = p.pid();
        // In /proc stat the state letter follows the program name in parentheses, so ") Z" means a
        // zombie. The test reads it there because running() or wait() would reap the program,
        // leaving the destructor nothing to collect.
        while (fs::exists("/proc/" + std::to_string(pid) + "/stat") &&
               readFile("/proc/" + std::to_string(pid) + "/stat").find(") Z") == std::string::npos)
            std::this_thread::sleep_for(5ms);
    }
    EXPECT_FALSE(stillThere(pid));

    // The name is looked up before the fork, so this fails without a child ever being made.
    EXPECT_THROW(launch(Command{{"programma-che-non-esiste-proprio"}, {}, Show::Minimised}), ProcessError);
}

TEST(Process, ShowHintIsKept)
{
    Command c = sh("exit 0");
    c.show = Show::Minimised;
    auto p = Process::start(c);
    EXPECT_EQ(p.show(), Show::Minimised);
    // Collects the program here, so the destructor needs no waiting thread.
    p.wait(30s);
}

TEST(Process, CommandLinesSplitByTheLauncherRules)
{
    // The C++ literals double each backslash: "p a\\\"b" is the line p a\"b, whose single
    // backslash makes the quote literal. In the line p """a b" the run of three gives one literal
    // quote and ends outside quotes, so the blank splits it into "a and b.
    const std::pair<std::string, std::vector<std::string>> cases[] = {
        {"", {}},
        {"prog.exe", {"prog.exe"}},
        {"   ", {""}},
        {"\"C:\\Programmi\\Mio Prog\\x.exe\" -a", {"C:\\Programmi\\Mio Prog\\x.exe", "-a"}},
        {"\"C:\\Programmi\\Sms Relay\\smsrelay.exe\" /min",
         {"C:\\Programmi\\Sms Relay\\smsrelay.exe", "/min"}},
        // The program is literal: a backslash before its closing quote does not escape it.
        {"\"C:\\Prog\\\" /x", {"C:\\Prog\\", "/x"}},
        {"\"a b\"c d", {"a b", "c", "d"}},
        {"\"C:\\Senza fine", {"C:\\Senza fine"}},
        {" p x", {"", "p", "x"}},
        {"p\ta   b \t", {"p", "a", "b"}},
        {"p C:\\dati\\ a\\\\b", {"p", "C:\\dati\\", "a\\\\b"}},
        // Backslashes before a quote: 2n give n and a grouping quote, 2n+1 give n and a literal quote.
        {"p a\\\"b", {"p", "a\"b"}},
        {"p a\\\\\"b c\"", {"p", "a\\b c"}},
        {"p a\\\\\\\"b", {"p", "a\\\"b"}},
        {"p x\"y z\"w", {"p", "xy zw"}},
        {"p \"aperta fino in fondo", {"p", "aperta fino in fondo"}},
        // Runs of quotes: every third is literal; "" inside quotes gives a quote and closes them.
        {"p \"\"", {"p", ""}},
        {"p \"\" x", {"p", "", "x"}},
        {"p \"a\"\"b\"", {"p", "a\"b"}},
        {"p \"a \"\"b\"\" c\"", {"p", "a \"b", "c"}},
        {"p \"\"\"\"", {"p", "\""}},
        {"p \"\"\"a b\"", {"p", "\"a", "b"}},
        // Nothing is interpreted.
        {"p $(rm -rf /); `id` | >f %PATH%", {"p", "$(rm", "-rf", "/);", "`id`", "|", ">f", "%PATH%"}},
    };
    for (const auto& [line, expected] : cases)
        EXPECT_EQ(splitCommandLine(line), expected) << line;
}

TEST(Process, OpenWithDesktopPassesTheFileAsOneArgument)
{
    const TempFolder dir("clinora-process");
    const fs::path log = dir.path() / "log.txt";
    writeScript(dir.path() / "xdg-open", "printf '%s\\n' \"$#\" \"$1\" > '" + log.string() + "'");
    const char* old = std::getenv("PATH");
    // Copied because the pointer from getenv may not survive a change to the variable.
    const std::string saved = old ? old : "";
    // The test folder comes first, so its xdg-open is found before an installed one; the rest of
    // PATH stays usable for the script.
    const ScopedEnv pathVar("PATH", dir.path().string() + ":" + saved);
    const fs::path file = dir.path() / "lettera di prova; $(id).rtf";
    auto p = openWithDesktop(file);
    EXPECT_EQ(p.wait(30s), (ExitStatus{0, 0}));
    EXPECT_EQ(readFile(log), "1\n" + file.string() + "\n");

    pathVar.set(dir.path().string());
    fs::remove(dir.path() / "xdg-open");
    EXPECT_THROW(openWithDesktop(file), ProcessError);
}

TEST(Process, CloseWindowClassGoesThroughTheRegisteredHook)
{
    EXPECT_FALSE(closeWindowClass("TStBadgeFrm")) << "no hook: nothing can be asked";
    std::vector<std::string> asked;
    const auto previous = setCloseWindowHook([&](std::string_view cls) {
        asked.emplace_back(cls);
        return cls == "TStBadgeFrm";
    });
    // An empty std::function converts to false: no hook was registered before.
    EXPECT_FALSE(previous);
    EXPECT_TRUE(closeWindowClass("TStBadgeFrm"));
    EXPECT_FALSE(closeWindowClass("ALTRA_CLASSE"));
    EXPECT_FALSE(closeWindowClass(""));
    // The empty class is missing from the list because closeWindowClass answers false for it
    // without calling the hook.
    EXPECT_EQ(asked, (std::vector<std::string>{"TStBadgeFrm", "ALTRA_CLASSE"}));
    // The hook refers to the local `asked`, so it must be removed before the test returns.
    setCloseWindowHook({});
    EXPECT_FALSE(closeWindowClass("TStBadgeFrm"));
}
