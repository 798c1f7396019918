// Record locks that hold across processes and workstations.
//
// The locks live in a small SQLite table, "recordlocks.db", in the lock folder that every workstation
// shares (the "NetDir" of the network settings). Each row names the table, the key, the user, the host
// and the session that holds it. Each session keeps an open-file-description lock (fcntl F_OFD_SETLK)
// on its own file "session-<id>.lck" in the same folder for as long as it lives; when that file can be
// locked by someone else, its holder is gone and its rows are stale. So a crashed program or workstation
// frees its locks at once, and no timeout is ever guessed.
//
// Assumptions about the folder: it is a local folder, or a network folder mounted with working byte-range
// locks (NFSv4, NFSv3 with lockd - not "nolock" -, SMB/CIFS without "nobrl"). The same locks keep SQLite's
// rollback journal safe there. Every user of the suite needs read and write access to the folder and to
// "recordlocks.db"; session files are made readable by all so that others can test them.
//
// A LockService is used from one thread. A process that forks must not let the child live on with the
// parent's service: the child shares the parent's session lock until it exits or execs.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace clinora::locks {

// Who holds a lock. `pid` is meaningful on `host` only.
struct Holder
{
    std::string user, host, session;
    long pid = 0;
};

struct LockInfo
{
    std::string table, key;
    Holder holder;
    int kind = 0; // 0: write lock (the only kind so far)
};

class LockService
{
public:
    // Opens the lock table in `lockFolder` and starts a session for `user` on `host`. Null when the folder
    // is missing, is not a folder, cannot be written, its file system does not enforce locks, or the lock
    // table cannot be opened; `error` (when given) then receives an Italian text that names the folder.
    // `busyTimeoutMs`: how long a call waits for the lock table while other workstations write it
    // before it answers Busy.
    static std::unique_ptr<LockService> open(const std::filesystem::path& lockFolder, std::string user,
                                             std::string host, std::string* error, int busyTimeoutMs = 10000);
    ~LockService(); // releases this session's locks, removes its session file

    LockService(const LockService&) = delete;
    LockService& operator=(const LockService&) = delete;

    enum class [[nodiscard]] Result{
        Acquired, AlreadyMine, HeldByOther,
        Free, // holderOf: nobody holds it
        Busy, // the lock table stayed locked by other workstations for longer than the wait allows
        Error};

    // Takes the write lock on (table, key) for `owner` (a cursor id of this session). Atomic across
    // processes: of several sessions asking at once exactly one gets it. A lock of a session whose holder
    // is gone is taken over. AlreadyMine: this session holds it already (whatever the owner); the lock
    // keeps its first owner. HeldByOther: `holderOut` (when given) receives the holder. Error: see
    // lastError().
    Result acquire(std::string_view table, std::string_view key, std::uint64_t owner, Holder* holderOut);

    // Who holds the lock on (table, key): a point lookup, whatever the number of other locks. Free,
    // AlreadyMine, or HeldByOther with `holderOut` (when given) filled; a row of a session whose holder
    // is gone counts as free (the next acquire takes it over). Busy and Error as for acquire.
    Result holderOf(std::string_view table, std::string_view key, Holder* holderOut);

    // Releases the lock on (table, key) when this session took it with `owner`. False when there was no
    // such lock or the table could not be written (lastError() then tells why).
    bool release(std::string_view table, std::string_view key, std::uint64_t owner);

    // Releases every lock this session took with `owner`; the locks of other owners stay.
    void releaseAll(std::uint64_t owner);

    // The locks of `table` held by all sessions, in the order they were taken; stale ones are purged first.
    std::vector<LockInfo> list(std::string_view table);
    // The same into `out`: Free once read, Busy or Error (lastError() tells why) when the lock table
    // could not be read.
    Result list(std::string_view table, std::vector<LockInfo>* out);

    // Removes the rows of every session whose holder is gone and the session files left behind by them.
    // Returns the number of rows removed. open() does this once.
    std::size_t purgeStale();

    // Is the holder of that session still running? True for this session. False for a session that has
    // no session file or whose file nobody holds, and for text that is not a session id. When the file
    // exists but cannot be tested (an I/O failure on a network folder) the answer is true: a lock is never
    // taken over on a guess.
    bool isAlive(std::string_view session) const;

    const std::string& session() const;
    const Holder& holder() const; // this session as others see it
    const std::filesystem::path& folder() const;
    std::string lastError() const; // text of the last failed call; empty when none failed

private:
    struct State;
    explicit LockService(std::unique_ptr<State> state);
    std::unique_ptr<State> d;
};

} // namespace clinora::locks
