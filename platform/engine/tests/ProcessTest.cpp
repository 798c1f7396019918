// Behaviour across processes: record locks seen by another process with the holder's name, locks
// freed when their holder is killed, a multi-table transaction interrupted by a kill, and kills at
// random moments of table operations and transactions, after which the next session finds the data
// whole and leaves no file of the dead one behind.
//
// The parent closes its own session before forking, so the child starts with no inherited engine
// state; each process opens its own session.
#include "Fixture.h"

#include <chrono>
#include <csignal>
#include <random>
#include <set>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace clinora::engine::test {
namespace {

// A child process that runs `body` and reports through a pipe; killed or waited for by the test.
class Child
{
public:
    template <typename F> explicit Child(F body)
    {
        int p[2];
        if (::pipe(p) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(p[0]);
            int code = body(p[1]);
            ::_exit(code);
        }
        ::close(p[1]);
        read_ = p[0];
    }
    ~Child()
    {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            int st = 0;
            ::waitpid(pid_, &st, 0);
        }
        if (read_ >= 0) ::close(read_);
    }
    // Waits for the child's one-byte report ('k' when it reached its point).
    char report()
    {
        char c = 0;
        if (::read(read_, &c, 1) != 1) return 0;
        return c;
    }
    void kill()
    {
        ::kill(pid_, SIGKILL);
        int st = 0;
        ::waitpid(pid_, &st, 0);
        pid_ = -1;
    }
    bool started() const { return pid_ > 0; }

private:
    pid_t pid_ = -1;
    int read_ = -1;
};

void say(int fd, char c)
{
    [[maybe_unused]] auto n = ::write(fd, &c, 1);
}

class ProcessTest : public EngineFixture
{
protected:
    std::unique_ptr<Session> childSession(const std::string& user)
    {
        SessionOptions o;
        o.lockFolder = dir / "locks";
        o.privateFolder = dir;
        o.user = user;
        o.host = "studio2";
        Result r = rc::Ok;
        auto s = Session::start(o, &r);
        if (s) s->openDatabase();
        return s;
    }

    // Starts a child that runs `step` over and over in a session of its own, lets it run for a random
    // while and kills it; then checks what the next session finds with `check` (run with the new
    // session), and that the data folder holds no more than before and the lock folder nothing but the
    // lock table and the new session's own files.
    template <typename Step, typename Check> void killAtRandom(int rounds, int maxMs, Step step, Check check)
    {
        session.reset();
        const std::set<std::string> data = namesIn(dir);
        std::mt19937 rng(20240611);
        std::uniform_int_distribution<int> wait(0, maxMs * 1000);
        for (int round = 0; round < rounds; ++round) {
            SCOPED_TRACE("round " + std::to_string(round));
            {
                Child child([&](int out) {
                    auto s = childSession("bianchi");
                    if (!s) return say(out, 'e'), 1;
                    say(out, 'k');
                    for (int i = 0;; ++i)
                        if (!step(*s, i)) return 1;
                });
                ASSERT_TRUE(child.started());
                ASSERT_EQ(child.report(), 'k');
                std::this_thread::sleep_for(std::chrono::microseconds(wait(rng)));
                child.kill();
            }
            session = startSession("rossi");
            ASSERT_TRUE(session);
            check(*session);
            for (const auto& name : namesIn(dir / "locks"))
                EXPECT_TRUE(name == "recordlocks.db" || name.find(session->sessionId()) != std::string::npos)
                    << name;
            session.reset();
            EXPECT_EQ(namesIn(dir), data);
            if (::testing::Test::HasFailure()) return;
        }
    }

    static std::set<std::string> namesIn(const std::filesystem::path& folder)
    {
        std::set<std::string> out;
        for (const auto& e : std::filesystem::directory_iterator(folder))
            out.insert(e.path().filename().string());
        return out;
    }
};

TEST_F(ProcessTest, SecondProcessIsRefusedTheLockAndFreedWhenTheHolderDies)
{
    std::string p = table("LOCK.db");
    makePatients(p, {{"Rossi", "Mario", 1}, {"Verdi", "Ugo", 2}});
    session.reset();

    Child child([&](int out) {
        auto s = childSession("bianchi");
        std::unique_ptr<Cursor> c;
        if (!s || s->openTable(p, &c) != rc::Ok || c->first(nullptr, LockType::Write) != rc::Ok) {
            say(out, 'e');
            return 1;
        }
        // Taking it again in the same session: 10247.
        say(out, c->getRecord(nullptr, LockType::Write) == rc::AlreadyLocked ? 'k' : 'e');
        ::pause();
        return 0;
    });
    ASSERT_TRUE(child.started());
    ASSERT_EQ(child.report(), 'k');

    session = startSession("rossi");
    std::unique_ptr<Cursor> c;
    ASSERT_EQ(session->openTable(p, &c), rc::Ok);
    Record r = c->makeRecord();
    EXPECT_EQ(c->first(&r, LockType::Write), rc::LockedByOther);
    EXPECT_EQ(lastError().contexts[0], "bianchi");
    EXPECT_EQ(lastError().contexts[1], "studio2");
    EXPECT_EQ(str(r, 1), "Rossi"); // the row is read all the same
    std::vector<RecordLockInfo> locks;
    ASSERT_EQ(c->listLocks(&locks), rc::Ok);
    ASSERT_EQ(locks.size(), 1u);
    EXPECT_EQ(locks[0].user, "bianchi");
    EXPECT_EQ(locks[0].kind, 1);
    // Writes to the locked row are refused; the other row is free.
    r.putString(2, "Marco");
    EXPECT_EQ(c->modify(r), rc::LockedByOther);
    ASSERT_EQ(c->next(nullptr, LockType::Write), rc::Ok);
    ASSERT_EQ(c->releaseAllLocks(), rc::Ok);

    child.kill();
    ASSERT_EQ(c->first(&r, LockType::Write), rc::Ok);
    ASSERT_EQ(c->listLocks(&locks), rc::Ok);
    ASSERT_EQ(locks.size(), 1u);
    EXPECT_EQ(locks[0].user, "rossi");
    // A modify frees the lock it held.
    r.putString(2, "Marco");
    ASSERT_EQ(c->modify(r), rc::Ok);
    ASSERT_EQ(c->listLocks(&locks), rc::Ok);
    EXPECT_TRUE(locks.empty());
}

TEST_F(ProcessTest, TransactionInterruptedByAKillLeavesEveryTableAsBefore)
{
    std::string a = table("ANAG.db"), b = table("CONTAB.db");
    makePatients(a, {{"Rossi", "Mario", 1}});
    makePatients(b, {{"Rossi", "Mario", 1}, {"Rossi", "Mario", 2}});
    session.reset();

    Child child([&](int out) {
        auto s = childSession("bianchi");
        std::unique_ptr<Cursor> ca, cb;
        if (!s || s->openTable(a, &ca) != rc::Ok || s->openTable(b, &cb) != rc::Ok) {
            say(out, 'e');
            return 1;
        }
        if (s->beginTransaction({ca.get(), cb.get()}) != rc::Ok) {
            say(out, 'e');
            return 1;
        }
        Record r = ca->makeRecord();
        if (ca->first(&r) != rc::Ok) return say(out, 'e'), 1;
        r.putString(2, "Cambiato");
        ca->modify(r);
        cb->first(&r);
        cb->remove();
        // Enough rows that the changes spill into the files before the commit.
        for (int i = 0; i < 20000; ++i) {
            r.clear();
            r.putString(1, "N" + std::to_string(i));
            r.putString(6, std::string(300, 'z'));
            if (ca->append(r) != rc::Ok || cb->append(r) != rc::Ok) return say(out, 'e'), 1;
        }
        say(out, 'k');
        ::pause();
        return 0;
    });
    ASSERT_TRUE(child.started());
    ASSERT_EQ(child.report(), 'k');
    child.kill();
    // The child died holding hot journals; the files were written to before any commit.
    EXPECT_TRUE(std::filesystem::exists(a + "-journal") || std::filesystem::exists(b + "-journal"));

    // The next session clears the dead one's session files from the lock folder.
    auto leftovers = [&] {
        int n = 0;
        for (const auto& e : std::filesystem::directory_iterator(dir / "locks"))
            n += e.path().filename().string().rfind("clx-", 0) == 0 && e.path().extension() == ".db";
        return n;
    };
    EXPECT_GE(leftovers(), 1);
    session = startSession("rossi");
    EXPECT_EQ(leftovers(), 1); // only the new session's own
    std::unique_ptr<Cursor> ca, cb;
    ASSERT_EQ(session->openTable(a, &ca), rc::Ok);
    ASSERT_EQ(session->openTable(b, &cb), rc::Ok);
    std::int64_t na = 0, nb = 0;
    ASSERT_EQ(ca->recordCount(&na), rc::Ok);
    ASSERT_EQ(cb->recordCount(&nb), rc::Ok);
    EXPECT_EQ(na, 1);
    EXPECT_EQ(nb, 2);
    Record r = ca->makeRecord();
    ASSERT_EQ(ca->first(&r), rc::Ok);
    EXPECT_EQ(str(r, 2), "Mario");
    // And both are writable again.
    r.putString(2, "Dopo");
    EXPECT_EQ(ca->modify(r), rc::Ok);
    EXPECT_EQ(cb->first(), rc::Ok);
}

TEST_F(ProcessTest, KilledTableOperationsLeaveTheTableWholeAndNoScratchFile)
{
    const std::string p = table("RESTR.db"), copy = table("COPIA.db"), fresh = table("NUOVA.db");
    makePatients(p, {});
    ASSERT_EQ(session->executeDirect(
                  "INSERT INTO \"" + p +
                      "\"(Cognome, Nome, Codice) WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL "
                      "SELECT i + 1 FROM n WHERE i < 1499) SELECT 'Cognome' || i, 'Nome', i FROM n",
                  {}),
              rc::Ok);
    makePatients(copy, {});
    makePatients(fresh, {});
    std::vector<FieldDesc> fields;
    ASSERT_EQ(session->fieldDescriptors(p, &fields), rc::Ok);
    // Restructures that add and drop a field in turn, copies and creates over existing tables.
    auto layout = [&](bool extra) {
        RestructureDesc d;
        for (const auto& f : fields)
            d.fields.push_back({f, f.number});
        if (extra) d.fields.push_back({{0, "Extra", FieldType::Alpha, 10, {}}, 0});
        return d;
    };
    auto rowsOf = [](Session& s, const std::string& path) {
        std::unique_ptr<Cursor> c;
        std::int64_t n = -1;
        if (s.openTable(path, &c) == rc::Ok) c->recordCount(&n);
        return n;
    };
    killAtRandom(
        50, 40,
        [&](Session& s, int i) {
            switch (i % 3) {
            case 0:
                return s.restructure(p, layout(i % 2 == 0)) == rc::Ok;
            case 1:
                return s.copyTable(p, copy, true) == rc::Ok;
            default:
                return s.createTable(patientTable(fresh), true) == rc::Ok;
            }
        },
        [&](Session& s) {
            EXPECT_EQ(rowsOf(s, p), 1500);
            const std::int64_t copied = rowsOf(s, copy);
            EXPECT_TRUE(copied == 0 || copied == 1500) << copied;
            EXPECT_EQ(rowsOf(s, fresh), 0);
        });
}

TEST_F(ProcessTest, KilledTransactionsOverTwoTablesCommitWholeOrNotAtAll)
{
    const std::string a = table("CONTO.db"), b = table("MOVIMENTI.db");
    makePatients(a, {{"Saldo", "Conto", 0}});
    makePatients(b, {});
    // Each transaction raises the account's number and records the move: both or neither.
    auto move = [&](Session& s, int) {
        std::unique_ptr<Cursor> ca, cb;
        if (s.openTable(a, &ca) != rc::Ok || s.openTable(b, &cb) != rc::Ok) return false;
        Transaction tx(s, {ca.get(), cb.get()});
        Record r = ca->makeRecord();
        std::int32_t n = 0;
        if (tx.result() != rc::Ok || ca->first(&r) != rc::Ok || r.getInt(3, &n) != rc::Ok) return false;
        r.putInt(3, n + 1);
        if (ca->modify(r) != rc::Ok) return false;
        Record m = cb->makeRecord();
        m.putString(1, "Movimento");
        m.putInt(3, n + 1);
        m.putString(6, std::string(2000, 'm'));
        return cb->append(m) == rc::Ok && tx.commit() == rc::Ok;
    };
    killAtRandom(50, 30, move, [&](Session& s) {
        std::unique_ptr<Cursor> ca, cb;
        ASSERT_EQ(s.openTable(a, &ca), rc::Ok);
        ASSERT_EQ(s.openTable(b, &cb), rc::Ok);
        Record r = ca->makeRecord();
        std::int32_t n = -1;
        ASSERT_EQ(ca->first(&r), rc::Ok);
        r.getInt(3, &n);
        std::int64_t moves = -1;
        ASSERT_EQ(cb->recordCount(&moves), rc::Ok);
        EXPECT_EQ(moves, n);
    });
}

} // namespace
} // namespace clinora::engine::test
