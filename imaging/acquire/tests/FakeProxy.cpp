// A stand-in for the outside scanner program: a window of its class that answers command 100 with the
// reply its argument names, then waits to be closed. It appends what it was asked to the file in its
// second argument, so a test can tell which proxy was closed. "slow" opens its window only after a
// second and then answers as "mono"; "late" answers as "mono" half a second after the command; "hidden"
// never opens one.
//   fake_twain_proxy <mono|indexed|empty|garbage|silent|slow|late|hidden> <log file>
// It ends by itself after a minute, so a failed test leaves nothing running.
#include "imaging/acquire/TwainProxy.h"
#include "platform/ipc/Window.h"
#include "tests/support/Wait.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImage>
#include <QTimer>

#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

using namespace clinora;

namespace {

std::string packedDib(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return std::string(bytes.constData() + 14, static_cast<std::size_t>(bytes.size() - 14));
}

std::string reply(const std::string& mode)
{
    if (mode == "mono" || mode == "slow" || mode == "late") {
        QImage image(9, 5, QImage::Format_Mono);
        image.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 0)});
        image.fill(1);
        return packedDib(image);
    }
    if (mode == "indexed") {
        QImage image(7, 3, QImage::Format_Indexed8);
        image.setColorTable({qRgb(10, 20, 30), qRgb(70, 80, 90)});
        image.fill(1);
        return packedDib(image);
    }
    if (mode == "garbage") return std::string(300, '\x55');
    return {};
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 3) return 2;
    const std::string mode = argv[1];
    const std::string log = argv[2];
    const auto note = [&](const std::string& what) {
        std::ofstream(log, std::ios::app) << ::getpid() << ' ' << what << '\n';
    };
    std::unique_ptr<ipc::Endpoint> window;
    const auto listen = [&] {
        window = std::make_unique<ipc::Endpoint>(imaging::kClasseProxy);
        ipc::Endpoint* const endpoint = window.get();
        endpoint->onMessage([&, endpoint](const ipc::Message& m) -> std::int64_t {
            if (m.number != imaging::kWmCommand || !m.sender) return 0;
            note("comando " + std::to_string(m.wParam));
            if (m.wParam == imaging::kComandoAcquisisci && mode != "silent") {
                const ipc::Window to = *m.sender;
                const std::string bytes = reply(mode);
                QTimer::singleShot(mode == "late" ? 500 : 0, &app, [endpoint, to, bytes] {
                    ipc::CallOptions o;
                    o.from = endpoint;
                    o.timeout = clinora::test::kWaitLimit; // the window answers at its pace on a busy machine
                    (void)ipc::sendCopyData(to, 0, bytes, o);
                });
            }
            return 1;
        });
        endpoint->onClose([&] {
            note("chiuso");
            app.quit();
        });
    };
    if (mode == "slow")
        QTimer::singleShot(1000, &app, listen);
    else if (mode != "hidden")
        listen();
    QTimer::singleShot(60000, &app, &QCoreApplication::quit);
    return app.exec();
}
