// A forked child process for tests across processes: it runs a body and reports through a pipe, and is
// killed (if still running) and waited for when the object goes.
#pragma once

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace clinora::engine::test {

class Child
{
public:
    // `body(fd)` runs in the child; its answer is the child's exit code; `fd` writes to the parent.
    template <typename F> explicit Child(F body)
    {
        int p[2];
        if (::pipe(p) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(p[0]);
            int code = body(p[1]);
            ::_exit(code);
        }
        ::close(p[1]);
        read_ = p[0];
    }
    ~Child()
    {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            int st = 0;
            ::waitpid(pid_, &st, 0);
        }
        if (read_ >= 0) ::close(read_);
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    // Waits for the child's next one-byte report ('k' when it reached its point); 0 when it ended.
    char report()
    {
        char c = 0;
        if (::read(read_, &c, 1) != 1) return 0;
        return c;
    }
    void kill()
    {
        ::kill(pid_, SIGKILL);
        int st = 0;
        ::waitpid(pid_, &st, 0);
        pid_ = -1;
    }
    // Waits for the child to end by itself; its exit code, or -1 when it was killed.
    int wait()
    {
        int st = 0;
        ::waitpid(pid_, &st, 0);
        pid_ = -1;
        return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    }
    bool started() const { return pid_ > 0; }

private:
    pid_t pid_ = -1;
    int read_ = -1;
};

inline void say(int fd, char c)
{
    [[maybe_unused]] auto n = ::write(fd, &c, 1);
}

} // namespace clinora::engine::test
