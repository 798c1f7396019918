// Our side of the link with the outside scanner program (the proxy): it is started hidden for each
// acquisition and waited for with a time limit, asked for one picture (command 100) or for its source
// chooser (101), and closed again. Only the proxy this object started is addressed or closed, and a
// reply is taken only from it: its packed bitmap is checked before it becomes a picture. A proxy that
// never answers ends the wait after a time limit. Every wait runs the event loop, so the windows keep
// painting and timers keep running while the proxy starts.
#pragma once

#include "imaging/components/StoredPicture.h"
#include "platform/ipc/Endpoint.h"
#include "platform/process/Process.h"
#include "platform/profile/IniFile.h"

#include <QTimer>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace clinora::imaging {

inline constexpr const char* kClasseProxy = "Morvane_Twain_Proxy";
inline constexpr const char* kProgrammaProxy = "TwainBridge";
inline constexpr unsigned kWmCommand = 0x0111;
inline constexpr int kComandoAcquisisci = 100;
inline constexpr int kComandoSorgente = 101;

// A packed DIB (info header, colour table, rows) as a picture: checked for size and header, then read
// as a BMP file behind a 14-byte file header. No picture, with an Italian reason, when it is not one.
HeldPicture dibInImmagine(std::string_view block, std::string* errore);

// The proxy program beside the host executable (or in `cartella`), else in PATH; nothing when it is not
// installed.
std::optional<std::filesystem::path> ProgrammaProxy();
std::optional<std::filesystem::path> ProgrammaProxy(const std::filesystem::path& cartella);

// Which scanner path a window takes: [Scanner] "OLDTWAIN" = 1 in ordiva.ini beside the host program
// (or in the settings `ordiva`, the program looked for in `cartella`) selects the scanner service; any
// other value the proxy when it is installed, else the service.
bool UsaProxy();
bool UsaProxy(const profile::IniFile& ordiva, const std::filesystem::path& cartella);

class TwainProxy
{
public:
    // Replies arrive at `window` (the requesting window's endpoint, not owned, outliving this).
    // `program` is the proxy's command (arguments[0] the program).
    TwainProxy(ipc::Endpoint& window, std::vector<std::string> program);
    // Closes the proxy this object started.
    ~TwainProxy();
    TwainProxy(const TwainProxy&) = delete;
    TwainProxy& operator=(const TwainProxy&) = delete;

    std::chrono::milliseconds startLimit{10000};  // until the proxy's window answers
    std::chrono::milliseconds replyLimit{300000}; // until its picture arrives

    // Closes a proxy started earlier, starts a fresh one and asks it for a picture. False, with an
    // Italian reason in errore(), when it cannot be started or does not answer in time. The event
    // loop runs meanwhile (at most startLimit): the caller holds off its window's input.
    bool Acquisisci();
    // The same, asking for the proxy's source chooser.
    bool ScegliSorgente();
    // Closes the proxy this object started, when one is running.
    void Chiudi();
    // Closes a proxy started earlier and starts a fresh one hidden, waiting for its window (at most
    // startLimit, the event loop running). False, with an Italian reason in errore(), when it cannot be
    // started or does not answer in time.
    bool AvviaTwainBridge();

    bool InAttesa() const { return pending_; }
    const std::string& errore() const { return errore_; }
    // The packed bitmap of the last picture taken, as the proxy sent it (empty when none came): for a
    // window that stores the block itself.
    const std::string& UltimoDib() const { return dib_; }

    // A picture came (checked) or the wait ended without one (no picture, errore() says why): the
    // window shows it and comes on top again.
    std::function<void(const HeldPicture&)> onRisposta;

private:
    bool avvia(int comando);
    process::Readiness attendi(process::Process& p, const std::function<bool()>& pronto);
    std::int64_t risposta(const ipc::CopyData& data);
    void fine(const HeldPicture& picture, std::string errore);

    ipc::Endpoint& window_;
    std::vector<std::string> program_;
    std::optional<ipc::Window> proxy_;
    bool pending_ = false;
    QTimer timer_;
    std::string errore_;
    std::string dib_;
};

} // namespace clinora::imaging
