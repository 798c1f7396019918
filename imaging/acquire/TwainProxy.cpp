// The proxy link: start, wait, command, reply, close.
#include "imaging/acquire/TwainProxy.h"

#include "platform/ipc/Window.h"
#include "platform/process/Process.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <cstdlib>

namespace clinora::imaging {

// Works in two steps: bmpFileOfDib checks the block and gives its own reason on refusal, then
// decodePicture reads the resulting file. A failure in the second step gets the general message
// here.
HeldPicture dibInImmagine(std::string_view block, std::string* errore)
{
    const std::string file = bmpFileOfDib(block, errore);
    if (file.empty()) return {};
    HeldPicture p = decodePicture(file, nullptr);
    if (p.empty() && errore) *errore = "L'immagine ricevuta non è valida.";
    return p;
}

namespace {

std::filesystem::path cartellaProgramma()
{
    return QCoreApplication::applicationDirPath().toStdString();
}

} // namespace

std::optional<std::filesystem::path> ProgrammaProxy()
{
    return ProgrammaProxy(cartellaProgramma());
}

// The copy in `cartella` wins over any in PATH, whose folders are tried in order until one holds a
// regular file of that name.
std::optional<std::filesystem::path> ProgrammaProxy(const std::filesystem::path& cartella)
{
    std::error_code ec;
    const std::filesystem::path beside = cartella / kProgrammaProxy;
    if (std::filesystem::is_regular_file(beside, ec)) return beside;
    const char* path = std::getenv("PATH");
    std::string_view rest = path ? path : "";
    while (!rest.empty()) {
        const std::size_t colon = rest.find(':');
        const std::string_view folder = rest.substr(0, colon);
        // An empty PATH entry, as in "/usr/bin::/opt", is skipped and not taken as the current
        // folder.
        if (!folder.empty()) {
            const std::filesystem::path p = std::filesystem::path(folder) / kProgrammaProxy;
            if (std::filesystem::is_regular_file(p, ec)) return p;
        }
        if (colon == std::string_view::npos) break;
        rest.remove_prefix(colon + 1);
    }
    return std::nullopt;
}

bool UsaProxy()
{
    const std::filesystem::path cartella = cartellaProgramma();
    return UsaProxy(profile::IniFile(cartella / "ordiva.ini"), cartella);
}

bool UsaProxy(const profile::IniFile& ordiva, const std::filesystem::path& cartella)
{
    // A missing entry reads as 0 and so leaves the choice to whether the proxy is installed.
    if (ordiva.readInt("Scanner", "OLDTWAIN", 0) == 1) return false;
    return ProgrammaProxy(cartella).has_value();
}

TwainProxy::TwainProxy(ipc::Endpoint& window, std::vector<std::string> program)
    : window_(window), program_(std::move(program))
{
    timer_.setSingleShot(true);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
        // The proxy stays open after this, but with pending_ cleared a late picture is refused by
        // risposta().
        if (pending_) fine({}, "Lo scanner non ha inviato nessuna immagine.");
    });
    window_.onCopyData([this](const ipc::CopyData& data) { return risposta(data); });
}

TwainProxy::~TwainProxy()
{
    // The handler captures this, so it is taken off the endpoint, which outlives the object,
    // before anything else is torn down.
    window_.onCopyData({});
    Chiudi();
}

// Ends a wait silently: onRisposta is not called. With no proxy it does nothing, so it can be
// called repeatedly.
void TwainProxy::Chiudi()
{
    if (!proxy_) return;
    // Only the proxy this window started; another program's is left alone.
    (void)ipc::requestClose(*proxy_); // a proxy already gone needs no close
    proxy_.reset();
    pending_ = false;
    timer_.stop();
}

// Polls `pronto` every 20 ms inside a nested event loop. The result starts as TimedOut and stays
// so when the limit timer quits the loop before the window appears or the process ends.
process::Readiness TwainProxy::attendi(process::Process& p, const std::function<bool()>& pronto)
{
    // Without an application object there is no event loop to run, so the process's own wait is
    // used.
    if (!QCoreApplication::instance()) return p.waitUntilReady(pronto, startLimit);
    // A local loop with its own limit instead of sleeping: the windows stay painted meanwhile.
    process::Readiness esito = process::Readiness::TimedOut;
    QEventLoop loop;
    const auto guarda = [&] {
        if (pronto())
            esito = process::Readiness::Ready;
        else if (!p.running())
            esito = process::Readiness::Exited;
        else
            return false;
        loop.quit();
        return true;
    };
    // Checked once before the loop starts, because a quit() issued before exec() would have no
    // effect and the loop would run on.
    if (guarda()) return esito;
    QTimer passo, limite;
    QObject::connect(&passo, &QTimer::timeout, &loop, guarda);
    limite.setSingleShot(true);
    QObject::connect(&limite, &QTimer::timeout, &loop, &QEventLoop::quit);
    passo.start(20);
    limite.start(startLimit);
    loop.exec();
    return esito;
}

bool TwainProxy::AvviaTwainBridge()
{
    Chiudi();
    errore_.clear();
    dib_.clear();
    process::Command command;
    command.arguments = program_;
    command.show = process::Show::Minimised;
    std::optional<ipc::Window> found;
    try {
        pid_t pid = -1;
        const auto ready = [&] {
            for (const ipc::Window& w : ipc::findWindows(kClasseProxy)) {
                // Another program's proxy has a window of the same class; the process id tells
                // ours apart. pid is captured by reference and gets its value after the start,
                // before the first check.
                if (w.pid != pid) continue;
                found = w;
                return true;
            }
            return false;
        };
        process::Process p = process::Process::start(command);
        pid = p.pid();
        const process::Readiness r = attendi(p, ready);
        // Covers both a proxy that ended early and one that ran out of time; only the latter still
        // needs terminating.
        if (r != process::Readiness::Ready || !found) {
            if (p.running()) (void)p.terminate(); // a proxy without its window is of no use
            errore_ = "Il programma dello scanner non risponde.";
            return false;
        }
        p.release();
    } catch (const process::ProcessError& e) {
        errore_ = e.what();
        return false;
    }
    // Set only once the window is found, so every failure above leaves no proxy to address or
    // close.
    proxy_ = found;
    return true;
}

// Shared by both commands. Each call starts a fresh proxy, and only an acquisition sets pending_,
// so data sent while the source chooser is open is turned away.
bool TwainProxy::avvia(int comando)
{
    if (!AvviaTwainBridge()) return false;
    // The reply may come before the post's receipt does: it is awaited from before the command leaves.
    pending_ = comando == kComandoAcquisisci;
    ipc::CallOptions o;
    o.from = &window_;
    if (!ipc::postMessage(*proxy_, kWmCommand, comando, 0, o)) {
        Chiudi();
        errore_ = "Il programma dello scanner non risponde.";
        return false;
    }
    return true;
}

// True means only that the request was posted. The picture, or the failure to get one, arrives
// later through onRisposta.
bool TwainProxy::Acquisisci()
{
    if (!avvia(kComandoAcquisisci)) return false;
    if (pending_) timer_.start(replyLimit); // unless the picture is already here
    return true;
}

bool TwainProxy::ScegliSorgente()
{
    return avvia(kComandoSorgente);
}

// Returns 1 to the sender when the reply was taken, even if its bitmap proved invalid, and 0 when
// it was refused. The window's callback runs before this returns.
std::int64_t TwainProxy::risposta(const ipc::CopyData& data)
{
    // Only the proxy this window started may hand a picture over, and only while one is awaited.
    if (!pending_ || !proxy_ || !data.sender || !(*data.sender == *proxy_)) return 0;
    // An empty reply is the proxy's "nothing scanned": no picture, nothing to tell.
    std::string errore;
    const HeldPicture p = data.bytes.empty() ? HeldPicture{} : dibInImmagine(data.bytes, &errore);
    // The raw block is kept only if it decoded, and before fine(), so that onRisposta can already
    // read UltimoDib().
    dib_ = p.empty() ? std::string() : data.bytes;
    fine(p, p.empty() ? errore : std::string());
    return 1;
}

// The single end of a wait, by reply or timeout. The state is settled before the callback, which
// therefore sees InAttesa() false and the final errore().
void TwainProxy::fine(const HeldPicture& picture, std::string errore)
{
    pending_ = false;
    timer_.stop();
    errore_ = std::move(errore);
    if (onRisposta) onRisposta(picture);
}

} // namespace clinora::imaging
