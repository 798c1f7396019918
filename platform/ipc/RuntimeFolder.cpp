// Folder checks, socket names and the search for live listeners.
#include "platform/ipc/RuntimeFolder.h"

#include "platform/ipc/IpcError.h"
#include "platform/text/Text.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace clinora::ipc {

namespace fs = std::filesystem;

namespace {

// Builds socket file names and finds the files that have a live listener. socketFileName and
// findSockets both rely on encodeName, so programs that talk to each other must agree on its
// output. findSockets checks the folder, matches names by prefix, probes each match with
// socketAnswers and sorts the survivors by age. A folder refused by checkFolder is an error for
// ensureRuntimeFolder but just an empty result for findSockets.
constexpr std::size_t kMaxEncodedName = 40;

std::string describe(const fs::path& folder)
{
    return "\"" + folder.string() + "\"";
}

// Lower-case letters are left out because encodeName passes upper-cased text; the explicit ranges
// keep the locale out of the decision.
bool plainChar(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

// The result becomes part of a file name, so changing it would keep programs built before and
// after from finding each other's long names.
std::uint64_t fnv1a(std::string_view s)
{
    std::uint64_t h = 0xcbf29ce484222325ull;
    for (unsigned char c : s) {
        h ^= c;
        h *= 0x100000001b3ull;
    }
    return h;
}

bool parseUnsigned(std::string_view s, std::uint64_t& out)
{
    // Ten digits cannot overflow 64 bits, and they cover every 32-bit value; the caller checks the
    // exact range.
    if (s.empty() || s.size() > 10) return false;
    out = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        out = out * 10 + static_cast<unsigned>(c - '0');
    }
    return true;
}

struct Candidate
{
    SocketEntry entry;
    struct timespec created
    {
    };
};

} // namespace

fs::path runtimeFolder()
{
    const char* xdg = std::getenv("XDG_RUNTIME_DIR");
    // A relative value is ignored, because the folder would then depend on each program's working
    // directory.
    if (xdg && *xdg == '/') return fs::path(xdg) / "clinora";
    return fs::path("/tmp") / ("clinora-" + std::to_string(::geteuid()));
}

void checkFolder(const fs::path& folder)
{
    // Opened without following links and checked through the descriptor, so what is checked is what
    // is there.
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        // Saved at once, since building the message may overwrite errno.
        const int e = errno;
        if (e == ELOOP || e == ENOTDIR)
            throw IpcError("La cartella dei messaggi tra programmi " + describe(folder) +
                           " non è una cartella (è un collegamento o un file): non viene usata");
        throw IpcError("Impossibile aprire la cartella dei messaggi tra programmi " + describe(folder) +
                       ": " + std::strerror(e));
    }
    struct stat st
    {
    };
    // The result is kept so that the descriptor is closed before any of the throws below.
    const int rc = ::fstat(fd, &st);
    ::close(fd);
    if (rc != 0)
        throw IpcError("Impossibile leggere la cartella dei messaggi tra programmi " + describe(folder));
    if (st.st_uid != ::geteuid())
        throw IpcError("La cartella dei messaggi tra programmi " + describe(folder) +
                       " appartiene a un altro utente: non viene usata");
    // Any group or other bit is enough to refuse: 0700 passes, 0750 leaves 050 and fails.
    if ((st.st_mode & 077) != 0)
        throw IpcError("La cartella dei messaggi tra programmi " + describe(folder) +
                       " è accessibile ad altri utenti: non viene usata");
}

fs::path ensureRuntimeFolder()
{
    const fs::path folder = runtimeFolder();
    // An existing folder is no error here; checkFolder decides whether it can be used.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        throw IpcError("Impossibile creare la cartella dei messaggi tra programmi " + describe(folder) +
                       ": " + std::strerror(errno));
    checkFolder(folder);
    return folder;
}

// A dot is escaped too, so "Main.Wnd" becomes "MAIN%2EWND" and the dots of a socket file name
// remain pure separators.
std::string encodeName(std::string_view name)
{
    if (name.empty()) throw IpcError("Nome di finestra o di servizio vuoto");
    const std::string upper = text::toUpper(name);
    std::string out;
    static constexpr char hex[] = "0123456789ABCDEF";
    for (unsigned char c : upper) {
        if (plainChar(c)) {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 15]);
        }
    }
    // Thirteen escaped bytes take 39 characters and stay; fourteen take 42 and are hashed to 17. A
    // '#' in a real name is escaped as %23, so a hashed name cannot equal a spelt-out one.
    if (out.size() > kMaxEncodedName) {
        std::string hashed = "#";
        const std::uint64_t h = fnv1a(upper);
        for (int i = 15; i >= 0; --i)
            hashed.push_back(hex[(h >> (4 * i)) & 15]);
        return hashed;
    }
    return out;
}

// For a window class "Main", pid 412 and serial 3 this gives "w.MAIN.412.3", the form findSockets
// takes apart again.
std::string socketFileName(SocketKind kind, std::string_view name, pid_t pid, std::uint32_t serial)
{
    return std::string(1, static_cast<char>(kind)) + "." + encodeName(name) + "." + std::to_string(pid) +
           "." + std::to_string(serial);
}

bool socketAnswers(const fs::path& path)
{
    sockaddr_un addr{};
    const std::string p = path.string();
    // The path must fit together with its terminating NUL, which the copy below includes.
    if (p.size() >= sizeof(addr.sun_path)) return false;
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, p.c_str(), p.size() + 1);
    // Non-blocking, so a listener with a full backlog cannot hold up the probe.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    const int rc = ::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof(addr));
    const int e = errno;
    ::close(fd);
    // A full backlog (EAGAIN) still means someone listens.
    return rc == 0 || e == EAGAIN || e == EINPROGRESS;
}

std::vector<SocketEntry> findSockets(SocketKind kind, std::string_view name)
{
    const fs::path folder = runtimeFolder();
    try {
        checkFolder(folder);
    } catch (const IpcError&) {
        return {};
    }
    // Built outside the try block, so an empty name still throws to the caller. The closing dot
    // keeps class "AB" out of a search for "A".
    const std::string prefix = std::string(1, static_cast<char>(kind)) + "." + encodeName(name) + ".";
    std::vector<Candidate> found;
    std::error_code ec;
    // With the error code form a folder that cannot be read further ends the loop quietly, and the
    // entries found so far are still returned.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string file = it->path().filename().string();
        if (file.compare(0, prefix.size(), prefix) != 0) continue;
        const std::string rest = file.substr(prefix.size());
        const auto dot = rest.find('.');
        std::uint64_t pid = 0, serial = 0;
        // The limits make the casts below lossless. "412.3" is accepted; "412.3.x" is not, because
        // the second part then holds more than digits.
        if (dot == std::string::npos || !parseUnsigned(rest.substr(0, dot), pid) ||
            !parseUnsigned(rest.substr(dot + 1), serial) || pid == 0 || pid > 0x7FFFFFFF ||
            serial > 0xFFFFFFFFu)
            continue;
        struct stat st
        {
        };
        // lstat looks at the entry itself, so a link to a socket is skipped, and just this user's
        // sockets go on to the probe and the removal below.
        if (::lstat(it->path().c_str(), &st) != 0 || !S_ISSOCK(st.st_mode) || st.st_uid != ::geteuid())
            continue;
        if (!socketAnswers(it->path())) {
            // Nobody listens: the owner ended without removing its file.
            ::unlink(it->path().c_str());
            continue;
        }
        Candidate c;
        c.entry = SocketEntry{it->path(), static_cast<pid_t>(pid), static_cast<std::uint32_t>(serial)};
        // The modification time stands in for the creation time: binding sets it, and neither
        // renaming the file nor connecting to it changes it.
        c.created = st.st_mtim;
        found.push_back(std::move(c));
    }
    // Pid and serial break ties between equal timestamps, so every client picks the same first
    // listener.
    std::sort(found.begin(), found.end(), [](const Candidate& a, const Candidate& b) {
        if (a.created.tv_sec != b.created.tv_sec) return a.created.tv_sec < b.created.tv_sec;
        if (a.created.tv_nsec != b.created.tv_nsec) return a.created.tv_nsec < b.created.tv_nsec;
        if (a.entry.pid != b.entry.pid) return a.entry.pid < b.entry.pid;
        return a.entry.serial < b.entry.serial;
    });
    std::vector<SocketEntry> out;
    out.reserve(found.size());
    for (auto& c : found)
        out.push_back(std::move(c.entry));
    return out;
}

std::uint32_t nextSerial()
{
    static std::atomic<std::uint32_t> serial{0};
    std::uint32_t v = ++serial;
    // Zero is skipped when the counter wraps: 0xFFFFFFFF is followed by 0 and so by 1. Requests
    // use serial 0 to say that there is no sending window.
    if (v == 0) v = ++serial;
    return v;
}

} // namespace clinora::ipc
