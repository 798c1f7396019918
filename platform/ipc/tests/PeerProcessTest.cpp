// A window in another process: it is found once it answers, exchanges registered messages and
// copy-data (answering while this side still waits), closes on request through platform/process,
// and is no longer found once it has been killed, its socket file cleaned up.
#include "IpcTestSupport.h"

#include "platform/ipc/Endpoint.h"
#include "platform/ipc/MessageRegistry.h"
#include "platform/ipc/ProcessHooks.h"
#include "platform/process/Process.h"

using namespace clinora;
using namespace clinora::ipc;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

class PeerProcessTest : public ::testing::Test
{
protected:
    process::Process startWindow(const std::string& windowClass)
    {
        process::Command command;
        command.arguments = {IPC_TEST_PEER, "window", windowClass};
        process::Process p = process::Process::start(command);
        EXPECT_EQ(p.waitUntilReady(windowAnswers(windowClass), 10s), process::Readiness::Ready);
        return p;
    }
    ipctest::RuntimeSandbox sandbox;
};

} // namespace

TEST_F(PeerProcessTest, MessagesAndCopyDataBothWays)
{
    registerMessage("CERCAPAZIENTE");
    process::Process child = startWindow("ORDIVA_WINDOW");
    const std::optional<Window> peer = findWindow("ORDIVA_WINDOW");
    ASSERT_TRUE(peer.has_value());
    EXPECT_EQ(peer->pid, child.pid());

    Endpoint mine("MORVANE_AGENDA");
    std::vector<CopyData> got;
    mine.onCopyData([&](const CopyData& c) {
        got.push_back(c);
        return 0;
    });

    // The other program answers at its pace on a busy machine.
    const CallOptions slow{.from = &mine, .timeout = clinora::test::kWaitLimit};
    // A posted message, answered by copy-data addressed to the sending window.
    ASSERT_TRUE(postMessage(*peer, "CERCAPAZIENTE", 12, 34, slow));
    ASSERT_TRUE(ipctest::waitUntil([&] { return got.size() == 1; }));
    EXPECT_EQ(got[0].bytes, "trovato CERCAPAZIENTE 12 34");
    ASSERT_TRUE(got[0].sender.has_value());
    EXPECT_EQ(got[0].sender->pid, child.pid());
    EXPECT_EQ(got[0].sender->windowClass, "ORDIVA_WINDOW");

    // Sent: the answer of the other program's handler. DATIPAZIENTE is registered there too.
    EXPECT_EQ(sendMessage(*peer, "DATIPAZIENTE", 40, 2, slow), 42);
    // A name the other program never registered is not handled there.
    EXPECT_EQ(sendMessage(*peer, "SELECTAGENDA", 40, 2, slow), 0);

    // Copy-data with NUL bytes; the peer sends the bytes back before it answers.
    const std::string payload("Cognome\tROSSI\n\0Nome\tMARIO\n\0", 27);
    EXPECT_EQ(sendCopyData(*peer, 7, payload, slow), static_cast<std::int64_t>(payload.size()));
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[1].dwData, 8);
    EXPECT_EQ(got[1].bytes, payload);

    // Closing through the process layer's hook: the program ends by itself.
    installProcessHooks();
    EXPECT_TRUE(process::closeWindowClass("ordiva_window"));
    const std::optional<process::ExitStatus> status = child.wait(30s);
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(status->code, 0);
    EXPECT_FALSE(findWindow("ORDIVA_WINDOW").has_value());
    EXPECT_FALSE(process::closeWindowClass("ORDIVA_WINDOW"));
    process::setCloseWindowHook({});
}

TEST_F(PeerProcessTest, KilledWindowIsNotFoundAndItsSocketIsCleaned)
{
    process::Process child = startWindow("MORVANE_AGENDA");
    const std::optional<Window> peer = findWindow("MORVANE_AGENDA");
    ASSERT_TRUE(peer.has_value());
    ASSERT_TRUE(fs::exists(peer->socket));

    ASSERT_TRUE(child.terminate(true)); // no chance to remove its file
    ASSERT_TRUE(child.wait(30s).has_value());
    EXPECT_TRUE(fs::exists(peer->socket));

    EXPECT_FALSE(findWindow("MORVANE_AGENDA").has_value());
    EXPECT_FALSE(fs::exists(peer->socket));
    EXPECT_FALSE(sendCopyData(*peer, 0, "x").has_value());
    EXPECT_FALSE(postMessage("MORVANE_AGENDA", "CERCAPAZIENTE", 0, 0));
}

TEST_F(PeerProcessTest, CallsFromAProgramWithoutEventLoop)
{
    Endpoint frame("ORDIVA_WINDOW");
    std::vector<CopyData> got;
    int closes = 0;
    frame.onCopyData([&](const CopyData& c) {
        got.push_back(c);
        return static_cast<std::int64_t>(c.bytes.size());
    });
    frame.onClose([&] { ++closes; });

    process::Command command;
    command.arguments = {IPC_TEST_PEER, "noloop", "ORDIVA_WINDOW"};
    process::Process child = process::Process::start(command);
    std::optional<process::ExitStatus> status;
    ASSERT_TRUE(ipctest::waitUntil([&] {
        status = child.wait(std::chrono::milliseconds(0));
        return status.has_value();
    }));
    EXPECT_EQ(status->code, 0);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].dwData, 5);
    EXPECT_EQ(got[0].bytes, "senza ciclo");
    EXPECT_FALSE(got[0].sender.has_value());
    ASSERT_TRUE(ipctest::waitUntil([&] { return closes == 1; }));
}
