// The client side of a DDE-style conversation with a service and topic (see DdeServer.h). Every
// synchronous transaction waits at most its time limit; asynchronous executes answer at once with a
// transaction id and report their completion through onComplete. Advise notices and the end of the
// conversation are reported through callbacks, which run on the event loop's thread (also while a
// synchronous transaction waits). Do not destroy the conversation inside one of its callbacks.
#pragma once

#include "platform/ipc/DdeServer.h"
#include "platform/ipc/Window.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace clinora::ipc {

// How long an asynchronous execute may stay without an answer.
inline constexpr std::chrono::milliseconds kDefaultAsyncLimit{120000};

enum class DdeStatus
{
    Ok,
    Refused,
    TimedOut,
    Disconnected
};

struct DdeReply
{
    DdeStatus status = DdeStatus::Disconnected;
    std::string data;
    bool ok() const { return status == DdeStatus::Ok; }
};

struct DdeNotice
{
    std::string item;
    std::string format;
    bool hasData = false; // false for a loop started without data
    std::string data;
};

class DdeConversation
{
public:
    // Connects to the first server of `service` that accepts `topic`; nothing when none does in time.
    static std::unique_ptr<DdeConversation> connect(std::string_view service, std::string_view topic,
                                                    std::chrono::milliseconds timeout = kDefaultTimeout);
    ~DdeConversation(); // disconnects
    DdeConversation(const DdeConversation&) = delete;
    DdeConversation& operator=(const DdeConversation&) = delete;

    const std::string& service() const;
    const std::string& topic() const;
    bool connected() const;

    DdeStatus execute(std::string_view command, std::chrono::milliseconds timeout = kDefaultTimeout);
    DdeReply request(std::string_view item, std::string_view format = kTextFormat,
                     std::chrono::milliseconds timeout = kDefaultTimeout);
    DdeStatus poke(std::string_view item, std::string_view data, std::string_view format = kTextFormat,
                   std::chrono::milliseconds timeout = kDefaultTimeout);
    // withData false: a loop whose notices say only that the item changed.
    DdeStatus startAdvise(std::string_view item, std::string_view format = kTextFormat, bool withData = true,
                          std::chrono::milliseconds timeout = kDefaultTimeout);
    DdeStatus stopAdvise(std::string_view item, std::string_view format = kTextFormat,
                         std::chrono::milliseconds timeout = kDefaultTimeout);

    // Sends the command without waiting. Answers its transaction id (never 0), or 0 when it could
    // not be sent. Its completion comes through onComplete: Ok, Refused, Disconnected when the
    // conversation ended first, or TimedOut once `limit` has passed without an answer (a late answer
    // is then dropped), so that nobody waits for a lost completion without end.
    std::uint32_t executeAsync(std::string_view command,
                               std::chrono::milliseconds limit = kDefaultAsyncLimit);
    // True from the sending until the completion (or the time limit) of the transaction.
    bool pending(std::uint32_t transaction) const;

    void onAdvise(std::function<void(const DdeNotice&)> handler);
    void onComplete(std::function<void(std::uint32_t transaction, DdeStatus status)> handler);
    void onDisconnect(std::function<void()> handler);

    void disconnect();

private:
    DdeConversation();
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace clinora::ipc
