// The client side of one connection to a listener in the runtime folder. Waiting for an answer runs
// a local event loop with a time limit (so windows keep painting and a listener in this same process
// can answer); without an application object it blocks on the socket, again with the limit. Frames
// that nobody waits for (notices, late answers) go to onOther. Internal to the messaging layer.
#pragma once

#include "platform/ipc/Frame.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

class QLocalSocket;

namespace clinora::ipc {

using Clock = std::chrono::steady_clock;

class Channel
{
public:
    Channel();
    ~Channel();
    Channel(const Channel&) = delete;
    Channel& operator=(const Channel&) = delete;

    // Connects before `deadline`; false when nobody answers there or the listener is another user's.
    bool open(const std::filesystem::path& path, Clock::time_point deadline);
    bool connected() const;
    // Queues a frame; false when the connection is gone.
    bool send(const std::string& frame);
    // Waits until a frame that `match` accepts arrives, the connection is lost or the deadline passes.
    std::optional<Frame> await(const std::function<bool(const Frame&)>& match, Clock::time_point deadline);
    void close();

    std::function<void(const Frame&)> onOther;
    std::function<void()> onLost;

private:
    struct Waiter;
    void drain();
    void lost();

    std::unique_ptr<QLocalSocket> socket_;
    FrameBuffer buffer_;
    std::vector<Waiter*> waiters_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    bool lostReported_ = false;
};

} // namespace clinora::ipc
