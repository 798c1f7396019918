// Starting other programs: an argument vector handed to the program as it is (never through a shell),
// a working folder, a bounded wait until the program is ready, the exit status, opening a file with the
// desktop's program, and asking a window class of another program to close.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace clinora::process {

// A program that could not be started; what() says which and why, in Italian, fit for a box.
class ProcessError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// How the program's first window should appear. On Linux this is a hint only, kept with the process:
// the window manager decides, and nothing is passed to the program.
enum class Show
{
    Normal,
    Minimised
};

struct Command
{
    // arguments[0] is the program: a path (relative to the caller's folder) or a bare name looked up
    // in PATH. Every argument reaches the program literally: blanks, quotes, ";", "$(...)" included.
    std::vector<std::string> arguments;
    std::filesystem::path folder; // working folder of the program; empty: the caller's
    Show show = Show::Normal;
};

enum class Readiness
{
    Ready,
    TimedOut,
    Exited
};

struct ExitStatus
{
    int code = -1;  // the exit code; -1 when it ended by a signal or could not be known
    int signal = 0; // the signal that ended it, 0 if none
    friend bool operator==(const ExitStatus&, const ExitStatus&) = default;
};

// A started program. Destroying or releasing the handle leaves the program running; it is reaped in
// the background when it ends, so no zombie stays behind.
class Process
{
public:
    // Throws ProcessError when the program is missing, not executable, the folder is unusable or the
    // start itself fails (exec failures are reported too, not only those seen before starting).
    static Process start(const Command& command);

    Process(Process&& other) noexcept;
    Process& operator=(Process&& other) noexcept;
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;
    ~Process();

    pid_t pid() const { return pid_; }
    Show show() const { return show_; }

    // True while the program runs (an ended one is reaped here).
    bool running();
    // Waits at most `limit` for the end; std::nullopt when it still runs.
    std::optional<ExitStatus> wait(std::chrono::milliseconds limit);
    // The exit status once the program has ended and was reaped through this handle.
    std::optional<ExitStatus> exitStatus() const { return status_; }

    // Polls `ready` every `interval` (the program's exit wakes it at once) until it answers true, the
    // program ends, or `limit` passes. The predicate may process window events meanwhile.
    Readiness waitUntilReady(const std::function<bool()>& ready, std::chrono::milliseconds limit,
                             std::chrono::milliseconds interval = std::chrono::milliseconds(50));

    // Sends SIGTERM (or SIGKILL with `force`); false when it has already ended.
    bool terminate(bool force = false);

    // Lets the program run on without this handle.
    void release();

private:
    Process(pid_t pid, int pidfd, Show show) : pid_(pid), pidfd_(pidfd), show_(show) {}
    bool reap(bool block); // true once reaped
    void abandon();

    pid_t pid_ = -1;
    int pidfd_ = -1;
    Show show_ = Show::Normal;
    std::optional<ExitStatus> status_;
};

// Starts `command` and, when `ready` is given, waits for it as waitUntilReady does; the program then
// runs on by itself. Throws ProcessError as Process::start.
struct Launched
{
    pid_t pid = -1;
    Readiness readiness = Readiness::Ready;
};
Launched launch(const Command& command, const std::function<bool()>& ready = {},
                std::chrono::milliseconds limit = std::chrono::seconds(10));

// Splits a command line of the old settings ("[Run]" entries and the like) into arguments. The
// entries were written for the old launcher, so its rules hold to the letter, quirks included.
// They are those of the Windows shell's CommandLineToArgvW:
// - the first argument, the program, is taken literally: up to the next blank, or, when it starts with
//   a quote, up to the next quote (backslashes mean nothing there, so "C:\Prog\" ends at its quote);
// - in the other arguments blanks (space, tab) separate outside quotes, quotes group and are dropped;
//   2n backslashes before a quote give n backslashes and the quote groups, 2n+1 give n backslashes and
//   a literal quote; backslashes elsewhere are literal;
// - in a run of quotes every third one is literal, so "" inside quotes gives a quote and ends the
//   quoted part, and "" standing alone gives an empty argument.
// An empty line gives no arguments; a line that starts with a blank gives an empty program.
// Nothing is expanded or interpreted.
std::vector<std::string> splitCommandLine(std::string_view line);

// Opens `file` with the desktop's program for its type (xdg-open, the file as its one argument).
// Throws ProcessError when the opener cannot be started. The returned handle may be waited on.
Process openWithDesktop(const std::filesystem::path& file);

// Asking a top-level window of another program to close, by its window class. The messaging layer
// registers the way to do it; without one nothing can be asked and the call answers false.
// The hook answers true when a window of that class was found and asked.
using CloseWindowHook = std::function<bool(std::string_view windowClass)>;
// Installs `hook` (empty: none) and returns the previous one.
CloseWindowHook setCloseWindowHook(CloseWindowHook hook);
bool closeWindowClass(std::string_view windowClass);

} // namespace clinora::process
