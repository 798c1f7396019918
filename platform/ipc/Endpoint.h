// A window's address for other programs: while an Endpoint of a class lives, findWindow(class) finds
// it and the calls of Window.h reach its handlers. Handlers run on the thread of the application's
// event loop, as window messages do: posted messages, close and front requests after the receipt
// has gone back (the sender does not wait for them); sent messages and copy-data while the sender
// waits for their answer. A handler that throws counts as not handling the request.
#pragma once

#include "platform/ipc/Window.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace clinora::ipc {

struct Message
{
    std::string name;    // the registered name as the sender spelt it; empty for a fixed message
    unsigned number = 0; // this process's number for the name, or the fixed message's number
    std::int64_t wParam = 0;
    std::int64_t lParam = 0;
    bool sent = false;            // true: the sender waits for the handler's answer
    std::optional<Window> sender; // when the sender named its window
};

struct CopyData
{
    std::int64_t dwData = 0;
    std::string bytes;
    std::optional<Window> sender;
};

class Endpoint
{
public:
    using MessageHandler = std::function<std::int64_t(const Message&)>;
    using CopyDataHandler = std::function<std::int64_t(const CopyData&)>;
    using CloseHandler = std::function<void()>;
    using FrontHandler = std::function<void(const std::string& activationToken)>;

    // Starts listening for `windowClass`. Needs the application object (the event loop delivers the
    // requests). Throws IpcError when the runtime folder is unusable or the socket cannot be opened.
    explicit Endpoint(std::string windowClass);
    ~Endpoint();
    Endpoint(const Endpoint&) = delete;
    Endpoint& operator=(const Endpoint&) = delete;

    const Window& window() const;

    // Registered messages reach the handler only when this process has registered their name
    // (registerMessage), as a window recognises only the messages it registered. Fixed messages
    // (numbers below 0xC000, such as a command or a private WM_USER message) always do.
    void onMessage(MessageHandler handler);
    void onCopyData(CopyDataHandler handler);
    void onClose(CloseHandler handler);
    // The token, when not empty, is the requester's permission from the desktop to hand the focus
    // on: the window puts it in XDG_ACTIVATION_TOKEN before activating itself.
    void onFront(FrontHandler handler);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace clinora::ipc
