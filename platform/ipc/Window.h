// Talking to the windows of other programs (or of this one) by window class: finding them, posting
// and sending registered messages, copy-data with an answer, asking one to close or to come to the
// front. A call opens a connection to the window's socket, sends one request and waits, with a time
// limit, for the receipt or the answer; it never waits without end and never throws for a window
// that is missing, gone or silent: it answers false or nothing.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace clinora::ipc {

class Endpoint;

inline constexpr std::chrono::milliseconds kDefaultTimeout{5000};

// A handle on one listening window: valid while that window lives. Handles travel between processes
// only as these values, never as pointers.
struct Window
{
    std::string windowClass;
    pid_t pid = 0;
    std::uint32_t serial = 0;
    std::filesystem::path socket;
    friend bool operator==(const Window& a, const Window& b) { return a.socket == b.socket; }
};

// Whom a call addresses: the first window of a class, or one window.
class Target
{
public:
    Target(std::string_view windowClass) : windowClass_(windowClass) {}
    Target(const char* windowClass) : windowClass_(windowClass ? windowClass : "") {}
    Target(const std::string& windowClass) : windowClass_(windowClass) {}
    Target(const Window& window) : window_(window) {}
    // The window addressed now; nothing when none listens.
    std::optional<Window> resolve() const;

private:
    std::string windowClass_;
    std::optional<Window> window_;
};

struct CallOptions
{
    const Endpoint* from = nullptr; // the sending window, so that the receiver can answer it
    std::chrono::milliseconds timeout = kDefaultTimeout;
};

// The first window of the class (the one created first), cleaning up the sockets of ended ones.
// A class name is compared without case. An empty or unusable name finds nothing.
std::optional<Window> findWindow(std::string_view windowClass);
std::vector<Window> findWindows(std::string_view windowClass);
bool isWindow(const Window& window);

// Puts a registered message in the window's queue (the handler runs later, the caller does not wait
// for it). True once the window has received it.
bool postMessage(const Target& target, std::string_view name, std::int64_t wParam, std::int64_t lParam,
                 const CallOptions& options = {});
// By number: a registered number (0xC000 and up) travels as its name and is false when never
// registered here; a fixed number below 0xC000 (a command, WM_USER + n) travels as it is.
bool postMessage(const Target& target, unsigned number, std::int64_t wParam, std::int64_t lParam,
                 const CallOptions& options = {});

// Runs the window's handler for the message and gives its answer: 0 when the window does not handle
// it, nothing when the window cannot be reached or does not answer in time.
std::optional<std::int64_t> sendMessage(const Target& target, std::string_view name, std::int64_t wParam,
                                        std::int64_t lParam, const CallOptions& options = {});
std::optional<std::int64_t> sendMessage(const Target& target, unsigned number, std::int64_t wParam,
                                        std::int64_t lParam, const CallOptions& options = {});

// Copy-data: an integer and bytes (any bytes, NUL included; at most about 16 MiB). The answer as
// with sendMessage.
std::optional<std::int64_t> sendCopyData(const Target& target, std::int64_t dwData, std::string_view bytes,
                                         const CallOptions& options = {});

// Asks the window to close (as WM_CLOSE posted). True once it has received the request.
bool requestClose(const Target& target, const CallOptions& options = {});

// Asks the window to come to the front, handing over this program's activation token
// ($XDG_ACTIVATION_TOKEN or $DESKTOP_STARTUP_ID) so that the desktop lets it. True once received.
bool bringToFront(const Target& target, const CallOptions& options = {});

} // namespace clinora::ipc
