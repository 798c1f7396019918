// Descriptors and small value types shared by the engine's calls: field and index descriptors of a
// table, the value of a query parameter, bookmarks, the session's date format and lock kinds.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace clinora::engine {

// Logical field types. The numbers are stored in each table's catalogue: never renumber them.
enum class FieldType : int
{
    Alpha = 1,      // text of at most `width` characters (UTF-8 characters, not bytes)
    Short = 2,      // 16-bit signed
    Long = 3,       // 32-bit signed
    Autoinc = 4,    // 32-bit, assigned by the engine on insertion, never reused
    Number = 5,     // double
    Money = 6,      // double, an amount
    Date = 7,       // day number: 1 January of year 1 is day 1
    Logical = 8,    // boolean
    Memo = 9,       // text BLOB; `width` is the length of its heading (what a record read shows first)
    Graphic = 10,   // binary BLOB (a picture)
    Time = 11,      // milliseconds since midnight
    Timestamp = 12, // milliseconds since 1 January of year 1, 00:00
};

// True for Memo and Graphic, whose values are read and written through BLOB handles.
constexpr bool isBlob(FieldType t)
{
    return t == FieldType::Memo || t == FieldType::Graphic;
}

struct FieldDesc
{
    int number = 0; // 1-based; filled by the engine when read, ignored on create (order counts)
    std::string name;
    FieldType type = FieldType::Alpha;
    int width = 0;                           // Alpha and Memo only; 0 elsewhere
    std::optional<std::string> defaultValue; // text form of the value a new record starts with
};

struct IndexDesc
{
    std::string name;
    std::vector<int> fields; // field numbers in key order
    bool primary = false;    // the table's primary index (unique, at most one, number 0)
    bool unique = false;
    bool caseInsensitive = false; // text keys compare with the old system's case folding
    bool descending = false;
    // The number by which cursors switch to it: 0 for the primary index; a single-field case-sensitive
    // ascending secondary index is numbered by its field, others from 256 up. 0 here on create means
    // "choose"; when read it is the number in use.
    int id = 0;
};

struct TableDesc
{
    std::string path; // stored or native path of the file
    std::vector<FieldDesc> fields;
    std::vector<IndexDesc> indexes;
};

// A field of a restructured table: its new descriptor and the number of the old field whose values it
// takes (0: added, blank in every row). Values are converted to the new type; Alpha is cut to width.
struct RestructureField
{
    FieldDesc desc;
    int source = 0;
};

struct RestructureDesc
{
    std::vector<RestructureField> fields;
    // The new indexes; when absent, the old ones whose fields all survive are kept (renumbered).
    std::optional<std::vector<IndexDesc>> indexes;
    bool pack = false; // also give back the space of deleted rows
};

// A bound query parameter or a typed field value: blank, integer, real, text or bytes.
struct Bytes
{
    std::string data;
    friend bool operator==(const Bytes&, const Bytes&) = default;
};
using Value = std::variant<std::monostate, std::int64_t, double, std::string, Bytes>;

// The position of a row that survives other moves and the row's changes (its row id).
struct Bookmark
{
    std::int64_t rowid = 0;
    bool valid = false;
    friend bool operator==(const Bookmark&, const Bookmark&) = default;
};

enum class DateOrder
{
    MonthDayYear,
    DayMonthYear,
    YearMonthDay
};

struct DateFormat
{
    DateOrder order = DateOrder::DayMonthYear;
    std::string separator = "/";
    bool fourDigitYear = true;
    bool leadingZeroMonth = true;
    bool leadingZeroDay = true;
    friend bool operator==(const DateFormat&, const DateFormat&) = default;
};

struct SystemConfig
{
    bool localShare = true; // tables on a shared folder are safe to use from several machines
    int version = 300;
};

// How a cursor is opened.
enum class OpenMode
{
    ReadWrite,
    ReadOnly
};
enum class ShareMode
{
    Shared,
    Exclusive
};

// Lock requested by a record read.
enum class LockType
{
    None,
    Write
};

// A record lock as listed for a table: who holds it (user name) and its kind (1 = write lock).
struct RecordLockInfo
{
    std::string user;
    std::string host;
    std::string key;
    int kind = 1;
};

// Properties of a cursor.
struct CursorProps
{
    int fieldCount = 0;
    int indexCount = 0;
    int keyFieldCount = 0;  // fields of the active index (0: natural order)
    int activeIndexId = -1; // -1: natural order
    std::string activeIndexName;
    int bookmarkSize = sizeof(Bookmark);
    int recordSize = 0; // bytes a record of the old layout took (Alpha n+1, Memo heading+10 ...)
    bool readOnly = false;
    bool exclusive = false;
    bool isQueryResult = false;
};

} // namespace clinora::engine
