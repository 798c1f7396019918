// A table in memory for a summary's rows: typed fields, a cursor with the data-set states of a form
// (browse, insert, edit: append or edit, set the fields, post or cancel), calculated and lookup fields
// worked out when read, an order by a list of fields, locate, bookmarks, and a saved form of its own.
// Its rows live as long as the table; nothing touches a disk but save and load.
#pragma once

#include "platform/report/Money.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace clinora::report {

enum class FieldType
{
    Text,
    Integer,
    Money,
    Date,
    Logical
};

using Date = std::chrono::year_month_day;
// A blank field is monostate; otherwise the alternative of its type.
using Value = std::variant<std::monostate, std::string, std::int64_t, Money, Date, bool>;

struct FieldDef
{
    FieldDef(std::string name_, FieldType type_ = FieldType::Text, int size_ = 0, std::string mask_ = {})
        : name(std::move(name_)), type(type_), size(size_), mask(std::move(mask_))
    {
    }
    std::string name;
    FieldType type = FieldType::Text;
    int size = 0;     // Text: characters kept (0: any length)
    std::string mask; // Money: display mask ("#,##0.00" when empty)
};

class MemTable;

// The stored fields of the row a calculated field is worked out for.
class RowView
{
public:
    Value operator[](std::string_view field) const;
    Money money(std::string_view field) const; // 0 when blank

private:
    friend class MemTable;
    RowView(const MemTable& table, const std::vector<Value>& data) : table_(table), data_(data) {}
    const MemTable& table_;
    const std::vector<Value>& data_;
};
using CalcFunction = std::function<Value(const RowView&)>;

// A lookup field: the row of `table` whose `lookupKeys` equal this row's `keys` gives its `result`.
struct LookupDef
{
    const MemTable* table = nullptr;
    std::string keys;       // "Codice;Anno"
    std::string lookupKeys; // the same number of fields in `table`
    std::string result;
};

struct LocateOptions
{
    bool caseInsensitive = false;
    bool partialKey = false; // texts match when the row's text starts with the one sought
};

// What changed, for the views over the table: Reset (rows or order), Changed, Inserted or Removed at
// a position of the current order.
struct TableChange
{
    enum Kind
    {
        Reset,
        Changed,
        Inserted,
        Removed
    } kind = Reset;
    int pos = -1;
};

class MemTable
{
public:
    enum class State
    {
        Browse,
        Insert,
        Edit
    };
    using Bookmark = std::uint64_t;

    MemTable();
    explicit MemTable(std::vector<FieldDef> fields);
    ~MemTable();
    MemTable(const MemTable&) = delete;
    MemTable& operator=(const MemTable&) = delete;

    // Fields are declared before the first row; throws std::logic_error once the table holds rows.
    void addField(FieldDef field);
    void addCalculated(FieldDef field, CalcFunction calc);
    void addLookup(FieldDef field, LookupDef lookup);

    int fieldCount() const;
    const FieldDef& field(int index) const;
    bool isStored(int index) const; // false for calculated and lookup fields
    // Case-insensitive; -1 when there is no such field.
    int fieldIndex(std::string_view name) const;

    int recordCount() const { return static_cast<int>(order_.size()); }
    bool isEmpty() const { return order_.empty(); }

    // The current row, as a position in the current order; -1 on an empty table.
    int recNo() const { return pos_; }
    bool moveTo(int pos);
    void first();
    void last();
    // Move on or back; at the end (start) the row stays and eof (bof) becomes true.
    void next();
    void prior();
    bool eof() const { return eof_; }
    bool bof() const { return bof_; }

    State state() const { return state_; }
    // A new row in the buffer, all fields blank; posted at the end of the order.
    void append();
    // The current row into the buffer; throws std::logic_error on an empty table.
    void edit();
    // Stores the buffer (a text is cut to its field's size) and returns to browse.
    void post();
    void cancel();
    // Deletes the current row; the next one becomes current.
    void remove();
    void emptyTable();

    // Sets a stored field of the buffer (insert or edit). The value is taken in the field's type: a
    // Money field also takes an integer or a text ("1.234,50"), an Integer a text, a Date a text
    // "dd/mm/yyyy", a Logical an integer; an empty text blanks any field (and blanks any but a Text). Throws
    // std::logic_error outside insert and edit, std::invalid_argument for an unknown field or a value that
    // does not fit.
    void set(std::string_view field, Value value);
    void set(int field, Value value);

    // Fields of the current row (of the buffer while inserting or editing), of any kind.
    Value value(std::string_view field) const;
    Value value(int field) const;
    Value valueAt(int pos, int field) const;
    Money money(std::string_view field) const; // 0 when blank or not a number
    // Display text: money by the field's mask, dates dd/mm/yyyy, logical "Sì"/"No", blank "".
    std::string text(std::string_view field) const;
    std::string textAt(int pos, int field) const;

    // Orders the rows by the fields ("Data;Descrizione"), blanks first, texts case-insensitively, ties
    // in the order they had; the current row stays current. Throws std::invalid_argument for an
    // unknown field.
    void sortBy(std::string_view fields, bool descending = false);
    // Back to the order the rows were added in.
    void clearSort();
    const std::string& sortFields() const { return sort_; }

    // Makes the first row (in the current order) whose fields equal the values current; false, and the
    // current row unchanged, when none does.
    bool locate(std::string_view fields, const std::vector<Value>& values, LocateOptions options = {});
    // The position of the first such row, without moving; -1 when none.
    int find(std::string_view fields, const std::vector<Value>& values, LocateOptions options = {}) const;

    Bookmark bookmark() const; // 0 on an empty table
    bool gotoBookmark(Bookmark mark);

    // The saved form: a text file of our own (UTF-8, one row a line, tab-separated, escaped) with the
    // stored fields' declaration. Written to a new file that replaces the old one once complete.
    // false with an Italian message in `error` when the file cannot be written, or read (missing, not a
    // saved table, fields other than this table's, a value that does not fit its field); a failed load
    // leaves the table as it was.
    bool save(const std::filesystem::path& file, std::string* error = nullptr) const;
    bool load(const std::filesystem::path& file, std::string* error = nullptr);

    // While controls are disabled the views are told nothing; enabling them again (as often as they
    // were disabled) tells them once that everything may have changed. A summary fills its tables so.
    void DisableControls() { ++disabled_; }
    void EnableControls();
    bool ControlsDisabled() const { return disabled_ > 0; }

    // Views follow the table through these; subscribe returns an id for unsubscribe.
    int subscribe(std::function<void(const TableChange&)> listener);
    void unsubscribe(int id);
    // Expires when the table is destroyed: a view that outlives its table (a summary's tables are
    // members, its grids children destroyed after them) no longer unsubscribes from it.
    std::weak_ptr<const int> lifetime() const { return life_; }

    static int compare(const Value& a, const Value& b, bool caseInsensitive = true);
    static std::string format(const FieldDef& field, const Value& value);
    // A value read from text in a field's type; nullopt when the text does not fit.
    static std::optional<Value> parse(const FieldDef& field, std::string_view text);

private:
    struct Record;
    struct Field;
    friend class RowView;

    int indexOrThrow(std::string_view name) const;
    std::vector<int> fieldList(std::string_view names) const;
    Value computed(int field, const Record& record) const;
    const Record* current() const;
    void notify(TableChange change);
    void placeAt(int pos);

    std::vector<Field> fields_;
    std::vector<std::unique_ptr<Record>> rows_; // in the order they were added
    std::vector<Record*> order_;
    std::unique_ptr<Record> buffer_;
    State state_ = State::Browse;
    int pos_ = -1;
    bool eof_ = true;
    bool bof_ = true;
    Bookmark nextId_ = 1;
    std::string sort_;
    bool descending_ = false;
    std::vector<std::pair<int, std::function<void(const TableChange&)>>> listeners_;
    int nextListener_ = 1;
    std::shared_ptr<const int> life_ = std::make_shared<const int>(0);
    int disabled_ = 0;
    bool missed_ = false;
};

} // namespace clinora::report
