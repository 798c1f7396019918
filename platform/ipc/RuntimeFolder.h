// Where the sockets of windows and conversation services live, and how they are named.
//
// The folder is $XDG_RUNTIME_DIR/clinora (when that variable holds an absolute path), else
// /tmp/clinora-<uid>. It must be a real directory owned by this user with no access for anyone else:
// that is what keeps other users from talking to our windows, so a folder that fails the check is
// refused, never repaired or used.
//
// A socket file is "<kind>.<name>.<pid>.<serial>": kind 'w' for a window class, 'd' for a conversation
// service; the name is upper-cased (classes and services compare without case) and escaped so that
// no outside text can reach outside the folder; pid and serial tell several listeners of one name
// apart. The listener that was created first is "the first".
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace clinora::ipc {

// The folder as configured now (not created, not checked).
std::filesystem::path runtimeFolder();

// Throws IpcError when `folder` is not a directory, is a symbolic link, belongs to another user or
// gives any permission to group or others.
void checkFolder(const std::filesystem::path& folder);

// Creates the folder (mode 0700) when it is missing, then checks it. Throws IpcError.
std::filesystem::path ensureRuntimeFolder();

enum class SocketKind : char
{
    Window = 'w',
    Service = 'd'
};

// The escaped, upper-cased form of a class or service name used in file names: ASCII letters,
// digits, '_' and '-' stay, other bytes become %XX; a long result becomes '#' and a 64-bit hash.
// Throws IpcError for an empty name.
std::string encodeName(std::string_view name);

std::string socketFileName(SocketKind kind, std::string_view name, pid_t pid, std::uint32_t serial);

struct SocketEntry
{
    std::filesystem::path path;
    pid_t pid = 0;
    std::uint32_t serial = 0;
};

// The listening sockets for `name`, first created first. A socket file that nobody listens on any
// more is removed on the way. An unusable folder yields no entries (a client cannot be sure who
// would answer there); a missing folder yields none either.
std::vector<SocketEntry> findSockets(SocketKind kind, std::string_view name);

// True when something listens on `path` now.
bool socketAnswers(const std::filesystem::path& path);

// A serial unique within this process, for socket and transaction names.
std::uint32_t nextSerial();

} // namespace clinora::ipc
