// clgreet: the greetings program. Without arguments it opens the window "Gestione compleanni"; with "/S"
// (the daily task) it searches the days since its last unattended run, sends the greetings when it is
// set to, and ends; what it finds and every failure go to its log in the user's state folder, and with
// no display it works without a window.
#include "platform/engine/Engine.h"
#include "platform/log/Log.h"
#include "platform/ui/qt/QtUi.h"
#include "tools/greetings/Compleanni.h"
#include "tools/greetings/Pianificazione.h"
#include "tools/greetings/views/AuguriMainView.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QStandardPaths>
#include <cstdlib>
#include <fstream>
#include <memory>

namespace {

using namespace clinora;

// An unattended run's boxes: nobody is there to close them, so they go to the log.
class UiRegistro final : public ui::Ui
{
public:
    ui::Answer messageBox(const ui::Box& box) override
    {
        log::warning("clgreet", box.text);
        return ui::refusal(box.buttons);
    }
};

std::filesystem::path fileRegistro()
{
    const char* stato = std::getenv("XDG_STATE_HOME");
    const char* casa = std::getenv("HOME");
    const std::filesystem::path base = stato && *stato
                                           ? std::filesystem::path(stato)
                                           : std::filesystem::path(casa ? casa : "/tmp") / ".local" / "state";
    return base / "Morvane Software" / "clgreet.log";
}

bool haSchermo()
{
    for (const char* v : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        if (const char* s = std::getenv(v); s && *s) return true;
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    const bool automatico = argc > 1 && std::string(argv[1]) == "/S";
    std::ofstream registro;
    if (automatico) {
        const auto file = fileRegistro();
        std::error_code ec;
        std::filesystem::create_directories(file.parent_path(), ec);
        registro.open(file, std::ios::app);
        log::setSink([&registro](std::string_view riga) {
            registro << QDateTime::currentDateTime().toString(Qt::ISODate).toStdString() << " " << riga
                     << std::endl;
        });
    }
    const bool finestra = !automatico || haSchermo();
    std::unique_ptr<QCoreApplication> app = finestra ? std::make_unique<QApplication>(argc, argv)
                                                     : std::make_unique<QCoreApplication>(argc, argv);
    QCoreApplication::setApplicationName(QString::fromUtf8(greetings::kTitolo));
    QCoreApplication::setOrganizationName(QStringLiteral("Morvane Software"));
    const std::filesystem::path programma = QCoreApplication::applicationFilePath().toStdString();

    if (engine::Engine::open() != 0) {
        log::warning("clgreet", "Impossibile aprire l'ambiente database");
        return 1;
    }
    engine::SessionOptions opzioni;
    opzioni.readOnly = true;
    engine::Result esito = 0;
    std::unique_ptr<engine::Session> sessione = engine::Session::start(opzioni, &esito);
    if (!sessione || sessione->openDatabase() != 0) {
        log::warning("clgreet", "Impossibile aprire l'ambiente database");
        engine::Engine::close();
        return 1;
    }

    UiRegistro uiRegistro;
    if (automatico) ui::install(&uiRegistro);
    greetings::TForm1::Ambiente ambiente;
    ambiente.sessione = sessione.get();
    ambiente.sms.cartellaProgramma = programma.parent_path();
    ambiente.log = [](const std::string& t) { log::warning("clgreet", t); };
    int codice = 0;
    {
        greetings::TForm1 logica(ambiente, automatico);
        if (logica.FormShow() && finestra) {
            // the user is there from now on: boxes are shown
            ui::install(nullptr);
            ui::QtUi qtUi;
            const std::unique_ptr<greetings::Pianificatore> pianificatore =
                greetings::PianificatoreDellaMacchina();
            greetings::AuguriMainView vista(logica, pianificatore.get(), programma);
            vista.show();
            codice = QApplication::exec();
        }
    }
    ui::install(nullptr);
    sessione.reset();
    engine::Engine::close();
    log::setSink({});
    return codice;
}
