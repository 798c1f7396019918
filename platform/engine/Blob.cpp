// BLOB handles: pieces of a Memo or Graphic value read and written with SQLite's incremental I/O.
//
// The backend cannot change a value's size in place, so a resize builds the new value (zeros) beside
// the old one in the connection's temporary schema, copies the kept bytes across in pieces, and writes
// it back the same way: memory holds one piece at a time, never the value. Each step opens its handle
// and closes it at once, so a handle never keeps the file locked between calls.
#include "platform/engine/Internal.h"

namespace clinora::engine {

namespace {
// The most bytes copy() holds at once. A value of 150000 bytes travels as 65536, 65536 and 18928.
constexpr std::int64_t kPiece = 64 * 1024;
} // namespace

// The value is addressed by row id and column, not through the cursor, so the handle stays on its
// row when the cursor moves on. The public methods run check() or checkWrite() before touching the
// table.
struct Blob::Impl
{
    std::shared_ptr<TableFile> tf;
    std::int64_t rowid = 0;
    std::string column;
    FieldType type = FieldType::Memo;
    BlobMode mode = BlobMode::ReadOnly;
    std::uint64_t cursorId = 0;
    bool asBytes = false; // the value is known to be stored as a BLOB

    // Before the first write: a memo stored as text by an older writer (or by SQL) becomes the same
    // bytes as a BLOB, so that pieces written into it keep it bytes and its size counts every byte.
    Result storeAsBytes()
    {
        // Only memos can need the conversion, and after one successful run the flag spares later
        // writes the statement.
        if (asBytes || type != FieldType::Memo) return rc::Ok;
        std::string c = quoteIdent(column);
        // The column is part of the cache key because it is also part of the statement's text; two
        // memo fields of one table must not share a statement.
        sqlite3_stmt* s =
            tf->stmt("blobbytes" + column, "UPDATE " + tf->qualified + " SET " + c + " = CAST(" + c +
                                               " AS BLOB) WHERE rowid = ?1 AND typeof(" + c +
                                               ") IN ('text', 'integer', 'real')");
        if (!s) return lastError().code;
        sqlite3_bind_int64(s, 1, rowid);
        int err = sqlite3_step(s);
        sqlite3_reset(s);
        if (err != SQLITE_DONE) return sqlFail(err, tf->db(), tf->storedPath);
        // The count is above zero only if the value really was converted; a blank or a value
        // already stored as a BLOB does not match the WHERE. Stepping the counter makes the
        // cursors of this table drop the rows they hold.
        if (sqlite3_changes(tf->db()) > 0) ++tf->changeCounter;
        asBytes = true;
        return rc::Ok;
    }

    Result check(std::string_view context)
    {
        if (!tf || !tf->session)
            return fail(rc::InvalidHandle, context, "BLOB già liberato o sessione terminata");
        // The table may have lost its connection since the handle was opened; it is attached again
        // before use.
        if (!tf->conn)
            if (Result r = tf->session->attach(*tf, nullptr)) return r;
        return rc::Ok;
    }
    // Before a change: BLOB writes run on their own (a savepoint for a resize), never inside a read.
    Result checkWrite(std::string_view context)
    {
        if (Result r = check(context)) return r;
        tf->session->endRead(tf->conn);
        return rc::Ok;
    }

    // Size, or -1 when the value is blank; RecordNotFound when the row is gone.
    Result currentSize(std::int64_t* out)
    {
        // Blank and empty are told apart here, as -1 and 0, because resize() must still write when
        // a blank value is to become an empty one.
        sqlite3_stmt* s = tf->stmt("blobsize" + column, "SELECT " + byteLengthSql(quoteIdent(column)) +
                                                            " FROM " + tf->qualified + " WHERE rowid = ?1");
        if (!s) return lastError().code;
        sqlite3_bind_int64(s, 1, rowid);
        int err = sqlite3_step(s);
        Result r = rc::Ok;
        if (err == SQLITE_ROW)
            *out = sqlite3_column_type(s, 0) == SQLITE_NULL ? -1 : sqlite3_column_int64(s, 0);
        else if (err == SQLITE_DONE)
            r = fail(rc::RecordNotFound, tf->storedPath, "il record del BLOB non esiste più");
        else
            r = sqlFail(err, tf->db(), tf->storedPath);
        // Resetting ends the read and frees the cached statement for its next use, so the size is
        // taken out before it.
        sqlite3_reset(s);
        return r;
    }

    Result open(const char* schema, const char* table, const char* col, std::int64_t row, bool write,
                sqlite3_blob** out)
    {
        // SQLite takes plain names here, not SQL text, so the alias and the column are passed
        // without the quoting that the statements need.
        int err = sqlite3_blob_open(tf->db(), schema, table, col, row, write ? 1 : 0, out);
        if (err != SQLITE_OK) {
            Result r = sqlFail(err, tf->db(), tf->storedPath);
            *out = nullptr;
            return r;
        }
        return rc::Ok;
    }

    // Copies `n` bytes from one value to another, a piece at a time.
    Result copy(const char* fromSchema, const char* fromTable, const char* fromCol, std::int64_t fromRow,
                const char* toSchema, const char* toTable, const char* toCol, std::int64_t toRow,
                std::int64_t n)
    {
        if (n <= 0) return rc::Ok;
        sqlite3_blob *src = nullptr, *dst = nullptr;
        if (Result r = open(fromSchema, fromTable, fromCol, fromRow, false, &src)) return r;
        if (Result r = open(toSchema, toTable, toCol, toRow, true, &dst)) {
            // The source handle is already open when the target fails, and nobody else would close
            // it.
            sqlite3_blob_close(src);
            return r;
        }
        std::string buf;
        Result r = rc::Ok;
        // The first error ends the loop, and control still reaches the two closes below.
        for (std::int64_t off = 0; off < n && r == rc::Ok; off += kPiece) {
            int len = int(std::min(kPiece, n - off));
            buf.resize(size_t(len));
            int err = sqlite3_blob_read(src, buf.data(), len, int(off));
            if (err == SQLITE_OK) err = sqlite3_blob_write(dst, buf.data(), len, int(off));
            if (err != SQLITE_OK) r = sqlFail(err, tf->db(), tf->storedPath);
        }
        sqlite3_blob_close(src);
        sqlite3_blob_close(dst);
        return r;
    }

    // Growing from 100 to 250 bytes keeps 100: they are saved, the value becomes 250 zeros, and
    // the 100 go back, leaving 150 zeros at the end. Cutting from 100 to 40 saves and restores
    // only the first 40.
    Result resize(std::int64_t size)
    {
        // The upper bound also keeps the int conversions of sizes and offsets in copy() within
        // range.
        if (size < 0 || size > 1000000000)
            return fail(rc::InvalidParameter, tf->storedPath, "dimensione del BLOB non valida");
        std::int64_t cur = 0;
        if (Result r = currentSize(&cur)) return r;
        // A blank value measures -1, so a resize to 0 does not stop here and stores an empty
        // value.
        if (cur == size) return rc::Ok;
        sqlite3* db = tf->db();
        std::string set =
            "UPDATE " + tf->qualified + " SET " + quoteIdent(column) + " = zeroblob(?1) WHERE rowid = ?2";
        // Overwrites the whole value with zeros of the new size, so the bytes to keep must have
        // been saved before it runs.
        auto zero = [&]() -> Result {
            sqlite3_stmt* s = tf->stmt("blobzero" + column, set);
            if (!s) return lastError().code;
            sqlite3_bind_int64(s, 1, size);
            sqlite3_bind_int64(s, 2, rowid);
            int err = sqlite3_step(s);
            sqlite3_reset(s);
            return err == SQLITE_DONE ? rc::Ok : sqlFail(err, db, tf->storedPath);
        };
        ++tf->changeCounter;
        // With no bytes to keep, a single UPDATE does the work and needs no savepoint around it.
        if (cur <= 0) return zero();
        // A savepoint works both inside the session's transaction and without one. It ties the
        // steps together: a failure after the zeros are written brings the old value back.
        int err = execSql(db, "SAVEPOINT clxblob");
        if (err != SQLITE_OK) return sqlFail(err, db, tf->storedPath);
        // ROLLBACK TO leaves the savepoint itself in place, so it must be released as well. The
        // error passed in is built before the rollback runs, while the connection still reports
        // the original failure.
        auto undo = [&](Result r) {
            execSql(db, "ROLLBACK TO clxblob; RELEASE clxblob");
            return r;
        };
        err = execSql(db, "CREATE TEMP TABLE IF NOT EXISTS clx_blobtmp(v BLOB)");
        if (err != SQLITE_OK) return undo(sqlFail(err, db, tf->storedPath));
        std::int64_t keep = std::min(cur, size);
        {
            sqlite3_stmt* raw = nullptr;
            // Incremental I/O cannot lengthen a value, so the temporary row is made at its full
            // size first. It is always row 1, replaced if an earlier one is there.
            sqlite3_prepare_v2(db,
                               "INSERT OR REPLACE INTO temp.clx_blobtmp(rowid, v) VALUES(1, zeroblob(?1))",
                               -1, &raw, nullptr);
            StmtPtr s(raw);
            sqlite3_bind_int64(raw, 1, keep);
            err = sqlite3_step(raw);
            if (err != SQLITE_DONE) return undo(sqlFail(err, db, tf->storedPath));
        }
        std::string table = "data";
        // Save, zero, restore, in this order. Each copy closes its handles before returning, which
        // is needed because an UPDATE of the row makes handles open on it unusable.
        if (Result r = copy(tf->alias.c_str(), table.c_str(), column.c_str(), rowid, "temp", "clx_blobtmp",
                            "v", 1, keep))
            return undo(r);
        if (Result r = zero()) return undo(r);
        if (Result r = copy("temp", "clx_blobtmp", "v", 1, tf->alias.c_str(), table.c_str(), column.c_str(),
                            rowid, keep))
            return undo(r);
        // Empties the temporary table so that the saved bytes do not stay with the connection.
        execSql(db, "DELETE FROM temp.clx_blobtmp");
        err = execSql(db, "RELEASE clxblob");
        if (err != SQLITE_OK) return undo(sqlFail(err, db, tf->storedPath));
        return rc::Ok;
    }
};

Blob::Blob(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Defined here, where Impl is complete, because the unique_ptr must be able to destroy it.
Blob::~Blob() = default;

void Blob::free()
{
    impl_.reset();
}

Result Blob::size(std::int64_t* out)
{
    *out = 0;
    if (!impl_) return fail(rc::InvalidHandle, "Blob size");
    if (Result r = impl_->check("Blob size")) return r;
    // A blank value comes back as -1 and is reported to the caller as 0.
    std::int64_t s = 0;
    if (Result r = impl_->currentSize(&s)) return r;
    *out = std::max<std::int64_t>(s, 0);
    return rc::Ok;
}

Result Blob::read(std::int64_t offset, std::int64_t length, std::string* out)
{
    out->clear();
    if (!impl_) return fail(rc::InvalidHandle, "Get blob");
    Impl& b = *impl_;
    if (Result r = b.check("Get blob")) return r;
    if (offset < 0 || length < 0)
        return fail(rc::InvalidParameter, b.tf->storedPath, "posizione o lunghezza negativa");
    std::int64_t s = 0;
    // The size is asked even when nothing is to be read, so a deleted row is reported in that case
    // too.
    if (Result r = b.currentSize(&s)) return r;
    if (length == 0) return rc::Ok;
    // For a blank value the size is -1, so every offset ends here.
    if (offset >= s) return fail(rc::EndOfBlob, b.tf->storedPath);
    // Reading 50 bytes at offset 90 of a value of 100 gives 10.
    std::int64_t n = std::min(length, s - offset);
    sqlite3_blob* h = nullptr;
    if (Result r = b.open(b.tf->alias.c_str(), "data", b.column.c_str(), b.rowid, false, &h)) return r;
    out->resize(size_t(n));
    int err = sqlite3_blob_read(h, out->data(), int(n), int(offset));
    sqlite3_blob_close(h);
    if (err != SQLITE_OK) {
        // After a failed read the caller gets an empty text, not the buffer sized for it.
        out->clear();
        return sqlFail(err, b.tf->db(), b.tf->storedPath);
    }
    return rc::Ok;
}

Result Blob::write(std::int64_t offset, std::string_view data)
{
    if (!impl_) return fail(rc::InvalidHandle, "Put blob");
    Impl& b = *impl_;
    if (Result r = b.checkWrite("Put blob")) return r;
    if (b.mode != BlobMode::ReadWrite)
        return fail(rc::TableReadOnly, b.tf->storedPath, "BLOB aperto in sola lettura");
    if (offset < 0 || offset + std::int64_t(data.size()) > 1000000000)
        return fail(rc::InvalidParameter, b.tf->storedPath, "posizione non valida");
    if (Result r = b.storeAsBytes()) return r;
    std::int64_t s = 0;
    if (Result r = b.currentSize(&s)) return r;
    std::int64_t end = offset + std::int64_t(data.size());
    // Handles cannot write past the end, so the value is lengthened first. Five bytes at offset 15
    // of a value of 10 resize it to 20, and bytes 10 to 14 stay zero.
    if (end > std::max<std::int64_t>(s, 0))
        if (Result r = b.resize(end)) return r;
    if (data.empty()) return rc::Ok;
    sqlite3_blob* h = nullptr;
    if (Result r = b.open(b.tf->alias.c_str(), "data", b.column.c_str(), b.rowid, true, &h)) return r;
    int err = sqlite3_blob_write(h, data.data(), int(data.size()), int(offset));
    sqlite3_blob_close(h);
    // Stepped before the error is looked at, so cursors read the row again whether or not the
    // write succeeded.
    ++b.tf->changeCounter;
    if (err != SQLITE_OK) return sqlFail(err, b.tf->db(), b.tf->storedPath);
    noteWrite();
    return rc::Ok;
}

Result Blob::resize(std::int64_t size)
{
    if (!impl_) return fail(rc::InvalidHandle, "Truncate blob");
    Impl& b = *impl_;
    if (Result r = b.checkWrite("Truncate blob")) return r;
    if (b.mode != BlobMode::ReadWrite)
        return fail(rc::TableReadOnly, b.tf->storedPath, "BLOB aperto in sola lettura");
    // Conversion comes before the resize, so the copy works on a value already stored as bytes.
    if (Result r = b.storeAsBytes()) return r;
    if (Result r = b.resize(size)) return r;
    noteWrite();
    return rc::Ok;
}

Result Cursor::openBlob(int field, BlobMode mode, std::unique_ptr<Blob>* out)
{
    Impl& a = *impl_;
    // Cleared first, so every refusal below leaves the caller without a handle.
    out->reset();
    if (Result r = a.check("Open blob")) return r;
    const FieldDesc* f = a.tf->layout->field(field);
    if (!f) return fail(rc::NoSuchField, a.tf->storedPath, std::to_string(field));
    if (!isBlob(f->type))
        return fail(rc::InvalidParameter, a.tf->storedPath, f->name, "il campo non è un BLOB");
    if (mode == BlobMode::ReadWrite && a.readOnly) return fail(rc::TableReadOnly, a.tf->storedPath);
    // A handle for writing must also pass the damage check and, once the current row is known, the
    // check for another user's record lock; a read-only handle needs neither.
    if (mode == BlobMode::ReadWrite)
        if (Result r = a.tf->session->refuseIfDamaged(*a.tf, "Open blob")) return r;
    const Row* cur = nullptr;
    if (Result r = a.currentRow(&cur)) return r;
    if (mode == BlobMode::ReadWrite)
        if (Result r = a.lockedByOther(*cur, "Open blob")) return r;
    auto b = std::make_unique<Blob::Impl>();
    b->tf = a.tf;
    // Copied from the row now: from here on the handle no longer depends on where the cursor
    // stands.
    b->rowid = cur->rowid;
    b->column = f->name;
    b->type = f->type;
    b->mode = mode;
    b->cursorId = a.id;
    *out = std::make_unique<Blob>(std::move(b));
    return rc::Ok;
}

} // namespace clinora::engine
