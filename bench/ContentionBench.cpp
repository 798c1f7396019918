// Several workstations writing one table at once: 1, 2 and 4 processes doing one-row transactions
// (seek a row, read it, write it back with its counter raised, commit) for a while, through the engine
// and through plain SQLite doing the same work on a file of the same shape in the same journal mode.
// Each process counts its transactions, its busy failures and its slowest transaction (the longest
// wait for its turn). Also the record locks: a lock taken and released, and a modify while another
// session holds 5,000 locks on the same table against one with none.
//
//   bench_contention [--data=FOLDER] [--seconds=N]
//
// FOLDER defaults to "bench-data/contention" beside the program's folder; it should be on the disk the
// surgery would use (a memory folder hides the syncs). Figures are reported, never judged.
#include "bench/Support.h"
#include "platform/engine/Engine.h"

#include <sqlite3.h>

#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <random>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace clinora;
using engine::Record;
using engine::Result;
namespace rc = engine::rc;
using Clock = std::chrono::steady_clock;

namespace {

// Rows the timed work draws from, codes 0 to 999; the foreign locks start at code 1000, so the two
// sets never overlap.
constexpr int kRows = 1000;
constexpr int kForeignLocks = 5000;

[[noreturn]] void die(const std::string& what)
{
    bench::dieWithEngineError("bench_contention", what);
}

// Fields are addressed by position from 1, so the index on {3} is on Codice, and the workers use 3
// for the key and 4 for the counter Conto.
engine::TableDesc tableDesc(const std::string& path)
{
    engine::TableDesc d;
    d.path = path;
    d.fields = {{0, "Cognome", engine::FieldType::Alpha, 25, {}},
                {0, "Nome", engine::FieldType::Alpha, 25, {}},
                {0, "Codice", engine::FieldType::Long, 0, {}},
                {0, "Conto", engine::FieldType::Long, 0, {}}};
    engine::IndexDesc primary;
    primary.name = "Codice";
    primary.fields = {3};
    primary.primary = true;
    d.indexes = {primary};
    return d;
}

// Lives in a mapping shared between processes, so it must stay plain numbers: a pointer or a
// string set by a child would mean nothing in the parent.
struct Worker // what one process reports, in shared memory
{
    long transactions = 0;
    long busy = 0;
    long otherFailures = 0;
    double slowestMs = 0;
};

// `seconds` is the time measured by the parent, not the time asked for, and is what the rates are
// divided by.
struct Round
{
    std::vector<Worker> workers;
    double seconds = 0;
    long total() const
    {
        long n = 0;
        for (const auto& w : workers)
            n += w.transactions;
        return n;
    }
};

// Runs `body(index, deadline, worker)` in `n` forked processes started together; waits for all.
template <typename F> Round forked(int n, double seconds, F body)
{
    // A shared anonymous mapping survives fork as the same memory, so what each child counts in
    // its own slot is there for the parent after the child has gone.
    auto* shared = static_cast<Worker*>(
        mmap(nullptr, sizeof(Worker) * size_t(n), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
    if (shared == MAP_FAILED) die("mmap");
    for (int i = 0; i < n; ++i)
        shared[i] = Worker{};
    // A pipe used as a starting gate: nobody writes to it, and the children wait in read until its
    // last write end is closed.
    int go[2];
    if (pipe(go) != 0) die("pipe");
    std::vector<pid_t> pids;
    for (int i = 0; i < n; ++i) {
        pid_t pid = fork();
        if (pid == 0) {
            // Each child must drop its copy of the write end, or the pipe would stay open and no
            // read would ever return.
            close(go[1]);
            char c;
            // End of file returns 0 and is the starting signal; only a negative result is a
            // failure.
            if (read(go[0], &c, 1) < 0) _exit(3);
            // Taken after the gate opens, so the time spent forking the others is not lost from
            // the run. Whatever `body` does to set itself up does count against it.
            const auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                                     std::chrono::duration<double>(seconds));
            body(i, deadline, shared[i]);
            // _exit skips the exit handlers and the flushing of stdio buffers copied from the
            // parent; with exit, a heading still waiting in the buffer could be printed once per
            // child.
            _exit(0);
        }
        pids.push_back(pid);
    }
    close(go[0]);
    const auto start = Clock::now();
    close(go[1]); // every child's read returns: they start together
    // The clock stops when the last child has ended, so the elapsed time also holds the set-up,
    // the closing and any transaction that ran past the deadline.
    for (pid_t p : pids) {
        int st = 0;
        waitpid(p, &st, 0);
    }
    Round r;
    r.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    // Copied out before the mapping is released.
    r.workers.assign(shared, shared + n);
    munmap(shared, sizeof(Worker) * size_t(n));
    return r;
}

double ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

// ---------------------------------------------------------------- engine side

std::unique_ptr<engine::Session> startSession(const fs::path& folder, const std::string& user)
{
    engine::SessionOptions o;
    o.lockFolder = folder / "locks";
    o.privateFolder = folder;
    o.user = user;
    Result r = rc::Ok;
    auto s = engine::Session::start(o, &r);
    if (!s || s->openDatabase() != rc::Ok) die("session");
    return s;
}

// Makes the table and fills it in one transaction, then drops the session on return.
void makeEngineTable(const fs::path& folder, const std::string& path)
{
    auto s = startSession(folder, "setup");
    if (s->createTable(tableDesc(path), true) != rc::Ok) die("create " + path);
    std::unique_ptr<engine::Cursor> c;
    if (s->openTable(path, &c) != rc::Ok) die("open");
    if (s->beginTransaction({c.get()}) != rc::Ok) die("begin");
    Record r = c->makeRecord();
    // 1000 + 5000 + 10 rows, codes 0 to 6009: 0 to 999 for the timed work, 1000 to 5999 for the
    // foreign locks, and ten left over.
    for (int i = 0; i < kRows + kForeignLocks + 10; ++i) {
        r.clear();
        if (r.putString(1, "Cognome" + std::to_string(i)) != rc::Ok || r.putString(2, "Nome") != rc::Ok ||
            r.putInt(3, i) != rc::Ok || r.putInt(4, 0) != rc::Ok || c->append(r) != rc::Ok)
            die("append");
    }
    if (s->commit() != rc::Ok) die("commit");
}

void engineWorker(const fs::path& folder, const std::string& path, int index, Clock::time_point deadline,
                  Worker& w)
{
    // The engine is opened here, in the child, and not before the fork. The different exit codes
    // tell the steps apart.
    if (engine::Engine::open() != rc::Ok) _exit(4);
    auto s = startSession(folder, "utente" + std::to_string(index));
    std::unique_ptr<engine::Cursor> c;
    if (s->openTable(path, &c) != rc::Ok) _exit(5);
    // Seeded by the process's index: 1, 7920, 15839 and 23758 for the four. plainWorker uses the
    // same seeds, so both sides draw their codes from the same sequences, and the runs repeat.
    std::mt19937 rng(unsigned(index * 7919 + 1));
    Record key = c->makeRecord(), r = c->makeRecord();
    while (Clock::now() < deadline) {
        const auto t0 = Clock::now();
        // `res` carries the first failure through the chain: each later step runs only while it is
        // still Ok, and the value left at the end decides which counter goes up.
        Result res = key.putInt(3, int(rng() % kRows));
        // The transaction opens before the row is read, so that the read, the raised counter and
        // the write belong to one unit of work, as on the plain side.
        if (res == rc::Ok) res = s->beginTransaction({c.get()});
        if (res == rc::Ok) {
            res = c->setToKey(engine::KeySearch::Exact, 1, key);
            if (res == rc::Ok) res = c->next(&r);
            std::int32_t n = 0;
            if (res == rc::Ok) res = r.getInt(4, &n);
            if (res == rc::Ok) res = r.putInt(4, n + 1);
            if (res == rc::Ok) res = c->modify(r);
            if (res == rc::Ok)
                res = s->commit();
            else
                (void)s->rollback(); // the failure counted below is the one that matters
        }
        // Failed attempts are timed too, so a long wait that ends in a busy failure still shows in
        // the slowest figure.
        const double took = ms(Clock::now() - t0);
        w.slowestMs = std::max(w.slowestMs, took);
        if (res == rc::Ok)
            ++w.transactions;
        else if (res == rc::TableBusy)
            ++w.busy;
        else
            ++w.otherFailures;
    }
    s.reset();
    engine::Engine::close();
}

// ---------------------------------------------------------------- plain SQLite side

void makePlainTable(const fs::path& file)
{
    // An old file would make the CREATE TABLE below fail.
    fs::remove(file);
    sqlite3* db = nullptr;
    if (sqlite3_open(file.c_str(), &db) != SQLITE_OK) die("plain open");
    // The inserts sit between BEGIN and COMMIT, so the whole set-up costs one sync of the journal
    // and not one per row.
    std::string sql = "PRAGMA journal_mode=DELETE;"
                      "CREATE TABLE data(Cognome TEXT, Nome TEXT, Codice INTEGER, Conto INTEGER);"
                      "CREATE UNIQUE INDEX ix0 ON data(Codice);BEGIN;";
    for (int i = 0; i < kRows; ++i)
        sql +=
            "INSERT INTO data VALUES('Cognome" + std::to_string(i) + "','Nome'," + std::to_string(i) + ",0);";
    sql += "COMMIT;";
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) die(sqlite3_errmsg(db));
    sqlite3_close(db);
}

void plainWorker(const fs::path& file, int index, Clock::time_point deadline, Worker& w)
{
    sqlite3* db = nullptr;
    if (sqlite3_open(file.c_str(), &db) != SQLITE_OK) _exit(4);
    // SQLite retries for up to 5 seconds before it answers SQLITE_BUSY, so short waits for a turn
    // show up as slow transactions and not as busy failures.
    sqlite3_busy_timeout(db, 5000);
    sqlite3_stmt *begin, *select, *update, *commit, *rollback;
    // IMMEDIATE takes the write lock at once, and the waiting happens here. With a plain BEGIN two
    // processes could both hold a read lock and then both want to write, which SQLite settles by
    // failing one of them without waiting.
    sqlite3_prepare_v2(db, "BEGIN IMMEDIATE", -1, &begin, nullptr);
    sqlite3_prepare_v2(db, "SELECT rowid, Cognome, Nome, Codice, Conto FROM data WHERE Codice = ?1", -1,
                       &select, nullptr);
    // The whole row is written back, as a record write does.
    sqlite3_prepare_v2(db, "UPDATE data SET Cognome=?1, Nome=?2, Codice=?3, Conto=?4 WHERE rowid=?5", -1,
                       &update, nullptr);
    sqlite3_prepare_v2(db, "COMMIT", -1, &commit, nullptr);
    sqlite3_prepare_v2(db, "ROLLBACK", -1, &rollback, nullptr);
    std::mt19937 rng(unsigned(index * 7919 + 1));
    // The reset lets the statement run again in the next transaction; the step's own result is
    // what is returned.
    auto run = [](sqlite3_stmt* s) {
        int e = sqlite3_step(s);
        sqlite3_reset(s);
        return e;
    };
    while (Clock::now() < deadline) {
        const auto t0 = Clock::now();
        int err = run(begin);
        if (err == SQLITE_DONE) {
            sqlite3_bind_int(select, 1, int(rng() % kRows));
            err = sqlite3_step(select);
            if (err == SQLITE_ROW) {
                // The query's column 0 is the rowid, so columns 1 to 3 fall on parameters 1 to 3
                // with the same number; Conto, raised by one, goes to 4 and the rowid to 5.
                for (int i = 1; i <= 3; ++i)
                    sqlite3_bind_value(update, i, sqlite3_column_value(select, i));
                sqlite3_bind_int(update, 4, sqlite3_column_int(select, 4) + 1);
                sqlite3_bind_int64(update, 5, sqlite3_column_int64(select, 0));
                // Only after the binds above, since the column values are gone once the statement
                // is reset; the binds keep their own copies.
                sqlite3_reset(select);
                err = run(update);
            } else
                sqlite3_reset(select);
            if (err == SQLITE_DONE)
                err = run(commit);
            else
                run(rollback);
        }
        const double took = ms(Clock::now() - t0);
        w.slowestMs = std::max(w.slowestMs, took);
        if (err == SQLITE_DONE)
            ++w.transactions;
        else if ((err & 0xFF) == SQLITE_BUSY)
            ++w.busy;
        else
            ++w.otherFailures;
    }
    // sqlite3_close refuses to close a connection that still has statements, so they are finalized
    // first.
    for (sqlite3_stmt* s : {begin, select, update, commit, rollback})
        sqlite3_finalize(s);
    sqlite3_close(db);
}

// The least writer's share shows how fairly the turns are given: workers with 300 and 500
// transactions have a mean of 400, and the least one did 75% of it. One writer alone always shows
// 100% if it did any work.
void report(const char* side, int n, const Round& r)
{
    // -1 marks `least` as not yet set, so that a worker with 0 transactions still counts as the
    // minimum.
    long total = r.total(), busy = 0, other = 0, least = -1;
    double slowest = 0;
    for (const auto& w : r.workers) {
        busy += w.busy;
        other += w.otherFailures;
        least = least < 0 ? w.transactions : std::min(least, w.transactions);
        slowest = std::max(slowest, w.slowestMs);
    }
    const double mean = double(total) / n;
    std::printf("  %-12s %d writer%s: %7ld transactions (%6.0f/s), busy %ld, other failures %ld, "
                "least writer %3.0f%% of the mean, slowest %7.1f ms\n",
                side, n, n == 1 ? " " : "s", total, double(total) / r.seconds, busy, other,
                mean > 0 ? 100.0 * double(least) / mean : 0.0, slowest);
}

// ---------------------------------------------------------------- record locks

void lockFigures(const fs::path& folder, const std::string& path)
{
    // Another workstation, started before this one opens its session (a child must not inherit one),
    // takes 5,000 locks on rows of the table when told, and keeps them until told again.
    int go[2], ready[2], done[2];
    // One pipe for each message: `go` tells the holder to take its locks, `ready` says that it has
    // them, `done` lets it leave.
    if (pipe(go) != 0 || pipe(ready) != 0 || pipe(done) != 0) die("pipe");
    pid_t holder = fork();
    if (holder == 0) {
        close(go[1]);
        close(ready[0]);
        close(done[1]);
        char c1 = 0;
        // End of file is a failure here: if the parent gives up early, the holder leaves and does
        // not wait for ever.
        if (read(go[0], &c1, 1) != 1) _exit(3);
        if (engine::Engine::open() != rc::Ok) _exit(4);
        auto hs = startSession(folder, "altro");
        std::unique_ptr<engine::Cursor> hc;
        if (hs->openTable(path, &hc) != rc::Ok) _exit(5);
        Record hk = hc->makeRecord();
        // Places the cursor at code 1000, the first row outside the timed ones.
        if (hk.putInt(3, kRows) != rc::Ok || hc->setToKey(engine::KeySearch::GreaterEqual, 1, hk) != rc::Ok)
            _exit(6);
        // Each step reads nothing back but locks the row it moves to, codes 1000 to 5999 in turn.
        for (int i = 0; i < kForeignLocks; ++i)
            if (hc->next(nullptr, engine::LockType::Write) != rc::Ok) _exit(7);
        c1 = 'k';
        if (write(ready[1], &c1, 1) != 1) _exit(8);
        if (read(done[0], &c1, 1) < 0) _exit(9);
        _exit(0);
    }
    // With the parent's copy of ready[1] closed, a holder that exits early makes the read of
    // `ready` below return 0, and the program gives up instead of hanging.
    close(go[0]);
    close(ready[1]);
    close(done[0]);

    if (engine::Engine::open() != rc::Ok) die("engine");
    auto s = startSession(folder, "misura");
    std::unique_ptr<engine::Cursor> c;
    if (s->openTable(path, &c) != rc::Ok) die("open");
    Record key = c->makeRecord(), r = c->makeRecord();
    // Twice over the 1000 rows.
    constexpr int kOps = 2000;
    // The figure is the mean of the whole step: the seek, the read that takes the lock, and the
    // release.
    auto lockRelease = [&] {
        const auto t0 = Clock::now();
        for (int i = 0; i < kOps; ++i) {
            if (key.putInt(3, i % kRows) != rc::Ok ||
                c->setToKey(engine::KeySearch::Exact, 1, key) != rc::Ok ||
                c->next(&r, engine::LockType::Write) != rc::Ok || c->releaseLock() != rc::Ok)
                die("lock");
        }
        return ms(Clock::now() - t0) / kOps;
    };
    // In one transaction, so that the disk's sync of each commit does not hide the lock check's cost.
    auto modifies = [&] {
        const auto t0 = Clock::now();
        if (s->beginTransaction({c.get()}) != rc::Ok) die("begin");
        for (int i = 0; i < kOps; ++i) {
            std::int32_t n = 0;
            if (key.putInt(3, i % kRows) != rc::Ok ||
                c->setToKey(engine::KeySearch::Exact, 1, key) != rc::Ok || c->next(&r) != rc::Ok ||
                r.getInt(4, &n) != rc::Ok || r.putInt(4, n + 1) != rc::Ok || c->modify(r) != rc::Ok)
                die("modify");
        }
        if (s->commit() != rc::Ok) die("commit");
        return ms(Clock::now() - t0) / kOps;
    };
    const double lockMs = lockRelease();
    (void)modifies(); // warms the statements and the caches for both measures
    // Measured before the holder is told to start, so no foreign lock exists yet.
    const double bare = modifies();
    char c1 = 'g';
    if (write(go[1], &c1, 1) != 1 || read(ready[0], &c1, 1) != 1) die("holder of the foreign locks");
    // The rows changed here are not among those locked, so no modify has to wait for the holder:
    // the ratio shows the price of checking against 5,000 locks, not of waiting for them.
    const double loaded = modifies();
    // Cursor, session and engine are let go in this order, before the holder is released.
    c.reset();
    s.reset();
    engine::Engine::close();
    if (write(done[1], &c1, 1) != 1) die("pipe");
    int st = 0;
    waitpid(holder, &st, 0);

    std::printf("\nRecord locks (one process, %d operations each):\n", kOps);
    std::printf("  lock taken and released:                        %7.3f ms\n", lockMs);
    std::printf("  modify (in a transaction) with no other locks:  %7.3f ms\n", bare);
    std::printf("  the same with %d locks held elsewhere:        %7.3f ms  ratio %.2f  (goal <= 1.2)\n",
                kForeignLocks, loaded, loaded / bare);
}

} // namespace

int main(int argc, char** argv)
{
    // For build/bench/bench_contention this is build/bench-data/contention.
    fs::path data = fs::path(argv[0]).parent_path().parent_path() / "bench-data" / "contention";
    double seconds = 10;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a.rfind("--data=", 0) == 0)
            data = a.substr(7);
        else if (a.rfind("--seconds=", 0) == 0)
            seconds = std::max(0.5, std::atof(a.c_str() + 10));
        else {
            std::cerr << "usage: bench_contention [--data=FOLDER] [--seconds=N]\n";
            return 2;
        }
    }
    // Everything under the data folder is deleted at each start, so tables and locks of an earlier
    // run cannot touch the figures. Never point --data at a folder that holds anything else.
    fs::remove_all(data);
    fs::create_directories(data / "locks");
    // Set before the first open, and inherited by the forked processes.
    engine::Engine::setConfigFile(data / "engine.cfg");
    const std::string table = (data / "CONTESA.db").string();
    const fs::path plain = data / "plain.db";
    if (engine::Engine::open() != rc::Ok) die("engine");
    makeEngineTable(data, table);
    engine::Engine::close(); // each process opens its own
    makePlainTable(plain);

    std::printf("One-row transactions on one table for %.0f s (rollback journal, %s):\n", seconds,
                data.c_str());
    double engineOne = 0, plainOne = 0;
    // The two sides run one after the other, never at once, so they do not compete for the disk.
    for (int n : {1, 2, 4}) {
        Round e = forked(n, seconds,
                         [&](int i, Clock::time_point d, Worker& w) { engineWorker(data, table, i, d, w); });
        Round p =
            forked(n, seconds, [&](int i, Clock::time_point d, Worker& w) { plainWorker(plain, i, d, w); });
        report("engine", n, e);
        report("plain SQLite", n, p);
        // Only the single-writer rates are kept for the ratio, where no time goes into waiting for
        // others.
        if (n == 1) {
            engineOne = double(e.total()) / e.seconds;
            plainOne = double(p.total()) / p.seconds;
        }
    }
    // Time per transaction is the inverse of the rate, so the rates are divided the other way
    // round: 400/s for the engine and 500/s for SQLite give 1.25.
    if (engineOne > 0)
        std::printf("  one writer: engine time per transaction over plain SQLite's: %.2f (goal <= 1.2)\n",
                    plainOne / engineOne);
    lockFigures(data, table);
    return 0;
}
