// The other program of the messaging tests: a window or a conversation service in its own process.
//   ipc_test_peer window <class>           answers registered messages and copy-data, closes on request
//   ipc_test_peer dde <service> <topic>    keeps items, advises on poke, ends on the command "Esci"
//   ipc_test_peer noloop <class>           without an application object: copy-data, then a close
//                                          request; exit code 0 when both were answered as expected
// It ends by itself after a minute, so a failed test leaves nothing running.
#include "platform/ipc/DdeServer.h"
#include "platform/ipc/Endpoint.h"
#include "platform/ipc/MessageRegistry.h"

#include <QCoreApplication>
#include <QTimer>
#include <cstdio>
#include <map>
#include <string>

using namespace clinora::ipc;

namespace {

int runWindow(QCoreApplication& app, const std::string& windowClass)
{
    const unsigned cerca = registerMessage("CERCAPAZIENTE");
    registerMessage("DATIPAZIENTE");
    Endpoint endpoint(windowClass);
    endpoint.onMessage([&](const Message& m) -> std::int64_t {
        // A posted search is answered with copy-data to the sender, as the frame answers a lookup.
        if (m.number == cerca && !m.sent && m.sender) {
            const std::string text =
                "trovato " + m.name + " " + std::to_string(m.wParam) + " " + std::to_string(m.lParam);
            sendCopyData(*m.sender, 0, text, {.from = &endpoint});
        }
        return m.wParam + m.lParam;
    });
    endpoint.onCopyData([&](const CopyData& c) -> std::int64_t {
        // dwData 7: the bytes go back to the sender (dwData 8) while it still waits for this answer.
        if (c.dwData == 7 && c.sender) sendCopyData(*c.sender, 8, c.bytes, {.from = &endpoint});
        return static_cast<std::int64_t>(c.bytes.size());
    });
    endpoint.onClose([&] { app.exit(0); });
    return app.exec();
}

int runDde(QCoreApplication& app, const std::string& service, const std::string& topic)
{
    DdeServer server(service);
    std::map<std::string, std::string> items;
    std::string last;
    server.addTopic(
        topic, DdeTopic{
                   .execute =
                       [&](std::string_view command) {
                           if (command == "Esci") {
                               QTimer::singleShot(0, &app, [&app] { app.exit(0); });
                               return true;
                           }
                           if (command == "Rifiuta") return false;
                           last = std::string(command);
                           return true;
                       },
                   .request = [&](std::string_view item, std::string_view) -> std::optional<std::string> {
                       if (item == "Ultimo") return last;
                       const auto it = items.find(std::string(item));
                       if (it == items.end()) return std::nullopt;
                       return it->second;
                   },
                   .poke =
                       [&](std::string_view item, std::string_view, std::string_view data) {
                           items[std::string(item)] = std::string(data);
                           server.postAdvise(topic, item);
                           return true;
                       },
                   .startAdvise = nullptr,
                   .stopAdvise = nullptr,
               });
    return app.exec();
}

} // namespace

// The calls of a program that has no event loop (a tool, or the main program after its windows
// are gone) must still work and still give up in time.
int runWithoutLoop(const std::string& windowClass)
{
    const std::optional<std::int64_t> answer =
        sendCopyData(windowClass, 5, "senza ciclo", {.timeout = std::chrono::seconds(10)});
    if (answer != 11) return 1;
    if (!requestClose(windowClass, {.timeout = std::chrono::seconds(10)})) return 4;
    if (sendCopyData("NESSUNA_FINESTRA", 1, "x").has_value()) return 5;
    return 0;
}

int main(int argc, char** argv)
{
    if (argc == 3 && std::string(argv[1]) == "noloop") return runWithoutLoop(argv[2]);
    QCoreApplication app(argc, argv);
    QTimer::singleShot(60000, &app, [&app] { app.exit(3); });
    const std::string mode = argc > 1 ? argv[1] : "";
    try {
        if (mode == "window" && argc == 3) return runWindow(app, argv[2]);
        if (mode == "dde" && argc == 4) return runDde(app, argv[2], argv[3]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 2;
    }
    std::fprintf(stderr, "uso: ipc_test_peer window <classe> | dde <servizio> <argomento>\n");
    return 2;
}
