// Client conversations: connect by service and topic, transactions with ids, notices and completions.
#include "platform/ipc/DdeConversation.h"

#include "platform/ipc/Channel.h"
#include "platform/ipc/RuntimeFolder.h"
#include "platform/log/Log.h"

#include <QCoreApplication>
#include <QTimer>
#include <algorithm>
#include <map>

namespace clinora::ipc {

namespace {

// Runs a client conversation over one Channel. connect tries the servers in turn until one accepts
// the topic; from then on a synchronous call sends a frame with a fresh id and waits in transact
// for the reply with that id. executeAsync only notes its id and deadline in pending, and the end
// comes from other on a reply, from expire at the deadline or from lost when the connection goes.
// Each of these takes the entry out of pending before it calls onComplete, so that one transaction
// is not completed twice.
constexpr std::size_t kMaxName = 255;

struct Answer
{
    DdeStatus status;
    // Empty when no readable reply came; a refusal keeps the bytes sent with it.
    std::string data;
};

// Decodes a DdeReply; false when it is not one or is malformed.
bool readReply(const Frame& f, std::uint32_t& id, ReplyStatus& status, std::string& data)
{
    if (f.kind != FrameKind::DdeReply) return false;
    FrameReader r(f.body);
    id = r.u32();
    const std::uint8_t s = r.u8();
    data = r.bytes();
    // The reader is asked once, after the last field, whether all the reads succeeded. The status
    // byte is checked before the cast, so a number beyond Refused never becomes a ReplyStatus. On
    // false the output arguments may already be changed.
    if (!r.ok() || s > static_cast<std::uint8_t>(ReplyStatus::Refused)) return false;
    status = static_cast<ReplyStatus>(s);
    return true;
}

bool nameFits(std::string_view s)
{
    // Counts bytes, not characters: 255 pass, 256 do not. An empty name passes too, so callers
    // that need one test for it themselves.
    return s.size() <= kMaxName;
}

} // namespace

struct DdeConversation::Impl
{
    std::string service;
    std::string topic;
    Channel channel;
    std::map<std::uint32_t, Clock::time_point> pending; // asynchronous executes and their deadlines
    std::unique_ptr<QTimer> expiry;                     // wakes at the nearest deadline
    std::function<void(const DdeNotice&)> onAdvise;
    std::function<void(std::uint32_t, DdeStatus)> onComplete;
    std::function<void()> onDisconnect;
    // Shared, so that a loop over handlers can keep its own copy and learn from it that the
    // conversation is gone.
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
    bool ended = false;

    // Sends a transaction and waits for its reply.
    Answer transact(std::uint32_t id, const FrameWriter& frame, std::chrono::milliseconds timeout)
    {
        if (!channel.connected()) return {DdeStatus::Disconnected, {}};
        const std::optional<std::string> bytes = frame.finish();
        if (!bytes) return {DdeStatus::Refused, {}}; // too large to travel
        const Clock::time_point deadline = Clock::now() + timeout;
        if (!channel.send(*bytes)) return {DdeStatus::Disconnected, {}};
        // Looks at the kind and id only. A reply with the right id but a bad rest therefore ends
        // the wait as Refused instead of running into the time limit.
        const std::function<bool(const Frame&)> match = [id](const Frame& f) {
            return f.kind == FrameKind::DdeReply && FrameReader(f.body).u32() == id;
        };
        const std::optional<Frame> f = channel.await(match, deadline);
        // No frame means either the limit or a lost connection; the state of the channel tells
        // which.
        if (!f) return {channel.connected() ? DdeStatus::TimedOut : DdeStatus::Disconnected, {}};
        std::uint32_t rid = 0;
        ReplyStatus status{};
        std::string data;
        if (!readReply(*f, rid, status, data)) return {DdeStatus::Refused, {}};
        return {status == ReplyStatus::Ack ? DdeStatus::Ok : DdeStatus::Refused, std::move(data)};
    }

    void other(const Frame& f)
    {
        if (f.kind == FrameKind::DdeData) {
            FrameReader r(f.body);
            DdeNotice n;
            n.item = r.bytes();
            n.format = r.bytes();
            const std::uint8_t has = r.u8();
            n.data = r.bytes();
            // The flag must be 0 or 1; a notice with another value, or one cut short, is dropped
            // without a report.
            if (!r.ok() || has > 1) return;
            n.hasData = has == 1;
            if (onAdvise) {
                // Called through a copy, because the handler may set a new onAdvise and so destroy
                // the function that is running.
                auto handler = onAdvise;
                handler(n);
            }
            return;
        }
        std::uint32_t id = 0;
        ReplyStatus status{};
        std::string data;
        // Late answers of synchronous transactions that timed out are dropped here, as are those of
        // asynchronous ones whose limit has passed.
        if (readReply(f, id, status, data) && pending.erase(id) > 0) {
            // The timer may have been set for the entry just removed. It is moved before the
            // handler runs, which may itself start another execute.
            schedule();
            if (onComplete) {
                auto handler = onComplete;
                handler(id, status == ReplyStatus::Ack ? DdeStatus::Ok : DdeStatus::Refused);
            }
        }
    }

    // Arms the timer for the nearest deadline (none without an application object: pending() still
    // tells a transaction past its limit as no longer pending).
    void schedule()
    {
        if (pending.empty()) {
            if (expiry) expiry->stop();
            return;
        }
        if (!QCoreApplication::instance()) return;
        if (!expiry) {
            expiry = std::make_unique<QTimer>();
            expiry->setSingleShot(true);
            QObject::connect(expiry.get(), &QTimer::timeout, [this] { expire(); });
        }
        // The map is ordered by id, not by time, and limits differ: an execute with 5 seconds sent
        // after one with 120 is due first, so all entries are searched.
        const auto nearest =
            std::min_element(pending.begin(), pending.end(), [](const auto& a, const auto& b) {
                return a.second < b.second;
            })->second;
        const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(nearest - Clock::now());
        // The conversion drops the fraction, so one millisecond is added to wake after the
        // deadline and not just before it: 4.6 ms left becomes 4, then 5. A deadline already past
        // gives 0. Starting a running timer sets it anew.
        expiry->start(std::max<std::chrono::milliseconds::rep>(0, wait.count() + 1));
    }

    void expire()
    {
        const Clock::time_point now = Clock::now();
        std::vector<std::uint32_t> late;
        for (auto it = pending.begin(); it != pending.end();) {
            // An entry due exactly now is late, which agrees with pending(), where the time must
            // still be before the deadline.
            if (it->second <= now) {
                late.push_back(it->first);
                it = pending.erase(it);
            } else {
                ++it;
            }
        }
        // Done before the handlers, and also when nothing was late, so the remaining entries keep
        // a timer whatever the handlers do.
        schedule();
        if (late.empty() || !onComplete) return;
        const std::shared_ptr<bool> still = alive;
        auto handler = onComplete;
        // Works on the collected ids, not on the map, which a handler may change by sending
        // another execute.
        for (std::uint32_t id : late) {
            handler(id, DdeStatus::TimedOut);
            if (!*still) return;
        }
    }

    void lost()
    {
        if (ended) return;
        // Set before any handler runs, so inside them connected() is false and executeAsync
        // answers 0.
        ended = true;
        const std::shared_ptr<bool> still = alive;
        // Taken out as a whole: during the callbacks pending() is already false for these ids, and
        // no timer can complete them again.
        const std::map<std::uint32_t, Clock::time_point> abandoned = std::move(pending);
        pending.clear();
        if (expiry) expiry->stop();
        if (onComplete) {
            auto handler = onComplete;
            for (const auto& [id, deadline] : abandoned) {
                handler(id, DdeStatus::Disconnected);
                if (!*still) return;
            }
        }
        // Comes after the completions, so the end of the conversation is the last thing reported.
        if (onDisconnect) {
            auto handler = onDisconnect;
            handler();
        }
    }
};

DdeConversation::DdeConversation() : impl_(std::make_unique<Impl>()) {}

DdeConversation::~DdeConversation()
{
    *impl_->alive = false;
    // Destroying the conversation reports nothing, unlike disconnect(): timer and channel
    // callbacks go first, and executes still pending get no completion.
    impl_->expiry.reset();
    impl_->channel.onOther = nullptr;
    impl_->channel.onLost = nullptr;
    impl_->channel.close();
}

std::unique_ptr<DdeConversation> DdeConversation::connect(std::string_view service, std::string_view topic,
                                                          std::chrono::milliseconds timeout)
{
    if (service.empty() || topic.empty() || !nameFits(topic)) return nullptr;
    const Clock::time_point deadline = Clock::now() + timeout;
    std::vector<SocketEntry> servers;
    try {
        // A failed search counts as no server found and is only logged.
        servers = findSockets(SocketKind::Service, service);
    } catch (...) {
        log::caught("ipc: DdeConversation::connect");
        return nullptr;
    }
    for (const SocketEntry& server : servers) {
        // All servers share one deadline. With a timeout of 1000 ms, a first server that takes 700
        // to refuse leaves 300 for the next.
        if (Clock::now() >= deadline) break;
        std::unique_ptr<DdeConversation> c(new DdeConversation());
        Impl* impl = c->impl_.get();
        if (!impl->channel.open(server.path, deadline)) continue;
        impl->service = std::string(service);
        impl->topic = std::string(topic);
        const std::uint32_t id = nextSerial();
        FrameWriter frame(FrameKind::DdeConnect);
        frame.u32(id).bytes(topic);
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (impl->transact(id, frame, left).status != DdeStatus::Ok)
            continue; // this server has no such topic: the next one may
        // Set only once the topic is accepted, so a server that refuses does not report a loss.
        // The plain pointer stays valid when the conversation is handed to the caller, because
        // moving the unique_ptr does not move the Impl.
        impl->channel.onOther = [impl](const Frame& f) { impl->other(f); };
        impl->channel.onLost = [impl] { impl->lost(); };
        return c;
    }
    return nullptr;
}

const std::string& DdeConversation::service() const
{
    return impl_->service;
}

const std::string& DdeConversation::topic() const
{
    return impl_->topic;
}

bool DdeConversation::connected() const
{
    // Both are needed: `ended` covers a loss already reported, the channel one that has not been
    // reported yet.
    return !impl_->ended && impl_->channel.connected();
}

DdeStatus DdeConversation::execute(std::string_view command, std::chrono::milliseconds timeout)
{
    const std::uint32_t id = nextSerial();
    FrameWriter frame(FrameKind::DdeExecute);
    // The command has no length limit of its own; one too long for a frame comes back as Refused
    // from transact.
    frame.u32(id).bytes(command);
    return impl_->transact(id, frame, timeout).status;
}

DdeReply DdeConversation::request(std::string_view item, std::string_view format,
                                  std::chrono::milliseconds timeout)
{
    // An empty item is allowed, an empty format is not. Names that do not fit are refused here,
    // with nothing sent.
    if (!nameFits(item) || format.empty() || !nameFits(format)) return {DdeStatus::Refused, {}};
    const std::uint32_t id = nextSerial();
    FrameWriter frame(FrameKind::DdeRequest);
    frame.u32(id).bytes(item).bytes(format);
    Answer a = impl_->transact(id, frame, timeout);
    return {a.status, std::move(a.data)};
}

DdeStatus DdeConversation::poke(std::string_view item, std::string_view data, std::string_view format,
                                std::chrono::milliseconds timeout)
{
    if (!nameFits(item) || format.empty() || !nameFits(format)) return DdeStatus::Refused;
    const std::uint32_t id = nextSerial();
    FrameWriter frame(FrameKind::DdePoke);
    // On the wire the format comes before the data, the other way round from the parameters.
    frame.u32(id).bytes(item).bytes(format).bytes(data);
    return impl_->transact(id, frame, timeout).status;
}

DdeStatus DdeConversation::startAdvise(std::string_view item, std::string_view format, bool withData,
                                       std::chrono::milliseconds timeout)
{
    if (!nameFits(item) || format.empty() || !nameFits(format)) return DdeStatus::Refused;
    const std::uint32_t id = nextSerial();
    FrameWriter frame(FrameKind::DdeAdvise);
    frame.u32(id).bytes(item).bytes(format).u8(withData ? 1 : 0);
    // Only the acceptance of the loop is awaited here. The notices arrive later through other,
    // which may also run during a synchronous wait.
    return impl_->transact(id, frame, timeout).status;
}

DdeStatus DdeConversation::stopAdvise(std::string_view item, std::string_view format,
                                      std::chrono::milliseconds timeout)
{
    if (!nameFits(item) || format.empty() || !nameFits(format)) return DdeStatus::Refused;
    const std::uint32_t id = nextSerial();
    FrameWriter frame(FrameKind::DdeUnadvise);
    frame.u32(id).bytes(item).bytes(format);
    return impl_->transact(id, frame, timeout).status;
}

std::uint32_t DdeConversation::executeAsync(std::string_view command, std::chrono::milliseconds limit)
{
    if (!connected()) return 0;
    const std::uint32_t id = nextSerial();
    const std::optional<std::string> frame =
        FrameWriter(FrameKind::DdeExecute).u32(id).bytes(command).finish();
    // `ended` is read after the send because sending can bring the loss to light. An entry added
    // after that would miss the Disconnected that lost gives to the abandoned ones.
    if (!frame || !impl_->channel.send(*frame) || impl_->ended)
        return 0; // not sent, or the conversation ended while it was being sent
    impl_->pending[id] = Clock::now() + limit;
    impl_->schedule();
    return id;
}

bool DdeConversation::pending(std::uint32_t transaction) const
{
    const auto it = impl_->pending.find(transaction);
    // The clock is asked as well as the map: without an application object no timer removes late
    // entries, and they stay in the map though their limit has passed. Unknown ids and 0 give
    // false.
    return it != impl_->pending.end() && Clock::now() < it->second;
}

void DdeConversation::onAdvise(std::function<void(const DdeNotice&)> handler)
{
    impl_->onAdvise = std::move(handler);
}

void DdeConversation::onComplete(std::function<void(std::uint32_t, DdeStatus)> handler)
{
    impl_->onComplete = std::move(handler);
}

void DdeConversation::onDisconnect(std::function<void()> handler)
{
    impl_->onDisconnect = std::move(handler);
}

void DdeConversation::disconnect()
{
    impl_->channel.onLost = nullptr;
    impl_->channel.close();
    // Our own end is not news to our own callbacks, but abandoned transactions still are.
    impl_->onDisconnect = nullptr;
    // Closing the channel reports nothing by itself, so the executes still waiting are completed
    // as Disconnected from here. A second call finds `ended` set and does nothing more.
    impl_->lost();
}

} // namespace clinora::ipc
