// Sessions: the backend connections, the table files attached to them, and transactions.
//
// Why connections are pooled: a SQLite connection can attach only a few files (10 in Debian's build),
// while a session opens many tables (four per archive, price lists, the lock table). Every open table
// file is attached to exactly one connection of the session; cursors share it. A transaction needs all
// its files on one connection (so that they commit together through a super-journal); beginTransaction
// moves the named tables onto one connection first, and nothing else stays attached there while the
// transaction runs. The main database of each connection is a small session file in the lock folder:
// the super-journal is named after it, so that any workstation recovering a hot journal finds it. The
// session file itself is never written: a transaction locks only its own tables' files, so one table
// commits as a plain SQLite file does and only several tables pay for the super-journal.
#include "platform/engine/Internal.h"
#include "platform/locks/LockService.h"
#include "platform/path/Path.h"
#include "platform/text/Text.h"

#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <random>

namespace clinora::engine {

namespace {
std::string loginName()
{
    if (const passwd* pw = getpwuid(geteuid()); pw && pw->pw_name) return pw->pw_name;
    if (const char* u = std::getenv("USER")) return u;
    return "utente";
}

std::string machineName()
{
    char buf[256] = {};
    if (gethostname(buf, sizeof buf - 1) != 0) return "localhost";
    return buf;
}

std::string randomId()
{
    std::random_device rd;
    static std::atomic<unsigned> counter{0};
    char buf[64];
    std::snprintf(buf, sizeof buf, "%08x%08x%04x", rd(), unsigned(::getpid()), counter++ & 0xFFFFu);
    return buf;
}
} // namespace

// ---------------------------------------------------------------- TableFile / Connection

sqlite3* TableFile::db() const
{
    return conn ? conn->db : nullptr;
}

sqlite3_stmt* TableFile::stmt(const std::string& key, const std::string& sql)
{
    auto it = stmts.find(key);
    if (it != stmts.end()) return it->second.get();
    if (!conn) {
        (void)fail(rc::InvalidHandle, path, "tabella non collegata"); // the detail behind the null
        return nullptr;
    }
    sqlite3_stmt* s = nullptr;
    int err =
        sqlite3_prepare_v3(conn->db, sql.c_str(), int(sql.size()), SQLITE_PREPARE_PERSISTENT, &s, nullptr);
    if (err != SQLITE_OK) {
        // The detail behind the null.
        (void)sqlFail(err, conn->db, path.empty() ? std::string_view("query") : std::string_view(path));
        sqlite3_finalize(s);
        return nullptr;
    }
    return stmts.emplace(key, StmtPtr(s)).first->second.get();
}

TableFile::~TableFile()
{
    stmts.clear();
    giveLockFd(fd);
}

Connection::~Connection()
{
    if (db) sqlite3_close_v2(db);
    if (!mainFile.empty()) {
        std::error_code ec;
        std::filesystem::remove(mainFile, ec);
        std::filesystem::path j = mainFile;
        j += "-journal";
        std::filesystem::remove(j, ec);
    }
}

int Connection::freeSlots() const
{
    return int(std::count(slots.begin(), slots.end(), false));
}

// ---------------------------------------------------------------- SessionImpl

SessionImpl::~SessionImpl()
{
    *alive = false;
    if (txConn) {
        execSql(txConn->db, "ROLLBACK");
        txConn->inTransaction = false;
    }
    for (auto& tf : txTables)
        tf->inTransaction = false;
    txTables.clear();
    for (auto& [p, tf] : tables) {
        tf->session = nullptr;
        tf->dropStatements();
        tf->conn = nullptr;
    }
    tables.clear();
    for (auto& w : queryResults)
        if (auto tf = w.lock()) {
            tf->session = nullptr;
            tf->dropStatements();
            tf->conn = nullptr;
        }
    conns.clear();
    lockService.reset();
}

Result SessionImpl::needDb(std::string_view context) const
{
    if (!dbOpen) return fail(rc::InvalidHandle, context, "database non aperto");
    return rc::Ok;
}

Result SessionImpl::needWritable(std::string_view context) const
{
    if (options.readOnly) return fail(rc::TableReadOnly, context, "sessione in sola lettura");
    return rc::Ok;
}

Result SessionImpl::canonical(std::string_view path, std::string* out, std::string_view context)
{
    if (path.empty() || path.find('\0') != std::string_view::npos)
        return fail(rc::InvalidParameter, context, "percorso della tabella vuoto o non valido");
    std::filesystem::path native = clinora::path::toNative(path);
    std::error_code ec;
    std::filesystem::path abs = std::filesystem::absolute(native, ec);
    if (ec) return fail(rc::InvalidParameter, context, ec.message());
    *out = abs.lexically_normal().string();
    return rc::Ok;
}

Result SessionImpl::newConnection(Connection** out)
{
    auto c = std::make_unique<Connection>();
    std::filesystem::path folder = lockFolder.empty() ? privateFolder : lockFolder;
    c->mainFile = folder / ("clx-" + sessionId + "-" + std::to_string(++connCounter) + ".db");
    int err = sqlite3_open_v2(
        c->mainFile.c_str(), &c->db,
        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
    if (err != SQLITE_OK) {
        Result r = sqlFail(err, c->db, c->mainFile.string());
        return r == rc::TableNotFound ? fail(rc::LockServiceError, c->mainFile.string(), sqlite3_errstr(err))
                                      : r;
    }
    sqlite3_extended_result_codes(c->db, 1);
    c->turns = &turns;
    c->busyTimeoutMs = options.busyTimeoutMs;
    sqlite3_busy_handler(c->db, busyWait, c.get());
    registerCollation(c->db);
    sqlite3_limit(c->db, SQLITE_LIMIT_ATTACHED, 125);
    maxAttach = std::max(1, sqlite3_limit(c->db, SQLITE_LIMIT_ATTACHED, -1));
    c->slots.assign(size_t(maxAttach), false);
    execSql(c->db, "PRAGMA main.journal_mode=DELETE");
    conns.push_back(std::move(c));
    *out = conns.back().get();
    return rc::Ok;
}

Result SessionImpl::attach(TableFile& tf, Connection* target)
{
    if (tf.conn) return rc::Ok;
    if (!target) {
        for (auto& c : conns)
            if (!c->inTransaction && c->freeSlots() > 0) {
                target = c.get();
                break;
            }
    }
    if (!target) {
        // Make room by detaching a table no cursor uses.
        for (auto& c : conns) {
            if (c->inTransaction) continue;
            for (TableFile* other : c->attached)
                if (other->cursors == 0 && !other->inTransaction && !other->isQuery) {
                    if (detach(*other) == rc::Ok) {
                        target = c.get();
                        break;
                    }
                }
            if (target) break;
        }
    }
    if (!target)
        if (Result r = newConnection(&target)) return r;
    if (target->inTransaction)
        return fail(rc::TransactionActive, tf.path,
                    "non si può collegare una tabella durante una transazione");
    endRead(target);
    auto slot = std::find(target->slots.begin(), target->slots.end(), false);
    if (slot == target->slots.end()) return fail(rc::TooManyTables, tf.path);
    size_t i = size_t(slot - target->slots.begin());
    std::string alias = "t" + std::to_string(i);
    sqlite3_stmt* raw = nullptr;
    std::string sql = "ATTACH DATABASE ?1 AS " + alias;
    int err = sqlite3_prepare_v2(target->db, sql.c_str(), -1, &raw, nullptr);
    StmtPtr st(raw);
    if (err == SQLITE_OK) {
        std::string uri = uriOf(tf.path, false);
        sqlite3_bind_text(raw, 1, uri.c_str(), -1, SQLITE_TRANSIENT);
        err = sqlite3_step(raw);
        if (err == SQLITE_DONE) err = SQLITE_OK;
    }
    if (err != SQLITE_OK) {
        Result r = sqlFail(err, target->db, tf.path);
        return r == rc::SqlExecution ? fail(rc::HeaderCorrupt, tf.path, sqlite3_errmsg(target->db)) : r;
    }
    st.reset();
    *slot = true;
    target->attached.insert(&tf);
    tf.conn = target;
    tf.alias = alias;
    tf.qualified = alias + ".\"data\"";
    ++tf.homeGeneration;
    tf.dropStatements();
    // A file left in WAL mode by another tool would commit on its own; bring it back to a journal.
    err = execSql(target->db, "PRAGMA " + alias + ".journal_mode=DELETE");
    if (err != SQLITE_OK) {
        Result r = sqlFail(err, target->db, tf.path);
        (void)detach(tf); // undoing the attach; the failure above is the one to answer
        return r == rc::SqlExecution || r == rc::DataCorrupt
                   ? fail(rc::HeaderCorrupt, tf.path, lastError().contexts[1])
                   : r;
    }
    return rc::Ok;
}

void SessionImpl::endRead(Connection* c)
{
    if (!c || !c->reading) return;
    c->reading = false;
    if (!sqlite3_get_autocommit(c->db) && execSql(c->db, "COMMIT") != SQLITE_OK)
        execSql(c->db, "ROLLBACK"); // it read only: nothing to lose
}

Result SessionImpl::detach(TableFile& tf)
{
    if (!tf.conn) return rc::Ok;
    if (tf.conn->inTransaction) return fail(rc::TransactionActive, tf.path);
    endRead(tf.conn);
    tf.dropStatements();
    int err = execSql(tf.conn->db, "DETACH DATABASE " + tf.alias);
    if (err != SQLITE_OK) return sqlFail(err, tf.conn->db, tf.path);
    size_t i = size_t(std::atoi(tf.alias.c_str() + 1));
    if (i < tf.conn->slots.size()) tf.conn->slots[i] = false;
    tf.conn->attached.erase(&tf);
    tf.conn = nullptr;
    tf.alias.clear();
    tf.qualified.clear();
    return rc::Ok;
}

Result SessionImpl::table(std::string_view path, std::shared_ptr<TableFile>* out)
{
    std::string canon;
    if (Result r = canonical(path, &canon, path)) return r;
    auto it = tables.find(canon);
    if (it != tables.end()) {
        if (Result r = attach(*it->second, nullptr)) return r;
        *out = it->second;
        return rc::Ok;
    }
    std::error_code ec;
    auto st = std::filesystem::status(canon, ec);
    if (ec || !std::filesystem::exists(st)) return fail(rc::TableNotFound, std::string(path), canon);
    if (!std::filesystem::is_regular_file(st))
        return fail(rc::HeaderCorrupt, std::string(path), "non è un file");
    if (Result r = upgradeOldTable(*this, canon, path, nullptr)) return r;
    if (!options.readOnly) removeStaleJournal(canon);
    auto tf = std::make_shared<TableFile>();
    tf->session = this;
    tf->path = canon;
    tf->storedPath = std::string(path);
    tf->turnSlot = Turns::slotOf(canon);
    if (Result r = attach(*tf, nullptr)) return r;
    auto layout = std::make_shared<Layout>();
    if (Result r = readCatalogue(tf->db(), tf->alias, layout.get(), path)) {
        (void)detach(*tf); // undoing the attach; the failure above is the one to answer
        return r;
    }
    tf->layout = std::move(layout);
    tables.emplace(canon, tf);
    *out = std::move(tf);
    return rc::Ok;
}

Result SessionImpl::gather(const std::vector<std::shared_ptr<TableFile>>& set, Connection** out)
{
    if (set.empty()) return fail(rc::InvalidParameter, "nessuna tabella");
    if (int(set.size()) > maxAttach) return fail(rc::TooManyTables, std::to_string(set.size()) + " tabelle");
    if (txConn) {
        bool any = false, all = true;
        for (auto& tf : set) {
            bool on = tf->conn == txConn;
            any = any || on;
            all = all && on;
        }
        if (any) {
            if (!all) return fail(rc::TransactionActive, "tabelle dentro e fuori dalla transazione insieme");
            *out = txConn;
            return rc::Ok;
        }
    }
    // The connection that holds most of them already.
    Connection* target = nullptr;
    int best = -1;
    for (auto& c : conns) {
        if (c->inTransaction) continue;
        int n = 0;
        for (auto& tf : set)
            n += tf->conn == c.get();
        if (n > best || (n == best && target && c->freeSlots() > target->freeSlots())) {
            best = n;
            target = c.get();
        }
    }
    if (!target)
        if (Result r = newConnection(&target)) return r;
    auto inSet = [&](TableFile* t) {
        for (auto& tf : set)
            if (tf.get() == t) return true;
        return false;
    };
    int needed = 0;
    for (auto& tf : set)
        needed += tf->conn != target;
    // Free slots on the target: idle tables first, then tables with cursors (they move elsewhere).
    for (int pass = 0; pass < 2 && target->freeSlots() < needed; ++pass) {
        std::vector<TableFile*> victims;
        for (TableFile* t : target->attached)
            if (!inSet(t) && !t->isQuery && (pass == 1 || t->cursors == 0)) victims.push_back(t);
        for (TableFile* t : victims) {
            if (target->freeSlots() >= needed) break;
            if (Result r = detach(*t)) return r;
        }
    }
    if (target->freeSlots() < needed) return fail(rc::TooManyTables);
    for (auto& tf : set) {
        if (tf->conn == target) continue;
        if (Result r = detach(*tf)) return r;
        if (Result r = attach(*tf, target)) return r;
    }
    // Tables with cursors that were moved off the target find a home again when next used.
    for (auto& [p, t] : tables)
        if (!t->conn && t->cursors > 0)
            if (Result r = attach(*t, nullptr)) return r;
    *out = target;
    return rc::Ok;
}

Result SessionImpl::release(const std::string& canon, std::string_view context)
{
    auto it = tables.find(canon);
    if (it == tables.end()) return rc::Ok;
    TableFile& tf = *it->second;
    if (tf.cursors > 0) return fail(rc::TableInUse, context, "la tabella è aperta in questa sessione");
    if (tf.inTransaction) return fail(rc::TransactionActive, context);
    if (Result r = detach(tf)) return r;
    tf.session = nullptr;
    tables.erase(it);
    return rc::Ok;
}

Result SessionImpl::writeAutoCounters()
{
    for (auto& tf : txTables) {
        if (!tf->autoDirty || !tf->autoNext || !tf->conn) continue;
        sqlite3_stmt* s =
            tf->stmt("autoset", "UPDATE " + tf->alias + ".clx_meta SET value=?1 WHERE key='autoinc'");
        if (!s) return lastError().code;
        sqlite3_bind_int64(s, 1, *tf->autoNext);
        const int err = sqlite3_step(s);
        sqlite3_reset(s);
        if (err != SQLITE_DONE) return tableFail(*tf, err);
        tf->autoDirty = false;
    }
    return rc::Ok;
}

Result SessionImpl::tableFail(TableFile& tf, int err)
{
    Result r = sqlFail(err, tf.db(), tf.storedPath);
    if (r == rc::DataCorrupt && !tf.path.empty()) damaged.insert(tf.path);
    return r;
}

Result SessionImpl::refuseIfDamaged(const TableFile& tf, std::string_view context) const
{
    if (!damaged.count(tf.path)) return rc::Ok;
    return fail(rc::DataCorrupt, context, tf.storedPath,
                "la tabella è danneggiata: va riparata prima di potervi scrivere");
}

namespace {
// A statement that writes nothing but makes the connection's transaction a write transaction on that
// one file: its RESERVED lock is taken (with the busy wait) and no other attached file is touched,
// so a commit over one table needs no super-journal.
sqlite3_stmt* reserveStatement(TableFile& tf)
{
    return tf.stmt("reserve", "DELETE FROM " + tf.alias + ".clx_meta WHERE 0");
}

int runOnce(sqlite3_stmt* s)
{
    int err = sqlite3_step(s);
    sqlite3_reset(s);
    return err == SQLITE_DONE || err == SQLITE_ROW ? SQLITE_OK : err;
}
} // namespace

Result SessionImpl::beginWriteOn(Connection* conn, const std::vector<TableFile*>& files)
{
    std::vector<std::int64_t> slots;
    std::vector<sqlite3_stmt*> reserves;
    for (TableFile* tf : files) {
        slots.push_back(tf->turnSlot);
        sqlite3_stmt* st = reserveStatement(*tf);
        if (!st) return lastError().code;
        reserves.push_back(st);
    }
    endRead(conn);
    WriteIntent intent(conn, slots);
    int err = execSql(conn->db, "BEGIN");
    if (err != SQLITE_OK) return sqlFail(err, conn->db, "Begin");
    for (size_t i = 0; i < reserves.size(); ++i) {
        err = runOnce(reserves[i]);
        if (err != SQLITE_OK) {
            Result r = tableFail(*files[i], err);
            execSql(conn->db, "ROLLBACK");
            return r;
        }
    }
    intent.started();
    return rc::Ok;
}

Result SessionImpl::beginOwnWrite(TableFile& tf)
{
    return beginWriteOn(tf.conn, {&tf});
}

Result SessionImpl::commitOwnWrite(TableFile& tf)
{
    sqlite3* db = tf.db();
    int err = execSql(db, "COMMIT");
    if (err == SQLITE_OK) return rc::Ok;
    Result r = tableFail(tf, err);
    if (!sqlite3_get_autocommit(db)) execSql(db, "ROLLBACK");
    return r;
}

void SessionImpl::rollbackOwnWrite(TableFile& tf)
{
    sqlite3* db = tf.db();
    if (db && !sqlite3_get_autocommit(db)) execSql(db, "ROLLBACK");
}

// ---------------------------------------------------------------- Session

std::unique_ptr<Session> Session::start(const SessionOptions& options, Result* result)
{
    auto fails = [&](Result r) {
        if (result) *result = r;
        return std::unique_ptr<Session>();
    };
    if (!Engine::isOpen())
        return fails(fail(rc::InvalidHandle, "Start Session", "motore database non aperto"));
    auto impl = std::make_unique<SessionImpl>();
    impl->options = options;
    impl->user = options.user.empty() ? loginName() : options.user;
    impl->host = options.host.empty() ? machineName() : options.host;
    std::error_code ec;
    impl->privateFolder =
        options.privateFolder.empty() ? std::filesystem::temp_directory_path(ec) : options.privateFolder;
    if (!std::filesystem::is_directory(impl->privateFolder, ec))
        return fails(fail(rc::TableNotFound, "Start Session", impl->privateFolder.string(),
                          "cartella privata inesistente"));
    impl->lockFolder = options.lockFolder;
    std::filesystem::path lockDir = impl->lockFolder.empty() ? impl->privateFolder : impl->lockFolder;
    std::string err;
    impl->lockService =
        clinora::locks::LockService::open(lockDir, impl->user, impl->host, &err, options.busyTimeoutMs);
    if (!impl->lockService) return fails(fail(rc::LockServiceError, "Start Session", lockDir.string(), err));
    impl->sessionId = impl->lockService->session();
    impl->turns.open(lockDir);
    // What sessions that are gone (their programs crashed) left behind.
    removeLeftovers(*impl->lockService, lockDir);
    if (impl->sessionId.empty()) impl->sessionId = randomId();
    Connection* first = nullptr;
    if (Result r = impl->newConnection(&first)) return fails(r);
    std::unique_ptr<Session> s(new Session());
    s->impl_ = std::move(impl);
    if (result) *result = rc::Ok;
    return s;
}

Session::~Session() = default;

const std::filesystem::path& Session::lockFolder() const
{
    return impl_->lockFolder;
}
const std::string& Session::userName() const
{
    return impl_->user;
}
const std::string& Session::hostName() const
{
    return impl_->host;
}
const std::string& Session::sessionId() const
{
    return impl_->sessionId;
}
bool Session::isReadOnly() const
{
    return impl_->options.readOnly;
}
const std::filesystem::path& Session::privateFolder() const
{
    return impl_->privateFolder;
}
DateFormat Session::dateFormat() const
{
    return impl_->dateFormat;
}

Result Session::setPrivateFolder(const std::filesystem::path& folder)
{
    std::error_code ec;
    std::filesystem::path native = clinora::path::toNative(folder.string());
    if (!std::filesystem::is_directory(native, ec))
        return fail(rc::TableNotFound, folder.string(), "cartella privata inesistente");
    impl_->privateFolder = native;
    return rc::Ok;
}

Result Session::setDateFormat(const DateFormat& format)
{
    if (format.separator.empty() || format.separator.size() > 4)
        return fail(rc::InvalidParameter, "Date format", "separatore non valido");
    impl_->dateFormat = format;
    return rc::Ok;
}

Result Session::openDatabase()
{
    impl_->dbOpen = true;
    return rc::Ok;
}
void Session::closeDatabase()
{
    impl_->dbOpen = false;
}
bool Session::isDatabaseOpen() const
{
    return impl_->dbOpen;
}

Result Session::beginTransaction(const std::vector<Cursor*>& cursors)
{
    SessionImpl& s = *impl_;
    if (Result r = s.needWritable("Begin")) return r;
    if (s.txConn) return fail(rc::TransactionActive, "Begin");
    std::vector<std::shared_ptr<TableFile>> set;
    for (Cursor* c : cursors) {
        if (!c) return fail(rc::InvalidHandle, "Begin");
        auto tf = c->impl().tableFile();
        if (!tf || tf->session != &s)
            return fail(rc::InvalidHandle, "Begin", "cursore chiuso o di un'altra sessione");
        if (tf->isQuery) continue;
        if (std::find(set.begin(), set.end(), tf) == set.end()) set.push_back(tf);
    }
    if (set.empty()) return fail(rc::InvalidParameter, "Begin", "nessuna tabella nella transazione");
    Connection* conn = nullptr;
    if (Result r = s.gather(set, &conn)) return r;
    // Only the transaction's tables stay on its connection; others with cursors move away.
    std::vector<TableFile*> others;
    for (TableFile* t : conn->attached) {
        bool in = false;
        for (auto& tf : set)
            in = in || tf.get() == t;
        if (!in && !t->isQuery) others.push_back(t);
    }
    for (TableFile* t : others)
        if (Result r = s.detach(*t)) return r;
    // Marked before the others find a new home, so that none of them lands here again.
    conn->inTransaction = true;
    for (TableFile* t : others)
        if (t->cursors > 0)
            if (Result r = s.attach(*t, nullptr)) {
                conn->inTransaction = false;
                return r;
            }
    // A write transaction on the named files only: the connection's own file (the session file) takes
    // no part, so one table commits as a plain SQLite file does and several share one super-journal.
    std::vector<TableFile*> files;
    for (auto& tf : set)
        files.push_back(tf.get());
    if (Result r = s.beginWriteOn(conn, files)) {
        conn->inTransaction = false;
        return r;
    }
    s.txConn = conn;
    s.txTables = set;
    for (auto& tf : set) {
        tf->inTransaction = true;
        tf->autoNext.reset();
        tf->autoDirty = false;
    }
    return rc::Ok;
}

namespace {
void endTransaction(SessionImpl& s, bool rolledBack)
{
    for (auto& tf : s.txTables) {
        tf->inTransaction = false;
        tf->autoNext.reset();
        tf->autoDirty = false;
        if (rolledBack) ++tf->changeCounter; // rows the cursors read may be gone
        if (tf->cursors == 0 && tf->fd >= 0) {
            // Its last cursor closed inside the transaction: the open lock was kept until now.
            giveLockFd(tf->fd);
            tf->fd = -1;
            tf->lockMode = 0;
        }
    }
    s.txTables.clear();
    if (s.txConn) s.txConn->inTransaction = false;
    s.txConn = nullptr;
}
} // namespace

Result Session::commit()
{
    SessionImpl& s = *impl_;
    if (!s.txConn) return fail(rc::NoTransaction, "Commit");
    sqlite3* db = s.txConn->db;
    Result r = s.writeAutoCounters();
    if (r == rc::Ok) {
        int err = execSql(db, "COMMIT");
        if (err == SQLITE_OK) {
            endTransaction(s, false);
            return rc::Ok;
        }
        r = sqlFail(err, db, "Commit");
    }
    // Still open when the backend kept it (a busy reader, say): the caller may try again or roll back.
    // When the backend has rolled it back itself, so is the transaction.
    if (sqlite3_get_autocommit(db)) endTransaction(s, true);
    return r;
}

Result Session::rollback()
{
    SessionImpl& s = *impl_;
    if (!s.txConn) return fail(rc::NoTransaction, "Rollback");
    sqlite3* db = s.txConn->db;
    int err = execSql(db, "ROLLBACK");
    if (err != SQLITE_OK && !sqlite3_get_autocommit(db)) return sqlFail(err, db, "Rollback");
    endTransaction(s, true);
    return rc::Ok;
}

bool Session::inTransaction() const
{
    return impl_->txConn != nullptr;
}

int Session::maxTablesPerTransaction()
{
    // What this build of the backend allows one connection to attach.
    static const int limit = [] {
        sqlite3* db = nullptr;
        int n = 10;
        if (sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
            sqlite3_limit(db, SQLITE_LIMIT_ATTACHED, 125);
            n = sqlite3_limit(db, SQLITE_LIMIT_ATTACHED, -1);
        }
        sqlite3_close(db);
        return n;
    }();
    return limit;
}

Transaction::Transaction(Session& session, const std::vector<Cursor*>& cursors) : session_(session)
{
    begun_ = session_.beginTransaction(cursors);
    open_ = begun_ == rc::Ok;
}

Transaction::~Transaction()
{
    if (open_) (void)session_.rollback(); // a destructor has no one to report to
}

Result Transaction::commit()
{
    if (!open_) return fail(rc::NoTransaction, "Commit");
    Result r = session_.commit();
    if (r == rc::Ok) open_ = false;
    return r;
}

} // namespace clinora::engine
