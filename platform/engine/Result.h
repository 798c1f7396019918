// Result codes of the engine and the detail of its last failure.
//
// Every engine call answers with a 16-bit code: 0 is success; the others keep the numbers of the old
// engine where callers test them (8706 end of table, 8710 record not found, 10247 already locked by
// this session ...). The high byte is the category and the low byte the code within it, as ChkRslt
// prints them. A failing call also records its detail (code, text, up to four context texts) for the
// calling thread, so a reporter can show what went wrong and where.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace clinora::engine {

// A result code that cannot be dropped unseen: a call's result is tested, returned, reported, or
// dropped on purpose with `(void)` and a reason. It converts to and from the 16-bit code, so it is
// compared, switched on and stored as the code itself.
class [[nodiscard]] Result
{
public:
    constexpr Result() noexcept = default;
    constexpr Result(std::uint16_t code) noexcept : code_(code) {}
    constexpr operator std::uint16_t() const noexcept { return code_; }

private:
    std::uint16_t code_ = 0;
};

namespace rc {
inline constexpr Result Ok = 0;
// Walks
inline constexpr Result BeginOfTable = 8705;    // prior() before the first row
inline constexpr Result EndOfTable = 8706;      // next() after the last row; end of a block read
inline constexpr Result NoCurrentRecord = 8709; // the cursor is between rows
inline constexpr Result RecordNotFound = 8710;  // an exact key seek found nothing; a bookmark's row is gone
inline constexpr Result EndOfBlob = 8711;       // read at or past the end of a BLOB
// Input/output and damaged files
inline constexpr Result ReadError = 8450;     // the operating system refused a read
inline constexpr Result WriteError = 8451;    // the operating system refused a write (disk full, read-only)
inline constexpr Result DataCorrupt = 8961;   // the file is damaged inside
inline constexpr Result HeaderCorrupt = 8965; // not a table of ours: foreign, truncated or random bytes
inline constexpr Result OutOfMemory = 9473;
// Integrity
inline constexpr Result KeyViolation = 9729;  // a unique index already holds this key
inline constexpr Result RequiredField = 9732; // a value does not fit its field (wrong type, bad date)
// Invalid requests
inline constexpr Result InvalidParameter = 9986;
inline constexpr Result InvalidHandle = 9987; // closed cursor, closed session, wrong record buffer
inline constexpr Result TableNotFound = 9988; // no such file
inline constexpr Result NoSuchField = 9990;   // field number or name not in the table
inline constexpr Result NoSuchIndex = 9997;   // index name or number not in the table
inline constexpr Result TableExists = 9998;   // create without overwrite over an existing table
inline constexpr Result IndexExists = 9999;
inline constexpr Result InvalidDescriptor = 10000; // field or index descriptors that make no table
inline constexpr Result TableBusy = 10024;         // another process holds the file's write lock too long
inline constexpr Result TooManyTables = 10025; // the tables of one transaction or query do not fit together
inline constexpr Result TableReadOnly = 10026; // a write through a read-only cursor or a query result
inline constexpr Result NotSupported = 10027;
// Locks
inline constexpr Result LockedByOther = 10241; // the row is locked by another user (holder in the detail)
inline constexpr Result TableInUse = 10245;    // exclusive use refused: the table is open elsewhere
inline constexpr Result AlreadyLocked = 10247; // this session already holds the lock (a success for lockers)
inline constexpr Result NotLocked = 10248;
inline constexpr Result LockServiceError = 10249; // the lock folder cannot be used
// Transactions
inline constexpr Result TransactionActive = 10497; // begin inside an open transaction, or a forbidden change
inline constexpr Result NoTransaction = 10498;     // commit or rollback without a transaction
// Queries
inline constexpr Result SqlSyntax = 11777;    // a statement that does not prepare
inline constexpr Result SqlExecution = 11778; // a statement that fails while running
inline constexpr Result SqlParameter = 11779; // a parameter position out of range, or an unbound one
} // namespace rc

// The category (high byte) and code (low byte) of a result, as reports print them.
constexpr unsigned category(Result r)
{
    return (r >> 8) & 0xFFu;
}
constexpr unsigned subcode(Result r)
{
    return r & 0xFFu;
}

// The detail of the last failure recorded on this thread.
struct ErrorInfo
{
    Result code = rc::Ok;
    std::string text;                    // what went wrong, in Italian
    std::array<std::string, 4> contexts; // where: the table, the field, the holder, the backend's text
};

// The detail of the last failing call on this thread (code 0 when none failed since the last clear).
const ErrorInfo& lastError();
void clearLastError();
// The message of any code (Italian); a generic text for codes the engine does not know.
std::string message(Result code);

// Records a failure as the last error of this thread and returns `code`; for the engine's own use and
// for layers that add detail to an engine failure.
Result fail(Result code, std::string_view context1 = {}, std::string_view context2 = {},
            std::string_view context3 = {}, std::string_view context4 = {});

} // namespace clinora::engine
