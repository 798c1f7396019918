// A record buffer: the values of one row of a cursor's table, with typed get and put by field number
// (from 1) and a blank flag per field. A blank field is distinct from zero and from empty text.
//
// Puts check the field's type and cut Alpha text to the field's width in characters; Memo and Graphic
// fields can be put whole here (small values) or written in pieces through a Blob. A Memo keeps every
// byte (zero bytes too): getString gives its text as stored, putBytes stores bytes as given, and
// putString, like every text put, reads text that is not UTF-8 as Windows-1252. A Record belongs to
// the layout of the cursor that made it (Cursor::makeRecord) and can be used with that cursor and its
// clones.
#pragma once

#include "platform/engine/Result.h"
#include "platform/engine/Types.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace clinora::engine {

class Layout; // the fields of a table (internal)

class Record
{
public:
    Record() = default;
    Record(const Record& other) : layout_(other.layout_), cells_(other.cells_) {}
    Record(Record&& other) noexcept : layout_(std::move(other.layout_)), cells_(std::move(other.cells_))
    {
        other.stamp_ = 0;
    }
    Record& operator=(const Record& other);
    Record& operator=(Record&& other) noexcept;

    int fieldCount() const;
    // The descriptor of a field, or nullptr for a number out of range.
    const FieldDesc* field(int number) const;
    // The number of the field named `name` (case-insensitive), 0 when none.
    int fieldNumber(std::string_view name) const;

    bool isBlank(int number) const;
    // False for a Memo or Graphic value left in the table by the read that filled the record (too big to
    // travel with the row: read it through a Blob) and for a field out of range; true otherwise.
    bool isLoaded(int number) const
    {
        return number >= 1 && size_t(number) <= cells_.size() && cells_[size_t(number - 1)].blobLoaded;
    }

    // Typed reads. `blank` (when given) receives the blank flag; a blank field reads as 0, false or
    // empty text. Errors: NoSuchField, RequiredField for a type that does not convert (text from a
    // Graphic field, a number from an Alpha field that holds no number).
    Result getString(int number, std::string* out, bool* blank = nullptr) const;
    Result getInt(int number, std::int32_t* out, bool* blank = nullptr) const;
    Result getInt64(int number, std::int64_t* out, bool* blank = nullptr) const;
    Result getDouble(int number, double* out, bool* blank = nullptr) const;
    Result getBool(int number, bool* out, bool* blank = nullptr) const;
    Result getDate(int number, std::int32_t* day, bool* blank = nullptr) const; // day number
    Result getBytes(int number, std::string* out, bool* blank = nullptr) const; // Memo/Graphic/Alpha
    // The text held by an Alpha or Memo field, without a copy: valid until the record changes. Empty for
    // a blank field, a field out of range, a memo left in the table or a value that is not text.
    std::string_view textView(int number) const
    {
        // Text is kept as such only in Alpha and Memo fields: the common case needs no descriptor.
        if (number >= 1 && size_t(number) <= cells_.size()) {
            const Cell& c = cells_[size_t(number - 1)];
            if (const std::string* s = std::get_if<std::string>(&c.v); s && c.blobLoaded) return *s;
        }
        return bytesView(number);
    }

    // Typed writes. Alpha keeps at most `width` characters; Short must fit 16 bits (else
    // RequiredField); a Date must be a day of years 1 to 9999 (else InvalidParameter). Putting text
    // into a numeric field reads the text as a number ("1234,5" and "1234.5" both work).
    Result putString(int number, std::string_view value);
    Result putInt(int number, std::int64_t value);
    Result putDouble(int number, double value);
    Result putBool(int number, bool value);
    Result putDate(int number, std::int32_t day);
    Result putBytes(int number, std::string_view value);
    Result putBlank(int number);
    // Any value: blank, integer, real, text or bytes, converted as the typed puts do.
    Result put(int number, const Value& value);
    Value value(int number) const;

    // Every field blank, then the fields' declared default values (what a new record starts with).
    void clear();

    // --- for the engine ---
    struct Cell
    {
        Value v;
        bool blobLoaded = true;    // false: a Memo/Graphic value left in the table (not read, unchanged)
        std::int64_t blobSize = 0; // size of a value left in the table
        bool dirty = false;        // put since the record was read (Memo/Graphic are written only then)
    };
    Record(std::shared_ptr<const Layout> layout);
    const std::shared_ptr<const Layout>& layout() const { return layout_; }
    std::vector<Cell>& cells()
    {
        stamp_ = 0;
        return cells_;
    }
    const std::vector<Cell>& cells() const { return cells_; }
    // The mark of the field map that filled the record last, 0 once anything changed it since: a
    // cursor then knows the fields its map leaves out are still blank.
    std::uint64_t stamp() const { return stamp_; }
    void setStamp(std::uint64_t stamp) { stamp_ = stamp; }

private:
    // Text into an Alpha or Memo field, an integer into an integer field, without a conversion; false
    // (nothing done) for any other case, which the general put handles.
    bool putDirect(int number, std::string_view text);
    bool putDirect(int number, std::int64_t value, Result* result);
    const Cell* cell(int number) const;
    std::string_view bytesView(int number) const; // textView of a field holding bytes
    std::shared_ptr<const Layout> layout_;
    std::vector<Cell> cells_;
    std::uint64_t stamp_ = 0;
};

} // namespace clinora::engine
