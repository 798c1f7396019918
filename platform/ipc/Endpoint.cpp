// Decoding of window requests and dispatch to the endpoint's handlers; see Endpoint.h.
#include "platform/ipc/Endpoint.h"

#include "platform/ipc/IpcError.h"
#include "platform/ipc/Listener.h"
#include "platform/ipc/MessageRegistry.h"
#include "platform/log/Log.h"

#include <QCoreApplication>
#include <QObject>
#include <QTimer>
#include <unistd.h>

namespace clinora::ipc {

namespace {

// A connection carries one request and its answer; one that stays silent this long is dropped.
constexpr std::chrono::milliseconds kIdleLimit{30000};
// A front request with a longer activation token is treated as malformed and ends the connection.
constexpr std::size_t kMaxToken = 4096;

// The length is fixed at 14 (kind 1, id 4, status 1, value 8), so finish() cannot refuse it and
// the result is dereferenced directly.
std::string resultFrame(std::uint32_t id, ResultStatus status, std::int64_t value)
{
    return *FrameWriter(FrameKind::Result).u32(id).u8(static_cast<std::uint8_t>(status)).i64(value).finish();
}

// The sender as the receiver can trust it: the class and serial it names, the pid its socket has.
std::optional<Window> senderWindow(const std::string& windowClass, std::uint32_t serial, pid_t pid)
{
    // Incomplete sender details are no error: the request is still handled, with no sender
    // attached.
    if (windowClass.empty() || serial == 0 || pid <= 0) return std::nullopt;
    try {
        Window w;
        w.windowClass = windowClass;
        w.pid = pid;
        w.serial = serial;
        w.socket = runtimeFolder() / socketFileName(SocketKind::Window, windowClass, pid, serial);
        return w;
    } catch (const IpcError&) {
        return std::nullopt;
    }
}

} // namespace

struct Endpoint::Impl
{
    Window window;
    MessageHandler onMessage;
    CopyDataHandler onCopyData;
    CloseHandler onClose;
    FrontHandler onFront;
    QObject context; // queued handlers die with the endpoint
    // Declared last and so destroyed first: no frame can reach handle() while the handlers and the
    // context above are being destroyed.
    std::unique_ptr<Listener> listener;

    bool handle(const std::shared_ptr<ListenerPeer>& peer, const Frame& frame);
    // The call runs from the event loop after handle() has returned. Exceptions are caught here
    // because they must not unwind through the loop.
    void queue(std::function<void()> call)
    {
        QTimer::singleShot(0, &context, [call = std::move(call)] {
            try {
                call();
            } catch (...) {
                log::caught("ipc: Endpoint queued call");
            }
        });
    }
};

// Every request starts with id, sender class and sender serial, read here once for all kinds.
// Returning false drops the connection; a request nobody handles is answered with NotHandled and
// returns true.
bool Endpoint::Impl::handle(const std::shared_ptr<ListenerPeer>& peer, const Frame& frame)
{
    FrameReader r(frame.body);
    const std::uint32_t id = r.u32();
    const std::string senderClass = r.bytes();
    const std::uint32_t senderSerial = r.u32();
    // failed() and not ok(), since ok() also requires the body to be used up and the kind's own
    // fields are still unread. Each case below calls ok() after its last field.
    if (r.failed() || senderClass.size() > 1024) return false;
    const std::optional<Window> sender = senderWindow(senderClass, senderSerial, peer->pid());

    switch (frame.kind) {
    case FrameKind::Post:
    case FrameKind::Send: {
        Message m;
        const std::uint32_t fixed = r.u32();
        m.name = r.bytes();
        m.wParam = r.i64();
        m.lParam = r.i64();
        // Example for this check and the next: 1024 with an empty name is a fixed message; 1024
        // with a name, or 0 without one, ends the connection.
        if (!r.ok() || m.name.size() > kMaxMessageName) return false;
        // Either a fixed number and no name, or a name (mapped to this process's number).
        if (fixed != 0 ? (fixed >= kFirstRegisteredMessage || !m.name.empty()) : m.name.empty()) return false;
        m.sent = frame.kind == FrameKind::Send;
        m.sender = sender;
        // The name is looked up, not registered, so one unknown to this process gives no number
        // and the answer is NotHandled.
        const std::optional<unsigned> number =
            fixed != 0 ? std::optional<unsigned>(fixed) : registeredMessage(m.name);
        const bool deliverable = number && onMessage;
        if (number) m.number = *number;
        if (!m.sent) {
            // The receipt reports that a handler was set at this moment. It goes out before the
            // handler runs, so a later throw is logged and not reported to the sender.
            peer->send(resultFrame(id, deliverable ? ResultStatus::Handled : ResultStatus::NotHandled, 0));
            // The message is copied because m is gone when the call runs, and the handler is
            // tested again because it may have been cleared by then.
            if (deliverable)
                queue([this, m] {
                    if (onMessage) onMessage(m);
                });
            return true;
        }
        if (!deliverable) {
            peer->send(resultFrame(id, ResultStatus::NotHandled, 0));
            return true;
        }
        MessageHandler handler = onMessage; // the handler may replace itself
        try {
            // The sender waits during this call. If it throws, the catch below sends Failed with
            // value 0, so the sender is not left without a result.
            const std::int64_t v = handler(m);
            peer->send(resultFrame(id, ResultStatus::Handled, v));
        } catch (...) {
            log::caught("ipc: Endpoint::onMessage");
            peer->send(resultFrame(id, ResultStatus::Failed, 0));
        }
        return true;
    }
    case FrameKind::CopyData: {
        CopyData c;
        c.dwData = r.i64();
        c.bytes = r.bytes();
        if (!r.ok()) return false;
        c.sender = sender;
        if (!onCopyData) {
            peer->send(resultFrame(id, ResultStatus::NotHandled, 0));
            return true;
        }
        CopyDataHandler handler = onCopyData;
        try {
            const std::int64_t v = handler(c);
            peer->send(resultFrame(id, ResultStatus::Handled, v));
        } catch (...) {
            log::caught("ipc: Endpoint::onCopyData");
            peer->send(resultFrame(id, ResultStatus::Failed, 0));
        }
        return true;
    }
    case FrameKind::Close:
        if (!r.ok()) return false;
        // Sent before the handler is queued, so the requester has its receipt even if closing
        // destroys this endpoint.
        peer->send(resultFrame(id, onClose ? ResultStatus::Handled : ResultStatus::NotHandled, 0));
        queue([this] {
            if (onClose) onClose();
        });
        return true;
    case FrameKind::Front: {
        const std::string token = r.bytes();
        if (!r.ok() || token.size() > kMaxToken) return false;
        peer->send(resultFrame(id, onFront ? ResultStatus::Handled : ResultStatus::NotHandled, 0));
        queue([this, token] {
            if (onFront) onFront(token);
        });
        return true;
    }
    default:
        return false; // conversation traffic has no business here
    }
}

Endpoint::Endpoint(std::string windowClass) : impl_(std::make_unique<Impl>())
{
    if (!QCoreApplication::instance())
        throw IpcError("Finestra \"" + windowClass + "\": manca l'applicazione che riceve i messaggi");
    impl_->window.windowClass = std::move(windowClass);
    Impl* impl = impl_.get();
    // No closed handler is given because the endpoint keeps no state per connection.
    impl_->listener = std::make_unique<Listener>(
        SocketKind::Window, impl_->window.windowClass,
        [impl](const std::shared_ptr<ListenerPeer>& peer, const Frame& frame) {
            return impl->handle(peer, frame);
        },
        nullptr, kIdleLimit);
    // The listener's constructor picks the serial and the path, so they can be filled in only now.
    // Requests arrive through the event loop and cannot be handled before this.
    impl_->window.pid = ::getpid();
    impl_->window.serial = impl_->listener->serial();
    impl_->window.socket = impl_->listener->path();
}

Endpoint::~Endpoint() = default;

const Window& Endpoint::window() const
{
    return impl_->window;
}

// An empty handler switches delivery off: later messages are answered with NotHandled.
void Endpoint::onMessage(MessageHandler handler)
{
    impl_->onMessage = std::move(handler);
}

void Endpoint::onCopyData(CopyDataHandler handler)
{
    impl_->onCopyData = std::move(handler);
}

void Endpoint::onClose(CloseHandler handler)
{
    impl_->onClose = std::move(handler);
}

void Endpoint::onFront(FrontHandler handler)
{
    impl_->onFront = std::move(handler);
}

} // namespace clinora::ipc
