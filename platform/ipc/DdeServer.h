// The server side of DDE-style conversations: a service with named topics. A client connects to a
// service and topic, then executes commands, requests and pokes items and starts advise loops, whose
// notices the server sends with postAdvise when an item changes. Data are bytes with a format name
// (kTextFormat for text; the bytes are passed exactly, a terminating zero included when the sender
// sends one). Handlers run on the event loop's thread while the client waits for the answer.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace clinora::ipc {

inline constexpr std::string_view kTextFormat = "CF_TEXT";

// The answer to a command given later: true accepts it, false refuses it. Only the first call counts;
// one that comes after the conversation ended goes nowhere.
using DdeAnswer = std::function<void(bool accepted)>;

// What a topic does. A missing handler refuses its transaction; a handler that throws refuses too.
struct DdeTopic
{
    // Accepts (true) or refuses a command.
    std::function<bool(std::string_view command)> execute = nullptr;
    // The item's current data in the format, nothing to refuse. Also gives the data of advise notices.
    std::function<std::optional<std::string>(std::string_view item, std::string_view format)> request =
        nullptr;
    // Accepts or refuses new data for the item.
    std::function<bool(std::string_view item, std::string_view format, std::string_view data)> poke = nullptr;
    // Accepts or refuses an advise loop on the item; missing: every loop is accepted.
    std::function<bool(std::string_view item, std::string_view format)> startAdvise = nullptr;
    // An advise loop ended (stopped by the client or its conversation closed).
    std::function<void(std::string_view item, std::string_view format)> stopAdvise = nullptr;
    // Takes a command whose answer comes later, as from a server busy with a long job (used in place
    // of execute when set). An answer never given leaves the client to its own time limit.
    std::function<void(std::string_view command, DdeAnswer answer)> executeLater = nullptr;
};

class DdeServer
{
public:
    // Registers `service` (compared without case). Needs the application object. Throws IpcError.
    explicit DdeServer(std::string service);
    ~DdeServer(); // ends every conversation
    DdeServer(const DdeServer&) = delete;
    DdeServer& operator=(const DdeServer&) = delete;

    const std::string& service() const;

    // Adds or replaces a topic (names compared without case). Conversations already on a replaced
    // topic use the new handlers from their next transaction.
    void addTopic(std::string topic, DdeTopic handlers);
    void removeTopic(std::string_view topic);

    // Sends the item's data to every advise loop on (topic, item), taken from the topic's request
    // handler in each loop's format (a loop started without data gets the notice alone). Answers the
    // number of loops notified.
    int postAdvise(std::string_view topic, std::string_view item);

    std::size_t conversationCount() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace clinora::ipc
