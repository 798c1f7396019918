// Starting outside programs with bounded waits.
#include "app/shell/LanciaProgramma.h"

#include "app/shell/Messaggi.h"
#include "app/shell/Programma.h"
#include "dbkit/CommandLine.h"
#include "platform/ipc/ProcessHooks.h"
#include "platform/path/Path.h"
#include "platform/registry/Registry.h"
#include "platform/text/Text.h"

#include <QCoreApplication>

namespace clinora::shell {

namespace {

// Starts outside programs and waits for them for a bounded time. Each public launcher prepares a
// command and passes it to avvia with a readiness test and a number of waiting rounds. avvia
// reports only whether the program started: a wait that runs out still counts as success.
// AvviaProgrammaSms therefore looks for the window again afterwards.
constexpr std::string_view kChiaveSms = "SOFTWARE\\Morvane Software\\RelaySms";

// For box captions only: arguments are joined without quoting, so {"a", "b c"} gives "a b c" and
// cannot be split back.
std::string rigaDiComando(const std::vector<std::string>& argomenti)
{
    std::string riga;
    for (const std::string& a : argomenti) {
        if (!riga.empty()) riga += ' ';
        riga += a;
    }
    return riga;
}

// How to tell that a started program is ready, made once its pid is known.
using Prontezza = std::function<std::function<bool()>(pid_t)>;

// Starts `comando` and waits for it at most `limite`, `volte` times in a row; false, told in a box
// captioned `riga`, when it cannot be started.
bool avvia(const process::Command& comando, const std::string& riga, const Prontezza& prontezza, int volte,
           ui::Owner owner, std::chrono::milliseconds limite)
{
    try {
        process::Process p = process::Process::start(comando);
        // The windows keep painting meanwhile, but take no input: nothing is started twice.
        const std::function<bool()> pronto = [inner = prontezza(p.pid())] {
            // Event processing needs an application object, so a caller without one just polls.
            if (QCoreApplication::instance())
                QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            return inner();
        };
        const ui::WaitCursor attesa;
        // The first round that does not end in Ready stops the loop. With two rounds and a limit
        // of 10000 ms, a program that never gets ready costs about 10 seconds, not 20; zero rounds
        // means no wait at all.
        for (int i = 0; i < volte; ++i)
            if (p.waitUntilReady(pronto, limite) != process::Readiness::Ready) break;
        // Reached after a timeout too: the program is let go and keeps running whether or not it
        // became ready.
        p.release();
        return true;
    } catch (const process::ProcessError& e) {
        ui::messageBox(e.what(), riga, ui::Icon::Error, ui::Buttons::Ok, owner);
        return false;
    }
}

} // namespace

bool LanciaProgramma(std::string_view riga, const std::optional<std::string>& cartella, bool attendi,
                     process::Show mostra, ui::Owner owner, std::chrono::milliseconds limite)
{
    std::optional<process::Command> comando = dbkit::programCommand(riga, {});
    // A line that gives no command ends here, before anything is started.
    if (!comando) return false;
    comando->folder = cartella ? path::toNative(*cartella) : std::filesystem::path{};
    comando->show = mostra;
    // One round is waited even without `attendi`, unlike AvviaComando, where that means returning
    // straight after the start.
    return avvia(*comando, std::string(text::trim(riga)), dbkit::readyForInput, attendi ? 2 : 1, owner,
                 limite);
}

bool AvviaComando(const process::Command& comando, bool attendi, ui::Owner owner,
                  std::chrono::milliseconds limite)
{
    return avvia(comando, rigaDiComando(comando.arguments), dbkit::readyForInput, attendi ? 1 : 0, owner,
                 limite);
}

std::optional<ipc::Window> AvviaProgrammaSms(ui::Owner owner, std::chrono::milliseconds limite)
{
    if (std::optional<ipc::Window> w = ipc::findWindow(kClasseSms)) return w;
    std::string programmaSms =
        registry::Registry(registry::Hive::CurrentUser).readString(kChiaveSms, "App").value_or("");
    process::Command comando;
    // A missing registry value and an empty one both lead to the program in our own folder.
    if (programmaSms.empty())
        comando.arguments = {(programma().cartellaProgramma / "smsrelay").string()};
    else
        comando.arguments = {path::toNative(programmaSms).string()};
    // The pid is ignored: what counts is a window of the class answering, whichever process owns
    // it.
    const Prontezza finestra = [](pid_t) { return ipc::windowAnswers(std::string(kClasseSms)); };
    if (!avvia(comando, comando.arguments.front(), finestra, 1, owner, limite)) return std::nullopt;
    // Empty when the wait ran out and there is still no window, though the program itself was
    // started.
    return ipc::findWindow(kClasseSms);
}

std::vector<std::string> ComandoEditorZone(const std::optional<std::string>& sfondo)
{
    std::vector<std::string> argomenti{(programma().cartellaProgramma / "clareas").string()};
    // An empty picture name counts as none, so the editor is not handed an empty argument.
    if (sfondo && !sfondo->empty()) argomenti.push_back(path::toNative(*sfondo).string());
    return argomenti;
}

bool AvviaEditorZone(const std::optional<std::string>& sfondo, ui::Owner owner,
                     std::chrono::milliseconds limite)
{
    process::Command comando;
    comando.arguments = ComandoEditorZone(sfondo);
    return avvia(comando, rigaDiComando(comando.arguments), dbkit::readyForInput, 1, owner, limite);
}

} // namespace clinora::shell
