// Socket set-up, peer checks and frame dispatch of a listener; see Listener.h.
#include "platform/ipc/Listener.h"

#include "platform/ipc/IpcError.h"
#include "platform/log/Log.h"

#include <QCoreApplication>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>
#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace clinora::ipc {

namespace fs = std::filesystem;

namespace {

// A path as long as sun_path is refused too, because the terminating zero needs a byte. False
// leaves addr untouched.
bool fillAddress(sockaddr_un& addr, const fs::path& path)
{
    const std::string p = path.string();
    if (p.size() >= sizeof(addr.sun_path)) return false;
    addr = sockaddr_un{};
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, p.c_str(), p.size() + 1);
    return true;
}

// The socket may be the one whose signal is being handled further up the stack.
void disposeSocket(QLocalSocket* s)
{
    // The peer's idle timer (a child of the socket) would still fire until the socket goes, and call a
    // listener that may be gone by then.
    for (QTimer* t : s->findChildren<QTimer*>(Qt::FindDirectChildrenOnly)) {
        // Stopped and disconnected because deleteLater leaves the timer alive until the event loop
        // comes round.
        t->stop();
        QObject::disconnect(t, nullptr, nullptr, nullptr);
    }
    if (QCoreApplication::instance())
        s->deleteLater();
    else
        delete s;
}

// The error is passed in rather than read from errno here, because the close and unlink calls
// before it may change errno.
[[noreturn]] void failSocket(const fs::path& path, int error)
{
    throw IpcError("Impossibile aprire il canale di comunicazione \"" + path.string() +
                   "\": " + std::strerror(error));
}

} // namespace

bool ListenerPeer::alive() const
{
    return socket_ && socket_->state() == QLocalSocket::ConnectedState;
}

bool ListenerPeer::send(const std::string& frame)
{
    if (!alive()) return false;
    // True means the socket took the whole frame, not that the other side has read it. The flush
    // tries to write at once instead of waiting for the event loop, which a handler may hold up.
    if (socket_->write(frame.data(), static_cast<qint64>(frame.size())) != static_cast<qint64>(frame.size()))
        return false;
    socket_->flush();
    return true;
}

void ListenerPeer::drop()
{
    if (QLocalSocket* s = socket_.data()) {
        socket_ = nullptr;
        // Disconnected before the abort, whose disconnected signal would otherwise run pump() and
        // finish() from in here.
        QObject::disconnect(s, nullptr, nullptr, nullptr);
        s->abort();
        disposeSocket(s);
    }
    // Moved out first so that it runs once, even if drop() is entered again. It calls
    // Listener::finish(), which takes the peer off the list and reports the end; callers need a
    // shared pointer of their own if they use the peer afterwards.
    if (auto gone = std::move(gone_)) {
        gone_ = nullptr;
        gone();
    }
}

Listener::Listener(SocketKind kind, std::string_view name, FrameHandler onFrame, ClosedHandler onClosed,
                   std::chrono::milliseconds idleLimit)
    : onFrame_(std::move(onFrame)), onClosed_(std::move(onClosed)), idleLimit_(idleLimit)
{
    const fs::path folder = ensureRuntimeFolder();
    serial_ = nextSerial();
    const pid_t pid = ::getpid();
    path_ = folder / socketFileName(kind, name, pid, serial_);
    const fs::path temp = folder / ("t." + std::to_string(pid) + "." + std::to_string(serial_));

    // Both names must fit an address; the socket is bound under the temporary one.
    sockaddr_un addr{};
    // The order counts: the second call leaves the temporary path in addr, and that is what bind
    // uses.
    if (!fillAddress(addr, path_) || !fillAddress(addr, temp))
        throw IpcError("Il percorso del canale di comunicazione \"" + path_.string() + "\" è troppo lungo");

    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) failSocket(path_, errno);
    ::unlink(temp.c_str()); // a leftover of an earlier process with this pid
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof(addr)) != 0 || ::listen(fd, 64) != 0) {
        const int e = errno;
        ::close(fd);
        ::unlink(temp.c_str());
        failSocket(path_, e);
    }
    // The final name appears only after listen() has succeeded, so a client that finds it can
    // connect. Bound directly under that name, the socket would be visible for a moment while
    // refusing connections.
    if (::rename(temp.c_str(), path_.c_str()) != 0) {
        const int e = errno;
        ::close(fd);
        ::unlink(temp.c_str());
        failSocket(path_, e);
    }
    struct stat st
    {
    };
    // Device and inode identify this very file, so that the destructor can tell it from another
    // later put under the same name.
    if (::lstat(path_.c_str(), &st) == 0) {
        dev_ = st.st_dev;
        ino_ = st.st_ino;
    }

    server_ = std::make_unique<QLocalServer>();
    // The server takes over the descriptor when this succeeds; on failure it is closed here and
    // the file, already under its final name, is removed.
    if (!server_->listen(static_cast<qintptr>(fd))) {
        ::close(fd);
        ::unlink(path_.c_str());
        throw IpcError("Impossibile aprire il canale di comunicazione \"" + path_.string() +
                       "\": " + server_->errorString().toStdString());
    }
    QObject::connect(server_.get(), &QLocalServer::newConnection, server_.get(), [this] { accept(); });
}

Listener::~Listener()
{
    // The list is emptied first and the end callbacks cleared, so onClosed_ is not called for
    // connections ended by the destructor. The flag set to false below tells a pump() further up
    // the stack not to touch this object again.
    auto peers = std::move(peers_);
    peers_.clear();
    for (auto& [id, peer] : peers) {
        peer->gone_ = nullptr;
        if (QLocalSocket* s = peer->socket_.data()) {
            peer->socket_ = nullptr;
            QObject::disconnect(s, nullptr, nullptr, nullptr);
            s->abort();
            disposeSocket(s);
        }
    }
    *alive_ = false;
    server_->close();
    server_.reset();
    // Remove the file only while it is still ours (it may have been cleaned and reused meanwhile).
    struct stat st
    {
    };
    if (::lstat(path_.c_str(), &st) == 0 && st.st_dev == dev_ && st.st_ino == ino_) ::unlink(path_.c_str());
}

// A snapshot holding shared pointers: the caller can go through it while connections come and go,
// and send() on one that has ended returns false.
std::vector<std::shared_ptr<ListenerPeer>> Listener::peers() const
{
    std::vector<std::shared_ptr<ListenerPeer>> out;
    for (const auto& [id, peer] : peers_)
        if (peer->alive()) out.push_back(peer);
    return out;
}

void Listener::accept()
{
    // One signal may stand for several waiting connections, hence the loop.
    while (QLocalSocket* s = server_->nextPendingConnection()) {
        ucred cred{};
        socklen_t len = sizeof(cred);
        // The kernel supplies these credentials, so the other side cannot choose them. A process
        // of another user, or one whose credentials cannot be read, is cut off before any of its
        // bytes are read.
        if (::getsockopt(static_cast<int>(s->socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &cred, &len) !=
                0 ||
            cred.uid != ::geteuid()) {
            s->abort();
            disposeSocket(s);
            continue;
        }
        s->setParent(nullptr); // owned by its peer record, not by the server
        auto peer = std::make_shared<ListenerPeer>();
        const std::uint64_t id = ++nextId_;
        peer->id_ = id;
        peer->pid_ = cred.pid;
        peer->socket_ = s;
        peer->gone_ = [this, id] { finish(id); };
        peers_[id] = peer;
        // The callbacks carry the id and not the peer: once finish() has removed it, a late signal
        // finds nothing and does nothing.
        QObject::connect(s, &QLocalSocket::readyRead, s, [this, id] { pump(id); });
        // Pumped before finishing, so that frames sent just before the peer hung up are still
        // handled.
        QObject::connect(s, &QLocalSocket::disconnected, s, [this, id] {
            pump(id);
            finish(id);
        });
        if (idleLimit_.count() > 0) {
            peer->idle_ = new QTimer(s);
            peer->idle_->setSingleShot(true);
            peer->idle_->setInterval(static_cast<int>(idleLimit_.count()));
            QObject::connect(peer->idle_, &QTimer::timeout, s, [this, id] {
                if (auto it = peers_.find(id); it != peers_.end()) it->second->drop();
            });
            peer->idle_->start();
        }
        // Bytes that came in before readyRead was connected raise no new signal, so they are read
        // here.
        if (s->bytesAvailable() > 0) pump(id);
    }
}

void Listener::pump(std::uint64_t id)
{
    const auto it = peers_.find(id);
    if (it == peers_.end()) return;
    const std::shared_ptr<ListenerPeer> peer = it->second; // kept while a handler runs
    const std::shared_ptr<bool> alive = alive_;            // the handler may destroy this listener
    // A handler that runs an event loop can bring readyRead back in here. Returning keeps frames
    // in order, one at a time; the outer loop reads again after each handler.
    if (peer->busy_) return; // the handler further up reads the rest when it returns
    peer->busy_ = true;
    for (;;) {
        // The socket is looked up anew in each round because the handler may have dropped the
        // peer; frames still buffered are then discarded.
        if (QLocalSocket* s = peer->socket_.data()) {
            const QByteArray bytes = s->bytesAvailable() > 0 ? s->readAll() : QByteArray();
            if (!bytes.isEmpty())
                peer->buffer_.append(
                    std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
        } else {
            break;
        }
        Frame frame;
        const FrameBuffer::State state = peer->buffer_.next(frame);
        // The idle timer is not restarted for a partial frame, so a peer sending a few bytes at a
        // time is still dropped once the limit has passed.
        if (state == FrameBuffer::State::NeedMore) break;
        if (state == FrameBuffer::State::Malformed) {
            peer->drop();
            break;
        }
        // A handler may run a dialog for as long as the user likes: no idle drop meanwhile.
        if (peer->idle_) peer->idle_->stop();
        bool accepted = false;
        try {
            accepted = onFrame_(peer, frame);
        } catch (...) {
            log::caught("ipc: Listener frame handler");
            accepted = false; // a handler failure must not unwind through the event loop
        }
        // The listener no longer exists here: only the local copies of the peer and the flag may
        // be used.
        if (!*alive) {
            peer->busy_ = false;
            return;
        }
        if (peer->idle_ && peer->alive()) peer->idle_->start();
        if (!accepted) {
            peer->drop();
            break;
        }
    }
    peer->busy_ = false;
}

// Reached from a disconnect and from drop(), possibly for the same peer; the lookup lets the first
// one through and makes a second do nothing.
void Listener::finish(std::uint64_t id)
{
    const auto it = peers_.find(id);
    if (it == peers_.end()) return;
    const std::shared_ptr<ListenerPeer> peer = it->second;
    peers_.erase(it);
    peer->gone_ = nullptr;
    // Already null when drop() led here, as it disposes of the socket itself.
    if (QLocalSocket* s = peer->socket_.data()) {
        peer->socket_ = nullptr;
        QObject::disconnect(s, nullptr, nullptr, nullptr);
        disposeSocket(s);
    }
    // Last, when the peer is off the list and its socket released, so a handler that calls peers()
    // does not find it.
    if (onClosed_) {
        try {
            onClosed_(peer);
        } catch (...) {
            log::caught("ipc: Listener::onClosed");
        }
    }
}

} // namespace clinora::ipc
