// Windows of this process talking to each other through their sockets: every kind of request,
// finding the first window of a class, cleaning up after ended windows, bounded waits, and a
// listener that survives whatever a client sends it.
#include "IpcTestSupport.h"

#include "platform/ipc/Endpoint.h"
#include "platform/ipc/Frame.h"
#include "platform/ipc/MessageRegistry.h"
#include "platform/ipc/RuntimeFolder.h"
#include "platform/log/Log.h"

#include <random>

using namespace clinora::ipc;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

class EndpointTest : public ::testing::Test
{
protected:
    ipctest::RuntimeSandbox sandbox;
};

std::string le32(std::uint32_t v)
{
    std::string s;
    for (int i = 0; i < 4; ++i)
        s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    return s;
}

} // namespace

TEST_F(EndpointTest, RegisteredMessagesPostedAndSentBetweenTwoWindows)
{
    const unsigned cerca = registerMessage("CERCAPAZIENTENOM");
    Endpoint frame("ORDIVA_WINDOW");
    Endpoint agenda("MORVANE_AGENDA");
    std::vector<Message> got;
    frame.onMessage([&](const Message& m) {
        got.push_back(m);
        return m.wParam * 10 + m.lParam;
    });

    // Posted: the call returns on receipt; the handler runs afterwards, from the event loop.
    ASSERT_TRUE(postMessage("ordiva_window", "cercapazientenom", 3, -4, {.from = &agenda}));
    ASSERT_TRUE(ipctest::waitUntil([&] { return got.size() == 1; }));
    EXPECT_EQ(got[0].name, "cercapazientenom");
    EXPECT_EQ(got[0].number, cerca);
    EXPECT_EQ(got[0].wParam, 3);
    EXPECT_EQ(got[0].lParam, -4);
    EXPECT_FALSE(got[0].sent);
    ASSERT_TRUE(got[0].sender.has_value());
    EXPECT_EQ(*got[0].sender, agenda.window());
    EXPECT_EQ(got[0].sender->pid, ::getpid());

    // By number, and without a sender.
    ASSERT_TRUE(postMessage(frame.window(), cerca, 1, 2));
    ASSERT_TRUE(ipctest::waitUntil([&] { return got.size() == 2; }));
    EXPECT_FALSE(got[1].sender.has_value());
    EXPECT_FALSE(postMessage(frame.window(), 0xC000u + 16000u, 0, 0)); // never registered

    // Sent: the handler's answer comes back.
    EXPECT_EQ(sendMessage("ORDIVA_WINDOW", "CERCAPAZIENTENOM", 4, 2), 42);
    EXPECT_TRUE(got.back().sent);
    // A name this process never registered is not delivered, as a window ignores a foreign number.
    const std::size_t before = got.size();
    EXPECT_EQ(sendMessage("ORDIVA_WINDOW", "NON_REGISTRATO", 4, 2), 0);
    EXPECT_TRUE(postMessage("ORDIVA_WINDOW", "NON_REGISTRATO", 4, 2));
    ipctest::waitUntil([] { return false; }, 50ms);
    EXPECT_EQ(got.size(), before);
    // Names that cannot be registered are refused before anything travels.
    EXPECT_FALSE(postMessage("ORDIVA_WINDOW", "", 0, 0));
    EXPECT_FALSE(sendMessage("ORDIVA_WINDOW", std::string(256, 'N'), 0, 0).has_value());
}

TEST_F(EndpointTest, FixedMessagesTravelByNumber)
{
    // Commands and private messages of a program keep their numbers between processes.
    constexpr unsigned command = 0x0111; // WM_COMMAND
    constexpr unsigned serverWindow = 0x0400 + 87;
    Endpoint server("MORVANE_FOTO_SERVER");
    Endpoint frame("ORDIVA_WINDOW");
    std::vector<Message> got;
    server.onMessage([&](const Message& m) {
        got.push_back(m);
        return m.number == serverWindow ? 1 : 0;
    });
    EXPECT_EQ(sendMessage("MORVANE_FOTO_SERVER", serverWindow, 0, 0, {.from = &frame}), 1);
    ASSERT_TRUE(postMessage("MORVANE_FOTO_SERVER", command, 24310, 0));
    ASSERT_TRUE(ipctest::waitUntil([&] { return got.size() == 2; }));
    EXPECT_EQ(got[0].number, serverWindow);
    EXPECT_TRUE(got[0].name.empty());
    EXPECT_EQ(got[0].sender, frame.window());
    EXPECT_EQ(got[1].number, command);
    EXPECT_EQ(got[1].wParam, 24310);
    EXPECT_FALSE(postMessage("MORVANE_FOTO_SERVER", 0u, 0, 0));

    // On the wire a message is a number or a name, never both, and never a registered number.
    const auto raw = [](unsigned number, std::string_view name) {
        return *FrameWriter(FrameKind::Post)
                    .u32(1)
                    .bytes("")
                    .u32(0)
                    .u32(number)
                    .bytes(name)
                    .i64(0)
                    .i64(0)
                    .finish();
    };
    for (const std::string& bad : {raw(0x111, "CERCAPAZIENTE"), raw(0xC001, ""), raw(0, "")}) {
        const int fd = ipctest::rawConnect(server.window().socket);
        ASSERT_GE(fd, 0);
        ::send(fd, bad.data(), bad.size(), MSG_NOSIGNAL);
        EXPECT_TRUE(ipctest::closedByPeer(fd));
        ::close(fd);
    }
    EXPECT_EQ(got.size(), 2u);
}

TEST_F(EndpointTest, CopyDataCarriesEveryByteAndAnswers)
{
    Endpoint frame("ORDIVA_WINDOW");
    Endpoint agenda("MORVANE_AGENDA");
    std::vector<CopyData> got;
    frame.onCopyData([&](const CopyData& c) {
        got.push_back(c);
        return static_cast<std::int64_t>(c.bytes.size());
    });
    const std::string name("ROSSI MARIO\0resto", 17);
    EXPECT_EQ(sendCopyData("ORDIVA_WINDOW", 500, name, {.from = &agenda}), 17);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].dwData, 500);
    EXPECT_EQ(got[0].bytes, name);
    EXPECT_EQ(got[0].sender, agenda.window());

    std::string big(3 * 1024 * 1024, '\0');
    for (std::size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<char>(i * 31 % 251);
    EXPECT_EQ(sendCopyData(frame.window(), -1, big), static_cast<std::int64_t>(big.size()));
    EXPECT_EQ(got.back().bytes, big);
    EXPECT_EQ(sendCopyData(frame.window(), 0, ""), 0);

    // Too large to travel: refused here, nothing reaches the window.
    const std::size_t count = got.size();
    EXPECT_FALSE(sendCopyData(frame.window(), 0, std::string(kMaxFrameBytes, 'x')).has_value());
    EXPECT_EQ(got.size(), count);

    // A window without a copy-data handler answers 0; a handler that throws gives no answer, and what
    // it threw is told.
    EXPECT_EQ(sendCopyData("MORVANE_AGENDA", 1, "x"), 0);
    frame.onCopyData([](const CopyData&) -> std::int64_t { throw std::runtime_error("guasto"); });
    {
        const clinora::log::CapturedLines log;
        EXPECT_FALSE(sendCopyData("ORDIVA_WINDOW", 1, "x").has_value());
        EXPECT_EQ(log.lines(), std::vector<std::string>{"ipc: Endpoint::onCopyData: guasto"});
    }
    EXPECT_EQ(sendMessage("ORDIVA_WINDOW", "CERCAPAZIENTE", 0, 0), 0); // the window still works
}

TEST_F(EndpointTest, CloseAndFrontRequests)
{
    Endpoint frame("ORDIVA_WINDOW");
    int closes = 0;
    std::vector<std::string> tokens;
    frame.onClose([&] { ++closes; });
    frame.onFront([&](const std::string& token) { tokens.push_back(token); });

    EXPECT_TRUE(requestClose("ORDIVA_WINDOW"));
    ASSERT_TRUE(ipctest::waitUntil([&] { return closes == 1; }));

    const clinora::test::ScopedEnv token("XDG_ACTIVATION_TOKEN", "gettone-123");
    const clinora::test::ScopedEnv startupId("DESKTOP_STARTUP_ID", std::nullopt);
    EXPECT_TRUE(bringToFront("ORDIVA_WINDOW"));
    token.unset();
    EXPECT_TRUE(bringToFront(frame.window()));
    ASSERT_TRUE(ipctest::waitUntil([&] { return tokens.size() == 2; }));
    EXPECT_EQ(tokens[0], "gettone-123");
    EXPECT_EQ(tokens[1], "");

    EXPECT_FALSE(requestClose("NESSUNA_FINESTRA"));
    EXPECT_FALSE(bringToFront("NESSUNA_FINESTRA"));
    EXPECT_FALSE(requestClose(""));
}

TEST_F(EndpointTest, FirstWindowOfAClassAndCleanupAfterItEnds)
{
    auto first = std::make_unique<Endpoint>("ORDIVA_WINDOW");
    Endpoint second("Ordiva_Window");
    Endpoint other("MORVANE_AGENDA");
    const Window firstWindow = first->window();

    ASSERT_EQ(findWindows("ORDIVA_WINDOW").size(), 2u);
    EXPECT_EQ(findWindow("ordiva_window"), firstWindow);
    EXPECT_TRUE(isWindow(firstWindow));
    EXPECT_FALSE(findWindow("ORDIVA").has_value());
    EXPECT_FALSE(findWindow("").has_value());

    first.reset();
    EXPECT_FALSE(fs::exists(firstWindow.socket));
    EXPECT_FALSE(isWindow(firstWindow));
    EXPECT_EQ(findWindow("ORDIVA_WINDOW"), second.window());
    // A handle on an ended window reaches nobody, even though its class still has a window.
    EXPECT_FALSE(requestClose(firstWindow));

    // A socket file left by a window that ended without removing it is cleaned up by the search.
    const fs::path stale = sandbox.folder() / socketFileName(SocketKind::Window, "TRelaySms", 999999, 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    const sockaddr_un a = ipctest::address(stale);
    ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&a), sizeof(a)), 0);
    ::close(fd);
    ASSERT_TRUE(fs::exists(stale));
    EXPECT_FALSE(findWindow("TRelaySms").has_value());
    EXPECT_FALSE(fs::exists(stale));
}

TEST_F(EndpointTest, SilentWindowMeansNoAnswerWithinTheLimit)
{
    // Something listens but never answers: every call gives up at its limit.
    ensureRuntimeFolder();
    const fs::path path =
        sandbox.folder() / socketFileName(SocketKind::Window, "MUTA", ::getpid(), 4000000000u);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    const sockaddr_un a = ipctest::address(path);
    ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&a), sizeof(a)), 0);
    ASSERT_EQ(::listen(fd, 8), 0);
    ASSERT_TRUE(findWindow("MUTA").has_value());
    EXPECT_FALSE(sendMessage("MUTA", "CERCAPAZIENTE", 1, 2, {.timeout = 200ms}).has_value());
    EXPECT_FALSE(sendCopyData("MUTA", 1, "x", {.timeout = 200ms}).has_value());
    EXPECT_FALSE(postMessage("MUTA", "CERCAPAZIENTE", 1, 2, {.timeout = 200ms}));
    EXPECT_FALSE(requestClose("MUTA", {.timeout = 200ms}));
    ::close(fd);
    ::unlink(path.c_str());
}

TEST_F(EndpointTest, GarbageAndOversizedFramesDropOnlyTheirConnection)
{
    Endpoint frame("ORDIVA_WINDOW");
    int calls = 0;
    frame.onMessage([&](const Message&) { return ++calls; });
    frame.onCopyData([&](const CopyData&) { return ++calls; });
    registerMessage("CERCAPAZIENTE");

    const auto truncated = [] {
        // A valid header whose byte string claims more than the frame holds.
        std::string f = *FrameWriter(FrameKind::CopyData).u32(1).bytes("").u32(0).i64(5).finish();
        f += le32(100) + "abc";
        const std::uint32_t len = static_cast<std::uint32_t>(f.size() - 4);
        return le32(len) + f.substr(4);
    }();
    const std::string trailing = [] {
        std::string f = *FrameWriter(FrameKind::Close).u32(1).bytes("").u32(0).u8(9).finish();
        return f;
    }();
    struct Case
    {
        const char* what;
        std::string bytes;
    };
    const Case cases[] = {
        {"text", "buongiorno, finestra\n"},
        {"oversized length", le32(kMaxFrameBytes + 1) + std::string(64, 'x')},
        {"unknown kind", le32(9) + std::string(9, '\x7f')},
        {"field past the end", truncated},
        {"bytes after the last field", trailing},
        {"conversation traffic", *FrameWriter(FrameKind::DdeConnect).u32(1).bytes("x").finish()},
        {"a reply sent to a window", *FrameWriter(FrameKind::Result).u32(1).u8(0).i64(0).finish()},
        {"sender class too long",
         *FrameWriter(FrameKind::Close).u32(1).bytes(std::string(5000, 'c')).u32(1).finish()},
    };
    for (const Case& c : cases) {
        const int fd = ipctest::rawConnect(frame.window().socket);
        ASSERT_GE(fd, 0) << c.what;
        ASSERT_EQ(::send(fd, c.bytes.data(), c.bytes.size(), MSG_NOSIGNAL),
                  static_cast<ssize_t>(c.bytes.size()))
            << c.what;
        EXPECT_TRUE(ipctest::closedByPeer(fd)) << c.what;
        ::close(fd);
    }
    // Random bytes, many times over.
    std::mt19937 rng(12345);
    for (int round = 0; round < 50; ++round) {
        std::string junk(1 + rng() % 300, '\0');
        for (char& ch : junk)
            ch = static_cast<char>(rng());
        const int fd = ipctest::rawConnect(frame.window().socket);
        ASSERT_GE(fd, 0);
        ::send(fd, junk.data(), junk.size(), MSG_NOSIGNAL);
        ::close(fd);
    }
    ipctest::waitUntil([] { return false; }, 100ms);
    EXPECT_EQ(calls, 0);
    // A client that connects and goes away mid-frame.
    {
        const int fd = ipctest::rawConnect(frame.window().socket);
        const std::string half = le32(1000) + "\x03";
        ::send(fd, half.data(), half.size(), MSG_NOSIGNAL);
        ::close(fd);
    }
    // The window still answers.
    EXPECT_EQ(sendCopyData("ORDIVA_WINDOW", 1, "ok"), 1);
    EXPECT_EQ(sendMessage("ORDIVA_WINDOW", "CERCAPAZIENTE", 0, 0), 2);
}
