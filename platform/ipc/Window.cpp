// Client calls to windows: one connection per call, one request, a bounded wait for its Result.
#include "platform/ipc/Window.h"

#include "platform/ipc/Channel.h"
#include "platform/ipc/Endpoint.h"
#include "platform/ipc/IpcError.h"
#include "platform/ipc/MessageRegistry.h"
#include "platform/ipc/RuntimeFolder.h"

#include <cstdlib>

namespace clinora::ipc {

namespace {

// Turns each public call into a request frame and its Result into a plain return value. The public
// functions draw an id from nextSerial, build the frame on top of request and pass both to call,
// which finds the window, sends and waits for the Result with that id. Calls that need the
// window's value go through answerOf; the others only ask whether a Result came back. Failures on
// the way come back as false or nothing.
struct Outcome
{
    ResultStatus status;
    std::int64_t value;
};

// Writes the head shared by all request kinds: id, sender class, sender serial. The sender fields
// are written even without a sender, as an empty class and 0, so that whatever follows keeps its
// place.
FrameWriter request(FrameKind kind, std::uint32_t id, const CallOptions& options)
{
    FrameWriter w(kind);
    w.u32(id);
    if (options.from) {
        w.bytes(options.from->window().windowClass);
        w.u32(options.from->window().serial);
    } else {
        w.bytes({});
        w.u32(0);
    }
    return w;
}

// Sends the request and waits for its Result; nothing when the window is missing, silent or gone.
std::optional<Outcome> call(const Target& target, std::uint32_t id, const FrameWriter& frame,
                            const CallOptions& options)
{
    // One absolute deadline, taken before the lookup, so that finding the window, connecting and
    // waiting share a single timeout instead of getting one each.
    const Clock::time_point deadline = Clock::now() + options.timeout;
    const std::optional<std::string> bytes = frame.finish();
    if (!bytes) return std::nullopt; // larger than any window accepts
    const std::optional<Window> window = target.resolve();
    if (!window) return std::nullopt;
    Channel channel;
    if (!channel.open(window->socket, deadline) || !channel.send(*bytes)) return std::nullopt;
    // Accepts just the Result that carries this request's id; await is left to deal with other
    // frames until the deadline.
    const std::function<bool(const Frame&)> match = [id](const Frame& f) {
        if (f.kind != FrameKind::Result) return false;
        FrameReader r(f.body);
        return r.u32() == id;
    };
    const std::optional<Frame> answer = channel.await(match, deadline);
    channel.close();
    if (!answer) return std::nullopt;
    FrameReader r(answer->body);
    // Steps over the id, which match has already compared; this reader starts again at the front
    // of the body.
    r.u32();
    const std::uint8_t status = r.u8();
    const std::int64_t value = r.i64();
    // Checks all three reads together and the status range before the cast. A status numbered
    // above Failed counts as no answer, so a new one needs a change here.
    if (!r.ok() || status > static_cast<std::uint8_t>(ResultStatus::Failed)) return std::nullopt;
    return Outcome{static_cast<ResultStatus>(status), value};
}

// Separates no answer from an answer of zero: a missing or Failed outcome gives nothing, Handled
// gives the window's value, and any other status gives 0.
std::optional<std::int64_t> answerOf(const std::optional<Outcome>& outcome)
{
    if (!outcome || outcome->status == ResultStatus::Failed) return std::nullopt;
    return outcome->status == ResultStatus::Handled ? outcome->value : 0;
}

// The same bounds registerMessage enforces, tested before any connection is made. The name need
// not be registered in this process.
bool validName(std::string_view name)
{
    return !name.empty() && name.size() <= kMaxMessageName;
}

// Keeps the class as the caller spelt it, since the file name holds only the upper-cased or hashed
// form.
Window toWindow(std::string_view windowClass, const SocketEntry& e)
{
    Window w;
    w.windowClass = std::string(windowClass);
    w.pid = e.pid;
    w.serial = e.serial;
    w.socket = e.path;
    return w;
}

} // namespace

std::optional<Window> Target::resolve() const
{
    if (window_) return window_; // a window that has ended simply refuses the connection
    // A target given by class is looked up afresh on each call, so it follows a program that has
    // been restarted.
    return findWindow(windowClass_);
}

std::vector<Window> findWindows(std::string_view windowClass)
{
    std::vector<Window> out;
    if (windowClass.empty()) return out;
    // A lookup error ends as an empty list, so callers that report failure through their return
    // value do not throw for it.
    try {
        for (const SocketEntry& e : findSockets(SocketKind::Window, windowClass))
            out.push_back(toWindow(windowClass, e));
    } catch (const IpcError&) {
    }
    return out;
}

// Takes the window created first. The full search is needed because the order is known only after
// all matches are sorted.
std::optional<Window> findWindow(std::string_view windowClass)
{
    std::vector<Window> all = findWindows(windowClass);
    if (all.empty()) return std::nullopt;
    return std::move(all.front());
}

// Probes the socket now, so the answer holds for this moment only; a later call can still find the
// window gone.
bool isWindow(const Window& window)
{
    return !window.socket.empty() && socketAnswers(window.socket);
}

namespace {

// A registered message travels by name (number 0); a fixed one (below the registered range) by number.
FrameWriter messageFrame(FrameKind kind, std::uint32_t id, unsigned number, std::string_view name,
                         std::int64_t wParam, std::int64_t lParam, const CallOptions& options)
{
    FrameWriter frame = request(kind, id, options);
    // The order is part of the wire format: number, name, wParam, lParam, after the common head.
    frame.u32(number).bytes(name).i64(wParam).i64(lParam);
    return frame;
}

// Name and number as they travel; false for a number that is neither fixed nor registered here.
bool wireForm(unsigned number, unsigned& wireNumber, std::string& name)
{
    // Zero is refused because on the wire it marks a message that travels by name.
    if (number == 0) return false;
    // Number 0x10 travels as 0x10 with an empty name. Number 0xC002 travels as 0 with the name
    // registered for it here, because the receiver may have given that name another number.
    if (number < kFirstRegisteredMessage) {
        wireNumber = number;
        name.clear();
        return true;
    }
    const std::optional<std::string> registered = messageName(number);
    if (!registered) return false;
    wireNumber = 0;
    name = *registered;
    return true;
}

} // namespace

// True once a well-formed Result with the matching id arrives, whatever its status; the value it
// carries is not passed on.
bool postMessage(const Target& target, std::string_view name, std::int64_t wParam, std::int64_t lParam,
                 const CallOptions& options)
{
    if (!validName(name)) return false;
    const std::uint32_t id = nextSerial();
    return call(target, id, messageFrame(FrameKind::Post, id, 0, name, wParam, lParam, options), options)
        .has_value();
}

bool postMessage(const Target& target, unsigned number, std::int64_t wParam, std::int64_t lParam,
                 const CallOptions& options)
{
    unsigned wireNumber = 0;
    std::string name;
    // A number in the registered range without a name here ends the call before anything is sent.
    if (!wireForm(number, wireNumber, name)) return false;
    const std::uint32_t id = nextSerial();
    return call(target, id, messageFrame(FrameKind::Post, id, wireNumber, name, wParam, lParam, options),
                options)
        .has_value();
}

// A result of 0 can mean that the window answered 0 or that its status was not Handled; only an
// empty result means that no usable answer came.
std::optional<std::int64_t> sendMessage(const Target& target, std::string_view name, std::int64_t wParam,
                                        std::int64_t lParam, const CallOptions& options)
{
    if (!validName(name)) return std::nullopt;
    const std::uint32_t id = nextSerial();
    return answerOf(
        call(target, id, messageFrame(FrameKind::Send, id, 0, name, wParam, lParam, options), options));
}

std::optional<std::int64_t> sendMessage(const Target& target, unsigned number, std::int64_t wParam,
                                        std::int64_t lParam, const CallOptions& options)
{
    unsigned wireNumber = 0;
    std::string name;
    if (!wireForm(number, wireNumber, name)) return std::nullopt;
    const std::uint32_t id = nextSerial();
    return answerOf(call(
        target, id, messageFrame(FrameKind::Send, id, wireNumber, name, wParam, lParam, options), options));
}

// Data too large for one frame gives an empty result: finish then yields no bytes and call returns
// before looking for the window.
std::optional<std::int64_t> sendCopyData(const Target& target, std::int64_t dwData, std::string_view bytes,
                                         const CallOptions& options)
{
    const std::uint32_t id = nextSerial();
    FrameWriter frame = request(FrameKind::CopyData, id, options);
    frame.i64(dwData).bytes(bytes);
    return answerOf(call(target, id, frame, options));
}

bool requestClose(const Target& target, const CallOptions& options)
{
    const std::uint32_t id = nextSerial();
    // The common head is the whole frame, as a close request has no parameters.
    return call(target, id, request(FrameKind::Close, id, options), options).has_value();
}

bool bringToFront(const Target& target, const CallOptions& options)
{
    const char* token = std::getenv("XDG_ACTIVATION_TOKEN");
    // The startup id is used when the activation token is unset or empty.
    if (!token || !*token) token = std::getenv("DESKTOP_STARTUP_ID");
    const std::uint32_t id = nextSerial();
    FrameWriter frame = request(FrameKind::Front, id, options);
    // Cut to 4096 bytes to bound what the environment can add to the frame. Without a token the
    // request still goes out, with an empty field.
    frame.bytes(token ? std::string_view(token).substr(0, 4096) : std::string_view{});
    return call(target, id, frame, options).has_value();
}

} // namespace clinora::ipc
