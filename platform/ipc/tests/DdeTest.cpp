// Conversations: connecting by service and topic, execute, request, poke, advise loops with and
// without data, asynchronous executes and their completion, and the end of a conversation, both
// inside this process and with a service in another process.
#include "IpcTestSupport.h"

#include "platform/ipc/DdeConversation.h"
#include "platform/ipc/DdeServer.h"
#include "platform/ipc/Frame.h"
#include "platform/ipc/RuntimeFolder.h"
#include "platform/process/Process.h"

#include <QTimer>
#include <map>

using namespace clinora;
using namespace clinora::ipc;
using namespace std::chrono_literals;

namespace {

class DdeTest : public ::testing::Test
{
protected:
    // GoogleTest builds a fresh fixture for each test, so each one starts with its own sandbox.
    // Two tests here use Vistel_DDE_Server and two use Morvane_DDE_Server as service name, and
    // they must not find each other's sockets.
    ipctest::RuntimeSandbox sandbox;
};

} // namespace

// One long conversation whose steps build on each other: the loop on SysItems opened midway stays
// open until the disconnect, and the topic is replaced and removed while the client is still
// connected. A step moved elsewhere changes the counts expected after it.
TEST_F(DdeTest, TransactionsInOneProcess)
{
    DdeServer server("Morvane_DDE_Server");
    std::vector<std::string> commands;
    std::map<std::string, std::string> items{{"VarImg", "0 0 0"}};
    std::vector<std::string> stopped;
    // The handlers work on the test's own variables by reference, so a check can compare what the
    // client was told with what the server did. A false or an empty optional from a handler
    // reaches the client as Refused.
    server.addTopic(
        "Morvane_DDE_Server",
        DdeTopic{
            .execute =
                [&](std::string_view c) {
                    commands.emplace_back(c);
                    // rfind with position 0 is a prefix test: "Rifiuta(1)" and "Rifiuta(2)" give 0
                    // and are refused, while any other text gives npos and is accepted.
                    return c.rfind("Rifiuta", 0) != 0;
                },
            .request = [&](std::string_view item, std::string_view format) -> std::optional<std::string> {
                if (format != kTextFormat) return std::nullopt;
                // This lookup minds case, unlike service, topic and item names on the server's
                // side. The handler therefore has to be asked with the spelling the client used.
                const auto it = items.find(std::string(item));
                return it == items.end() ? std::nullopt : std::optional<std::string>(it->second);
            },
            .poke =
                [&](std::string_view item, std::string_view, std::string_view data) {
                    if (item == "SolaLettura") return false;
                    items[std::string(item)] = std::string(data);
                    return true;
                },
            .startAdvise = [&](std::string_view item, std::string_view) { return item != "Vietato"; },
            .stopAdvise = [&](std::string_view item, std::string_view) { stopped.emplace_back(item); },
        });

    EXPECT_EQ(DdeConversation::connect("Morvane_DDE_Server", "AltroArgomento"), nullptr);
    EXPECT_EQ(DdeConversation::connect("Nessun_Servizio", "Morvane_DDE_Server"), nullptr);
    // Both names differ in case from those the server was given and must still match.
    auto conv = DdeConversation::connect("morvane_dde_server", "MORVANE_DDE_SERVER");
    ASSERT_NE(conv, nullptr);
    EXPECT_TRUE(conv->connected());
    // Exactly one: the attempt with the unknown topic above reached this server but must not leave
    // a conversation behind.
    EXPECT_EQ(server.conversationCount(), 1u);

    // Execute: the text travels exactly, its terminating zero included.
    const std::string command("MostraDati(C:\\dati\\studio.db,ROSSI_MARIO,12,zone.txt,1,Cartella 1)\0", 68);
    // The length of 68 is given because a plain literal would stop at the first zero. It covers 66
    // characters of text, the written \0 and the literal's own terminator, and all of them must
    // arrive.
    EXPECT_EQ(conv->execute(command), DdeStatus::Ok);
    EXPECT_EQ(conv->execute("Rifiuta(1)"), DdeStatus::Refused);
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_EQ(commands[0], command);

    // Request and poke.
    const DdeReply r = conv->request("VarImg");
    EXPECT_EQ(r.status, DdeStatus::Ok);
    EXPECT_EQ(r.data, "0 0 0");
    // Two ways to be refused: "Manca" is not in the map, while VarImg exists but is asked for in a
    // format the handler rejects before it looks.
    EXPECT_EQ(conv->request("Manca").status, DdeStatus::Refused);
    EXPECT_EQ(conv->request("VarImg", "CF_MLDATA").status, DdeStatus::Refused);
    const std::string block(8789, '\0');
    // The block is nothing but zero bytes, so any step that treated the data as a C string would
    // deliver it empty and the comparison below would fail.
    EXPECT_EQ(conv->poke("SysItems", block, "CF_MLDATA"), DdeStatus::Ok);
    EXPECT_EQ(items["SysItems"], block);
    EXPECT_EQ(conv->poke("SolaLettura", "x"), DdeStatus::Refused);

    // Advise: a hot loop gets the data, a warm one only the notice; a stopped loop gets nothing.
    std::vector<DdeNotice> notices;
    conv->onAdvise([&](const DdeNotice& n) { notices.push_back(n); });
    EXPECT_EQ(conv->startAdvise("VarImg"), DdeStatus::Ok);
    EXPECT_EQ(conv->startAdvise("SysItems", "CF_MLDATA", false), DdeStatus::Ok);
    EXPECT_EQ(conv->startAdvise("Vietato"), DdeStatus::Refused);
    items["VarImg"] = "3 120 44 2";
    // postAdvise returns the number of loops it reached. It is called with "varimg", yet the
    // notice must name "VarImg" and carry that item's value, which the case-minding map holds only
    // under the client's spelling.
    EXPECT_EQ(server.postAdvise("morvane_dde_server", "varimg"), 1);
    EXPECT_EQ(server.postAdvise("Morvane_DDE_Server", "SysItems"), 1);
    // The refused startAdvise must have left no loop behind, hence 0.
    EXPECT_EQ(server.postAdvise("Morvane_DDE_Server", "Vietato"), 0);
    // An assertion that ends the test, since the lines below index both notices.
    ASSERT_TRUE(ipctest::waitUntil([&] { return notices.size() == 2; }));
    EXPECT_EQ(notices[0].item, "VarImg");
    EXPECT_TRUE(notices[0].hasData);
    EXPECT_EQ(notices[0].data, "3 120 44 2");
    EXPECT_EQ(notices[1].item, "SysItems");
    EXPECT_FALSE(notices[1].hasData);
    EXPECT_EQ(conv->stopAdvise("VarImg"), DdeStatus::Ok);
    // The loop is already gone, so a second stop is refused. It must not call the handler again
    // either: stopped holds VarImg once.
    EXPECT_EQ(conv->stopAdvise("VarImg"), DdeStatus::Refused);
    EXPECT_EQ(stopped, std::vector<std::string>{"VarImg"});
    EXPECT_EQ(server.postAdvise("Morvane_DDE_Server", "VarImg"), 0);

    // Asynchronous execute: the id answers at once, completion follows.
    std::map<std::uint32_t, DdeStatus> done;
    // Set before the first executeAsync, so that no completion can arrive unheard.
    conv->onComplete([&](std::uint32_t id, DdeStatus s) { done[id] = s; });
    const std::uint32_t a = conv->executeAsync("CancellaDati(C:\\dati\\studio.db,ROSSI_MARIO,12,0)");
    const std::uint32_t b = conv->executeAsync("Rifiuta(2)");
    // 0 is the value for a command that could not be sent, so a real id is never 0. The ids must
    // also differ, or the two outcomes would overwrite each other in the map.
    ASSERT_NE(a, 0u);
    ASSERT_NE(b, 0u);
    ASSERT_NE(a, b);
    ASSERT_TRUE(ipctest::waitUntil([&] { return done.size() == 2; }));
    EXPECT_EQ(done[a], DdeStatus::Ok);
    EXPECT_EQ(done[b], DdeStatus::Refused);
    EXPECT_FALSE(conv->pending(a));

    // A replaced topic serves the next transaction; a removed one refuses.
    server.addTopic("MORVANE_DDE_SERVER", DdeTopic{.execute = [](std::string_view) { return false; }});
    // The conversation was opened under the old topic and is not reconnected: the new handler,
    // which refuses everything, is found at the time of the call.
    EXPECT_EQ(conv->execute("MostraDati()"), DdeStatus::Refused);
    server.removeTopic("Morvane_DDE_Server");
    // Refused and not Disconnected: removing a topic leaves its conversations open.
    EXPECT_EQ(conv->request("VarImg").status, DdeStatus::Refused);

    // Our own end: the server forgets the conversation, the loop on SysItems ends.
    conv->disconnect();
    EXPECT_FALSE(conv->connected());
    EXPECT_EQ(conv->execute("x"), DdeStatus::Disconnected);
    EXPECT_EQ(conv->executeAsync("x"), 0u);
    // The client knows of the end at once, but the server learns of it through the socket, so its
    // count has to be waited for.
    ASSERT_TRUE(ipctest::waitUntil([&] { return server.conversationCount() == 0; }));
}

TEST_F(DdeTest, ServerEndingEndsTheConversation)
{
    // Held by pointer so that the server can be destroyed while the client's conversation is still
    // alive.
    auto server = std::make_unique<DdeServer>("Vistel_DDE_Server");
    server->addTopic("Vistel_DDE_Server", DdeTopic{.execute = [](std::string_view) { return true; }});
    auto conv = DdeConversation::connect("Vistel_DDE_Server", "Vistel_DDE_Server");
    ASSERT_NE(conv, nullptr);
    bool ended = false;
    conv->onDisconnect([&] { ended = true; });
    server.reset();
    ASSERT_TRUE(ipctest::waitUntil([&] { return ended; }));
    EXPECT_FALSE(conv->connected());
    EXPECT_EQ(conv->execute("MostraDati()"), DdeStatus::Disconnected);
    // The next command connects anew, once a server is there again.
    EXPECT_EQ(DdeConversation::connect("Vistel_DDE_Server", "Vistel_DDE_Server"), nullptr);
    // The name is free again once the first server is gone. Reconnecting yields a new conversation
    // object; the old one is not used again.
    DdeServer again("Vistel_DDE_Server");
    again.addTopic("Vistel_DDE_Server", DdeTopic{.execute = [](std::string_view) { return true; }});
    auto next = DdeConversation::connect("Vistel_DDE_Server", "Vistel_DDE_Server");
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->execute("MostraDati()"), DdeStatus::Ok);
}

TEST_F(DdeTest, ServerSurvivesGarbageAndOutOfOrderTraffic)
{
    DdeServer server("PICTAVO");
    int executes = 0;
    // The handler accepts everything and counts its calls, so the counter shows whether any of the
    // bad traffic got through to it.
    server.addTopic("INTERFACE", DdeTopic{.execute = [&](std::string_view) { return ++executes > 0; }});
    const std::string execute = *FrameWriter(FrameKind::DdeExecute).u32(1).bytes("x").finish();
    const std::string connect = *FrameWriter(FrameKind::DdeConnect).u32(1).bytes("INTERFACE").finish();
    // Looked up anew for each case, so a listener that vanished after an earlier case shows here:
    // at(0) throws when nothing is found.
    const auto socket = [] { return findSockets(SocketKind::Service, "PICTAVO").at(0).path; };
    struct Case
    {
        const char* what;
        std::string bytes;
    };
    // The cases that begin with a valid connect do so to get past the first check and reach the
    // one they are about. The last announces a length of 0x7fffffff with a single byte behind it:
    // it must be dropped on the length alone, as the rest never comes.
    const Case cases[] = {
        {"execute before connect", execute},
        {"second connect", connect + connect},
        {"window traffic", *FrameWriter(FrameKind::Close).u32(1).bytes("").u32(0).finish()},
        {"advise flag out of range",
         connect + *FrameWriter(FrameKind::DdeAdvise).u32(2).bytes("i").bytes("CF_TEXT").u8(7).finish()},
        {"item name too long", connect + *FrameWriter(FrameKind::DdeRequest)
                                              .u32(2)
                                              .bytes(std::string(300, 'i'))
                                              .bytes("CF_TEXT")
                                              .finish()},
        {"oversized frame", std::string("\xff\xff\xff\x7f\x11", 5)},
    };
    for (const Case& c : cases) {
        const int fd = ipctest::rawConnect(socket());
        ASSERT_GE(fd, 0) << c.what;
        ::send(fd, c.bytes.data(), c.bytes.size(), MSG_NOSIGNAL);
        EXPECT_TRUE(ipctest::closedByPeer(fd)) << c.what;
        ::close(fd);
    }
    EXPECT_EQ(executes, 0);
    auto conv = DdeConversation::connect("PICTAVO", "INTERFACE");
    ASSERT_NE(conv, nullptr);
    // After all the dropped connections a normal client is still served. 132 zero bytes are a
    // valid command, as the server does not judge the text.
    EXPECT_EQ(conv->execute(std::string(132, '\0')), DdeStatus::Ok);
    EXPECT_EQ(executes, 1);
}

TEST_F(DdeTest, ConversationWithAServiceInAnotherProcess)
{
    process::Command command;
    command.arguments = {IPC_TEST_PEER, "dde", "Morvane_DDE_Server", "Morvane_DDE_Server"};
    process::Process child = process::Process::start(command);
    // A started process is not yet a listening one. Connecting before the service's socket appears
    // in the folder would give nullptr, so readiness is measured by the socket.
    const std::function<bool()> ready = [] {
        return !findSockets(SocketKind::Service, "Morvane_DDE_Server").empty();
    };
    ASSERT_EQ(child.waitUntilReady(ready, 10s), process::Readiness::Ready);
    auto conv = DdeConversation::connect("Morvane_DDE_Server", "Morvane_DDE_Server");
    ASSERT_NE(conv, nullptr);
    EXPECT_EQ(DdeConversation::connect("Morvane_DDE_Server", "Altro"), nullptr);

    EXPECT_EQ(conv->execute("CaricaDati(C:\\dati\\studio.db,ROSSI_MARIO,12,zone.txt,1)"), DdeStatus::Ok);
    // Asking for the last command shows that the text arrived whole in the other process, which
    // the Ok alone would not.
    EXPECT_EQ(conv->request("Ultimo").data, "CaricaDati(C:\\dati\\studio.db,ROSSI_MARIO,12,zone.txt,1)");
    EXPECT_EQ(conv->execute("Rifiuta"), DdeStatus::Refused);

    std::vector<DdeNotice> notices;
    conv->onAdvise([&](const DdeNotice& n) { notices.push_back(n); });
    ASSERT_EQ(conv->startAdvise("VarImg"), DdeStatus::Ok);
    // The service advises on every poke, so the notice may arrive while the poke still waits.
    EXPECT_EQ(conv->poke("VarImg", "2 100 200 1"), DdeStatus::Ok);
    ASSERT_TRUE(ipctest::waitUntil([&] { return notices.size() == 1; }));
    EXPECT_EQ(notices[0].data, "2 100 200 1");
    EXPECT_EQ(conv->request("VarImg").data, "2 100 200 1");

    // The service ends: the conversation ends, and a transaction still pending is told so.
    bool ended = false;
    std::vector<DdeStatus> completions;
    conv->onDisconnect([&] { ended = true; });
    conv->onComplete([&](std::uint32_t, DdeStatus s) { completions.push_back(s); });
    ASSERT_TRUE(child.terminate(true));
    ASSERT_TRUE(child.wait(30s).has_value());
    // The child has ended, but this side may not have noticed yet. Either the call returns 0 at
    // once or it gives an id, and then exactly one completion with Disconnected must have come by
    // the time the end is reported.
    const std::uint32_t late = conv->executeAsync("CancellaDati(x)"); // may or may not still be sent
    ASSERT_TRUE(ipctest::waitUntil([&] { return ended; }));
    EXPECT_FALSE(conv->connected());
    if (late != 0) {
        ASSERT_EQ(completions.size(), 1u);
        EXPECT_EQ(completions[0], DdeStatus::Disconnected);
    }
    EXPECT_EQ(DdeConversation::connect("Morvane_DDE_Server", "Morvane_DDE_Server"), nullptr);
}

TEST_F(DdeTest, AnswersGivenLaterAndAnswersThatNeverComeAreBoundedByTheirLimits)
{
    // A server busy with long jobs answers when it is done, or never.
    DdeServer server("Vistel_DDE_Server");
    // Commands whose answers are kept back, in order of arrival: 0 is MaiRisposto, 1 CopiaDati(a),
    // 2 CopiaDati(b) and 3 CancellaDati(c). "Subito" never enters, and the indices below rely on
    // this.
    std::vector<std::pair<std::string, DdeAnswer>> held;
    server.addTopic("Vistel_DDE_Server", DdeTopic{.executeLater = [&](std::string_view c, DdeAnswer answer) {
                        if (c == "Subito") {
                            // Answered from the event loop while the client still waits.
                            QTimer::singleShot(50, [answer] { answer(true); });
                            return;
                        }
                        held.emplace_back(std::string(c), std::move(answer));
                    }});
    auto conv = DdeConversation::connect("Vistel_DDE_Server", "Vistel_DDE_Server");
    ASSERT_NE(conv, nullptr);
    EXPECT_EQ(conv->execute("Subito"), DdeStatus::Ok);
    EXPECT_EQ(conv->execute("MaiRisposto", 200ms), DdeStatus::TimedOut);

    // A list for each id, so that a second completion shows as a second entry instead of
    // overwriting the first.
    std::map<std::uint32_t, std::vector<DdeStatus>> done;
    conv->onComplete([&](std::uint32_t id, DdeStatus s) { done[id].push_back(s); });
    const std::uint32_t answered = conv->executeAsync("CopiaDati(a)", 10s);
    const std::uint32_t lost = conv->executeAsync("CopiaDati(b)", 300ms);
    ASSERT_TRUE(ipctest::waitUntil([&] { return held.size() == 3; }));
    EXPECT_TRUE(conv->pending(answered));
    EXPECT_TRUE(conv->pending(lost));
    EXPECT_TRUE(done.empty());

    held[1].second(false);
    held[1].second(true); // a second answer counts for nothing
    // Uses count because done[answered] would insert an empty entry and spoil the size checks.
    ASSERT_TRUE(ipctest::waitUntil([&] { return done.count(answered) > 0; }));
    EXPECT_EQ(done[answered], std::vector<DdeStatus>{DdeStatus::Refused});
    EXPECT_TRUE(conv->pending(lost));

    // The lost completion ends at its limit; its late answer is dropped.
    ASSERT_TRUE(ipctest::waitUntil([&] { return done.count(lost) > 0; }, 5s));
    EXPECT_EQ(done[lost], std::vector<DdeStatus>{DdeStatus::TimedOut});
    EXPECT_FALSE(conv->pending(lost));
    held[2].second(true);
    held[0].second(true); // the synchronous one that timed out
    // The condition is never true, so this just lets 200 ms pass, giving a wrongly delivered late
    // answer the time to show up.
    ipctest::waitUntil([] { return false; }, 200ms);
    EXPECT_EQ(done.size(), 2u);
    EXPECT_EQ(done[lost].size(), 1u);
    EXPECT_TRUE(conv->connected());

    // An answer after the conversation ended goes nowhere.
    const std::uint32_t orphan = conv->executeAsync("CancellaDati(c)");
    ASSERT_TRUE(ipctest::waitUntil([&] { return held.size() == 4; }));
    conv.reset();
    // The answer is given only after the server has forgotten the conversation, so that it really
    // finds no one to go to.
    ipctest::waitUntil([&] { return server.conversationCount() == 0; });
    held[3].second(true);
    EXPECT_NE(orphan, 0u);
}
