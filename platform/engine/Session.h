// An engine session: the connection of one process (or one workstation user) to the tables. It holds
// the lock folder shared by the workstations, the user name that record locks show, the private
// folder, the date format, and the standard database in which table names are full paths (stored
// paths such as "C:\Dati\ROSSI.db" are resolved through platform/path).
//
// Each table is one file. The session keeps a few backend connections; every open table file belongs
// to exactly one of them at a time. A transaction gathers the tables it names on one connection, so
// that their files commit together (rollback journals with a super-journal beside the session file in
// the lock folder): an interrupted transaction leaves every table as it was.
// A session is used from one thread.
#pragma once

#include "platform/engine/Cursor.h"
#include "platform/engine/Paradox.h"
#include "platform/engine/Repair.h"
#include "platform/engine/Result.h"
#include "platform/engine/Statement.h"
#include "platform/engine/Types.h"

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace clinora::engine {

class SessionImpl;

struct SessionOptions
{
    // Folder shared by every workstation for record locks and session files (the network control
    // folder). Empty: the private folder.
    std::filesystem::path lockFolder;
    std::string user; // empty: the login name of the process
    std::string host; // empty: this machine's name
    // Scratch files of this session (query results); empty: the system's temporary folder.
    std::filesystem::path privateFolder;
    // How long a write waits for another process that holds a table's write lock before TableBusy.
    int busyTimeoutMs = 5000;
    // A session that only reads: every call that would change a table (file operations, indexes,
    // record writes, write locks, BLOB writes, writing SQL, transactions) answers TableReadOnly.
    bool readOnly = false;
};

class Session
{
public:
    // Starts a session; the engine must be open (Engine::open). On failure returns null with the code
    // in `result` (LockServiceError when the lock folder cannot be used).
    [[nodiscard]] static std::unique_ptr<Session> start(const SessionOptions& options, Result* result);
    ~Session(); // closes every cursor's backend state, rolls back an open transaction, frees locks
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    const std::filesystem::path& lockFolder() const;
    const std::string& userName() const; // the name record locks show to other users
    const std::string& hostName() const;
    // The session's identity in the lock folder.
    const std::string& sessionId() const;
    bool isReadOnly() const; // started with SessionOptions::readOnly

    Result setPrivateFolder(const std::filesystem::path& folder); // TableNotFound when missing
    const std::filesystem::path& privateFolder() const;
    DateFormat dateFormat() const;
    Result setDateFormat(const DateFormat& format);

    // The standard database: opened read/write, shared. Table calls need it open (InvalidHandle).
    Result openDatabase();
    void closeDatabase(); // closes nothing that is still in use; cursors stay valid
    bool isDatabaseOpen() const;

    // --- tables (paths stored or native) ---
    // Creates the table with its indexes. Over an existing table: TableExists unless `overwrite`;
    // TableInUse when the existing one is open anywhere.
    Result createTable(const TableDesc& desc, bool overwrite);
    Result deleteTable(std::string_view path); // TableNotFound, TableInUse
    Result copyTable(std::string_view from, std::string_view to, bool overwrite);
    // Gives the table file a new path (a rename, so in the same file system), with no session using it
    // meanwhile; a journal left by a crash is played back first. TableNotFound, TableExists (the new
    // path is taken), TableInUse, WriteError (another file system, no permission).
    Result renameTable(std::string_view from, std::string_view to);
    // Rebuilds the table with new fields (see RestructureDesc); rows keep their order and bookmarks
    // and the kept fields their values. Needs exclusive use (TableInUse).
    Result restructure(std::string_view path, const RestructureDesc& desc);
    Result pack(std::string_view path);
    Result addIndex(std::string_view path,
                    const IndexDesc& index); // KeyViolation for a unique one over duplicates
    Result deleteIndex(std::string_view path, std::string_view indexName);
    Result deleteIndex(std::string_view path, int indexId);
    Result regenerateIndexes(std::string_view path);
    Result fieldDescriptors(std::string_view path, std::vector<FieldDesc>* out);
    Result indexDescriptors(std::string_view path, std::vector<IndexDesc>* out);
    // Opens a cursor before the first row, on the index named (empty: the primary index, or the
    // natural order when the table has none). Exclusive use is refused with TableInUse while any
    // other cursor (of this or another session) has the table; a shared open is refused while another
    // session has it exclusively. Damaged or foreign files: HeaderCorrupt / DataCorrupt.
    Result openTable(std::string_view path, std::unique_ptr<Cursor>* out, std::string_view index = {},
                     OpenMode mode = OpenMode::ReadWrite, ShareMode share = ShareMode::Shared);
    Result openTable(std::string_view path, std::unique_ptr<Cursor>* out, int indexId,
                     OpenMode mode = OpenMode::ReadWrite, ShareMode share = ShareMode::Shared);
    // True when another session has the table open.
    Result isTableShared(std::string_view path, bool* shared);

    // --- tables of the old engine (Paradox.h) ---
    // Every call that uses a table first converts an old engine's table found at its path, whole or not
    // at all: the new table is built beside it, the original files (.db, .mb, .px, .xnn ...) go to
    // ".old" beside it under their own names, and the new table takes the old one's name. This does it
    // now: Ok for a table of ours (`converted` false). Errors: HeaderCorrupt / DataCorrupt for an old
    // table that cannot be read whole (nothing changed), TableInUse while another session converts it,
    // TableReadOnly in a read-only session, WriteError.
    Result convertOldTable(std::string_view path, bool* converted = nullptr);
    // The conversions done since the last call, oldest first; the list is emptied.
    std::vector<ConvertedTable> takeConversions();

    // --- checks and repair (Repair.h) ---
    // Checks the whole table without changing it; a table found damaged takes no writes in this session
    // until it is rebuilt. Ok once the check ran, whatever it found (see `out->sound`). TableNotFound;
    // HeaderCorrupt (or DataCorrupt) when the file cannot even be described as a table.
    Result verifyTable(std::string_view path, TableCheck* out);
    // Rebuilds the table from the rows that can still be read: a fresh file with the declared fields
    // and every index built anew, rows keeping their bookmarks; the old file is first copied to
    // `options.backupPath`. A table of the old engine is converted instead (its originals are the
    // backup). Needs exclusive use (TableInUse). TableNotFound; HeaderCorrupt / DataCorrupt when the
    // table cannot be described (nothing changed); WriteError when the backup cannot be written.
    Result rebuildTable(std::string_view path, const RebuildOptions& options, RebuildReport* out);
    // Copies the tables as they all stood at one moment: one read transaction holds every source while
    // each is copied, so writers of other sessions wait for the end and no copy mixes before and after
    // a save. Destinations are built aside and put in place once all copies are whole. Over an
    // existing destination: TableExists unless `overwrite`, TableInUse while it is open anywhere.
    // TooManyTables above maxTablesPerTransaction() sources; TableBusy when a writer holds a source
    // longer than the busy time.
    Result copyTablesTogether(const std::vector<TableCopy>& copies, bool overwrite);

    // --- queries ---
    // SqlSyntax for text that does not prepare; NotSupported for statements the engine does not let
    // through (see Statement.h).
    Result prepare(std::string_view sql, std::unique_ptr<Statement>* out);
    // Prepares, binds `params` in order and runs once.
    Result executeDirect(std::string_view sql, const std::vector<Value>& params,
                         std::unique_ptr<Cursor>* result = nullptr, std::int64_t* rowsChanged = nullptr);

    // --- transactions ---
    // Begins a transaction over the tables of `cursors` (their files commit or roll back together;
    // writes through any cursor on those tables belong to it). Up to maxTablesPerTransaction() tables.
    // Tables opened later are not part of it. TransactionActive when one is already open.
    Result beginTransaction(const std::vector<Cursor*>& cursors);
    Result commit();
    Result rollback(); // cursors keep their positions by key
    bool inTransaction() const;
    static int maxTablesPerTransaction();

    SessionImpl& impl() { return *impl_; }

private:
    Session() = default;
    std::unique_ptr<SessionImpl> impl_;
};

// Commits on commit(), rolls back when it goes out of scope without one.
class Transaction
{
public:
    Transaction(Session& session, const std::vector<Cursor*>& cursors);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    Result result() const { return begun_; } // the result of the begin
    Result commit();

private:
    Session& session_;
    Result begun_;
    bool open_ = false;
};

} // namespace clinora::engine
