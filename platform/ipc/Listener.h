// The server side of a socket in the runtime folder, shared by window endpoints and conversation
// services: it binds under a temporary name and renames the socket into place only once it listens
// (so a client never sees a file that refuses connections while it is being set up), accepts only
// peers of this user, cuts the stream into frames and hands each to the owner. A peer that sends a
// malformed or oversized frame, or one its owner refuses, is dropped; nothing it sends can do more.
// Internal to the messaging layer.
#pragma once

#include "platform/ipc/Frame.h"
#include "platform/ipc/RuntimeFolder.h"

#include <QPointer>
#include <QTimer>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <sys/types.h>

class QLocalServer;
class QLocalSocket;

namespace clinora::ipc {

class Listener;

// One accepted connection.
class ListenerPeer
{
public:
    std::uint64_t id() const { return id_; }
    pid_t pid() const { return pid_; }
    bool alive() const;
    // Queues a frame to the peer; false when it is gone.
    bool send(const std::string& frame);
    // Closes the connection at once.
    void drop();

private:
    friend class Listener;
    QPointer<QLocalSocket> socket_;
    FrameBuffer buffer_;
    QPointer<QTimer> idle_; // child of the socket
    bool busy_ = false;     // a frame of this peer is being handled (possibly in a nested loop)
    std::uint64_t id_ = 0;
    pid_t pid_ = 0;
    std::function<void()> gone_;
};

class Listener
{
public:
    // Answers false when the frame's content is unacceptable: the peer is then dropped.
    using FrameHandler = std::function<bool(const std::shared_ptr<ListenerPeer>&, const Frame&)>;
    using ClosedHandler = std::function<void(const std::shared_ptr<ListenerPeer>&)>;

    // Listens for `name`; `idleLimit` > 0 drops connections silent for that long. Throws IpcError.
    Listener(SocketKind kind, std::string_view name, FrameHandler onFrame, ClosedHandler onClosed,
             std::chrono::milliseconds idleLimit);
    ~Listener();
    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::uint32_t serial() const { return serial_; }
    std::size_t peerCount() const { return peers_.size(); }
    // Every live peer, for notices sent by the owner.
    std::vector<std::shared_ptr<ListenerPeer>> peers() const;

private:
    void accept();
    void pump(std::uint64_t id);
    void finish(std::uint64_t id);

    FrameHandler onFrame_;
    ClosedHandler onClosed_;
    std::chrono::milliseconds idleLimit_;
    std::filesystem::path path_;
    std::uint32_t serial_ = 0;
    dev_t dev_ = 0;
    ino_t ino_ = 0;
    std::uint64_t nextId_ = 0;
    std::map<std::uint64_t, std::shared_ptr<ListenerPeer>> peers_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    std::unique_ptr<QLocalServer> server_; // last: destroyed first
};

} // namespace clinora::ipc
