// A second workstation in a forked process, for tests where a holder must die (a SIGKILL, as a crash or
// a pulled plug): the child runs `corpo(su, giu)` and exits with its answer; it reports on `su` and
// reads the test's commands from `giu`, one byte each. The engine must be closed in the parent before
// the fork, so that the child starts with none of its state. Inline: POSIX only.
#pragma once

#include <csignal>
#include <optional>
#include <sys/wait.h>
#include <unistd.h>

namespace clinora::test {

class Figlio
{
public:
    template <typename F> explicit Figlio(F corpo)
    {
        int su[2], giu[2];
        if (::pipe(su) != 0 || ::pipe(giu) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(su[0]);
            ::close(giu[1]);
            ::_exit(corpo(su[1], giu[0]));
        }
        ::close(su[1]);
        ::close(giu[0]);
        da_ = su[0];
        a_ = giu[1];
    }
    ~Figlio()
    {
        uccidi();
        if (da_ >= 0) ::close(da_);
        if (a_ >= 0) ::close(a_);
    }
    Figlio(const Figlio&) = delete;
    Figlio& operator=(const Figlio&) = delete;

    // The child's next report; 0 when it has gone.
    char risposta()
    {
        char c = 0;
        return ::read(da_, &c, 1) == 1 ? c : 0;
    }
    // Sends a command and waits for the report.
    char chiedi(char c)
    {
        if (::write(a_, &c, 1) != 1) return 0;
        return risposta();
    }
    // Kills the child at once and reaps it.
    void uccidi()
    {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        int st = 0;
        ::waitpid(pid_, &st, 0);
        pid_ = -1;
    }
    // Waits up to `secondi` for the child to end by itself and reaps it: its wait status (waitpid's), or
    // -1 when it was still running (then it is killed) or was never started.
    int attendi(int secondi)
    {
        if (pid_ <= 0) return -1;
        int st = 0;
        for (int i = 0; i < secondi * 20; ++i) {
            if (::waitpid(pid_, &st, WNOHANG) == pid_) {
                pid_ = -1;
                return st;
            }
            ::usleep(50'000);
        }
        uccidi();
        return -1;
    }
    // The child's wait status once it has ended by itself (it is reaped then); none while it runs.
    std::optional<int> terminato()
    {
        int st = 0;
        if (pid_ <= 0 || ::waitpid(pid_, &st, WNOHANG) != pid_) return std::nullopt;
        pid_ = -1;
        return st;
    }
    bool avviato() const { return pid_ > 0; }

private:
    pid_t pid_ = -1;
    int da_ = -1, a_ = -1;
};

// In the child: one byte to the test, and one from it (0 when the test has gone).
inline void scriviByte(int fd, char c)
{
    [[maybe_unused]] auto n = ::write(fd, &c, 1);
}
inline char leggiByte(int fd)
{
    char c = 0;
    return ::read(fd, &c, 1) == 1 ? c : 0;
}

} // namespace clinora::test
