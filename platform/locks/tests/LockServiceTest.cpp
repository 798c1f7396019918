// Record locks between sessions of one process, between processes (forked children) and after a holder
// dies; the lock folder's failures.
#include "platform/locks/LockService.h"
#include "platform/locks/SessionFile.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace clinora::locks;
namespace fs = std::filesystem;

namespace {

using clinora::test::TempFolder;

std::unique_ptr<LockService> openOrFail(const fs::path& folder, const std::string& user,
                                        const std::string& host = "ws1")
{
    std::string error;
    auto s = LockService::open(folder, user, host, &error);
    EXPECT_TRUE(s) << error;
    return s;
}

int sessionFiles(const fs::path& folder)
{
    return static_cast<int>(SessionFile::list(folder).size());
}

// A forked child running `body` with its own lock service. The child reports one byte per step through a
// pipe and lives until the parent kills it.
class Child
{
public:
    template <class Body> static Child spawn(Body body)
    {
        int up[2], down[2];
        if (::pipe(up) != 0 || ::pipe(down) != 0) std::abort();
        const pid_t pid = ::fork();
        if (pid < 0) std::abort();
        if (pid == 0) {
            ::close(up[0]);
            ::close(down[1]);
            int code = 0;
            try {
                body(up[1], down[0]);
            } catch (...) {
                code = 3;
            }
            ::_exit(code);
        }
        ::close(up[1]);
        ::close(down[0]);
        return Child(pid, up[0], down[1]);
    }
    Child(Child&& o) noexcept : pid_(o.pid_), up_(o.up_), down_(o.down_) { o.pid_ = 0, o.up_ = o.down_ = -1; }
    ~Child()
    {
        if (pid_ > 0) {
            kill();
        }
        if (up_ >= 0) ::close(up_);
        if (down_ >= 0) ::close(down_);
    }
    // The next byte the child reported, or 0 when it ended without one.
    char next()
    {
        char c = 0;
        ssize_t r;
        do
            r = ::read(up_, &c, 1);
        while (r < 0 && errno == EINTR);
        return r == 1 ? c : 0;
    }
    // Reads one text line the child sent.
    std::string line()
    {
        std::string s;
        for (char c; (c = next()) != 0 && c != '\n';)
            s += c;
        return s;
    }
    // Lets a child that waits in waitForGo() run on. A byte, not the end of the pipe: the other children
    // hold copies of the write end, so the end would never be seen.
    void go()
    {
        if (::write(down_, "g", 1) != 1) ADD_FAILURE() << "child gone";
    }
    void kill()
    {
        ::kill(pid_, SIGKILL);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = 0;
    }
    pid_t pid() const { return pid_; }

private:
    Child(pid_t pid, int up, int down) : pid_(pid), up_(up), down_(down) {}
    pid_t pid_;
    int up_, down_;
};

void send(int fd, std::string_view s)
{
    if (::write(fd, s.data(), s.size()) < 0) ::_exit(4);
}

void waitForGo(int fd)
{
    char c;
    while (::read(fd, &c, 1) < 0 && errno == EINTR) {
    }
}

// Blocks until the parent kills the child.
void waitForParent(int fd)
{
    char c;
    while (::read(fd, &c, 1) > 0 || errno == EINTR) {
    }
}

char code(LockService::Result r)
{
    switch (r) {
    case LockService::Result::Acquired:
        return 'A';
    case LockService::Result::AlreadyMine:
        return 'M';
    case LockService::Result::HeldByOther:
        return 'H';
    case LockService::Result::Free:
        return 'F';
    case LockService::Result::Busy:
        return 'B';
    case LockService::Result::Error:
        return 'E';
    }
    return '?';
}

// A child that opens the folder as `user`, locks (table, key) and reports its result and session.
Child holder(const fs::path& folder, const std::string& user, const std::string& table,
             const std::string& key)
{
    return Child::spawn([=](int up, int down) {
        std::string error;
        auto s = LockService::open(folder, user, "ws-child", &error);
        if (!s) {
            send(up, "E\n");
            return;
        }
        send(up, std::string(1, code(s->acquire(table, key, 1, nullptr))) + s->session() + "\n");
        waitForParent(down);
    });
}

using R = LockService::Result;

} // namespace

TEST(LockService, AcquireAgainAndRelease)
{
    TempFolder dir;
    auto s = openOrFail(dir.path(), "mario", "studio-1");
    ASSERT_TRUE(s);
    EXPECT_TRUE(SessionFile::isValidId(s->session()));
    EXPECT_EQ(sessionFiles(dir.path()), 1);

    const std::string binaryKey("Rossi\0Mario\0\x01", 13);
    EXPECT_EQ(s->acquire("dati/ROSSI.db", binaryKey, 7, nullptr), R::Acquired);
    EXPECT_EQ(s->acquire("dati/ROSSI.db", binaryKey, 7, nullptr), R::AlreadyMine);
    EXPECT_EQ(s->acquire("dati/ROSSI.db", binaryKey, 8, nullptr), R::AlreadyMine) << "the session holds it";
    // Keys that differ only after a NUL byte, and the empty key, are other records.
    EXPECT_EQ(s->acquire("dati/ROSSI.db", std::string("Rossi\0Mario\0\x02", 13), 7, nullptr), R::Acquired);
    EXPECT_EQ(s->acquire("dati/ROSSI.db", "", 7, nullptr), R::Acquired);
    EXPECT_EQ(s->acquire("dati/VERDI.db", binaryKey, 7, nullptr), R::Acquired) << "same key, other table";

    const auto locks = s->list("dati/ROSSI.db");
    ASSERT_EQ(locks.size(), 3u);
    EXPECT_EQ(locks[0].key, binaryKey);
    EXPECT_EQ(locks[0].table, "dati/ROSSI.db");
    EXPECT_EQ(locks[0].kind, 0);
    EXPECT_EQ(locks[0].holder.user, "mario");
    EXPECT_EQ(locks[0].holder.host, "studio-1");
    EXPECT_EQ(locks[0].holder.session, s->session());
    EXPECT_EQ(locks[0].holder.pid, static_cast<long>(::getpid()));
    EXPECT_EQ(locks[2].key, "");

    EXPECT_FALSE(s->release("dati/ROSSI.db", binaryKey, 8)) << "only the owner that took it releases it";
    EXPECT_TRUE(s->release("dati/ROSSI.db", binaryKey, 7));
    EXPECT_FALSE(s->release("dati/ROSSI.db", binaryKey, 7));
    EXPECT_EQ(s->list("dati/ROSSI.db").size(), 2u);
    EXPECT_EQ(s->acquire("dati/ROSSI.db", binaryKey, 8, nullptr), R::Acquired);
    EXPECT_EQ(s->lastError(), "");

    EXPECT_EQ(s->acquire("", "k", 1, nullptr), R::Error);
    EXPECT_NE(s->lastError(), "");
}

TEST(LockService, ReleaseAllLeavesOtherOwners)
{
    TempFolder dir;
    auto s = openOrFail(dir.path(), "mario");
    ASSERT_TRUE(s);
    for (const char* key : {"1", "2", "3"})
        ASSERT_EQ(s->acquire("t", key, 1, nullptr), R::Acquired);
    ASSERT_EQ(s->acquire("t", "4", 2, nullptr), R::Acquired);
    ASSERT_EQ(s->acquire("u", "1", 2, nullptr), R::Acquired);
    s->releaseAll(1);
    const auto left = s->list("t");
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].key, "4");
    EXPECT_EQ(s->list("u").size(), 1u);
    s->releaseAll(2);
    EXPECT_TRUE(s->list("t").empty());
    EXPECT_TRUE(s->list("u").empty());
}

TEST(LockService, SecondSessionInTheSameProcessIsRefused)
{
    TempFolder dir;
    auto a = openOrFail(dir.path(), "mario", "studio-1");
    auto b = openOrFail(dir.path(), "anna", "studio-2");
    ASSERT_TRUE(a && b);
    EXPECT_NE(a->session(), b->session());
    ASSERT_EQ(a->acquire("dati/ROSSI.db", "k", 1, nullptr), R::Acquired);

    Holder h;
    EXPECT_EQ(b->acquire("dati/ROSSI.db", "k", 1, &h), R::HeldByOther);
    EXPECT_EQ(h.user, "mario");
    EXPECT_EQ(h.host, "studio-1");
    EXPECT_EQ(h.session, a->session());
    EXPECT_TRUE(b->isAlive(a->session()));
    EXPECT_FALSE(b->release("dati/ROSSI.db", "k", 1)) << "a lock of another session is not released";
    EXPECT_EQ(b->list("dati/ROSSI.db").size(), 1u) << "a live holder is not purged";

    const std::string gone = a->session();
    a.reset(); // ending a session frees its locks and its file
    EXPECT_FALSE(b->isAlive(gone));
    EXPECT_EQ(sessionFiles(dir.path()), 1);
    EXPECT_TRUE(b->list("dati/ROSSI.db").empty());
    EXPECT_EQ(b->acquire("dati/ROSSI.db", "k", 1, nullptr), R::Acquired);
}

TEST(LockService, IsAliveOfTextsThatAreNoSession)
{
    TempFolder dir;
    auto s = openOrFail(dir.path(), "mario");
    ASSERT_TRUE(s);
    EXPECT_TRUE(s->isAlive(s->session()));
    for (const char* text : {"", "../../etc/passwd", "0123456789abcdef0123456789ABCDEF",
                             "0123456789abcdef0123456789abcde", "0123456789abcdef0123456789abcdef"})
        EXPECT_FALSE(s->isAlive(text)) << text;
}

TEST(LockService, ForkedChildHoldsTheLockUntilKilled)
{
    TempFolder dir;
    Child child = holder(dir.path(), "luigi", "dati/ROSSI.db", "k");
    const std::string report = child.line();
    ASSERT_EQ(report.substr(0, 1), "A") << report;
    const std::string childSession = report.substr(1);

    auto s = openOrFail(dir.path(), "mario");
    ASSERT_TRUE(s);
    Holder h;
    EXPECT_EQ(s->acquire("dati/ROSSI.db", "k", 1, &h), R::HeldByOther);
    EXPECT_EQ(h.user, "luigi");
    EXPECT_EQ(h.host, "ws-child");
    EXPECT_EQ(h.session, childSession);
    EXPECT_EQ(h.pid, static_cast<long>(child.pid()));
    EXPECT_TRUE(s->isAlive(childSession));
    ASSERT_EQ(s->list("dati/ROSSI.db").size(), 1u);

    child.kill(); // no clean-up runs in the child: its row stays until someone finds it stale
    EXPECT_FALSE(s->isAlive(childSession));
    EXPECT_TRUE(s->list("dati/ROSSI.db").empty());
    EXPECT_FALSE(fs::exists(SessionFile::pathOf(dir.path(), childSession)));
    EXPECT_EQ(s->acquire("dati/ROSSI.db", "k", 1, nullptr), R::Acquired);
}

TEST(LockService, LockOfAKilledHolderIsTakenOverWithAllItsRows)
{
    TempFolder dir;
    Child child = Child::spawn([&](int up, int down) {
        auto c = LockService::open(dir.path(), "luigi", "ws-child", nullptr);
        bool ok = c && c->acquire("t", "1", 1, nullptr) == R::Acquired &&
                  c->acquire("t", "2", 2, nullptr) == R::Acquired;
        send(up, ok ? "A\n" : "E\n");
        waitForParent(down);
    });
    ASSERT_EQ(child.line(), "A");
    auto s = openOrFail(dir.path(), "mario");
    ASSERT_TRUE(s);
    child.kill();
    // The takeover happens in acquire itself, without a list() first.
    EXPECT_EQ(s->acquire("t", "1", 1, nullptr), R::Acquired);
    const auto locks = s->list("t");
    ASSERT_EQ(locks.size(), 1u);
    EXPECT_EQ(locks[0].holder.user, "mario");
}

TEST(LockService, ConcurrentAcquireHasExactlyOneWinner)
{
    TempFolder dir;
    constexpr int kChildren = 8;
    for (int round = 0; round < 3; ++round) {
        std::vector<Child> children;
        for (int i = 0; i < kChildren; ++i)
            children.push_back(Child::spawn([&, i](int up, int down) {
                auto c = LockService::open(dir.path(), "user" + std::to_string(i), "ws", nullptr);
                send(up, c ? "R" : "E");
                waitForGo(down); // the parent lets all of them go at once
                send(up, std::string(
                             1, c ? code(c->acquire("dati/ROSSI.db", "k" + std::to_string(round), 1, nullptr))
                                  : 'E'));
                // The winner must stay alive until every result is in, or its lock would be free again.
                ::pause();
            }));
        for (Child& c : children)
            ASSERT_EQ(c.next(), 'R');
        for (Child& c : children)
            c.go();
        int won = 0, refused = 0;
        for (Child& c : children) {
            const char r = c.next();
            won += r == 'A';
            refused += r == 'H';
        }
        EXPECT_EQ(won, 1) << "round " << round;
        EXPECT_EQ(refused, kChildren - 1) << "round " << round;
        children.clear(); // kills them; the next round's winner takes over nothing of these
    }
    auto s = openOrFail(dir.path(), "mario");
    ASSERT_TRUE(s);
    EXPECT_EQ(sessionFiles(dir.path()), 1) << "open purged the files of the killed children";
    EXPECT_TRUE(s->list("dati/ROSSI.db").empty());
}

// The purge at open removes the rows of sessions that are gone, never the rows of a live session of the
// same user on another workstation.
TEST(LockService, OpenPurgesOnlySessionsThatAreGone)
{
    TempFolder dir;
    Child live = holder(dir.path(), "mario", "dati/ROSSI.db", "live");
    ASSERT_EQ(live.next(), 'A');
    live.line();
    Child dead = holder(dir.path(), "mario", "dati/ROSSI.db", "dead");
    ASSERT_EQ(dead.next(), 'A');
    const std::string deadSession = dead.line();
    dead.kill();

    {
        // Rows and files that no live session stands behind: an unlocked session file with no rows, and a
        // row whose session is no session id at all.
        std::ofstream(SessionFile::pathOf(dir.path(), "00000000000000000000000000000000")) << "left over";
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((dir.path() / "recordlocks.db").c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db,
                               "INSERT INTO record_locks(tbl, key, kind, user, host, session, pid, owner)"
                               " VALUES('dati/ROSSI.db', x'6a', 0, 'x', 'y', 'garbage', 1, 1)",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }
    ASSERT_EQ(sessionFiles(dir.path()), 3);

    auto s = openOrFail(dir.path(), "mario");
    ASSERT_TRUE(s);
    EXPECT_FALSE(fs::exists(SessionFile::pathOf(dir.path(), deadSession)));
    EXPECT_EQ(sessionFiles(dir.path()), 2) << "the live child and this session";
    const auto locks = s->list("dati/ROSSI.db");
    ASSERT_EQ(locks.size(), 1u);
    EXPECT_EQ(locks[0].key, "live");
    EXPECT_EQ(locks[0].holder.user, "mario");
    EXPECT_EQ(s->acquire("dati/ROSSI.db", "live", 1, nullptr), R::HeldByOther);
    EXPECT_EQ(s->purgeStale(), 0u);

    // A holder that dies while this session runs: purgeStale() removes its rows and says how many.
    Child later = Child::spawn([&](int up, int down) {
        auto c = LockService::open(dir.path(), "mario", "ws-3", nullptr);
        const bool ok = c && c->acquire("a", "1", 1, nullptr) == R::Acquired &&
                        c->acquire("b", "1", 1, nullptr) == R::Acquired;
        send(up, ok ? "A" : "E");
        waitForParent(down);
    });
    ASSERT_EQ(later.next(), 'A');
    EXPECT_EQ(s->purgeStale(), 0u) << "still alive";
    later.kill();
    EXPECT_EQ(s->purgeStale(), 2u);
    EXPECT_TRUE(s->list("a").empty());
    EXPECT_EQ(s->list("dati/ROSSI.db").size(), 1u);
}

TEST(LockService, FolderThatCannotBeUsedIsRefusedWithAText)
{
    TempFolder dir;
    const fs::path file = dir.path() / "not-a-folder";
    std::ofstream(file) << "x";
    const fs::path readOnly = dir.path() / "read-only";
    fs::create_directory(readOnly);
    fs::permissions(readOnly, fs::perms::owner_read | fs::perms::owner_exec);
    const bool canWriteAnyway = ::access(readOnly.c_str(), W_OK) == 0; // the super-user can

    struct Case
    {
        fs::path folder;
        std::string expected;
    } cases[] = {
        {dir.path() / "missing", "non esiste"}, {"", "non esiste"},
        {file, "non è una cartella"},           {file / "sub", "non"},
        {"/proc", "Impossibile scrivere"}, // not even the super-user creates files there
        {readOnly, "Impossibile scrivere"},
    };
    for (const Case& c : cases) {
        if (c.folder == readOnly && canWriteAnyway) continue;
        std::string error;
        EXPECT_FALSE(LockService::open(c.folder, "mario", "ws", &error)) << c.folder;
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.folder << ": " << error;
        EXPECT_NE(error.find(c.folder.string()), std::string::npos) << error;
    }
    EXPECT_FALSE(LockService::open(dir.path() / "missing", "mario", "ws", nullptr));
}

TEST(LockService, DamagedLockTableIsReportedAndKept)
{
    TempFolder dir;
    const std::string junk(4096, '\x5a');
    std::ofstream(dir.path() / "recordlocks.db", std::ios::binary) << junk;
    std::string error;
    EXPECT_FALSE(LockService::open(dir.path(), "mario", "ws", &error));
    EXPECT_NE(error.find("recordlocks.db"), std::string::npos) << error;
    EXPECT_EQ(sessionFiles(dir.path()), 0) << "a failed open leaves no session behind";
    std::ifstream in(dir.path() / "recordlocks.db", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), junk);

    // A database of another layout is no lock table either.
    fs::remove(dir.path() / "recordlocks.db");
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((dir.path() / "recordlocks.db").c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE record_locks(a)", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    EXPECT_FALSE(LockService::open(dir.path(), "mario", "ws", &error));
    EXPECT_NE(error.find("recordlocks.db"), std::string::npos) << error;
    EXPECT_EQ(sessionFiles(dir.path()), 0);
}
