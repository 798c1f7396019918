// Table operations of a session: create, delete, copy, restructure, indexes, descriptors and opening
// cursors. Operations that replace or rebuild a file need it unused by every session: they take the
// file's open lock exclusively, which no other session can hold meanwhile.
#include "platform/engine/Internal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

namespace clinora::engine {

// The checks every change of a table file starts with: an open database, a session that may write,
// and the table's canonical path.
Result prepareChange(SessionImpl& s, std::string_view path, std::string* canon)
{
    // A Result tests true when it carries an error, so this form, used throughout the engine,
    // leaves at the first check that fails and hands its error to the caller.
    if (Result r = s.needDb(path)) return r;
    if (Result r = s.needWritable(path)) return r;
    return s.canonical(path, canon, path);
}

// Claims the table file for one operation: the session first lets go of its own hold on it, then
// opens a lock descriptor and asks for the open lock exclusively. The caller must keep `use` alive
// until the file has been changed or replaced, because the descriptor carrying the lock is stored
// there.
Result takeExclusive(SessionImpl& s, const std::string& canon, std::string_view context, ExclusiveUse* use)
{
    // Must come first: the session's own use of the table would otherwise stand in the way of the
    // exclusive lock asked for below.
    if (Result r = s.release(canon, context)) return r;
    use->path = canon;
    use->fd = takeLockFd(canon, true);
    // The descriptor is stored in `use` before it is tested and before the lock is tried, so a
    // failed lock attempt does not lose it. errno has to be read straight after the call; only
    // ENOENT means that the table does not exist, and anything else is reported with the system's
    // text.
    if (use->fd < 0)
        return errno == ENOENT ? fail(rc::TableNotFound, context, canon)
                               : fail(rc::WriteError, context, canon, std::strerror(errno));
    if (!tryOpenLock(use->fd, true))
        return fail(rc::TableInUse, context, "la tabella è aperta da un altro utente");
    return rc::Ok;
}

namespace {

void removeJournal(const std::string& canon)
{
    // A missing journal is the normal case and gives no error here; a real failure is ignored too,
    // since `ec` is not looked at. The name is the one SQLite gives the rollback journal of
    // `canon`.
    std::error_code ec;
    std::filesystem::remove(canon + "-journal", ec);
}

} // namespace

// Creates the database file `tmp` with the catalogue of `layout` and, on success, returns with the
// transaction still open. The caller adds its rows in that same transaction and then commits:
// createTable through commitAndPlace, restructure by itself. On a catalogue error the transaction
// is already rolled back.
Result buildFile(const std::string& tmp, const Layout& layout, std::string_view context, FileDb* db)
{
    if (Result r = openFileDb(tmp, true, db, context)) return r;
    int err = execSql(db->db, "BEGIN");
    if (err != SQLITE_OK) return sqlFail(err, db->db, context);
    if (Result r = writeCatalogue(db->db, "main", layout, context)) {
        execSql(db->db, "ROLLBACK");
        return r;
    }
    return rc::Ok;
}

// Puts the finished scratch file in the table's place. Any transaction on `db` must be committed
// before this call, as the connection is closed here.
Result place(FileDb& db, ScratchFile& tmp, const std::string& canon, std::string_view context)
{
    // The connection has to be closed before the file moves, or it would stay open on a file that
    // now bears the table's name.
    db.close();
    removeJournal(canon); // a journal of the table replaced must not be played back onto the new one
    return tmp.placeAt(canon, context);
}

namespace {

// For a file made by buildFile: ends the transaction left open there, then places the file. If the
// commit fails nothing is placed and a table already at `canon` stays as it was.
Result commitAndPlace(FileDb& db, ScratchFile& tmp, const std::string& canon, std::string_view context)
{
    int err = execSql(db.db, "COMMIT");
    if (err != SQLITE_OK) return sqlFail(err, db.db, context);
    return place(db, tmp, canon, context);
}

struct BackupDeleter
{
    // Finishes the backup on the early error returns as well, so that no unfinished backup is left
    // holding the two connections.
    void operator()(sqlite3_backup* b) const { sqlite3_backup_finish(b); }
};

// Copies the table `src` into `db` a few pages at a time. Another process holding the table's write
// lock makes the steps wait; after `limitMs` without progress the copy gives up with TableBusy.
Result backupInto(FileDb& db, TableFile& src, int limitMs, std::string_view context)
{
    std::unique_ptr<sqlite3_backup, BackupDeleter> b(
        sqlite3_backup_init(db.db, "main", src.db(), src.alias.c_str()));
    if (!b) return sqlFail(sqlite3_errcode(db.db), db.db, context);
    // Measures the time since the last progress, not the whole copy. With a limit of 5000 ms a
    // large table may take minutes, as long as no single wait reaches 5 seconds.
    auto since = std::chrono::steady_clock::now();
    for (;;) {
        // SQLITE_OK means that up to 256 pages were copied and more remain, which restarts the
        // clock; SQLITE_DONE means that the last page is in.
        int err = sqlite3_backup_step(b.get(), 256);
        if (err == SQLITE_DONE) break;
        if (err == SQLITE_OK) {
            since = std::chrono::steady_clock::now();
            continue;
        }
        // Only a lock held elsewhere is worth waiting for; other errors, such as a full disk, end
        // the copy at once.
        if (err != SQLITE_BUSY && err != SQLITE_LOCKED) return sqlFail(err, db.db, context);
        if (std::chrono::steady_clock::now() - since >= std::chrono::milliseconds(limitMs))
            return fail(rc::TableBusy, context, src.path,
                        "tabella occupata da un altro utente: copia non fatta");
        sqlite3_sleep(20);
    }
    // Finishes the backup while both connections are certainly still open; the caller closes `db`
    // next, in place().
    b.reset();
    return rc::Ok;
}

// Leaves the connection open in `db` on success, so that changeIndexes can go on working through
// it; restructure only wants the layout and drops it.
Result readFileLayout(const std::string& canon, Layout* out, std::string_view context, FileDb* db)
{
    if (Result r = openFileDb(canon, false, db, context)) return r;
    return readCatalogue(db->db, "main", out, context);
}

// The SQL that turns an old field's values into a new field's type.
std::string convertExpr(const FieldDesc& from, const FieldDesc& to)
{
    // A memo keeps its bytes as a memo or a picture; into other types it goes as its text.
    if (to.type == FieldType::Memo)
        return from.type == FieldType::Graphic ? quoteIdent(from.name)
                                               : "CAST(" + quoteIdent(from.name) + " AS BLOB)";
    // Memo values are blobs, for which typeof() gives 'blob'. Without the cast to text the numeric
    // test below would reject even a memo that holds just "12".
    std::string c = from.type == FieldType::Memo && to.type != FieldType::Graphic
                        ? "CAST(" + quoteIdent(from.name) + " AS TEXT)"
                        : quoteIdent(from.name);
    // True for values stored as numbers, and for text that, once trimmed, has at least one digit
    // and nothing but digits, dots, commas and signs. " 12,5 " passes; "12 kg", "-" and an empty
    // text do not. The CASE expressions below have no ELSE, so a value that fails becomes blank
    // instead of 0.
    auto numericText = "(typeof(" + c + ") IN ('integer','real') OR (typeof(" + c + ")='text' AND trim(" + c +
                       ") GLOB '*[0-9]*' AND trim(" + c + ") NOT GLOB '*[^0-9.,+-]*'))";
    switch (to.type) {
    case FieldType::Alpha: {
        // A picture has no text form, so it becomes blank. Other values are cut to the new width
        // in characters: "Rossi" going into a width of 3 becomes "Ros".
        std::string txt = from.type == FieldType::Graphic ? "NULL" : "CAST(" + c + " AS TEXT)";
        return "substr(" + txt + ", 1, " + std::to_string(to.width) + ")";
    }
    case FieldType::Memo: // above
    case FieldType::Graphic:
        return isBlob(from.type) ? c : "NULL";
    case FieldType::Number:
    case FieldType::Money:
        // The decimal comma is turned into a dot before the cast, because SQLite would stop
        // reading at the comma: "12,5" gives 12.5 and not 12.
        return "CASE WHEN " + numericText + " THEN CAST(replace(" + c + ", ',', '.') AS REAL) END";
    case FieldType::Logical:
        return "CASE WHEN " + c + " IS NULL THEN NULL WHEN " + numericText + " THEN (CAST(" + c +
               " AS REAL) <> 0) END";
    case FieldType::Short:
        // The range is tested before the value is taken, so one that does not fit becomes blank
        // rather than being clipped or wrapped: 40000 going into a Short gives NULL. Decimals are
        // cut off, not rounded: 12.9 gives 12.
        return "CASE WHEN " + numericText + " AND CAST(" + c +
               " AS INTEGER) BETWEEN -32768 AND 32767 THEN CAST(" + c + " AS INTEGER) END";
    case FieldType::Long:
    case FieldType::Autoinc:
        return "CASE WHEN " + numericText + " AND CAST(" + c +
               " AS INTEGER) BETWEEN -2147483648 AND 2147483647 THEN CAST(" + c + " AS INTEGER) END";
    case FieldType::Date:
    case FieldType::Time:
    case FieldType::Timestamp:
        // Values pass only between fields of the same type; a Date turned into a Timestamp, or an
        // Alpha into a Date, comes out blank.
        return from.type == to.type ? c : "NULL";
    }
    return "NULL";
}

} // namespace

Result Session::createTable(const TableDesc& desc, bool overwrite)
{
    SessionImpl& s = *impl_;
    std::string ctx = desc.path;
    if (Result r = s.needDb(ctx)) return r;
    if (Result r = s.needWritable(ctx)) return r;
    std::string canon;
    if (Result r = s.canonical(desc.path, &canon, ctx)) return r;
    Layout layout;
    layout.fields = desc.fields;
    layout.indexes = desc.indexes;
    // The description is checked before anything on disk is touched, so a wrong one can neither
    // lock nor replace an existing table.
    if (Result r = validateDesc(layout.fields, layout.indexes, ctx)) return r;
    std::error_code ec;
    if (!std::filesystem::is_directory(std::filesystem::path(canon).parent_path(), ec))
        return fail(rc::TableNotFound, ctx, "cartella inesistente");
    // Declared ahead of `tmp` and `db` on purpose: C++ destroys them in reverse order, so the
    // connection goes first, then the scratch file, and the lock on the old table last.
    ExclusiveUse use;
    if (std::filesystem::exists(canon, ec)) {
        if (!overwrite) return fail(rc::TableExists, ctx);
        if (Result r = takeExclusive(s, canon, ctx, &use)) return r;
    }
    ScratchFile tmp;
    if (Result r = ScratchFile::make(s, canon, "new", &tmp, ctx)) return r;
    FileDb db;
    if (Result r = buildFile(tmp.path(), layout, ctx, &db)) return r;
    Result placed = commitAndPlace(db, tmp, canon, ctx);
    if (placed == rc::Ok) s.damaged.erase(canon); // a new file: nothing of the old damage
    return placed;
}

Result Session::deleteTable(std::string_view path)
{
    SessionImpl& s = *impl_;
    std::string canon;
    if (Result r = prepareChange(s, path, &canon)) return r;
    std::error_code ec;
    // A directory or other special file under this name is refused as if no table were there.
    if (!std::filesystem::is_regular_file(canon, ec)) return fail(rc::TableNotFound, path, canon);
    ExclusiveUse use;
    if (Result r = takeExclusive(s, canon, path, &use)) return r;
    removeJournal(canon);
    // remove() also returns false, without an error, when the file has gone in the meantime; that
    // counts as a failure too.
    if (!std::filesystem::remove(canon, ec) || ec) return fail(rc::WriteError, path, ec.message());
    s.damaged.erase(canon);
    return rc::Ok;
}

Result Session::copyTable(std::string_view from, std::string_view to, bool overwrite)
{
    SessionImpl& s = *impl_;
    if (Result r = s.needDb(from)) return r;
    // Only the destination must be writable; the source is just read.
    if (Result r = s.needWritable(to)) return r;
    std::shared_ptr<TableFile> src;
    if (Result r = s.table(from, &src)) return r;
    std::string dst;
    if (Result r = s.canonical(to, &dst, to)) return r;
    // Canonical paths are compared, so two spellings of the same file are caught. Without this
    // test an overwriting copy would try to replace its own source.
    if (dst == src->path) return fail(rc::InvalidParameter, to, "origine e destinazione coincidono");
    std::error_code ec;
    ExclusiveUse use;
    if (std::filesystem::exists(dst, ec)) {
        if (!overwrite) return fail(rc::TableExists, to);
        if (Result r = takeExclusive(s, dst, to, &use)) return r;
    }
    ScratchFile tmp;
    if (Result r = ScratchFile::make(s, dst, "copy", &tmp, to)) return r;
    FileDb db;
    // No buildFile and no BEGIN here: the backup brings the source's pages over whole, catalogue
    // and indexes included. For the same reason the file is placed with place() and not
    // commitAndPlace().
    if (Result r = openFileDb(tmp.path(), true, &db, to)) return r;
    if (Result r = s.table(from, &src)) // a takeExclusive above may have moved it
        return r;
    if (Result r = backupInto(db, *src, s.options.busyTimeoutMs, to)) return r;
    Result placed = place(db, tmp, dst, to);
    if (placed == rc::Ok) s.damaged.erase(dst);
    return placed;
}

// Rebuilds the table in a scratch file: old layout read, new layout worked out, rows copied with
// conversion, Autoinc counter set, file swapped in. The old file keeps its rows until place(), so
// an error in the copy leaves the table as it was.
Result Session::restructure(std::string_view path, const RestructureDesc& desc)
{
    SessionImpl& s = *impl_;
    std::string canon;
    if (Result r = prepareChange(s, path, &canon)) return r;
    if (Result r = upgradeOldTable(s, canon, path, nullptr)) return r;
    ExclusiveUse use;
    if (Result r = takeExclusive(s, canon, path, &use)) return r;
    Layout old;
    {
        FileDb odb;
        if (Result r = readFileLayout(canon, &old, path, &odb)) return r;
        // A hot journal left by a crash is rolled back by that open, before the rows are copied.
    }
    Layout neu;
    for (const auto& rf : desc.fields) {
        // `source` is the number of an old field, counted from 1; 0 means a new field without a
        // source. With 4 old fields the range is therefore 0 to 4.
        if (rf.source < 0 || rf.source > int(old.fields.size()))
            return fail(rc::InvalidDescriptor, path, rf.desc.name, "campo di origine inesistente");
        neu.fields.push_back(rf.desc);
    }
    if (desc.indexes)
        neu.indexes = *desc.indexes;
    else {
        // No index list given: the old indexes are carried over with their field numbers
        // translated. If the new fields have sources 3 and 1, an index on old field 1 now points
        // to field 2, and one on fields 1 and 2 is dropped, because old field 2 no longer exists.
        // If two new fields share a source, the later one is used.
        for (const auto& ix : old.indexes) {
            IndexDesc n = ix;
            bool ok = true;
            for (int& f : n.fields) {
                int to = 0;
                for (size_t i = 0; i < desc.fields.size(); ++i)
                    if (desc.fields[i].source == f) to = int(i + 1);
                ok = ok && to > 0;
                f = to;
            }
            if (ok) neu.indexes.push_back(std::move(n));
        }
    }
    if (Result r = validateDesc(neu.fields, neu.indexes, path)) return r;
    // Noted so that the counter can be set after the copy; it stays zero when the new layout has
    // no Autoinc field.
    for (const auto& f : neu.fields)
        if (f.type == FieldType::Autoinc) neu.autoincField = f.number;

    ScratchFile tmp;
    if (Result r = ScratchFile::make(s, canon, "restr", &tmp, path)) return r;
    FileDb db;
    if (Result r = buildFile(tmp.path(), neu, path, &db)) return r;
    // The argument is evaluated before the call, so the error text is taken from the connection
    // before ROLLBACK can overwrite it.
    auto abandon = [&](Result r) {
        execSql(db.db, "ROLLBACK");
        return r; // the file goes with `tmp`
    };
    {
        sqlite3_stmt* raw = nullptr;
        // The path is bound as a parameter, so a quote in a folder name cannot break the
        // statement. If the prepare fails, `raw` stays null and sqlite3_step returns an error,
        // which the test below catches.
        sqlite3_prepare_v2(db.db, "ATTACH DATABASE ?1 AS old", -1, &raw, nullptr);
        StmtPtr at(raw);
        std::string uri = uriOf(canon, false);
        sqlite3_bind_text(raw, 1, uri.c_str(), -1, SQLITE_TRANSIENT);
        int err = sqlite3_step(raw);
        if (err != SQLITE_DONE) return abandon(sqlFail(err, db.db, path));
    }
    // Rows keep their row ids (bookmarks survive) and their order.
    std::string cols = "rowid", exprs = "rowid";
    // Set when an Autoinc field has no source and its rows are numbered afresh from 1 in row id
    // order: rows 3, 8 and 9 get 1, 2 and 3.
    bool numberAuto = false;
    for (size_t i = 0; i < desc.fields.size(); ++i) {
        const FieldDesc& to = neu.fields[i];
        cols += ", " + quoteIdent(to.name);
        int src = desc.fields[i].source;
        if (src == 0) {
            if (to.type == FieldType::Autoinc) {
                exprs += ", row_number() OVER (ORDER BY rowid)";
                numberAuto = true;
            } else
                exprs += ", NULL";
        } else
            exprs += ", " + convertExpr(old.fields[size_t(src - 1)], to);
    }
    int err = execSql(db.db, "INSERT INTO main.\"data\"(" + cols + ") SELECT " + exprs +
                                 " FROM old.\"data\" ORDER BY rowid");
    if (err != SQLITE_OK) {
        // Rows that were distinct may clash after the copy, for instance when a key field is
        // shortened ("ANNA" and "ANNI" cut to 3 letters) or a new unique index is asked for. That
        // case gets its own message.
        Result r = sqlFail(err, db.db, path);
        return abandon(r == rc::KeyViolation
                           ? fail(rc::KeyViolation, path, "chiavi ripetute dopo la ristrutturazione")
                           : r);
    }
    // The next Autoinc value: after the highest one now present, never below the old counter.
    if (neu.autoincField) {
        std::string a = quoteIdent(neu.fields[size_t(neu.autoincField - 1)].name);
        // With a highest value of 7 and an old counter of 12 the next number is 12, so the numbers
        // of deleted rows are not given out again. A freshly numbered field ignores the old
        // counter. The closing 1 also keeps max() at two arguments or more; with a single one
        // SQLite would take it as the aggregate.
        std::string keepOld = numberAuto ? "" : ", (SELECT value FROM old.clx_meta WHERE key='autoinc')";
        err = execSql(db.db, "UPDATE main.clx_meta SET value = max(coalesce((SELECT max(" + a +
                                 ") FROM main.\"data\"), 0) + 1" + keepOld + ", 1) WHERE key='autoinc'");
        if (err != SQLITE_OK) return abandon(sqlFail(err, db.db, path));
    }
    err = execSql(db.db, "COMMIT");
    if (err != SQLITE_OK) return abandon(sqlFail(err, db.db, path));
    // Both this and VACUUM have to wait for the COMMIT, as SQLite runs VACUUM only outside a
    // transaction. Their results are ignored: the rows are already committed, and a failed VACUUM
    // merely leaves the file larger.
    execSql(db.db, "DETACH DATABASE old");
    if (desc.pack) execSql(db.db, "VACUUM"); // the file is new; this only trims free pages left by the build
    Result placed = place(db, tmp, canon, path);
    if (placed == rc::Ok) s.damaged.erase(canon); // rebuilt row by row
    return placed;
}

Result Session::pack(std::string_view path)
{
    if (Result r = impl_->needDb(path)) return r;
    if (Result r = impl_->needWritable(path)) return r;
    std::vector<FieldDesc> fields;
    if (Result r = fieldDescriptors(path, &fields)) return r;
    RestructureDesc d;
    // Each field is its own source (field 3 comes from field 3) and no index list is set, so
    // restructure rebuilds the table with the same fields and carries its indexes over.
    for (const auto& f : fields)
        d.fields.push_back(RestructureField{f, f.number});
    d.pack = true;
    return restructure(path, d);
}

namespace {
// Runs `change` on the table's own connection with the catalogue in hand, exclusively.
template <typename F> Result changeIndexes(SessionImpl& s, std::string_view path, F change)
{
    std::string canon;
    if (Result r = prepareChange(s, path, &canon)) return r;
    if (Result r = upgradeOldTable(s, canon, path, nullptr)) return r;
    // Held until the function returns; being declared before `db`, it is destroyed after the
    // connection.
    ExclusiveUse use;
    if (Result r = takeExclusive(s, canon, path, &use)) return r;
    FileDb db;
    Layout layout;
    // Read after the lock is taken, so `change` decides on a catalogue that no other session can
    // alter meanwhile.
    if (Result r = readFileLayout(canon, &layout, path, &db)) return r;
    // IMMEDIATE asks for the write lock now, so a busy file is reported before `change` has done
    // any work.
    int err = execSql(db.db, "BEGIN IMMEDIATE");
    if (err != SQLITE_OK) return sqlFail(err, db.db, path);
    Result r = change(db.db, layout);
    // An error returned by `change` undoes what it has done so far, so callbacks may run several
    // statements without cleaning up after themselves.
    if (r) {
        execSql(db.db, "ROLLBACK");
        return r;
    }
    err = execSql(db.db, "COMMIT");
    if (err != SQLITE_OK) {
        execSql(db.db, "ROLLBACK");
        return sqlFail(err, db.db, path);
    }
    return rc::Ok;
}
} // namespace

Result Session::addIndex(std::string_view path, const IndexDesc& index)
{
    return changeIndexes(*impl_, path, [&](sqlite3* db, Layout& layout) -> Result {
        // These tests come first so that a repeated name or a second primary index gets a clear
        // error rather than a general one from SQL.
        if (layout.indexByName(index.name)) return fail(rc::IndexExists, path, index.name);
        if (index.primary && layout.primary())
            return fail(rc::IndexExists, path, "la tabella ha già un indice primario");
        std::vector<IndexDesc> all = layout.indexes;
        all.push_back(index);
        std::vector<FieldDesc> fields = layout.fields;
        if (Result r = validateDesc(fields, all, path)) return r;
        // From here on the validated copy is used and not the caller's descriptor; its id goes
        // into the catalogue row, by which deleteIndex later finds the index.
        const IndexDesc& ix = all.back();
        int err = execSql(db, indexSql("main", ix, layout));
        if (err != SQLITE_OK) {
            Result r = sqlFail(err, db, path);
            return r == rc::KeyViolation
                       ? fail(rc::KeyViolation, path, ix.name, "chiavi ripetute nella tabella")
                       : r;
        }
        // The catalogue row holds the field numbers as a list and the options as added bits: a
        // unique, descending index on fields 2 and 5 is stored as '2,5' with flags 2 + 8 = 10.
        // Whatever reads the catalogue depends on these values, so they must not be renumbered.
        std::string list;
        for (int f : ix.fields)
            list += (list.empty() ? "" : ",") + std::to_string(f);
        int flags = (ix.primary ? 1 : 0) | (ix.unique ? 2 : 0) | (ix.caseInsensitive ? 4 : 0) |
                    (ix.descending ? 8 : 0);
        err = execSql(db, "INSERT INTO clx_indexes VALUES(" + std::to_string(ix.id) + "," +
                              quoteLiteral(ix.name) + ",'" + list + "'," + std::to_string(flags) + ")");
        return err == SQLITE_OK ? rc::Ok : sqlFail(err, db, path);
    });
}

Result Session::deleteIndex(std::string_view path, std::string_view indexName)
{
    return changeIndexes(*impl_, path, [&](sqlite3* db, Layout& layout) -> Result {
        const IndexDesc* ix = layout.indexByName(indexName);
        if (!ix) return fail(rc::NoSuchIndex, path, indexName);
        // The SQL index is named after its id, not its visible name: id 3 is "ix3". The index and
        // its catalogue row go in one transaction, so neither can remain without the other.
        int err = execSql(db, "DROP INDEX main.\"ix" + std::to_string(ix->id) +
                                  "\"; DELETE FROM clx_indexes WHERE id=" + std::to_string(ix->id));
        return err == SQLITE_OK ? rc::Ok : sqlFail(err, db, path);
    });
}

Result Session::deleteIndex(std::string_view path, int indexId)
{
    if (Result r = impl_->needDb(path)) return r;
    if (Result r = impl_->needWritable(path)) return r;
    std::vector<IndexDesc> ixs;
    // The id is only turned into a name here; the other overload looks the name up again under the
    // exclusive lock, so an index removed in between gives NoSuchIndex.
    if (Result r = indexDescriptors(path, &ixs)) return r;
    for (const auto& ix : ixs)
        if (ix.id == indexId) return deleteIndex(path, std::string_view(ix.name));
    return fail(rc::NoSuchIndex, path, std::to_string(indexId));
}

Result Session::regenerateIndexes(std::string_view path)
{
    SessionImpl& s = *impl_;
    std::string canon;
    if (Result r = prepareChange(s, path, &canon)) return r;
    // With a cursor of this session holding the table exclusively, the work is done through it.
    auto it = s.tables.find(canon);
    // takeExclusive is not called on this branch: the session already has the exclusive lock
    // through its cursor, and the table must stay attached for that cursor.
    if (it != s.tables.end() && it->second->exclusiveCursors > 0) {
        TableFile& tf = *it->second;
        if (Result r = s.attach(tf, nullptr)) return r;
        std::string sql;
        for (const auto& ix : tf.layout->indexes)
            sql += "REINDEX " + tf.alias + ".\"ix" + std::to_string(ix.id) + "\";";
        s.endRead(tf.conn);
        // A table without indexes has nothing to rebuild and counts as a success, here and in the
        // branch below.
        int err = sql.empty() ? SQLITE_OK : execSql(tf.db(), sql);
        if (err != SQLITE_OK) return s.tableFail(tf, err);
        s.damaged.erase(canon);
        return rc::Ok;
    }
    Result r = changeIndexes(s, path, [&](sqlite3* db, Layout& layout) -> Result {
        std::string sql;
        for (const auto& ix : layout.indexes)
            sql += "REINDEX main.\"ix" + std::to_string(ix.id) + "\";";
        int err = sql.empty() ? SQLITE_OK : execSql(db, sql);
        return err == SQLITE_OK ? rc::Ok : sqlFail(err, db, path);
    });
    if (r == rc::Ok) s.damaged.erase(canon);
    return r;
}

Result Session::fieldDescriptors(std::string_view path, std::vector<FieldDesc>* out)
{
    SessionImpl& s = *impl_;
    // Emptied first, so that on an error the caller does not go on with the fields of an earlier
    // call.
    out->clear();
    if (Result r = s.needDb(path)) return r;
    std::shared_ptr<TableFile> tf;
    if (Result r = s.table(path, &tf)) return r;
    *out = tf->layout->fields;
    return rc::Ok;
}

Result Session::indexDescriptors(std::string_view path, std::vector<IndexDesc>* out)
{
    SessionImpl& s = *impl_;
    out->clear();
    if (Result r = s.needDb(path)) return r;
    std::shared_ptr<TableFile> tf;
    if (Result r = s.table(path, &tf)) return r;
    *out = tf->layout->indexes;
    return rc::Ok;
}

Result Session::openTable(std::string_view path, std::unique_ptr<Cursor>* out, std::string_view index,
                          OpenMode mode, ShareMode share)
{
    SessionImpl& s = *impl_;
    if (Result r = s.needDb(path)) return r;
    std::shared_ptr<TableFile> tf;
    if (Result r = s.table(path, &tf)) return r;
    // Without an index name the cursor follows the primary index, whose id is 0; -1 stands for no
    // index when the table has no primary one.
    int id = tf->layout->primary() ? 0 : -1;
    if (!index.empty()) {
        const IndexDesc* ix = tf->layout->indexByName(index);
        if (!ix) return fail(rc::NoSuchIndex, path, index);
        id = ix->id;
    }
    return openTable(path, out, id, mode, share);
}

Result Session::openTable(std::string_view path, std::unique_ptr<Cursor>* out, int indexId, OpenMode mode,
                          ShareMode share)
{
    SessionImpl& s = *impl_;
    out->reset();
    if (Result r = s.needDb(path)) return r;
    std::shared_ptr<TableFile> tf;
    if (Result r = s.table(path, &tf)) return r;
    // Negative ids mean no index and are not looked up.
    if (indexId >= 0 && !tf->layout->indexById(indexId))
        return fail(rc::NoSuchIndex, path, std::to_string(indexId));
    bool exclusive = share == ShareMode::Exclusive;
    // The count is tested because the lock cannot tell: it is taken on the descriptor that this
    // session's cursors share, so it would not conflict with them.
    if (exclusive && tf->cursors > 0) return fail(rc::TableInUse, path, "la tabella è già aperta");
    bool opened = false;
    if (tf->fd < 0) {
        tf->fd = takeLockFd(tf->path, exclusive);
        if (tf->fd < 0) return fail(rc::ReadError, path, std::strerror(errno));
        // Remembers that the descriptor was made by this call; if the lock is refused only then is
        // it given back, while one from earlier stays with the table.
        opened = true;
    }
    // lockMode is 0 for no lock, 1 for shared and 2 for exclusive. A further shared cursor relies
    // on the lock the session already has and asks for nothing.
    if (exclusive || tf->lockMode == 0) {
        if (!tryOpenLock(tf->fd, exclusive)) {
            if (opened) {
                giveLockFd(tf->fd);
                tf->fd = -1;
            }
            return fail(rc::TableInUse, path,
                        exclusive ? "la tabella è aperta da un altro utente"
                                  : "la tabella è aperta in esclusiva da un altro utente");
        }
        tf->lockMode = exclusive ? 2 : 1;
    }
    auto impl = std::make_unique<Cursor::Impl>();
    impl->tf = tf;
    impl->id = s.nextCursorId++;
    impl->readOnly = mode == OpenMode::ReadOnly || s.options.readOnly; // so every write of it is refused
    impl->exclusive = exclusive;
    (void)impl->setIndex(indexId); // checked above
    // Both counters must match the open cursors: the test for an exclusive opening above relies on
    // the first, regenerateIndexes on the second.
    ++tf->cursors;
    if (exclusive) ++tf->exclusiveCursors;
    *out = std::make_unique<Cursor>(std::move(impl));
    return rc::Ok;
}

Result Session::isTableShared(std::string_view path, bool* shared)
{
    SessionImpl& s = *impl_;
    *shared = false;
    // A table open in this session is found by the path it was opened with, without going to the disk.
    for (const auto& [name, tf] : s.tables)
        if (tf && tf->fd >= 0 && tf->storedPath == path) {
            *shared = otherHoldsOpenLock(tf->fd, true);
            return rc::Ok;
        }
    // The path may be spelled differently from the one the table was opened with, so the table is
    // looked for again by its canonical name.
    std::string canon;
    if (Result r = s.canonical(path, &canon, path)) return r;
    auto it = s.tables.find(canon);
    if (it != s.tables.end() && it->second->fd >= 0) {
        *shared = otherHoldsOpenLock(it->second->fd, true);
        return rc::Ok;
    }
    // The table is not open in this session: a descriptor is borrowed just for the question and
    // given back at once.
    int fd = takeLockFd(canon, false);
    if (fd < 0) return fail(rc::TableNotFound, path, canon);
    *shared = otherHoldsOpenLock(fd, true);
    giveLockFd(fd);
    return rc::Ok;
}

} // namespace clinora::engine
