// A window endpoint and a conversation server fed raw bytes from outside: whatever a peer sends, the
// process goes on, the bad connection is dropped, and afterwards both still answer a well-formed
// message, copy-data and command from a fresh connection. The first byte picks which one is fed.
#include "fuzz/Fuzz.h"
#include "platform/ipc/DdeConversation.h"
#include "platform/ipc/DdeServer.h"
#include "platform/ipc/Endpoint.h"
#include "platform/ipc/MessageRegistry.h"
#include "platform/ipc/RuntimeFolder.h"
#include "platform/ipc/Window.h"

#include <QCoreApplication>
#include <QThread>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using namespace clinora;
using namespace std::chrono_literals;

namespace {

constexpr const char* kClass = "FUZZ_WINDOW";
constexpr const char* kService = "FUZZ_SERVICE";

// Both listeners stay up across inputs, so damage left by one input can show in a later one.
struct Peers
{
    std::unique_ptr<ipc::Endpoint> endpoint;
    std::unique_ptr<ipc::DdeServer> server;
};

Peers& peers()
{
    // First built during LLVMFuzzerInitialize, after the application object, so static destruction
    // takes the listeners down before the application.
    static Peers p;
    return p;
}

// Runs Qt events until done() holds or the limit passes. It returns nothing either way, so a
// caller cannot tell a timeout from success. done() is tested before any events run, so its side
// effects, such as a send, happen on every pass.
void pump(std::chrono::milliseconds limit, const std::function<bool()>& done)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done() && std::chrono::steady_clock::now() < end) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::usleep(200);
    }
}

// Writes the bytes on a connection of its own and waits until the listener drops it or reads them all.
void feed(const std::filesystem::path& socket, std::string_view bytes)
{
    // Non-blocking, so that a full or empty socket returns to pump, which keeps events running
    // between attempts.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    // Copies at most one byte less than sun_path holds; the zeroed struct supplies the terminator.
    std::strncpy(a.sun_path, socket.c_str(), sizeof(a.sun_path) - 1);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&a), sizeof(a)) != 0) {
        ::close(fd);
        fuzz::broken("the listener accepts a connection");
    }
    std::size_t sent = 0;
    pump(2s, [&] {
        if (sent < bytes.size()) {
            // A send may take only part of the bytes, so sent marks where the next pass resumes.
            // MSG_NOSIGNAL turns a write to a dropped connection into an error instead of a
            // SIGPIPE that would end the process.
            const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (n > 0) sent += static_cast<std::size_t>(n);
            if (n < 0 && errno != EAGAIN) return true; // dropped already
            return false;
        }
        return true;
    });
    ::shutdown(fd, SHUT_WR);
    // Reads and discards any replies until the peer closes or the connection fails. A peer that
    // keeps it open costs at most about 300 ms, and that is not a failure.
    pump(300ms, [&] {
        char c[256];
        const ssize_t n = ::recv(fd, c, sizeof c, 0);
        return n == 0 || (n < 0 && errno != EAGAIN);
    });
    ::close(fd);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QCoreApplication app(*argc, *argv);
    // A writable array, because mkdtemp replaces the X characters in place.
    char folder[] = "/tmp/clinora-fuzz-ipc-XXXXXX";
    if (!::mkdtemp(folder)) fuzz::broken("a runtime folder");
    ::chmod(folder, 0700);
    ::setenv("XDG_RUNTIME_DIR", folder, 1);
    (void)ipc::registerMessage("FUZZ_PING"); // a name the window knows
    Peers& p = peers();
    p.endpoint = std::make_unique<ipc::Endpoint>(kClass);
    // The reply depends on the argument, so the later check proves the handler ran: 41 sent must
    // give 42.
    p.endpoint->onMessage([](const ipc::Message& m) { return m.wParam + 1; });
    p.endpoint->onCopyData([](const ipc::CopyData& c) { return static_cast<std::int64_t>(c.bytes.size()); });
    p.server = std::make_unique<ipc::DdeServer>(kService);
    ipc::DdeTopic topic;
    topic.execute = [](std::string_view command) { return command == "[Ping]"; };
    topic.request = [](std::string_view, std::string_view) { return std::optional<std::string>("pronto"); };
    p.server->addTopic("T", topic);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) return 0;
    const std::string_view bytes = fuzz::bytes(data + 1, size - 1);
    // An even first byte, such as 4, feeds the window endpoint; an odd one, such as 7, feeds the
    // conversation server. The remaining bytes are sent raw.
    if (data[0] % 2 == 0) {
        feed(peers().endpoint->window().socket, bytes);
        const auto w = ipc::findWindow(kClass);
        fuzz::check(w.has_value(), "the window is still found");
        fuzz::check(ipc::sendMessage(*w, "FUZZ_PING", 41, 0) == 42, "the window still answers a message");
        // The handler answers with the byte count, so "abc" must give 3.
        fuzz::check(ipc::sendCopyData(*w, 7, "abc") == 3, "the window still takes copy-data");
        fuzz::reached("finestra");
    } else {
        const std::vector<ipc::SocketEntry> s = ipc::findSockets(ipc::SocketKind::Service, kService);
        fuzz::check(!s.empty(), "the service is still found");
        feed(s.front().path, bytes);
        const std::unique_ptr<ipc::DdeConversation> c = ipc::DdeConversation::connect(kService, "T");
        fuzz::check(c && c->connected(), "the service still takes a conversation");
        fuzz::check(c->execute("[Ping]") == ipc::DdeStatus::Ok, "the service still runs a command");
        fuzz::reached("servizio");
    }
    return 0;
}
