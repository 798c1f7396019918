// Conversation service over a listener: topic lookup, transactions and advise loops.
#include "platform/ipc/DdeServer.h"

#include "platform/ipc/IpcError.h"
#include "platform/ipc/Listener.h"
#include "platform/log/Log.h"
#include "platform/text/Text.h"

#include <QCoreApplication>
#include <map>
#include <vector>

namespace clinora::ipc {

namespace {

// Names of topics, items and formats are short, as the old string handles were.
constexpr std::size_t kMaxName = 255;

// When the first frame does not fit, the fallback carries empty data: kind 1, id 4, status 1 and a
// zero length of 4 make 10 bytes, far below the limit, so its result can be dereferenced without a
// test.
std::string reply(std::uint32_t id, ReplyStatus status, std::string_view data = {})
{
    // Data larger than a frame cannot travel; the transaction is refused instead.
    if (auto f = FrameWriter(FrameKind::DdeReply)
                     .u32(id)
                     .u8(static_cast<std::uint8_t>(status))
                     .bytes(data)
                     .finish())
        return *f;
    return *FrameWriter(FrameKind::DdeReply)
                .u32(id)
                .u8(static_cast<std::uint8_t>(ReplyStatus::Refused))
                .bytes({})
                .finish();
}

// A ReplyStatus is a scoped enum and does not convert to bool, so the two overloads cannot be
// mixed up.
std::string reply(std::uint32_t id, bool ok)
{
    return reply(id, ok ? ReplyStatus::Ack : ReplyStatus::Refused);
}

// 255 bytes pass and 256 fail. The transactions below let an item be empty, while topics and
// formats must be named.
bool validName(const std::string& s, bool mayBeEmpty)
{
    return s.size() <= kMaxName && (mayBeEmpty || !s.empty());
}

// Within a conversation a loop is identified by item and format, compared without case.
struct Loop
{
    std::string item;
    std::string format;
    bool withData = true;
};

// The state of one connection, keyed by peer id. At most one of the two flags becomes true,
// because handle() rejects a connect once either is set; a conversation therefore keeps its topic
// until it ends.
struct Conversation
{
    bool open = false;    // a topic was accepted
    bool refused = false; // the connect was refused: the peer may only go away
    std::string topic;
    std::vector<Loop> loops;
};

} // namespace

// The Listener calls handle() with each frame and closed() when a connection ends. Topics are held
// by shared pointers so that a handler still running keeps its DdeTopic alive when addTopic or
// removeTopic takes it off the list.
struct DdeServer::Impl
{
    std::string service;
    std::vector<std::pair<std::string, std::shared_ptr<DdeTopic>>> topics;
    std::map<std::uint64_t, Conversation> conversations;
    std::unique_ptr<Listener> listener;

    // addTopic keeps names unique without case, so the first match is the only one. Null means no
    // such topic.
    std::shared_ptr<DdeTopic> findTopic(std::string_view name) const
    {
        for (const auto& [n, t] : topics)
            if (text::equalsNoCase(n, name)) return t;
        return nullptr;
    }
    bool handle(const std::shared_ptr<ListenerPeer>& peer, const Frame& frame);
    void closed(const std::shared_ptr<ListenerPeer>& peer);
};

// Returning false makes the Listener drop the connection, which is kept for malformed or misplaced
// frames. A transaction that is merely refused gets a reply and returns true.
bool DdeServer::Impl::handle(const std::shared_ptr<ListenerPeer>& peer, const Frame& frame)
{
    FrameReader r(frame.body);
    const std::uint32_t id = r.u32();
    // This creates the record on a peer's first frame, and closed() removes it. Map nodes do not
    // move, but a handler that runs an event loop may let closed() erase this one, so conv must
    // not be used after a handler has been called.
    Conversation& conv = conversations[peer->id()];

    if (frame.kind == FrameKind::DdeConnect) {
        const std::string topic = r.bytes();
        if (!r.ok() || !validName(topic, false) || conv.open || conv.refused) return false;
        if (!findTopic(topic)) {
            // The client gets an answer instead of a bare disconnect. Whatever it sends next ends
            // the connection: a second connect fails on this flag, any other frame on the open
            // flag.
            conv.refused = true;
            peer->send(reply(id, false));
            return true;
        }
        conv.open = true;
        conv.topic = topic;
        peer->send(reply(id, true));
        return true;
    }
    if (!conv.open) return false; // every transaction needs a conversation first

    // Handlers are taken afresh: a topic may have been replaced or removed.
    const std::shared_ptr<DdeTopic> topic = findTopic(conv.topic);
    const std::uint64_t peerId = peer->id();
    switch (frame.kind) {
    case FrameKind::DdeExecute: {
        const std::string command = r.bytes();
        if (!r.ok()) return false;
        // No reply is sent on this path by handle() itself; it goes out when the topic calls the
        // answer, and the id ties it to the command.
        if (topic && topic->executeLater) {
            // Weak, so that an answer the topic holds on to does not keep the peer's record alive
            // after the connection has ended.
            const std::weak_ptr<ListenerPeer> to = peer;
            // Shared because a DdeAnswer can be copied: a flag held by value would be copied too,
            // and two copies could each send a reply.
            auto answered = std::make_shared<bool>(false);
            DdeAnswer answer = [to, id, answered](bool accepted) {
                if (*answered) return;
                *answered = true;
                if (const std::shared_ptr<ListenerPeer> p = to.lock()) p->send(reply(id, accepted));
            };
            try {
                topic->executeLater(command, answer);
            } catch (...) {
                log::caught("ipc: DdeTopic::executeLater");
                // This has no effect if the handler had already answered before it threw.
                answer(false);
            }
            return true;
        }
        bool ok = false;
        if (topic && topic->execute) {
            try {
                ok = topic->execute(command);
            } catch (...) {
                log::caught("ipc: DdeTopic::execute");
                ok = false;
            }
        }
        peer->send(reply(id, ok));
        return true;
    }
    case FrameKind::DdeRequest: {
        const std::string item = r.bytes();
        const std::string format = r.bytes();
        if (!r.ok() || !validName(item, true) || !validName(format, false)) return false;
        std::optional<std::string> data;
        if (topic && topic->request) {
            try {
                data = topic->request(item, format);
            } catch (...) {
                log::caught("ipc: DdeTopic::request");
                data.reset();
            }
        }
        // An empty string is still an Ack, with no bytes; an unset optional refuses. Data too
        // large for a frame also ends as Refused, inside reply().
        peer->send(data ? reply(id, ReplyStatus::Ack, *data) : reply(id, false));
        return true;
    }
    case FrameKind::DdePoke: {
        const std::string item = r.bytes();
        const std::string format = r.bytes();
        const std::string data = r.bytes();
        if (!r.ok() || !validName(item, true) || !validName(format, false)) return false;
        bool ok = false;
        if (topic && topic->poke) {
            try {
                ok = topic->poke(item, format, data);
            } catch (...) {
                log::caught("ipc: DdeTopic::poke");
                ok = false;
            }
        }
        peer->send(reply(id, ok));
        return true;
    }
    case FrameKind::DdeAdvise: {
        const std::string item = r.bytes();
        const std::string format = r.bytes();
        const std::uint8_t withData = r.u8();
        if (!r.ok() || !validName(item, true) || !validName(format, false) || withData > 1) return false;
        // The topic may have been removed since the connect, and then the loop is refused.
        bool ok = topic != nullptr;
        if (ok && topic->startAdvise) {
            try {
                ok = topic->startAdvise(item, format);
            } catch (...) {
                log::caught("ipc: DdeTopic::startAdvise");
                ok = false;
            }
        }
        // The handler may have run a loop in which this conversation ended.
        const auto it = conversations.find(peerId);
        if (ok && it != conversations.end()) {
            auto& loops = it->second.loops;
            // Asking again for the same pair replaces the loop: "Total" in "CF_TEXT" after "total"
            // in "cf_text" leaves one entry with the new withData, so postAdvise sends one notice
            // and not two.
            std::erase_if(loops, [&](const Loop& l) {
                return text::equalsNoCase(l.item, item) && text::equalsNoCase(l.format, format);
            });
            loops.push_back(Loop{item, format, withData == 1});
        }
        peer->send(reply(id, ok));
        return true;
    }
    case FrameKind::DdeUnadvise: {
        const std::string item = r.bytes();
        const std::string format = r.bytes();
        if (!r.ok() || !validName(item, true) || !validName(format, false)) return false;
        // conv is still valid here because no handler has run yet in this transaction.
        const std::size_t removed = std::erase_if(conv.loops, [&](const Loop& l) {
            return text::equalsNoCase(l.item, item) && text::equalsNoCase(l.format, format);
        });
        // The loop is gone and the reply sent before stopAdvise runs, so a slow or throwing
        // handler cannot change what the client is told.
        peer->send(reply(id, removed > 0));
        if (removed > 0 && topic && topic->stopAdvise) {
            try {
                topic->stopAdvise(item, format);
            } catch (...) {
                log::caught("ipc: DdeTopic::stopAdvise");
            }
        }
        return true;
    }
    default:
        return false; // window traffic has no business here
    }
}

void DdeServer::Impl::closed(const std::shared_ptr<ListenerPeer>& peer)
{
    const auto it = conversations.find(peer->id());
    if (it == conversations.end()) return;
    // The record leaves the map before any handler runs, so a stopAdvise that calls postAdvise or
    // conversationCount no longer meets this conversation, and the loops iterated below are a
    // private copy.
    const Conversation conv = std::move(it->second);
    conversations.erase(it);
    // A conversation that never opened has an empty topic, which addTopic does not admit, so the
    // search gives null and nothing is called.
    const std::shared_ptr<DdeTopic> topic = findTopic(conv.topic);
    if (!topic || !topic->stopAdvise) return;
    for (const Loop& l : conv.loops) {
        try {
            topic->stopAdvise(l.item, l.format);
        } catch (...) {
            log::caught("ipc: DdeTopic::stopAdvise");
        }
    }
}

DdeServer::DdeServer(std::string service) : impl_(std::make_unique<Impl>())
{
    // Tested before the name is moved away, as the message needs it.
    if (!QCoreApplication::instance())
        throw IpcError("Servizio \"" + service + "\": manca l'applicazione che riceve i messaggi");
    impl_->service = std::move(service);
    Impl* impl = impl_.get();
    // The limit of 0 means no idle timer: a conversation may rest between transactions for as long
    // as the client likes. The callbacks hold the Impl pointer, which stays valid because the Impl
    // owns the listener.
    impl_->listener = std::make_unique<Listener>(
        SocketKind::Service, impl_->service,
        [impl](const std::shared_ptr<ListenerPeer>& peer, const Frame& frame) {
            return impl->handle(peer, frame);
        },
        [impl](const std::shared_ptr<ListenerPeer>& peer) { impl->closed(peer); },
        std::chrono::milliseconds(0));
}

DdeServer::~DdeServer()
{
    // The conversations end without calling back into handlers that may be half gone.
    impl_->conversations.clear();
    impl_->topics.clear();
    // The Listener's destructor clears each peer's end callback, so closed() is not called and
    // loops still running end without stopAdvise.
    impl_->listener.reset();
}

const std::string& DdeServer::service() const
{
    return impl_->service;
}

void DdeServer::addTopic(std::string topic, DdeTopic handlers)
{
    if (!validName(topic, false))
        throw IpcError("Nome di argomento non valido: \"" + topic.substr(0, 64) + "\"");
    // Replacing swaps the pointer and leaves the old DdeTopic as it was, so a handler running from
    // it finishes with the old set. Conversations store the topic's name, not this pointer, and so
    // find the new one.
    auto shared = std::make_shared<DdeTopic>(std::move(handlers));
    for (auto& [n, t] : impl_->topics) {
        if (text::equalsNoCase(n, topic)) {
            t = std::move(shared);
            return;
        }
    }
    impl_->topics.emplace_back(std::move(topic), std::move(shared));
}

// Conversations on the topic stay open. Their commands, requests, pokes and new advises are
// refused until the name is added again, while an unadvise still removes its loop.
void DdeServer::removeTopic(std::string_view topic)
{
    std::erase_if(impl_->topics, [&](const auto& p) { return text::equalsNoCase(p.first, topic); });
}

int DdeServer::postAdvise(std::string_view topic, std::string_view item)
{
    // Looked up once for the whole round: a request handler that replaces or removes the topic
    // does not affect the notices still to be sent.
    const std::shared_ptr<DdeTopic> handlers = impl_->findTopic(topic);
    int notified = 0;
    // peers() returns a snapshot, so a connection may end while a request handler runs for
    // another; its conversation is then no longer found and the peer is skipped.
    for (const auto& peer : impl_->listener->peers()) {
        const auto it = impl_->conversations.find(peer->id());
        if (it == impl_->conversations.end() || !it->second.open ||
            !text::equalsNoCase(it->second.topic, topic))
            continue;
        const std::vector<Loop> loops = it->second.loops; // a request handler may change them
        for (const Loop& l : loops) {
            if (!text::equalsNoCase(l.item, item)) continue;
            std::optional<std::string> data;
            if (l.withData) {
                // Without data to send the loop is skipped: its client gets no notice and it is
                // not counted.
                if (!handlers || !handlers->request) continue;
                try {
                    data = handlers->request(l.item, l.format);
                } catch (...) {
                    log::caught("ipc: DdeTopic::request (advise)");
                    data.reset();
                }
                if (!data) continue;
            }
            const auto frame = FrameWriter(FrameKind::DdeData)
                                   .bytes(l.item)
                                   .bytes(l.format)
                                   .u8(data ? 1 : 0)
                                   .bytes(data ? std::string_view(*data) : std::string_view{})
                                   .finish();
            // Loops are counted, not clients: one client advising the item in two formats adds 2.
            // Data over the frame limit or a lost connection adds nothing.
            if (frame && peer->send(*frame)) ++notified;
        }
    }
    return notified;
}

// Records of refused connects stay in the map until their peer goes, so the map's size would be
// too high.
std::size_t DdeServer::conversationCount() const
{
    std::size_t n = 0;
    for (const auto& [id, conv] : impl_->conversations)
        if (conv.open) ++n;
    return n;
}

} // namespace clinora::ipc
