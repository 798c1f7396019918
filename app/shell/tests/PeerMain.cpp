// An outside program of the main program's tests, started as the links start them (with the
// arguments the link gives, or none). What it is comes from the environment, as a started program
// gets no say in its arguments:
//   CLINORA_PEER=module   the documents program: writes its arguments and folder to the record, then,
//                         unless its window is already open (the job is handed over and it ends), opens
//                         "TAutoBarForm", answering the busy query with CLINORA_PEER_BUSY (default 0)
//   CLINORA_PEER=foto     the photo archive's server "MORVANE_FOTO_SERVER"; ends on its exit command
//   CLINORA_PEER=silent:<class>  a window of that class that serves nothing
// Every line it receives goes to the file CLINORA_PEER_LOG. It ends by itself after a minute.
#include "PeerEsterno.h"

#include "platform/ipc/Window.h"

#include <QCoreApplication>
#include <QTimer>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

using namespace clinora;

namespace {

std::string env(const char* nome, const char* predefinito = "")
{
    const char* v = std::getenv(nome);
    return v ? v : predefinito;
}

void scrivi(const std::string& riga)
{
    std::ofstream(env("CLINORA_PEER_LOG"), std::ios::app | std::ios::binary) << riga << '\n';
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTimer::singleShot(60000, &app, [&app] { app.exit(2); });
    const std::string modo = env("CLINORA_PEER");
    std::unique_ptr<shell::test::PeerEsterno> peer;
    if (modo == "module") {
        std::string riga = "argv:";
        for (int i = 1; i < argc; ++i)
            riga += std::string(i > 1 ? "|" : "") + argv[i];
        scrivi(riga);
        std::error_code ec;
        scrivi("cwd: " + std::filesystem::current_path(ec).string());
        if (ipc::findWindow("TAutoBarForm")) return 0;
        peer = std::make_unique<shell::test::PeerEsterno>("TAutoBarForm");
        peer->occupato = std::atoll(env("CLINORA_PEER_BUSY", "0").c_str());
    } else if (modo == "foto") {
        peer = std::make_unique<shell::test::PeerEsterno>("MORVANE_FOTO_SERVER", "Morvane_DDE_Server",
                                                          std::vector<std::string>{"Morvane_DDE_Server"});
        peer->alMessaggio = [&app](const ipc::Message& m) {
            if (m.number == 0x0111 && m.wParam == 24310) QTimer::singleShot(0, &app, [&app] { app.exit(0); });
        };
    } else if (modo.rfind("silent:", 0) == 0) {
        peer = std::make_unique<shell::test::PeerEsterno>(modo.substr(7));
    } else {
        return 3;
    }
    peer->registro = scrivi;
    peer->allaChiusura = [&app] { QTimer::singleShot(0, &app, [&app] { app.exit(0); }); };
    return app.exec();
}
