// Registered message names and their numbers in this process, in the manner of
// RegisterWindowMessage: the same name (compared without case) always gets the same number within a
// process, numbers lie in 0xC000..0xFFFF, and they mean nothing to another process. Between programs
// a registered message travels by its name, and the receiver maps the name to its own number.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace clinora::ipc {

inline constexpr unsigned kFirstRegisteredMessage = 0xC000;
inline constexpr unsigned kLastRegisteredMessage = 0xFFFF;
inline constexpr std::size_t kMaxMessageName = 255;

// The number of `name`, registering it when new. Throws IpcError for an empty name, a name longer
// than 255 bytes, or when all 16,384 numbers are taken.
unsigned registerMessage(std::string_view name);

// The number of `name` when it was registered in this process.
std::optional<unsigned> registeredMessage(std::string_view name);

// The name under which `number` was registered (as first spelt).
std::optional<std::string> messageName(unsigned number);

} // namespace clinora::ipc
