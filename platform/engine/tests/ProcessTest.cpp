// Behaviour across processes: record locks seen by another process with the holder's name, locks
// freed when their holder is killed, a multi-table transaction interrupted by a kill, and kills at
// random moments of table operations and transactions, after which the next session finds the data
// whole and leaves no file of the dead one behind.
//
// The parent closes its own session before forking, so the child starts with no inherited engine
// state; each process opens its own session.
#include "Child.h"
#include "Fixture.h"
#include "tests/support/Wait.h"

#include <chrono>
#include <csignal>
#include <fstream>
#include <random>
#include <set>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace clinora::engine::test {
namespace {

class ProcessTest : public EngineFixture
{
protected:
    // Moves the test's folder to memory when the machine has a memory file system: for tests of many
    // small commits, whose point is what they leave, not how long the disk takes to sync.
    void useMemoryFolder()
    {
        std::error_code ec;
        if (!std::filesystem::is_directory("/dev/shm", ec)) return;
        session.reset();
        std::filesystem::path old = dir;
        dir = std::filesystem::path("/dev/shm") / old.filename();
        std::filesystem::create_directories(dir / "locks", ec);
        if (ec) {
            dir = old;
        } else
            std::filesystem::remove_all(old, ec);
        Engine::setConfigFile(dir / "engine.cfg");
        session = startSession("rossi");
    }
    std::unique_ptr<Session> childSession(const std::string& user)
    {
        SessionOptions o;
        o.lockFolder = dir / "locks";
        o.privateFolder = dir;
        o.user = user;
        o.host = "studio2";
        Result r = rc::Ok;
        auto s = Session::start(o, &r);
        if (s && s->openDatabase() != rc::Ok) s.reset(); // the child reports it cannot start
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
                EXPECT_TRUE(name == "recordlocks.db" || name == "turns.lck" ||
                            name.find(session->sessionId()) != std::string::npos)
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
    ASSERT_EQ(r.putString(2, "Marco"), rc::Ok);
    EXPECT_EQ(c->modify(r), rc::LockedByOther);
    ASSERT_EQ(c->next(nullptr, LockType::Write), rc::Ok);
    ASSERT_EQ(c->releaseAllLocks(), rc::Ok);

    child.kill();
    ASSERT_EQ(c->first(&r, LockType::Write), rc::Ok);
    ASSERT_EQ(c->listLocks(&locks), rc::Ok);
    ASSERT_EQ(locks.size(), 1u);
    EXPECT_EQ(locks[0].user, "rossi");
    // A modify frees the lock it held.
    ASSERT_EQ(r.putString(2, "Marco"), rc::Ok);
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
        if (r.putString(2, "Cambiato") != rc::Ok || ca->modify(r) != rc::Ok || cb->first(&r) != rc::Ok ||
            cb->remove() != rc::Ok)
            return say(out, 'e'), 1;
        // Enough rows that the changes spill into the files before the commit.
        for (int i = 0; i < 20000; ++i) {
            r.clear();
            if (r.putString(1, "N" + std::to_string(i)) != rc::Ok ||
                r.putString(6, std::string(300, 'z')) != rc::Ok || ca->append(r) != rc::Ok ||
                cb->append(r) != rc::Ok)
                return say(out, 'e'), 1;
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
    ASSERT_EQ(r.putString(2, "Dopo"), rc::Ok);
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
        if (s.openTable(path, &c) == rc::Ok) {
            EXPECT_EQ(c->recordCount(&n), rc::Ok);
        }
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
        if (r.putInt(3, n + 1) != rc::Ok || ca->modify(r) != rc::Ok) return false;
        Record m = cb->makeRecord();
        if (m.putString(1, "Movimento") != rc::Ok || m.putInt(3, n + 1) != rc::Ok ||
            m.putString(6, std::string(2000, 'm')) != rc::Ok)
            return false;
        return cb->append(m) == rc::Ok && tx.commit() == rc::Ok;
    };
    killAtRandom(50, 30, move, [&](Session& s) {
        std::unique_ptr<Cursor> ca, cb;
        ASSERT_EQ(s.openTable(a, &ca), rc::Ok);
        ASSERT_EQ(s.openTable(b, &cb), rc::Ok);
        Record r = ca->makeRecord();
        std::int32_t n = -1;
        ASSERT_EQ(ca->first(&r), rc::Ok);
        ASSERT_EQ(r.getInt(3, &n), rc::Ok);
        std::int64_t moves = -1;
        ASSERT_EQ(cb->recordCount(&moves), rc::Ok);
        EXPECT_EQ(moves, n);
    });
}

} // namespace
} // namespace clinora::engine::test

namespace clinora::engine::test {
namespace {

// The rows of the counters: ("R<n>", "x", n), the count in field 5.
Record counterKey(Cursor& c, int n)
{
    Record k = c.makeRecord();
    EXPECT_EQ(k.putString(1, "R" + std::to_string(n)), rc::Ok);
    EXPECT_EQ(k.putString(2, "x"), rc::Ok);
    EXPECT_EQ(k.putInt(3, n), rc::Ok);
    return k;
}

double counter(const Record& r)
{
    double v = 0;
    bool blank = false;
    EXPECT_EQ(r.getDouble(5, &v, &blank), rc::Ok);
    return blank ? 0 : v;
}

// Seeks row `n` and reads it with its lock, waiting while another user holds it. Ok or the failure.
Result lockCounter(Cursor& c, int n, Record* r)
{
    if (Result res = c.setToKey(KeySearch::Exact, 0, counterKey(c, n))) return res;
    Result res = c.next(r, LockType::Write);
    while (res == rc::LockedByOther || res == rc::TableBusy) {
        ::usleep(200);
        res = c.getRecord(r, LockType::Write);
    }
    return res;
}

TEST_F(ProcessTest, CountersIncrementedUnderTheirLocksByFourProcessesLoseNothing)
{
    useMemoryFolder();
    std::string p = table("CONTA.db");
    makePatients(p, {{"R0", "x", 0}, {"R1", "x", 1}, {"R2", "x", 2}, {"R3", "x", 3}});
    session.reset();

    constexpr int kProcesses = 4, kEach = 2000;
    std::vector<std::unique_ptr<Child>> children;
    for (int i = 0; i < kProcesses; ++i)
        children.push_back(std::make_unique<Child>([&, i](int) {
            auto s = childSession("utente" + std::to_string(i));
            std::unique_ptr<Cursor> c;
            if (!s || s->openTable(p, &c) != rc::Ok) return 2;
            Record r = c->makeRecord();
            for (int n = 0; n < kEach; ++n) {
                if (lockCounter(*c, (n * 7 + i) % 4, &r) != rc::Ok) return 3;
                if (r.putDouble(5, counter(r) + 1) != rc::Ok || c->modify(r) != rc::Ok) return 4;
            }
            return 0;
        }));
    for (auto& ch : children)
        EXPECT_EQ(ch->wait(), 0);

    session = startSession("rossi");
    std::unique_ptr<Cursor> c;
    ASSERT_EQ(session->openTable(p, &c), rc::Ok);
    Record r = c->makeRecord();
    double total = 0;
    while (c->next(&r) == rc::Ok)
        total += counter(r);
    EXPECT_EQ(total, kProcesses * kEach);
}

TEST_F(ProcessTest, AUserWaitingForALockReadsWhatTheHolderSavedAndWritesOnTopOfIt)
{
    std::string p = table("ATTESA.db");
    makePatients(p, {{"R0", "x", 0}});
    std::unique_ptr<Cursor> c;
    ASSERT_EQ(session->openTable(p, &c), rc::Ok);
    Record r = c->makeRecord();
    ASSERT_EQ(c->first(&r), rc::Ok); // an old copy of the row sits in this cursor's window
    EXPECT_EQ(counter(r), 0);

    const std::filesystem::path go = dir / "salva";
    Child holder([&](int out) {
        auto s = childSession("bianchi");
        std::unique_ptr<Cursor> hc;
        Record hr;
        if (!s || s->openTable(p, &hc) != rc::Ok) return say(out, 'e'), 2;
        hr = hc->makeRecord();
        if (hc->first(&hr, LockType::Write) != rc::Ok) return say(out, 'e'), 3;
        say(out, 'k');
        // User 1 finds the row locked, then waits until it is saved.
        if (!clinora::test::waitFor([&] { return std::filesystem::exists(go); })) return 5;
        if (hr.putDouble(5, 7) != rc::Ok || hc->modify(hr) != rc::Ok)
            return say(out, 'e'), 4; // saves and releases
        return 0;
    });
    ASSERT_TRUE(holder.started());
    ASSERT_EQ(holder.report(), 'k');

    Result res = c->getRecord(&r, LockType::Write);
    EXPECT_EQ(res, rc::LockedByOther);
    EXPECT_EQ(lastError().contexts[0], "bianchi");
    ASSERT_EQ(r.putDouble(5, 100), rc::Ok);
    EXPECT_EQ(c->modify(r), rc::LockedByOther); // nor can it write past the lock
    std::ofstream(go).put('1');
    clinora::test::waitFor([&] { return (res = c->getRecord(&r, LockType::Write)) != rc::LockedByOther; },
                           clinora::test::kWaitLimit, std::chrono::milliseconds(1));
    ASSERT_EQ(res, rc::Ok);
    EXPECT_EQ(counter(r), 7); // the row as the holder left it, not the copy read before
    ASSERT_EQ(r.putDouble(5, counter(r) + 1), rc::Ok);
    ASSERT_EQ(c->modify(r), rc::Ok);
    EXPECT_EQ(holder.wait(), 0);

    auto other = startSession("verdi");
    std::unique_ptr<Cursor> oc;
    ASSERT_EQ(other->openTable(p, &oc), rc::Ok);
    Record o = oc->makeRecord();
    ASSERT_EQ(oc->first(&o), rc::Ok);
    EXPECT_EQ(counter(o), 8);
}

TEST_F(ProcessTest, ARowDeletedBeforeItsLockIsReportedAndNotLocked)
{
    std::string p = table("VIA.db");
    makePatients(p, {{"R0", "x", 0}, {"R1", "x", 1}});
    std::unique_ptr<Cursor> c;
    ASSERT_EQ(session->openTable(p, &c), rc::Ok);
    Record r = c->makeRecord();
    ASSERT_EQ(c->first(&r), rc::Ok);

    Child deleter([&](int) {
        auto s = childSession("bianchi");
        std::unique_ptr<Cursor> dc;
        if (!s || s->openTable(p, &dc) != rc::Ok || dc->first() != rc::Ok) return 2;
        return dc->remove() == rc::Ok ? 0 : 3;
    });
    ASSERT_EQ(deleter.wait(), 0);

    EXPECT_EQ(c->getRecord(&r, LockType::Write), rc::RecordNotFound);
    std::vector<RecordLockInfo> locks;
    ASSERT_EQ(c->listLocks(&locks), rc::Ok);
    EXPECT_TRUE(locks.empty());
    ASSERT_EQ(c->next(&r), rc::Ok); // the walk goes on from where the row was
    EXPECT_EQ(str(r, 1), "R1");
}

} // namespace
} // namespace clinora::engine::test
