// Connection, bounded waits and frame routing of a client channel; see Channel.h.
#include "platform/ipc/Channel.h"

#include "platform/log/Log.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QLocalSocket>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <sys/socket.h>
#include <unistd.h>

namespace clinora::ipc {

// Carries frames between a local socket and whoever waits for them. Bytes from the socket go into
// buffer_, which cuts them into frames; drain offers each frame to the waits in progress, newest
// first, and hands what none of them takes to onOther. await puts a Waiter from its own stack on
// the list and lets drain run until the result is there, the connection is lost or the time is up.
// Handlers may destroy the channel, so await and drain check a shared flag before they touch
// members again.
struct Channel::Waiter
{
    const std::function<bool(const Frame&)>* match;
    std::optional<Frame> result;
    // Set only while the loop runs and null in a blocking wait, hence the null tests wherever a
    // wait is ended.
    QEventLoop* loop = nullptr;
};

namespace {

int remainingMs(Clock::time_point deadline)
{
    // A deadline already past gives 0, and so does less than a millisecond left. The upper limit
    // of one day, 86,400,000 ms, fits an int.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return static_cast<int>(std::clamp<long long>(left, 0, 24LL * 3600 * 1000));
}

bool withEventLoop()
{
    const QCoreApplication* app = QCoreApplication::instance();
    return app && app->thread() == QThread::currentThread();
}

} // namespace

Channel::Channel() = default;

Channel::~Channel()
{
    *alive_ = false;
    // An await may be further up the stack: its loop is ended here, and the flag tells it to leave
    // the channel's members alone.
    for (Waiter* w : waiters_)
        if (w->loop) w->loop->quit();
    close();
}

bool Channel::open(const std::filesystem::path& path, Clock::time_point deadline)
{
    close();
    socket_ = std::make_unique<QLocalSocket>();
    socket_->connectToServer(QString::fromStdString(path.string()));
    if (socket_->state() != QLocalSocket::ConnectedState &&
        !socket_->waitForConnected(remainingMs(deadline))) {
        socket_.reset();
        return false;
    }
    // The folder already keeps other users out; the listener's own identity is checked as well.
    ucred cred{};
    socklen_t len = sizeof(cred);
    // The kernel names the user behind the other end; a failed query counts as a wrong user.
    if (::getsockopt(static_cast<int>(socket_->socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &cred, &len) !=
            0 ||
        cred.uid != ::geteuid()) {
        socket_->abort();
        socket_.reset();
        return false;
    }
    lostReported_ = false;
    QObject::connect(socket_.get(), &QLocalSocket::readyRead, socket_.get(), [this] { drain(); });
    QObject::connect(socket_.get(), &QLocalSocket::disconnected, socket_.get(), [this] {
        // The last bytes can come with the disconnect, so they are read first and an answer among
        // them still reaches its waiter.
        drain();
        lost();
    });
    return true;
}

bool Channel::connected() const
{
    return socket_ && socket_->state() == QLocalSocket::ConnectedState;
}

bool Channel::send(const std::string& frame)
{
    if (!connected()) return false;
    if (socket_->write(frame.data(), static_cast<qint64>(frame.size())) != static_cast<qint64>(frame.size()))
        return false;
    socket_->flush();
    return true;
}

std::optional<Frame> Channel::await(const std::function<bool(const Frame&)>& match,
                                    Clock::time_point deadline)
{
    Waiter waiter{&match, std::nullopt, nullptr};
    waiters_.push_back(&waiter);
    const std::shared_ptr<bool> alive = alive_;
    drain(); // frames that came in before the wait
    // The loop can end for other reasons than this wait's own answer, so every condition is tested
    // again; the flag comes first because the others read members.
    while (*alive && !waiter.result && connected() && Clock::now() < deadline) {
        if (withEventLoop()) {
            QEventLoop loop;
            QTimer timer;
            timer.setSingleShot(true);
            QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
            // With under a millisecond left the rest rounds to 0; one millisecond avoids spinning
            // until the deadline.
            timer.start(std::max(1, remainingMs(deadline)));
            waiter.loop = &loop;
            loop.exec();
            waiter.loop = nullptr;
        } else {
            // Emits readyRead (and so drain) itself; also pushes out what is still to be written.
            if (!socket_->waitForReadyRead(remainingMs(deadline)) && socket_ &&
                socket_->state() != QLocalSocket::ConnectedState)
                break;
        }
    }
    // The list went with the channel, but the result is on this stack and can still be returned.
    if (!*alive) return waiter.result;
    waiters_.erase(std::remove(waiters_.begin(), waiters_.end(), &waiter), waiters_.end());
    return std::move(waiter.result);
}

void Channel::close()
{
    if (!socket_) return;
    // Signals are cut before disconnecting, so closing on purpose does not reach lost.
    QLocalSocket* s = socket_.release();
    QObject::disconnect(s, nullptr, nullptr, nullptr);
    if (s->state() == QLocalSocket::ConnectedState) {
        s->flush();
        s->disconnectFromServer();
    }
    // The socket may be the one whose signal is being handled further up the stack.
    if (QCoreApplication::instance())
        s->deleteLater();
    else
        delete s;
}

void Channel::drain()
{
    if (!socket_) return;
    const QByteArray bytes = socket_->bytesAvailable() > 0 ? socket_->readAll() : QByteArray();
    if (!bytes.isEmpty())
        buffer_.append(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    // Kept until parsing is over: a handler may wait again or close, which would change waiters_
    // and buffer_ under the loops below.
    std::vector<Frame> others;
    bool broken = false;
    for (;;) {
        Frame frame;
        const FrameBuffer::State state = buffer_.next(frame);
        if (state == FrameBuffer::State::NeedMore) break;
        if (state == FrameBuffer::State::Malformed) {
            broken = true;
            break;
        }
        bool taken = false;
        // The newest wait is the innermost on the stack. One that already has its answer is passed
        // over, so a second match goes to an older wait or to onOther.
        for (auto it = waiters_.rbegin(); it != waiters_.rend(); ++it) {
            Waiter* w = *it;
            if (!w->result && (*w->match)(frame)) {
                w->result = std::move(frame);
                if (w->loop) w->loop->quit();
                taken = true;
                break;
            }
        }
        if (!taken) others.push_back(std::move(frame));
    }
    // A copy of the pointer, since the member itself is gone once a handler destroys the channel.
    const std::shared_ptr<bool> alive = alive_;
    for (const Frame& f : others) {
        if (!*alive) return;
        if (onOther) {
            try {
                onOther(f);
            } catch (...) {
                log::caught("ipc: Channel::onOther");
            }
        }
    }
    if (*alive && broken) {
        // A listener that talks garbage is not talked to any more.
        if (socket_) {
            QObject::disconnect(socket_.get(), nullptr, nullptr, nullptr);
            socket_->abort();
        }
        lost();
    }
}

void Channel::lost()
{
    for (Waiter* w : waiters_)
        if (w->loop) w->loop->quit();
    if (lostReported_) return;
    // Set before the handler runs, so a loss noticed again meanwhile is not reported twice.
    lostReported_ = true;
    if (onLost) {
        try {
            onLost();
        } catch (...) {
            log::caught("ipc: Channel::onLost");
        }
    }
}

} // namespace clinora::ipc
