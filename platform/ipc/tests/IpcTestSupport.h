// Shared pieces of the messaging tests: a private runtime folder per test, a bounded wait that keeps
// the event loop turning, and a raw socket for talking to a listener outside the library.
#pragma once

#include "tests/support/ScopedEnv.h"
#include "tests/support/TempFolder.h"
#include "tests/support/Wait.h"

#include <QCoreApplication>
#include <QThread>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace ipctest {

// Points XDG_RUNTIME_DIR at a fresh private folder for the life of the object (children inherit it).
class RuntimeSandbox
{
public:
    RuntimeSandbox() { ::chmod(root_.path().c_str(), 0700); }
    const std::filesystem::path& root() const { return root_.path(); }
    std::filesystem::path folder() const { return root_ / "clinora"; }

private:
    clinora::test::TempFolder root_{"clinora-ipc"};
    clinora::test::ScopedEnv runtime_{"XDG_RUNTIME_DIR", root_.string()};
};

// Turns the event loop until `done` answers true or `limit` passes; answers `done()`.
inline bool waitUntil(const std::function<bool()>& done,
                      std::chrono::milliseconds limit = clinora::test::kWaitLimit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= end) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(2);
    }
    return true;
}

inline sockaddr_un address(const std::filesystem::path& path)
{
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    std::strncpy(a.sun_path, path.c_str(), sizeof(a.sun_path) - 1);
    return a;
}

// A plain connected socket to `path`, or -1.
inline int rawConnect(const std::filesystem::path& path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_un a = address(path);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&a), sizeof(a)) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// True when the peer closes `fd` before `limit` passes; the event loop turns meanwhile so that a
// listener in this process can act.
inline bool closedByPeer(int fd, std::chrono::milliseconds limit = clinora::test::kWaitLimit)
{
    timeval tv{0, 10000};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof(tv));
    bool closed = false;
    waitUntil(
        [&] {
            char buf[256];
            const ssize_t n = ::recv(fd, buf, sizeof(buf), MSG_DONTWAIT);
            if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)) closed = true;
            return closed;
        },
        limit);
    return closed;
}

} // namespace ipctest
