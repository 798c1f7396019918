// The process-wide table of registered message names.
#include "platform/ipc/MessageRegistry.h"

#include "platform/ipc/IpcError.h"
#include "platform/text/Text.h"

#include <map>
#include <mutex>
#include <vector>

namespace clinora::ipc {

namespace {

// Keeps two views of the registered names under one mutex: a map from the upper-cased name to its
// number, and a list of first spellings indexed by number. Numbers are dealt out in order from
// kFirstRegisteredMessage and entries are not removed, so a number stays valid for the life of the
// process. Only registerMessage adds entries; the two lookups return nothing for what they do not
// find.
struct Table
{
    std::mutex mutex;
    std::map<std::string, unsigned> byKey; // upper-cased name -> number
    std::vector<std::string> names;        // index = number - kFirstRegisteredMessage
};

Table& table()
{
    static Table t;
    return t;
}

} // namespace

unsigned registerMessage(std::string_view name)
{
    if (name.empty()) throw IpcError("Nome di messaggio vuoto");
    if (name.size() > kMaxMessageName)
        throw IpcError("Nome di messaggio troppo lungo (più di 255 caratteri)");
    Table& t = table();
    const std::string key = text::toUpper(name);
    std::lock_guard lock(t.mutex);
    if (const auto it = t.byKey.find(key); it != t.byKey.end()) return it->second;
    // Refuses once 16,384 names are held: the difference is 0x3FFF, so the last name gets index
    // 0x3FFF and number 0xFFFF.
    if (t.names.size() > kLastRegisteredMessage - kFirstRegisteredMessage)
        throw IpcError("Troppi messaggi registrati");
    const unsigned number = kFirstRegisteredMessage + static_cast<unsigned>(t.names.size());
    t.names.emplace_back(name);
    t.byKey.emplace(key, number);
    return number;
}

std::optional<unsigned> registeredMessage(std::string_view name)
{
    if (name.empty() || name.size() > kMaxMessageName) return std::nullopt;
    Table& t = table();
    const std::string key = text::toUpper(name);
    std::lock_guard lock(t.mutex);
    if (const auto it = t.byKey.find(key); it != t.byKey.end()) return it->second;
    return std::nullopt;
}

std::optional<std::string> messageName(unsigned number)
{
    Table& t = table();
    std::lock_guard lock(t.mutex);
    if (number < kFirstRegisteredMessage || number - kFirstRegisteredMessage >= t.names.size())
        return std::nullopt;
    // Copied while the lock is still held, since a later registration may reallocate the vector.
    return t.names[number - kFirstRegisteredMessage];
}

} // namespace clinora::ipc
