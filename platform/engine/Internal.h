// What the engine's sources share and the public headers do not show: the backend connections, the
// open table files of a session, the layout of a table and the statement helpers over SQLite.
#pragma once

#include "platform/engine/Engine.h"
#include "platform/engine/SqliteHelpers.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace clinora::locks {
class LockService;
}

namespace clinora::engine {

// Tells the write observer (Engine::setWriteObserver) that a table was changed.
void noteWrite();

inline constexpr std::int32_t kApplicationId = 0x434C4E52; // marks a table file of ours
inline constexpr const char* kFormatName = "clinora-table";
inline constexpr int kFormatVersion = 1;
inline constexpr const char* kNoCaseCollation = "CLXNOCASE";
// Memo values up to this size (a text's in characters) travel with the rows of a walk; larger ones are
// read on getRecord.
inline constexpr std::int64_t kInlineMemo = 64 * 1024;
inline constexpr std::int64_t kLoadMemo = 1024 * 1024;

// The fields and indexes of a table, as its catalogue declares them.
class Layout
{
public:
    std::vector<FieldDesc> fields;
    std::vector<IndexDesc> indexes;
    int autoincField = 0; // 0: none
    const FieldDesc* field(int number) const
    {
        return number >= 1 && number <= int(fields.size()) ? &fields[size_t(number - 1)] : nullptr;
    }
    int fieldNumber(std::string_view name) const;
    const IndexDesc* indexById(int id) const;
    const IndexDesc* indexByName(std::string_view name) const;
    const IndexDesc* primary() const;
    bool sameShape(const Layout& other) const;
    int recordSize() const;
};

// Identifier quoting for SQL built from our own descriptors (never from data).
std::string quoteIdent(std::string_view name);
std::string quoteLiteral(std::string_view text);

// Maps a SQLite failure to an engine code and records it (context: the table, then SQLite's text).
Result sqlFail(int err, sqlite3* db, std::string_view context);
Result sqlFailCode(int err);

// Binds one value (stored form) to a parameter.
// `copy` false: the value outlives the statement's next step (no copy is made).
int bindValue(sqlite3_stmt* s, int index, const Value& v, bool copy = true);
// Reads a column in the stored form of a field type.
Value columnValue(sqlite3_stmt* s, int col, FieldType type);

// The size in bytes of a Memo or Graphic column `quoted` (an identifier already quoted), blank as NULL.
// Memo values written before they were kept as bytes may still be text; those are measured in bytes
// too. A BLOB is measured without reading it.
std::string byteLengthSql(const std::string& quoted);

// Runs SQL that takes no parameters and returns no rows.
int execSql(sqlite3* db, const std::string& sql);

// Registers the engine's collation and its LIKE (which matches memos stored as bytes) on a connection.
void registerCollation(sqlite3* db);

// Catalogue of a table file: creation inside an open connection (schema `schema`), reading, checks.
Result writeCatalogue(sqlite3* db, const std::string& schema, const Layout& layout, std::string_view context);
Result readCatalogue(sqlite3* db, const std::string& schema, Layout* out, std::string_view context);
std::string indexSql(const std::string& schema, const IndexDesc& ix, const Layout& layout);
Result validateDesc(std::vector<FieldDesc>& fields, std::vector<IndexDesc>& indexes,
                    std::string_view context);
std::string sqlType(FieldType t);

class Connection;
class SessionImpl;

// The waiting flags of a lock folder's "turns.lck" (see Turns.cpp): one byte per table.
class Turns
{
public:
    Turns() = default;
    ~Turns();
    Turns(const Turns&) = delete;
    Turns& operator=(const Turns&) = delete;
    void open(const std::filesystem::path& folder); // without the file, no turns (writers still work)
    static std::int64_t slotOf(const std::string& canonicalPath);
    void raise(const std::vector<std::int64_t>& slots); // this session waits for these tables
    void lower(const std::vector<std::int64_t>& slots);
    // Before a write begins: waits, at most a few tens of milliseconds, while others wait for them.
    void letWaitersIn(const std::vector<std::int64_t>& slots);

private:
    int fd_ = -1;
};

// The busy handler of every connection of a session: jittered short sleeps up to the session's busy
// time, with the waiting flag raised for the tables the connection is about to write.
int busyWait(void* connection, int count);

// Marks the statements that begin a write on `slots`' tables: others' waiting flags are honoured
// first, and this connection's own flag (raised while it waits) is lowered once the write has begun
// (started()) or on destruction.
class WriteIntent
{
public:
    WriteIntent(Connection* c, std::vector<std::int64_t> slots);
    ~WriteIntent();
    WriteIntent(const WriteIntent&) = delete;
    WriteIntent& operator=(const WriteIntent&) = delete;
    void started();

private:
    Connection* c_;
};

// One table file open in a session (or a query result in a connection's temp schema).
struct TableFile
{
    SessionImpl* session = nullptr; // null once the session has ended
    std::string path;               // canonical native path; empty for a query result
    std::string storedPath;
    std::int64_t turnSlot = 0; // its byte in "turns.lck"
    std::shared_ptr<const Layout> layout;
    Connection* conn = nullptr; // where it is attached (null: not attached)
    std::string alias;          // schema name on `conn`
    std::string qualified;      // "tN"."data"
    bool isQuery = false;
    std::uint64_t homeGeneration = 0; // changes whenever the file moves to another connection
    std::uint64_t changeCounter = 0;  // bumped by every write of this session
    int cursors = 0;
    int exclusiveCursors = 0;
    int fd = -1;      // open-lock descriptor (OFD lock), while cursors are open
    int lockMode = 0; // 0 none, 1 shared, 2 exclusive
    bool inTransaction = false;
    std::optional<std::int64_t> autoNext; // cached next Autoinc value inside a transaction
    bool autoDirty = false;
    std::unordered_map<std::string, StmtPtr> stmts;
    // Each write statement with the fields it binds, by kind and the BLOB fields written.
    struct WritePlan
    {
        std::vector<int> cols;
        sqlite3_stmt* st = nullptr; // owned by `stmts`
    };
    std::unordered_map<std::string, WritePlan> writePlans;

    TableFile() = default;
    // Cursors, BLOBs and connections point at it, and it owns its open-lock descriptor: never copied
    // or moved.
    TableFile(const TableFile&) = delete;
    TableFile& operator=(const TableFile&) = delete;

    // The cached statement of `sql` on the table's connection, prepared on first use; null on failure
    // (the failure recorded).
    sqlite3_stmt* stmt(const std::string& key, const std::string& sql);
    void dropStatements()
    {
        writePlans.clear();
        stmts.clear();
    }
    sqlite3* db() const;
    ~TableFile();
};

class Connection
{
public:
    sqlite3* db = nullptr;
    std::filesystem::path mainFile;
    std::vector<bool> slots; // attach slots in use
    bool inTransaction = false;
    // A read transaction (ReadTransaction) is open here, the number-th; SessionImpl::endRead ends it.
    bool reading = false;
    std::uint64_t readNumber = 0;
    std::set<TableFile*> attached;
    std::uint64_t queryCounter = 0;
    // Waiting (busyWait): the session's turns, the tables a write is about to begin on, whether this
    // connection's flag is raised, since when it waits and for how long it may.
    Turns* turns = nullptr;
    std::vector<std::int64_t> intent;
    bool waiting = false;
    std::chrono::steady_clock::time_point waitStart;
    int busyTimeoutMs = 5000;
    Connection() = default;
    ~Connection();
    // Owns the backend handle and the session file, and tables point at it: never copied or moved.
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    int freeSlots() const;
};

class SessionImpl
{
public:
    SessionOptions options;
    std::string user, host, sessionId;
    std::filesystem::path lockFolder, privateFolder;
    DateFormat dateFormat;
    bool dbOpen = false;
    int maxAttach = 10;
    std::vector<std::unique_ptr<Connection>> conns;
    std::map<std::string, std::shared_ptr<TableFile>> tables; // by canonical path
    std::vector<std::weak_ptr<TableFile>> queryResults;       // temporary tables of query cursors
    Connection* txConn = nullptr;
    std::vector<std::shared_ptr<TableFile>> txTables;
    std::unique_ptr<locks::LockService> lockService;
    Turns turns;
    // Tables found damaged in this session (canonical paths): writes are refused until a repair.
    std::set<std::string> damaged;
    std::vector<ConvertedTable> conversions; // old engine's tables converted, until taken
    std::uint64_t nextCursorId = 1;
    std::shared_ptr<bool> alive = std::make_shared<bool>(true); // statements outliving the session see false
    int connCounter = 0;

    SessionImpl() = default;
    ~SessionImpl();
    SessionImpl(const SessionImpl&) = delete;
    SessionImpl& operator=(const SessionImpl&) = delete;
    Result newConnection(Connection** out);
    // The table of `path`, its catalogue read and attached somewhere. Errors: TableNotFound,
    // HeaderCorrupt, DataCorrupt ...
    Result table(std::string_view path, std::shared_ptr<TableFile>* out);
    Result attach(TableFile& tf, Connection* target);
    // Ends the read transaction open on `c`, if any: called before anything on `c` that would clash
    // with it (a BEGIN, an attach or detach) or silently join it (a write, a savepoint, SQL).
    static void endRead(Connection* c);
    Result detach(TableFile& tf);
    // Puts all of `set` on one connection (for a transaction or a query).
    Result gather(const std::vector<std::shared_ptr<TableFile>>& set, Connection** out);
    // Forgets a table file before a file operation on it: TableInUse while cursors have it.
    Result release(const std::string& canonical, std::string_view context);
    Result canonical(std::string_view path, std::string* out, std::string_view context);
    Result needDb(std::string_view context) const;
    // TableReadOnly (recorded) when the session was started read-only; Ok otherwise.
    Result needWritable(std::string_view context) const;
    // Writes the Autoinc counters kept in memory by the transaction; the first failure is answered.
    Result writeAutoCounters();
    // A SQLite failure on table `tf`: recorded as sqlFail does; damage marks the table so that it takes
    // no more writes.
    Result tableFail(TableFile& tf, int err);
    Result refuseIfDamaged(const TableFile& tf, std::string_view context) const;
    // Begins a write transaction on `conn` that locks the files of `files` only (not the other files
    // attached there, nor the connection's own), after letting waiting writers in; nothing is left open
    // on failure. TableBusy when one stays locked.
    Result beginWriteOn(Connection* conn, const std::vector<TableFile*>& files);
    Result beginOwnWrite(TableFile& tf);  // the same on `tf`'s own connection
    Result commitOwnWrite(TableFile& tf); // rolls back when the commit fails
    void rollbackOwnWrite(TableFile& tf);
};

// Descriptors for the open locks of table files. Closing any descriptor of a file drops every POSIX
// lock the process holds on it - SQLite's included - so these are never closed while the file may be
// in use: a released descriptor waits in a process-wide pool for the next open of the same file, and
// the pooled descriptors of a file are closed only once the file has been deleted or replaced while
// this process held it exclusively.
int takeLockFd(const std::string& path, bool writable); // -1 with errno set on failure
void giveLockFd(int fd);                                // unlocks it and keeps it for later
void closeLockFdsOf(int fd);                            // closes the pooled descriptors of fd's file, then fd

// Locks on a table file's open-lock byte (open-file-description locks, shared by all machines).
bool tryOpenLock(int fd, bool exclusive);
void dropOpenLock(int fd);
bool otherHoldsOpenLock(int fd, bool exclusive);

// A connection of its own on one table file, for file operations (create, restructure, copy). It owns
// the handle: move-only, so that no assignment leaks a connection or closes one twice.
class FileDb
{
public:
    FileDb() = default;
    ~FileDb() { close(); }
    FileDb(FileDb&& other) noexcept : db(std::exchange(other.db, nullptr)) {}
    FileDb& operator=(FileDb&& other) noexcept
    {
        if (this != &other) {
            close();
            db = std::exchange(other.db, nullptr);
        }
        return *this;
    }
    FileDb(const FileDb&) = delete;
    FileDb& operator=(const FileDb&) = delete;
    void close()
    {
        if (db) sqlite3_close_v2(std::exchange(db, nullptr));
    }

    sqlite3* db = nullptr; // set by openFileDb (also when the open fails: close() frees it)
};
// Opens `file` on `out` (closing what it held). The handle stays in `out` even when the open fails.
Result openFileDb(const std::filesystem::path& file, bool create, FileDb* out, std::string_view context);

// The file's open lock held exclusively for the time of a file operation (fd and path set by the
// taker). On release a file deleted or replaced meanwhile has its pooled descriptors closed: nobody
// else in this process can be using it, the exclusive lock was held all along.
struct ExclusiveUse
{
    int fd = -1;
    std::string path;
    ExclusiveUse() = default;
    ExclusiveUse(const ExclusiveUse&) = delete; // owns the descriptor
    ExclusiveUse& operator=(const ExclusiveUse&) = delete;
    ~ExclusiveUse()
    {
        if (fd < 0) return;
        struct stat now, mine;
        bool same = ::stat(path.c_str(), &now) == 0 && ::fstat(fd, &mine) == 0 && now.st_dev == mine.st_dev &&
                    now.st_ino == mine.st_ino;
        if (same)
            giveLockFd(fd);
        else
            closeLockFdsOf(fd);
    }
};

// A file of a table operation built beside its table (where a rename puts it in place at once), named
// after the table, the operation and the session. A note in the lock folder names it until it is gone,
// so that the next session removes it when this one is killed half-way (see removeLeftovers). The note
// is not synced to the disk: it covers a killed program, while a power cut may leave a scratch file.
// Move-only; the destructor removes the file, its journal and the note.
class ScratchFile
{
public:
    ScratchFile() = default;
    // Writes the note and names the file ("ROSSI.db.restr-<session>-<n>"); nothing is created beside
    // the table yet. WriteError when the note cannot be written.
    static Result make(SessionImpl& s, const std::string& table, std::string_view what, ScratchFile* out,
                       std::string_view context);
    ~ScratchFile() { discard(); }
    ScratchFile(ScratchFile&& other) noexcept;
    ScratchFile& operator=(ScratchFile&& other) noexcept;
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;

    const std::string& path() const { return path_; }
    // Renames the file onto `target`; its note goes. WriteError (the file removed) on failure.
    Result placeAt(const std::string& target, std::string_view context);
    void discard(); // removes the file and its journal, then the note

private:
    std::string path_;
    std::filesystem::path note_;
};

// The checks every change of a table file starts with: an open database, a session that may write,
// and the table's canonical path in `canon`.
Result prepareChange(SessionImpl& s, std::string_view path, std::string* canon);
// Forgets the table in this session and takes its open lock exclusively for a file operation.
// TableInUse while any session has it open; TableNotFound.
Result takeExclusive(SessionImpl& s, const std::string& canon, std::string_view context, ExclusiveUse* use);

// Builds a new table file at `tmp` with `layout`, its transaction left open.
Result buildFile(const std::string& tmp, const Layout& layout, std::string_view context, FileDb* db);
// Closes the finished file `db` and puts it in place of the table `canon`.
Result place(FileDb& db, ScratchFile& tmp, const std::string& canon, std::string_view context);

// Converts the old engine's table at `canon` (Paradox.cpp) when the file is one; Ok, `converted`
// (may be null) false, for any other file. `context` names the table in failures.
Result upgradeOldTable(SessionImpl& s, const std::string& canon, std::string_view context, bool* converted);

// What sessions that are gone left in the lock folder `folder` (sessions tested with `locks`): their
// session files, the scratch files their notes name, and their super-journals once no table's journal
// can still need them. Files of live sessions are never touched. Called when a session starts.
void removeLeftovers(const locks::LockService& locks, const std::filesystem::path& folder);
// Removes the journal of the table file `table` when it belongs to no writer (see Leftovers.cpp); a
// hot journal is rolled back first. Called when a session first opens the table.
void removeStaleJournal(const std::string& table);

std::string uriOf(const std::filesystem::path& file, bool create);

// A row as a cursor holds it: its row id and one cell per field (Memo/Graphic: maybe only the size).
struct Row
{
    std::int64_t rowid = 0;
    std::vector<Record::Cell> cells;
};

// A column of the walk order: a field (0 = the row id) with its direction and collation.
struct KeyCol
{
    int field = 0;
    bool desc = false;
    bool nocase = false;
};

enum class Cmp
{
    After,
    AtOrAfter,
    Before,
    AtOrBefore
};

// A statement's text (written only when `emit`) and its parameters, which point at values that the
// caller keeps unchanged until the statement has run.
struct SqlBuild
{
    bool emit = true;
    std::string text;
    std::vector<const Value*> binds;
    void add(std::string_view s)
    {
        if (emit) text += s;
    }
    int param(const Value& v)
    {
        binds.push_back(&v);
        return int(binds.size());
    }
};

struct Cursor::Impl
{
    std::shared_ptr<TableFile> tf;
    std::uint64_t id = 0;
    bool readOnly = false;
    bool exclusive = false;
    int indexId = -1;            // -1: natural order (row id)
    std::vector<KeyCol> keyCols; // the index fields, then the row id
    struct Bound
    {
        std::vector<Value> vals;
        bool incl = true;
    };
    std::optional<Bound> low, high;

    // The position when no window holds it.
    enum class PK
    {
        BeforeFirst,
        AfterLast,
        OnRow,
        Before,
        After
    };
    PK kind = PK::BeforeFirst;
    std::vector<Value> key; // index values (+ row id when it names a row)

    // Rows around the position, in walk order. onRow: the current row is rows[idx]; otherwise the
    // cursor stands in the gap before rows[idx] (idx may equal rows.size()).
    bool windowValid = false;
    std::vector<Row> rows;
    std::vector<Row> spare; // the previous window's rows, reused by the next fetch
    std::string fetchKey;   // the key of the last fetch's statement, its buffer reused
    SqlBuild fetchSql;      // the last fetch's parameters (and text), their buffers reused
    int idx = 0;
    bool onRow = false;
    bool startKnown = false, endKnown = false;
    std::uint64_t snapshot = 0;
    int batch = 8;
    int lastDir = 0;
    // A row just written is current but read back only when something asks for it.
    bool pending = false;
    std::int64_t pendingRowid = 0;
    // The fields a walk reads (setFieldMap): `asked` as asked, `wanted` per field with the index fields
    // added (empty: every field), `slots` per field its place in a row read under the map (-1: not
    // read), `readCount` of them, `key` the statements' cache tag for that choice.
    struct FieldMap
    {
        std::vector<int> asked;
        std::vector<char> wanted;
        std::vector<int> slots;
        int readCount = 0;
        std::string key;
        std::vector<size_t> readFields;   // the fields read, in order (empty with no map)
        std::vector<size_t> unreadFields; // the others
        std::uint64_t stamp = 0;          // marks the records this map filled (Record::stamp)
        std::vector<size_t> memos;        // the Memo fields of the layout, checked at every delivery
    } map;
    int firstBatch = 0;     // rows of the first read after a seek; 0: the engine's own start
    bool tookLocks = false; // a record lock was asked for under this cursor's id (to free at the end)

    std::shared_ptr<TableFile> tableFile() const { return tf; }
    Impl() = default;
    ~Impl(); // gives back the table's use counts: never copied or moved
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    Result check(std::string_view context) const;
    // True when this condition alone keeps rows with a blank first key field out.
    bool keepsBlanksOut(const std::vector<Value>& vals, Cmp cmp) const;
    void refresh();          // drops a window made stale by writes of the session
    void windowToPosition(); // turns the window's position into `kind`/`key`
    std::vector<Value> rowKey(const Row& r) const;
    std::string selectList() const;
    Row readRow(sqlite3_stmt* s) const;
    void readRowInto(sqlite3_stmt* s, Row& r) const; // reuses the row's buffers
    Result fetch(bool forward, std::vector<Row>* out, int limit);
    Result fetchRowid(std::int64_t rowid, Row* out); // RecordNotFound when gone
    Result move(bool forward, Record* out, LockType lock);
    Result deliver(Record* out, LockType lock);
    Result currentRow(const Row** out);
    Result setIndex(int id);
    void applyFieldMap(); // recomputes `wanted` and `mapKey` for the active index
    bool reads(size_t field) const { return map.wanted.empty() || map.wanted[field]; }
    // The place in a row of field number `field` (which the map reads).
    size_t slotOf(int field) const
    {
        return map.wanted.empty() ? size_t(field - 1) : size_t(map.slots[size_t(field - 1)]);
    }
    void setWindowSingle(Row row);
    std::string lockKey(const Row& r) const;
    Result lockedByOther(const Row& r, std::string_view context);
    Result write(const Record& rec, bool isInsert, bool freeLock);
    Result copyOut(const Row& row, Record* out); // the row into a record, memos read as needed
    Result deliverLocked(Record* out);
    // Waits until every writer of the table that may have checked the record locks before this
    // session's newest lock was granted has committed.
    Result writersBarrier();
    // Appends " AND <low end> AND <high end>" of the range (nothing for open ends); `guard`: another
    // condition of the query already keeps blanks of the first key column out.
    // With `positioned` the query compares the key with a position too.
    void rangePredicates(SqlBuild& b, bool guard = false, bool positioned = false) const;
    // The leading key fields that both ends of an inclusive range give the same value (not blank):
    // a query without a position asks those fields for equality, which SQLite seeks and checks more
    // cheaply.
    size_t equalPrefix() const;
    // equalPrefix() when the position's key has those fields with the same values and more after
    // them (0 otherwise): a positioned query may then ask the prefix for equality too.
    size_t positionPrefix() const;
    // Whether one end of the range keeps blanks of key field p (the first after an equal prefix) out.
    bool restKeepsBlanksOut(size_t p) const;
    // Appends to a statement's cache key what its range predicates depend on.
    void appendRangeShape(std::string& key) const;
    // Cursor::removeRange: `match` null for the range alone.
    Result removeRows(const Record* match, const std::vector<int>& fields, std::int64_t* removed);
};

// SQL of the walk predicates: "(k1,k2,rowid) > (?,?,?)" and its blank-aware form.
std::string keyColExpr(const KeyCol& k, const Layout& layout);
// Appends the comparison of the walk columns `cols` (first vals.size() of them) with `vals`.
// `firstNotNull`: another condition of the same query already keeps blanks of the first column out.
void comparePredicate(SqlBuild& b, std::span<const KeyCol> cols, std::span<const Value> vals, Cmp cmp,
                      const Layout& layout, bool firstNotNull = false);

} // namespace clinora::engine
