// Turns for writers: a writer that keeps committing must not starve the workstations that wait.
//
// SQLite's own wait is a poll: a waiting writer sleeps and tries again, and a writer that commits and
// begins again at once nearly always finds the table free before the sleeper wakes. So a waiter raises
// a flag, a shared open-file-description lock on the table's byte of "turns.lck" in the lock folder,
// and a writer about to begin a write on that table first lets the flagged waiters in: it waits, for a
// short bounded time, until no flag is raised. The flags are OS locks, so a waiter that dies lowers its
// flag with it and nobody waits for a workstation that is gone.
#include "platform/engine/Internal.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <thread>

namespace clinora::engine {

namespace {
constexpr const char* kTurnsFile = "turns.lck";
// How long a writer lets waiters go first before it tries anyway (they may wait for someone else).
constexpr auto kYieldCap = std::chrono::milliseconds(40);

bool setByteLock(int fd, std::int64_t offset, short type)
{
    struct flock fl = {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = off_t(offset);
    fl.l_len = 1;
    return ::fcntl(fd, F_OFD_SETLK, &fl) == 0;
}

// True when someone else holds a flag on that byte.
bool flagRaised(int fd, std::int64_t offset)
{
    struct flock fl = {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = off_t(offset);
    fl.l_len = 1;
    if (::fcntl(fd, F_OFD_GETLK, &fl) != 0) return false;
    return fl.l_type != F_UNLCK;
}

std::minstd_rand& jitter()
{
    static std::minstd_rand gen(std::random_device{}());
    return gen;
}
} // namespace

Turns::~Turns()
{
    if (fd_ >= 0) ::close(fd_);
}

void Turns::open(const std::filesystem::path& folder)
{
    if (fd_ >= 0) return;
    // Without the file writers still work, only without turns.
    fd_ = ::open((folder / kTurnsFile).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
}

std::int64_t Turns::slotOf(const std::string& canonicalPath)
{
    std::uint64_t h = 1469598103934665603ull; // FNV-1a
    for (unsigned char c : canonicalPath) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return std::int64_t(1 + h % (std::uint64_t(1) << 40));
}

void Turns::raise(const std::vector<std::int64_t>& slots)
{
    if (fd_ < 0) return;
    for (std::int64_t s : slots)
        setByteLock(fd_, s, F_RDLCK);
}

void Turns::lower(const std::vector<std::int64_t>& slots)
{
    if (fd_ < 0) return;
    for (std::int64_t s : slots)
        setByteLock(fd_, s, F_UNLCK);
}

void Turns::letWaitersIn(const std::vector<std::int64_t>& slots)
{
    if (fd_ < 0 || slots.empty()) return;
    auto raised = [&] {
        for (std::int64_t s : slots)
            if (flagRaised(fd_, s)) return true;
        return false;
    };
    if (!raised()) return;
    const auto until = std::chrono::steady_clock::now() + kYieldCap;
    do
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    while (raised() && std::chrono::steady_clock::now() < until);
}

int busyWait(void* connection, int count)
{
    auto* c = static_cast<Connection*>(connection);
    const auto now = std::chrono::steady_clock::now();
    if (count == 0) {
        c->waitStart = now;
        if (c->turns && !c->intent.empty() && !c->waiting) {
            c->turns->raise(c->intent);
            c->waiting = true;
        }
    }
    if (now - c->waitStart >= std::chrono::milliseconds(c->busyTimeoutMs)) return 0;
    // Short, jittered sleeps: the waiter must be quick to take a table that the holder leaves to it,
    // and several waiters must not wake in step.
    const int ceilingUs = count < 50 ? 400 : count < 300 ? 2000 : 10000;
    std::uniform_int_distribution<int> d(ceilingUs / 4, ceilingUs);
    std::this_thread::sleep_for(std::chrono::microseconds(d(jitter())));
    return 1;
}

WriteIntent::WriteIntent(Connection* c, std::vector<std::int64_t> slots) : c_(c)
{
    if (!c_) return;
    if (c_->turns) c_->turns->letWaitersIn(slots);
    c_->intent = std::move(slots);
}

void WriteIntent::started()
{
    if (!c_) return;
    if (c_->waiting && c_->turns) c_->turns->lower(c_->intent);
    c_->waiting = false;
    c_->intent.clear();
}

WriteIntent::~WriteIntent()
{
    started();
}

} // namespace clinora::engine
