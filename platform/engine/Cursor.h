// A cursor on a table (or on a query's result): a position in the order of the active index, a range
// that limits it, and the row operations. Positions sit on a row or between rows ("cracks"), as the old
// engine's did: setToBegin() puts the cursor before the first row, next() makes the following row
// current; setToKey() puts it just before the first row of the key, so the following next() reads it.
//
// Rows are walked with keyset queries in index order, a batch at a time; nothing loads the table.
// Changes made through any cursor of the session are seen at once by the others; changes of other
// sessions are seen at the next batch and after reread().
#pragma once

#include "platform/engine/Blob.h"
#include "platform/engine/Record.h"
#include "platform/engine/Result.h"
#include "platform/engine/Types.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace clinora::engine {

enum class KeySearch
{
    Exact,       // the first row whose first n key fields equal the key; RecordNotFound when none
    GreaterEqual // the first row whose first n key fields are >= the key (maybe the end)
};

class Cursor
{
public:
    ~Cursor();
    Cursor(const Cursor&) = delete;
    Cursor& operator=(const Cursor&) = delete;

    // A second cursor on the same table with the same index, range and position, moving on its own.
    Result clone(std::unique_ptr<Cursor>* out);
    CursorProps properties() const;
    // The native absolute path of the table file (empty for a query result).
    std::string fileName() const;
    const std::vector<FieldDesc>& fields() const;
    const std::vector<IndexDesc>& indexes() const;
    // A record buffer of this cursor's layout, all fields blank.
    Record makeRecord() const;

    // Switches the active index by name or number (0 primary, a field number ...; -1 natural order).
    // With `keepRecord` the current row stays current; otherwise the cursor goes before the first row.
    // The range is reset.
    Result switchIndex(std::string_view name, bool keepRecord = false);
    Result switchIndex(int id, bool keepRecord = false);

    // Limits the cursor to the rows whose first `lowFields` key fields are >= (or >, with
    // lowIncluded false) those of `low`, and whose first `highFields` key fields are <= (or <) those
    // of `high`. A null record or 0 fields leaves that end open. The cursor goes before the first row.
    Result setRange(const Record* low, int lowFields, bool lowIncluded, const Record* high, int highFields,
                    bool highIncluded);
    Result resetRange();

    Result setToBegin(); // before the first row (of the range)
    Result setToEnd();   // after the last row
    // setToBegin + next / setToEnd + prior.
    Result first(Record* out = nullptr, LockType lock = LockType::None);
    Result last(Record* out = nullptr, LockType lock = LockType::None);
    // Moves to the following / preceding row and makes it current; `out`, when given, receives it.
    // EndOfTable / BeginOfTable past the ends (the cursor then stands after the last / before the
    // first row). With LockType::Write the row is also locked (see getRecord).
    Result next(Record* out = nullptr, LockType lock = LockType::None);
    Result prior(Record* out = nullptr, LockType lock = LockType::None);
    // Reads the current row. NoCurrentRecord between rows. With LockType::Write it also takes the
    // row's record lock: Ok when taken, AlreadyLocked when this session holds it already (the read is
    // done), LockedByOther when another holds it (the holder's user and host in the last error's
    // contexts; the read is done all the same), TableBusy when the lock folder stays busy. A row
    // delivered with its lock is read again once the lock is held: it is the row as committed then,
    // with every write of those who changed it before the lock. RecordNotFound when another user
    // deleted it meanwhile (the lock is not kept).
    Result getRecord(Record* out, LockType lock = LockType::None);
    // Key seek on the first `fields` fields of the active index, taken from `key` (a record whose key
    // fields are set). The cursor stands before the found row. `fields` 0 means all key fields.
    Result setToKey(KeySearch mode, int fields, const Record& key);
    // The rows of the table within the range.
    Result recordCount(std::int64_t* out);

    Result getBookmark(Bookmark* out) const; // NoCurrentRecord between rows
    // Makes the bookmarked row current again; RecordNotFound when it was deleted.
    Result setToBookmark(const Bookmark& bookmark);
    // Stands on the row where `other` (a cursor of the same table in this session, a clone say) stands,
    // the row as `other` read it: what setToBookmark with `other`'s bookmark does, without reading the
    // row again. NoCurrentRecord when `other` stands between rows; InvalidParameter for a cursor of
    // another table or session.
    Result setToCurrentOf(Cursor& other);

    // Reads up to `count` rows following the current position into `out` (replaced), moving the
    // cursor onto the last one read. EndOfTable when fewer than `count` were read (maybe none).
    Result readBlock(int count, std::vector<Record>* out);

    // For a walk that needs little of each row, as a search list does: only `fields` (field numbers)
    // are read, with the fields of the active and primary indexes; the other fields of the records it
    // delivers are blank. An empty list reads every field again. A cursor that reads part of its fields
    // refuses to write or delete (NotSupported), so that no blank it delivered can reach the table.
    // Clones take the choice with them. InvalidParameter for a field the table does not have.
    Result setFieldMap(std::vector<int> fields);
    // The rows the first read after a key seek (or a change of direction) fetches at once, later
    // batches doubling from there, for walks known to read a screenful; 0: the engine's own start.
    Result setFirstBatch(int rows);

    // The old engine's flush of buffered writes. Here it checks the cursor and does nothing more: a
    // write outside a transaction is on disk when it returns, one inside a transaction at its commit.
    Result save();
    // Reads the current row and the batch again from the file (changes of other sessions).
    Result reread();

    // Record writes. `init` fills a buffer with the fields' defaults. `insert` and `append` add a row
    // (Autoinc fields assigned) and make it current; KeyViolation when a unique index has its key.
    // `modify` rewrites the current row (its lock, when held, is freed with `freeLock`); `remove`
    // deletes it and leaves the cursor between its neighbours. A row locked by another session is
    // refused with LockedByOther; the check and the write are one step for every workstation. A table
    // found damaged in this session (DataCorrupt) refuses every write with DataCorrupt until it is
    // repaired (restructured, packed, its indexes rebuilt, or created again).
    Result init(Record* rec) const;
    Result insert(const Record& rec);
    Result append(const Record& rec);
    Result modify(const Record& rec, bool freeLock = true);
    Result remove();
    // Deletes every row of the range (every row of the table without one) in one step; with `match`
    // only those whose `fields` (not Memo or Graphic) equal match's (a blank matches a blank).
    // `removed`, when given, receives the number of rows deleted. The record locks are checked as
    // for remove(): a row of the range locked by another session refuses the whole delete with
    // LockedByOther, nothing deleted. Outside a transaction it is one of its own, so it deletes all
    // or nothing. The cursor keeps its range and goes before its first row.
    Result removeRange(std::int64_t* removed = nullptr);
    Result removeRange(const Record& match, const std::vector<int>& fields, std::int64_t* removed = nullptr);

    // A handle on a Memo/Graphic field of the current row.
    Result openBlob(int field, BlobMode mode, std::unique_ptr<Blob>* out);

    // Record locks (they hold across processes and machines sharing the lock folder).
    Result releaseLock(); // the current row's lock held by this cursor
    Result releaseAllLocks();
    // The record locks of this table held by all users.
    Result listLocks(std::vector<RecordLockInfo>* out);

    struct Impl;
    explicit Cursor(std::unique_ptr<Impl> impl);
    Impl& impl() { return *impl_; }

private:
    std::unique_ptr<Impl> impl_;
};

} // namespace clinora::engine
