// The lock table "recordlocks.db" and the rules that tie its rows to live sessions.
//
// Every change runs in one SQLite transaction taken with BEGIN IMMEDIATE, so the check for a holder and
// the insert of the new row are one step for every process and workstation that shares the folder. The
// file stays in rollback-journal mode: WAL needs shared memory, which a network folder does not give.
#include "platform/locks/LockService.h"

#include "platform/engine/SqliteHelpers.h"
#include "platform/locks/SessionFile.h"

#include <sqlite3.h>

#include <cstring>
#include <set>
#include <unistd.h>

namespace clinora::locks {

namespace fs = std::filesystem;

namespace {

// Keeps record locks as rows of a shared SQLite table, where a row is valid until the session
// named in it is found gone. open() creates this session's file, then the table and the prepared
// statements, and hands them over in State, which the other methods share. acquire() looks up the
// row, clears out a dead holder and inserts its own; the release methods delete by session and
// owner. Reading the list and purging also remove what dead sessions left behind. Database
// failures come back as results, with their text kept in lastError.
constexpr const char* kTableFile = "recordlocks.db";

using Stmt = engine::StmtPtr;
using Db = engine::DbPtr;
using Use = engine::StatementUse;

// SQLite integers are signed, so the bits are copied unchanged: an owner of 2^64-1 is stored as
// -1. Insert and delete both go through here, so the comparison by owner still matches.
std::int64_t asStored(std::uint64_t owner)
{
    std::int64_t v;
    std::memcpy(&v, &owner, sizeof v);
    return v;
}

// open() turns extended result codes on, and the low byte holds the primary code: 517
// (SQLITE_BUSY_SNAPSHOT) & 0xFF is 5, SQLITE_BUSY.
bool isBusy(int rc)
{
    return (rc & 0xFF) == SQLITE_BUSY || (rc & 0xFF) == SQLITE_LOCKED;
}

// Texts in SQLite are limited to an int of bytes; longer ones are refused before they are bound.
bool fits(std::string_view v)
{
    return v.size() < 100'000'000;
}

} // namespace

// Member order matters when open() gives up halfway: members are destroyed in reverse, so
// statements go before the connection and the connection before the session file.
struct LockService::State
{
    fs::path folder;
    fs::path tablePath;
    Holder self;
    std::unique_ptr<SessionFile> file;
    Db db;
    Stmt begin, commit, rollback;
    Stmt find, insert, removeOne, removeOwner, removeSession, listTable, sessionsOfTable, allSessions;
    mutable std::string lastError;

    std::string dbError() const { return db ? sqlite3_errmsg(db.get()) : std::string("database non aperto"); }
    // Call it before anything else uses the connection, because dbError() describes the latest
    // call. acquire() therefore records the text first and rolls back afterwards.
    void fail(std::string context) const
    {
        lastError = std::move(context) + " (" + tablePath.string() + "): " + dbError();
    }
    bool exec(sqlite3_stmt* s)
    {
        Use u(s);
        return u.step() == SQLITE_DONE;
    }
    bool prepare(Stmt& out, const char* sql)
    {
        sqlite3_stmt* s = nullptr;
        // The persistent flag tells SQLite that the statement will be kept and reused for a long
        // time.
        if (sqlite3_prepare_v3(db.get(), sql, -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr) != SQLITE_OK) {
            sqlite3_finalize(s);
            return false;
        }
        out.reset(s);
        return true;
    }
    bool alive(std::string_view session) const
    {
        if (session == self.session) return true;
        const SessionFile::Probe p = SessionFile::probe(folder, session);
        // Unknown counts as alive: a doubtful answer must not take locks away from a session that
        // may still be working.
        return p == SessionFile::Probe::Held || p == SessionFile::Probe::Unknown;
    }
    // The row of (table, key): Free (no row, or `h->session` names its holder found gone), AlreadyMine,
    // HeldByOther with `h` filled, Busy or Error (lastError set).
    Result lookup(std::string_view table, std::string_view key, Holder* h)
    {
        Use f(find.get());
        f.text(1, table).blob(2, key);
        const int rc = f.step();
        // `h` stays untouched here, and its empty session tells acquire() that there is nothing to
        // purge.
        if (rc == SQLITE_DONE) return Result::Free;
        if (rc != SQLITE_ROW) {
            fail("Impossibile leggere la tabella dei lock");
            return isBusy(rc) ? Result::Busy : Result::Error;
        }
        *h = Holder{f.columnText(1), f.columnText(2), f.columnText(0), static_cast<long>(f.columnInt(3))};
        // The owner is not compared. If owner 1 of this session has the row, a request for owner 2
        // also gets AlreadyMine and the row still belongs to owner 1.
        if (h->session == self.session) return Result::AlreadyMine;
        return alive(h->session) ? Result::HeldByOther : Result::Free;
    }
    // Removes the rows of a session found gone, then its file. -1 when the rows could not be removed.
    long purgeSession(const std::string& session)
    {
        Use u(removeSession.get());
        u.text(1, session);
        if (u.step() != SQLITE_DONE) {
            fail("Impossibile togliere i lock scaduti");
            return -1;
        }
        // Read at once, since the count belongs to the latest finished insert, update or delete on
        // the connection.
        const long n = sqlite3_changes(db.get());
        // The file goes only after its rows. When the delete fails it stays, and a later purge can
        // find the session again.
        SessionFile::remove(folder, session);
        return n;
    }
};

LockService::LockService(std::unique_ptr<State> state) : d(std::move(state)) {}

LockService::~LockService()
{
    if (d->db) {
        // Deletes by session alone, so the rows of all owners go. The block ends `u` before the
        // statement it uses is released below.
        Use u(d->removeSession.get());
        u.text(1, d->self.session);
        u.step(); // a failure leaves rows whose session is gone: others purge them
    }
    // Statements before the connection, the connection before the session file.
    d->begin.reset();
    d->commit.reset();
    d->rollback.reset();
    d->find.reset();
    d->insert.reset();
    d->removeOne.reset();
    d->removeOwner.reset();
    d->removeSession.reset();
    d->listTable.reset();
    d->sessionsOfTable.reset();
    d->allSessions.reset();
    d->db.reset();
    // Kept to the end so that this session does not look gone to others while its rows are still
    // being deleted.
    d->file.reset();
}

std::unique_ptr<LockService> LockService::open(const fs::path& lockFolder, std::string user, std::string host,
                                               std::string* error, int busyTimeoutMs)
{
    auto fail = [&](std::string text) -> std::unique_ptr<LockService> {
        if (error) *error = std::move(text);
        return nullptr;
    };
    auto st = std::make_unique<State>();
    st->folder = lockFolder;
    st->tablePath = lockFolder / kTableFile;
    st->self.user = std::move(user);
    st->self.host = std::move(host);
    st->self.pid = static_cast<long>(::getpid());
    if (!fits(st->self.user) || !fits(st->self.host)) return fail("Nome utente o del computer troppo lungo.");

    const std::string content =
        "user=" + st->self.user + "\nhost=" + st->self.host + "\npid=" + std::to_string(st->self.pid) + "\n";
    // Comes before the database because its id goes into the rows: a session must be recognisable
    // as alive before it holds a lock.
    st->file = SessionFile::create(lockFolder, content, error);
    if (!st->file) return nullptr;
    st->self.session = st->file->id();

    sqlite3* raw = nullptr;
    const int rc =
        sqlite3_open_v2(st->tablePath.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // Taken over before the result is checked: SQLite usually returns a handle even when opening
    // fails, and it must be closed and can explain the error.
    st->db.reset(raw);
    const std::string shown = st->tablePath.string();
    if (rc != SQLITE_OK)
        return fail("Impossibile aprire la tabella dei lock " + shown + ": " + st->dbError());
    sqlite3_extended_result_codes(raw, 1);
    // How long a call waits for another connection's lock before it gives up with a busy code.
    sqlite3_busy_timeout(raw, busyTimeoutMs);

    auto execSql = [&](const char* sql) {
        return sqlite3_exec(raw, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    };
    // journal_mode answers with a row; it fails only when the file is no database or is locked for long.
    if (!execSql("PRAGMA journal_mode=DELETE"))
        return fail("Impossibile aprire la tabella dei lock " + shown + ": " + st->dbError());
    // Takes the write lock up front, so programs that open a new folder together create the table
    // one after the other, and the later ones find it there.
    if (!execSql("BEGIN IMMEDIATE"))
        return fail("Impossibile aprire la tabella dei lock " + shown + ": " + st->dbError());
    // UNIQUE(tbl, key) is what limits a record to one lock. The key is a BLOB and so compared byte
    // by byte. The index serves the deletes by session.
    const bool made = execSql("CREATE TABLE IF NOT EXISTS record_locks("
                              " tbl TEXT NOT NULL, key BLOB NOT NULL, kind INTEGER NOT NULL DEFAULT 0,"
                              " user TEXT NOT NULL, host TEXT NOT NULL, session TEXT NOT NULL,"
                              " pid INTEGER NOT NULL, owner INTEGER NOT NULL, UNIQUE(tbl, key))") &&
                      execSql("CREATE INDEX IF NOT EXISTS record_locks_session ON record_locks(session)");
    if (!made) {
        // Copied before ROLLBACK, which would replace the connection's error text.
        const std::string why = st->dbError();
        execSql("ROLLBACK");
        return fail("Impossibile preparare la tabella dei lock " + shown + ": " + why);
    }
    // No ROLLBACK is needed on failure: returning destroys the state, and closing the connection
    // undoes the open transaction.
    if (!execSql("COMMIT"))
        return fail("Impossibile preparare la tabella dei lock " + shown + ": " + st->dbError());

    // Preparing also checks the layout: CREATE TABLE IF NOT EXISTS accepts an existing table with
    // other columns, and the statements naming missing columns fail here. The chain stops at the
    // first failure, so dbError() describes that one.
    const bool prepared =
        st->prepare(st->begin, "BEGIN IMMEDIATE") && st->prepare(st->commit, "COMMIT") &&
        st->prepare(st->rollback, "ROLLBACK") &&
        st->prepare(st->find,
                    "SELECT session, user, host, pid FROM record_locks WHERE tbl = ?1 AND key = ?2") &&
        st->prepare(st->insert, "INSERT INTO record_locks(tbl, key, kind, user, host, session, pid, owner)"
                                " VALUES(?1, ?2, 0, ?3, ?4, ?5, ?6, ?7)") &&
        st->prepare(st->removeOne, "DELETE FROM record_locks WHERE tbl = ?1 AND key = ?2 AND session = ?3"
                                   " AND owner = ?4") &&
        st->prepare(st->removeOwner, "DELETE FROM record_locks WHERE session = ?1 AND owner = ?2") &&
        st->prepare(st->removeSession, "DELETE FROM record_locks WHERE session = ?1") &&
        st->prepare(st->listTable, "SELECT tbl, key, kind, user, host, session, pid FROM record_locks"
                                   " WHERE tbl = ?1 ORDER BY rowid") &&
        st->prepare(st->sessionsOfTable, "SELECT DISTINCT session FROM record_locks WHERE tbl = ?1") &&
        st->prepare(st->allSessions, "SELECT DISTINCT session FROM record_locks");
    if (!prepared)
        return fail("La tabella dei lock " + shown +
                    " è danneggiata o di un altro formato: " + st->dbError());

    std::unique_ptr<LockService> service(new LockService(std::move(st)));
    service->purgeStale(); // a failure here only leaves stale rows for a later purge
    // The purge may have recorded a failure that does not concern the caller of open().
    service->d->lastError.clear();
    return service;
}

LockService::Result LockService::acquire(std::string_view table, std::string_view key, std::uint64_t owner,
                                         Holder* holderOut)
{
    State& s = *d;
    // An empty key is accepted; only the table name must not be empty.
    if (table.empty() || !fits(table) || !fits(key)) {
        s.lastError = "Lock richiesto con un nome di tabella vuoto o una chiave troppo lunga.";
        return Result::Error;
    }
    {
        Use b(s.begin.get());
        const int rc = b.step();
        // No transaction has begun when this fails, so these returns do not go through abandon().
        if (rc != SQLITE_DONE) {
            s.fail("Tabella dei lock non disponibile");
            return isBusy(rc) ? Result::Busy : Result::Error;
        }
    }
    // Ends the transaction on all paths that do not commit; one left open would keep the write
    // lock and block the other programs. The outcome of the rollback itself is not reported.
    auto abandon = [&](Result r) {
        s.exec(s.rollback.get());
        return r;
    };

    std::string staleSession;
    {
        Holder h;
        switch (s.lookup(table, key, &h)) {
        case Result::AlreadyMine:
            // Locks are not counted: three requests by the same owner leave one row, and a single
            // release() removes it.
            return abandon(Result::AlreadyMine);
        case Result::HeldByOther:
            if (holderOut) *holderOut = std::move(h);
            return abandon(Result::HeldByOther);
        case Result::Busy:
            return abandon(Result::Busy);
        case Result::Error:
            return abandon(Result::Error);
        default:
            staleSession = std::move(h.session); // empty when nobody had it
        }
    }
    if (!staleSession.empty()) {
        // Its holder is gone: all its rows go, not only this one, inside the same transaction.
        Use u(s.removeSession.get());
        u.text(1, staleSession);
        if (u.step() != SQLITE_DONE) {
            s.fail("Impossibile togliere i lock scaduti");
            return abandon(Result::Error);
        }
    }
    {
        Use ins(s.insert.get());
        ins.text(1, table).blob(2, key).text(3, s.self.user).text(4, s.self.host).text(5, s.self.session);
        ins.integer(6, s.self.pid).integer(7, asStored(owner));
        if (ins.step() != SQLITE_DONE) {
            s.fail("Impossibile scrivere il lock");
            return abandon(Result::Error);
        }
    }
    {
        Use c(s.commit.get());
        const int rc = c.step();
        // A commit can be busy while others are still reading the file. SQLite then keeps the
        // transaction open, so it has to be rolled back before the caller tries again.
        if (rc != SQLITE_DONE) {
            s.fail("Impossibile scrivere il lock");
            return abandon(isBusy(rc) ? Result::Busy : Result::Error);
        }
    }
    // Waits for the commit, because a rollback would bring the dead session's rows back.
    if (!staleSession.empty()) SessionFile::remove(s.folder, staleSession);
    return Result::Acquired;
}

// Reads without a transaction, so the answer may be outdated as soon as it is returned; only
// acquire() decides. A row whose holder is gone is reported as Free but left in place.
LockService::Result LockService::holderOf(std::string_view table, std::string_view key, Holder* holderOut)
{
    State& s = *d;
    if (table.empty() || !fits(table) || !fits(key)) {
        s.lastError = "Lock richiesto con un nome di tabella vuoto o una chiave troppo lunga.";
        return Result::Error;
    }
    Holder h;
    const Result r = s.lookup(table, key, &h);
    if (r == Result::HeldByOther && holderOut) *holderOut = std::move(h);
    return r;
}

bool LockService::release(std::string_view table, std::string_view key, std::uint64_t owner)
{
    State& s = *d;
    // Such names cannot have been locked, so this is a plain "nothing removed" and lastError stays
    // as it was.
    if (!fits(table) || !fits(key)) return false;
    Use u(s.removeOne.get());
    u.text(1, table).blob(2, key).text(3, s.self.session).integer(4, asStored(owner));
    if (u.step() != SQLITE_DONE) {
        s.fail("Impossibile togliere il lock");
        return false;
    }
    // False also when the row exists but belongs to another owner or session.
    return sqlite3_changes(s.db.get()) > 0;
}

// Covers all tables. Having nothing to remove is no failure, and a real one shows only in
// lastError().
void LockService::releaseAll(std::uint64_t owner)
{
    State& s = *d;
    Use u(s.removeOwner.get());
    u.text(1, s.self.session).integer(2, asStored(owner));
    if (u.step() != SQLITE_DONE) s.fail("Impossibile togliere i lock");
}

std::vector<LockInfo> LockService::list(std::string_view table)
{
    std::vector<LockInfo> out;
    (void)list(table, &out); // a failure leaves what could be read; lastError() tells why
    return out;
}

// Free means that the table was read to the end, not that it holds no locks.
LockService::Result LockService::list(std::string_view table, std::vector<LockInfo>* out)
{
    State& s = *d;
    out->clear();
    if (!fits(table)) return Result::Free;
    // Collected completely before purging, so no rows are deleted while this query is still
    // stepping over them.
    std::vector<std::string> sessions;
    {
        Use u(s.sessionsOfTable.get());
        u.text(1, table);
        int rc;
        while ((rc = u.step()) == SQLITE_ROW)
            sessions.push_back(u.columnText(0));
        if (rc != SQLITE_DONE) {
            s.fail("Impossibile leggere la tabella dei lock");
            return isBusy(rc) ? Result::Busy : Result::Error;
        }
    }
    // Purging takes away the session's rows in other tables too. If it fails, the listing goes on
    // and still shows the dead rows.
    for (const std::string& session : sessions)
        if (!s.alive(session)) s.purgeSession(session);

    Use u(s.listTable.get());
    u.text(1, table);
    int rc;
    while ((rc = u.step()) == SQLITE_ROW) {
        LockInfo info;
        info.table = u.columnText(0);
        info.key = u.columnBlob(1);
        info.kind = static_cast<int>(u.columnInt(2));
        info.holder =
            Holder{u.columnText(3), u.columnText(4), u.columnText(5), static_cast<long>(u.columnInt(6))};
        out->push_back(std::move(info));
    }
    if (rc != SQLITE_DONE) {
        s.fail("Impossibile leggere la tabella dei lock");
        return isBusy(rc) ? Result::Busy : Result::Error;
    }
    return Result::Free;
}

std::size_t LockService::purgeStale()
{
    State& s = *d;
    // Joins the sessions named in rows with those that have a file, so rows without a file and
    // files without rows are both found. The set keeps a session that appears in both from being
    // handled twice.
    std::set<std::string> sessions;
    {
        Use u(s.allSessions.get());
        int rc;
        while ((rc = u.step()) == SQLITE_ROW)
            sessions.insert(u.columnText(0));
        // The purge continues with the sessions read so far and those found through their files.
        if (rc != SQLITE_DONE) s.fail("Impossibile leggere la tabella dei lock");
    }
    for (std::string& id : SessionFile::list(s.folder))
        sessions.insert(std::move(id));
    std::size_t removed = 0;
    for (const std::string& session : sessions) {
        if (s.alive(session)) continue;
        const long n = s.purgeSession(session);
        // Counts rows, not sessions: purges returning 3, 0 (only a file was left) and -1 (failed)
        // add up to 3.
        if (n > 0) removed += static_cast<std::size_t>(n);
    }
    return removed;
}

bool LockService::isAlive(std::string_view session) const
{
    return d->alive(session);
}

const std::string& LockService::session() const
{
    return d->self.session;
}

const Holder& LockService::holder() const
{
    return d->self;
}

const fs::path& LockService::folder() const
{
    return d->folder;
}

std::string LockService::lastError() const
{
    // Later successes do not clear the text, so it is meaningful only right after a call that
    // failed.
    return d->lastError;
}

} // namespace clinora::locks
