// fork/exec with a close-on-exec pipe that carries a failed chdir or exec back to the parent, so a
// start either succeeds or throws with the reason. Only async-signal-safe calls run in the child.
#include "platform/process/Process.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <linux/close_range.h>
#include <mutex>
#include <poll.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <system_error>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace clinora::process {

namespace fs = std::filesystem;
using namespace std::chrono;

namespace {

// What the child reports through the pipe when it cannot become the program.
struct ChildFailure
{
    int stage; // 1 chdir, 2 exec
    int error;
};

std::string quote(std::string_view s)
{
    return "\"" + std::string(s) + "\"";
}

std::string reason(int error)
{
    switch (error) {
    case ENOENT:
        return "programma non trovato";
    case EACCES:
        return "programma non eseguibile (permesso negato)";
    case ENOEXEC:
        return "il file non è un programma eseguibile";
    case ENOTDIR:
        return "percorso non valido";
    default:
        return std::strerror(error);
    }
}

[[noreturn]] void fail(std::string_view program, std::string_view why)
{
    throw ProcessError("Impossibile avviare " + quote(program) + ": " + std::string(why));
}

// stat follows links, so a link to a program counts. The regular-file test is needed because X_OK
// on a folder means the right to enter it.
bool isExecutableFile(const fs::path& p)
{
    struct stat st
    {
    };
    return ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(p.c_str(), X_OK) == 0;
}

// The file to exec for `program`: a path as given (made absolute against the caller's folder, since
// the child changes folder first), or the first executable of that name in PATH.
fs::path resolve(const std::string& program)
{
    // A slash anywhere makes it a path, so "bin/x" is never searched for in PATH.
    if (program.find('/') != std::string::npos) {
        fs::path p = fs::absolute(program);
        struct stat st
        {
        };
        if (::stat(p.c_str(), &st) != 0) fail(program, reason(errno));
        if (S_ISDIR(st.st_mode)) fail(program, "è una cartella, non un programma");
        if (!isExecutableFile(p)) fail(program, reason(EACCES));
        return p;
    }
    const char* env = std::getenv("PATH");
    const std::string path = env && *env ? env : "/usr/local/bin:/usr/bin:/bin";
    bool sawNonExecutable = false;
    std::size_t start = 0;
    // The test is <= so that an empty last element is seen: for "/bin:" (size 5) the second turn
    // starts at 5, yields an empty name, and so tries the current folder.
    while (start <= path.size()) {
        std::size_t end = path.find(':', start);
        if (end == std::string::npos) end = path.size();
        const std::string dir = path.substr(start, end - start);
        const fs::path candidate = fs::path(dir.empty() ? "." : dir) / program;
        if (isExecutableFile(candidate)) return fs::absolute(candidate);
        struct stat st
        {
        };
        // The search goes on, since a later folder may hold a usable file; the flag only makes the
        // final message say "permission denied" and not "not found".
        if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode)) sawNonExecutable = true;
        start = end + 1;
    }
    fail(program, reason(sawNonExecutable ? EACCES : ENOENT));
}

// The descriptor becomes readable when the process ends, which lets wait() poll for it. With -1
// wait() falls back to short sleeps, so a failure here is not an error.
int openPidfd(pid_t pid)
{
#ifdef SYS_pidfd_open
    const long fd = ::syscall(SYS_pidfd_open, pid, 0);
    return fd >= 0 ? static_cast<int>(fd) : -1;
#else
    (void)pid;
    return -1;
#endif
}

// Exit code 3 gives {3, 0}; an end by SIGTERM gives {-1, SIGTERM}, the code keeping its default.
ExitStatus decode(int status)
{
    ExitStatus s;
    if (WIFEXITED(status)) {
        s.code = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        s.signal = WTERMSIG(status);
    }
    return s;
}

// Resetting to -1 makes a second call do nothing, so a descriptor number that was reused meanwhile
// is not closed by mistake.
void closeFd(int& fd)
{
    if (fd >= 0) ::close(fd);
    fd = -1;
}

} // namespace

// ---- Process ----

Process Process::start(const Command& command)
{
    if (command.arguments.empty() || command.arguments.front().empty())
        throw ProcessError("Impossibile avviare un programma: nessun programma indicato");
    const std::string& program = command.arguments.front();
    // exec takes C strings, so an argument would arrive cut off at its NUL; it is refused instead.
    for (const auto& a : command.arguments)
        if (a.find('\0') != std::string::npos) fail(program, "un argomento contiene un carattere nullo");
    const fs::path file = resolve(program);
    // Gives a clear message early. chdir in the child can still fail, for instance for lack of
    // permission, and then reports through the pipe.
    if (!command.folder.empty()) {
        std::error_code ec;
        if (!fs::is_directory(command.folder, ec))
            fail(program, "la cartella di lavoro " + quote(command.folder.string()) + " non esiste");
    }

    // Everything the child needs is made before fork: it may not allocate.
    std::vector<char*> argv;
    argv.reserve(command.arguments.size() + 1);
    // The pointers lead into the strings of `command`, which must stay unchanged until the fork;
    // execve does not write to them, hence the const_cast.
    for (const auto& a : command.arguments)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const std::string folder = command.folder.string();
    char** envp = environ;

    int pipefd[2];
    // Close-on-exec is what signals success: a successful exec closes the child's write end and
    // the parent reads end of file.
    if (::pipe2(pipefd, O_CLOEXEC) != 0) fail(program, std::strerror(errno));

    const pid_t pid = ::fork();
    if (pid < 0) {
        // Saved first, because close may change errno.
        const int error = errno;
        ::close(pipefd[0]);
        ::close(pipefd[1]);
        fail(program, std::strerror(error));
    }
    if (pid == 0) {
        // Child: default signal handling and mask, no descriptor but 0, 1, 2 passed on.
        for (int sig = 1; sig < NSIG; ++sig)
            ::signal(sig, SIG_DFL);
        // The mask survives exec, so a signal blocked in the calling thread would stay blocked in
        // the program. Handlers are reset before the mask opens, so none of the parent's can run
        // in the child.
        sigset_t none;
        ::sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        // Descriptors are marked and not closed, because the pipe must work until exec. If the
        // call fails they are marked one by one, up to 65536 when the limit is unknown or larger.
        if (::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC) != 0) {
            const long max = ::sysconf(_SC_OPEN_MAX);
            for (int fd = 3; fd < (max > 0 && max < 65536 ? max : 65536); ++fd)
                if (fd != pipefd[1]) ::fcntl(fd, F_SETFD, FD_CLOEXEC);
        }
        ChildFailure failure{0, 0};
        if (!folder.empty() && ::chdir(folder.c_str()) != 0) {
            failure = {1, errno};
        } else {
            ::execve(file.c_str(), argv.data(), envp);
            // Reached only when exec failed, as a successful one does not return.
            failure = {2, errno};
        }
        // So few bytes go through a pipe in one piece, so the parent reads the whole record or
        // none. _exit then skips the exit handlers and buffered output inherited from the parent.
        [[maybe_unused]] ssize_t n = ::write(pipefd[1], &failure, sizeof failure);
        ::_exit(127);
    }

    ::close(pipefd[1]);
    // The parent's own write end had to be closed first, or this read would never see end of file.
    // It blocks until the child has become the program (0 bytes) or has failed (a filled record).
    ChildFailure failure{0, 0};
    ssize_t got;
    do {
        got = ::read(pipefd[0], &failure, sizeof failure);
    } while (got < 0 && errno == EINTR);
    ::close(pipefd[0]);
    if (got > 0) {
        int status;
        // The failed child is reaped here, since no Process will own it.
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        if (failure.stage == 1)
            fail(program, "impossibile entrare nella cartella di lavoro " + quote(folder) + " (" +
                              std::strerror(failure.error) + ")");
        fail(program, reason(failure.error));
    }
    return Process(pid, openPidfd(pid), command.show);
}

Process::Process(Process&& other) noexcept
    : pid_(other.pid_), pidfd_(other.pidfd_), show_(other.show_), status_(other.status_)
{
    // With both set to -1 the source's destructor closes nothing and starts no waiting thread.
    other.pid_ = -1;
    other.pidfd_ = -1;
}

Process& Process::operator=(Process&& other) noexcept
{
    if (this != &other) {
        // The program held so far is let go, as the destructor would do, before its pid is
        // overwritten.
        abandon();
        pid_ = other.pid_;
        pidfd_ = other.pidfd_;
        show_ = other.show_;
        status_ = other.status_;
        other.pid_ = -1;
        other.pidfd_ = -1;
    }
    return *this;
}

Process::~Process()
{
    abandon();
}

// Afterwards running() and terminate() answer false, and wait() returns at once with the status,
// if one was collected.
void Process::release()
{
    abandon();
}

void Process::abandon()
{
    closeFd(pidfd_);
    // reap(false) collects a program that has already ended, so the thread is needed only for one
    // still running.
    if (pid_ > 0 && !status_ && !reap(false)) {
        // Still running: a thread waits for its end so that it does not stay a zombie.
        const pid_t pid = pid_;
        try {
            std::thread([pid] {
                int status;
                while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
                }
            }).detach();
        } catch (const std::system_error&) {
            // No thread to be had: the ended program stays a zombie until this process ends.
        }
    }
    pid_ = -1;
}

bool Process::reap(bool block)
{
    // Once collected, the pid must not be waited for again: the system may give the number to
    // another process.
    if (status_) return true;
    if (pid_ <= 0) return false;
    int status = 0;
    pid_t r;
    do {
        // With WNOHANG the result is 0 while the program runs, which falls through to false.
        r = ::waitpid(pid_, &status, block ? 0 : WNOHANG);
    } while (r < 0 && errno == EINTR);
    if (r == pid_) {
        status_ = decode(status);
        return true;
    }
    if (r < 0 && errno == ECHILD) {
        status_ = ExitStatus{}; // reaped elsewhere (SIGCHLD ignored): ended, status unknown
        return true;
    }
    return false;
}

bool Process::running()
{
    return pid_ > 0 && !reap(false);
}

std::optional<ExitStatus> Process::wait(milliseconds limit)
{
    if (pid_ <= 0) return status_;
    // A negative limit counts as zero, which still makes one check.
    const auto deadline = steady_clock::now() + std::max(limit, milliseconds(0));
    while (!reap(false)) {
        const auto left = duration_cast<milliseconds>(deadline - steady_clock::now());
        if (left <= milliseconds(0)) return std::nullopt;
        if (pidfd_ >= 0) {
            // The poll result is ignored because the loop asks reap() again anyway. The one-minute
            // cap keeps the count within an int; longer limits just take more turns.
            pollfd p{pidfd_, POLLIN, 0};
            ::poll(&p, 1, static_cast<int>(std::min<milliseconds::rep>(left.count(), 1000 * 60)));
        } else {
            std::this_thread::sleep_for(std::min(left, milliseconds(10)));
        }
    }
    return status_;
}

Readiness Process::waitUntilReady(const std::function<bool()>& ready, milliseconds limit,
                                  milliseconds interval)
{
    const auto deadline = steady_clock::now() + std::max(limit, milliseconds(0));
    // At least 1 ms, so that a zero interval does not become a busy loop.
    interval = std::max(interval, milliseconds(1));
    for (;;) {
        // Asked before looking at the program, so one that became ready and then ended counts as
        // Ready. It is asked once more when the end cuts a pause short.
        if (ready && ready()) return Readiness::Ready;
        if (!running()) return Readiness::Exited;
        const auto left = duration_cast<milliseconds>(deadline - steady_clock::now());
        if (left <= milliseconds(0)) return Readiness::TimedOut;
        // Sleeping in wait() lets the program's end cut the pause short.
        if (wait(std::min(left, interval))) return ready && ready() ? Readiness::Ready : Readiness::Exited;
    }
}

bool Process::terminate(bool force)
{
    // running() reaps an ended program first. Until it is reaped its pid stays reserved, so the
    // signal cannot reach an unrelated process. True means the signal was sent, not that the
    // program has ended.
    if (!running()) return false;
    return ::kill(pid_, force ? SIGKILL : SIGTERM) == 0;
}

// ---- Free functions ----

Launched launch(const Command& command, const std::function<bool()>& ready, milliseconds limit)
{
    Process p = Process::start(command);
    Launched result;
    result.pid = p.pid();
    // Without a predicate nothing is waited for and readiness keeps its default, Ready. On return
    // `p` is destroyed and the program runs on.
    if (ready) result.readiness = p.waitUntilReady(ready, limit);
    return result;
}

std::vector<std::string> splitCommandLine(std::string_view line)
{
    std::vector<std::string> args;
    if (line.empty()) return args;

    const auto isBlank = [](char c) { return c == ' ' || c == '\t'; };
    const std::size_t n = line.size();
    std::size_t i = 0;

    // The program: literal text up to the closing quote or the first blank.
    std::string program;
    if (line[0] == '"') {
        ++i;
        while (i < n && line[i] != '"')
            program += line[i++];
        if (i < n) ++i; // the closing quote
    } else {
        while (i < n && !isBlank(line[i]))
            program += line[i++];
    }
    // Text touching the closing quote starts the next argument: "a b"c gives a b and c.
    args.push_back(std::move(program));
    while (i < n && isBlank(line[i]))
        ++i;

    std::string arg;
    bool inArg = false;      // something (if only a pair of quotes) belongs to the current argument
    std::size_t slashes = 0; // backslashes just copied into `arg`
    int quotes = 0;          // 0 outside quotes, 1 inside; 2 briefly while a run of quotes is counted
    while (i < n) {
        const char c = line[i];
        if (isBlank(c) && quotes == 0) {
            if (inArg) args.push_back(std::move(arg));
            // A moved-from string has unspecified content, so it is cleared before reuse.
            arg.clear();
            inArg = false;
            slashes = 0;
            while (i < n && isBlank(line[i]))
                ++i;
            continue;
        }
        // Set before the character is examined, so that a bare pair of quotes still yields an
        // empty argument.
        inArg = true;
        if (c == '\\') {
            // Copied at once; if a quote turns up next, the surplus is taken back below.
            arg += c;
            ++slashes;
            ++i;
            continue;
        }
        if (c != '"') {
            arg += c;
            slashes = 0;
            ++i;
            continue;
        }
        // A quote: first what the backslashes before it mean.
        if (slashes % 2 == 0) {
            // Four backslashes: two are removed, two stay, and the quote opens or closes a group.
            arg.resize(arg.size() - slashes / 2);
            ++quotes;
        } else {
            // Three backslashes: 3 / 2 + 1 = 2 are removed, one stays, and a literal quote
            // follows.
            arg.resize(arg.size() - slashes / 2 - 1);
            arg += '"';
        }
        slashes = 0;
        ++i;
        // Then the quotes that follow it: every third of the run is a literal quote.
        while (i < n && line[i] == '"') {
            // In "a""b" the quote after a raises the count to 2 and the next to 3, giving a
            // literal quote and leaving the group, so the result is a"b.
            if (++quotes == 3) {
                arg += '"';
                quotes = 0;
            }
            ++i;
        }
        // The run ended on a closing quote, so the text that follows is outside.
        if (quotes == 2) quotes = 0;
    }
    if (inArg) args.push_back(std::move(arg));
    return args;
}

Process openWithDesktop(const fs::path& file)
{
    Command c;
    c.arguments = {"xdg-open", file.string()};
    return Process::start(c);
}

namespace {
std::mutex hookMutex;
CloseWindowHook& closeHook()
{
    // Built on first use, so registering a hook does not depend on the initialisation order of
    // other units.
    static CloseWindowHook hook;
    return hook;
}
} // namespace

CloseWindowHook setCloseWindowHook(CloseWindowHook hook)
{
    std::lock_guard lock(hookMutex);
    // After the swap the parameter holds the previous hook.
    std::swap(closeHook(), hook);
    return hook;
}

bool closeWindowClass(std::string_view windowClass)
{
    // The hook is copied under the lock and called outside it, so it may itself call
    // setCloseWindowHook without deadlock. A hook replaced meanwhile can therefore still be
    // running.
    CloseWindowHook hook;
    {
        std::lock_guard lock(hookMutex);
        hook = closeHook();
    }
    return hook && !windowClass.empty() && hook(windowClass);
}

} // namespace clinora::process
