/*
 * Holds a table of typed rows in memory, with a cursor, sorting, searching and a text file format.
 * The records belong to rows_, in the order they were added, while order_ points at the same
 * records in the order shown and pos_ is an index into order_. Writes go to a separate buffer_
 * between append or edit and post, and moving the cursor posts a pending buffer first. Reads go
 * through computed, which resolves stored, calculated and lookup fields alike. Changes reach the
 * listeners through notify, which holds them back while the controls are disabled.
 */
#include "platform/report/MemTable.h"

#include "platform/report/Mask.h"
#include "platform/report/SaveFile.h"
#include "platform/text/Text.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <system_error>

namespace clinora::report {

// A column of the table. The kind decides which of the other members count: the slot for a stored
// field, the function for a calculated one, the definition for a lookup.
struct MemTable::Field
{
    enum Kind
    {
        Stored,
        Calculated,
        Lookup
    };
    FieldDef def{""};
    Kind kind = Stored;
    // Stays -1 for calculated and lookup fields, which have no place in a record.
    int stored = -1; // index into a record's data
    CalcFunction calc;
    LookupDef lookup;
};

// A row's stored values, indexed by Field::stored and not by the field's own index. Calculated and
// lookup values are worked out at each read and have no slot here.
struct MemTable::Record
{
    // Given by post when a new row enters the table, and kept through edits and sorts. It is 0 in
    // the buffer of a row not yet posted.
    Bookmark id = 0;
    std::vector<Value> data;
};

namespace {

// First line of a saved table; load refuses a file whose first line differs from it.
const char* const kHeader = "CLINORA-MEMTABLE 1";

// Splits field names at semicolons, trimming each and skipping blank ones, so "A; B;" gives A and
// B.
std::vector<std::string> splitList(std::string_view names)
{
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start <= names.size()) {
        const std::size_t end = std::min(names.find(';', start), names.size());
        const auto part = text::trim(names.substr(start, end - start));
        if (!part.empty()) out.emplace_back(part);
        start = end + 1;
    }
    return out;
}

// The first `n` characters of a UTF-8 text.
std::string cut(std::string text, int n)
{
    // A size of 0 or below means no limit.
    if (n <= 0) return text;
    int chars = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            // The first byte of character n+1 is where the text is cut, so a character of several
            // bytes stays whole. With n = 2, "èab" becomes "èa".
            if (chars == n) {
                text.resize(i);
                break;
            }
            ++chars;
        }
    }
    return text;
}

std::string twoDigits(unsigned v)
{
    return (v < 10 ? "0" : "") + std::to_string(v);
}

// Gives nothing for an empty text, for one with anything left after the digits, such as "12a", and
// for a number that does not fit 64 bits.
std::optional<std::int64_t> readInteger(std::string_view t)
{
    t = text::trim(t);
    // std::from_chars does not accept a leading plus sign, so it is taken off first.
    if (!t.empty() && t.front() == '+') t.remove_prefix(1);
    std::int64_t v = 0;
    const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    if (t.empty() || ec != std::errc() || end != t.data() + t.size()) return std::nullopt;
    return v;
}

// Reads both the saved and the shown form. A dash anywhere makes the dash the separator and the
// year the first part; otherwise the parts are split at slashes with the day first.
std::optional<Date> readDate(std::string_view t)
{
    t = text::trim(t);
    int parts[3] = {0, 0, 0};
    int n = 0;
    std::size_t start = 0;
    const char sep = t.find('-') != std::string_view::npos ? '-' : '/';
    while (n < 3 && start <= t.size()) {
        const std::size_t end = std::min(t.find(sep, start), t.size());
        const auto v = readInteger(t.substr(start, end - start));
        if (!v || *v < 0 || *v > 99999) return std::nullopt;
        parts[n++] = static_cast<int>(*v);
        start = end + 1;
        if (end == t.size()) break;
    }
    // When the third part ends the text, start is one past its size. A smaller start means that
    // something follows, even a lone separator, and the text is refused.
    if (n != 3 || start <= t.size()) return std::nullopt;
    // "yyyy-mm-dd" in the saved form, "dd/mm/yyyy" as shown
    const Date d =
        sep == '-'
            ? Date{std::chrono::year(parts[0]), std::chrono::month(parts[1]), std::chrono::day(parts[2])}
            : Date{std::chrono::year(parts[2]), std::chrono::month(parts[1]), std::chrono::day(parts[0])};
    // Refuses days that the calendar does not have, such as 31/02/2024.
    if (!d.ok()) return std::nullopt;
    return d;
}

// Tabs separate the values of a saved row and line ends separate the rows, so neither may stand in
// a text as it is. Doubling the backslash also keeps a text "\N" apart from the mark of an empty
// value.
std::string escape(std::string_view t)
{
    std::string out;
    for (const char c : t) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// Reverses escape. A backslash at the end or before an unknown letter makes the text invalid, and
// the caller gets nothing instead of a guess.
std::optional<std::string> unescape(std::string_view t)
{
    std::string out;
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (t[i] != '\\') {
            out += t[i];
            continue;
        }
        if (++i == t.size()) return std::nullopt;
        switch (t[i]) {
        case '\\':
            out += '\\';
            break;
        case 't':
            out += '\t';
            break;
        case 'n':
            out += '\n';
            break;
        case 'r':
            out += '\r';
            break;
        default:
            return std::nullopt;
        }
    }
    return out;
}

// These letters are part of the file format: load compares them with the table's own types, so
// changing one makes files already saved unreadable.
char typeLetter(FieldType t)
{
    switch (t) {
    case FieldType::Text:
        return 'T';
    case FieldType::Integer:
        return 'I';
    case FieldType::Money:
        return 'M';
    case FieldType::Date:
        return 'D';
    case FieldType::Logical:
        return 'L';
    }
    return '?';
}

// The saved text of a stored value (its canonical form).
std::string savedText(const Value& v)
{
    struct
    {
        std::string operator()(std::monostate) const { return "\\N"; }
        std::string operator()(const std::string& s) const { return escape(s); }
        std::string operator()(std::int64_t i) const { return std::to_string(i); }
        // Money is saved as its whole number of units, so no digit is lost: 12,50 is written as
        // 125000.
        std::string operator()(Money m) const { return std::to_string(m.units()); }
        std::string operator()(const Date& d) const
        {
            return std::to_string(static_cast<int>(d.year())) + "-" +
                   twoDigits(static_cast<unsigned>(d.month())) + "-" +
                   twoDigits(static_cast<unsigned>(d.day()));
        }
        std::string operator()(bool b) const { return b ? "1" : "0"; }
    } visitor;
    return std::visit(visitor, v);
}

// Two results must be kept apart: an empty optional means the text is malformed, while an optional
// holding an empty Value means the field had no value.
std::optional<Value> fromSavedText(FieldType type, std::string_view t)
{
    // Tested before the type, because unescape would refuse this mark as an unknown escape.
    if (t == "\\N") return Value{};
    switch (type) {
    case FieldType::Text:
        if (auto s = unescape(t)) return Value{std::move(*s)};
        return std::nullopt;
    case FieldType::Integer:
        if (auto i = readInteger(t)) return Value{*i};
        return std::nullopt;
    case FieldType::Money:
        if (auto i = readInteger(t)) return Value{Money::fromUnits(*i)};
        return std::nullopt;
    case FieldType::Date:
        // The file holds dates with dashes only; without this test readDate would also take the
        // form with slashes.
        if (t.find('-', 1) == std::string_view::npos) return std::nullopt;
        if (auto d = readDate(t)) return Value{*d};
        return std::nullopt;
    case FieldType::Logical:
        if (t == "1" || t == "0") return Value{t == "1"};
        return std::nullopt;
    }
    return std::nullopt;
}

// Empty pieces are kept, so the number of pieces is the number of tabs plus one, and an empty line
// gives one empty piece. The views point into the line and end with it.
std::vector<std::string_view> splitTabs(std::string_view line)
{
    std::vector<std::string_view> out;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = line.find('\t', start);
        if (end == std::string_view::npos) {
            out.push_back(line.substr(start));
            return out;
        }
        out.push_back(line.substr(start, end - start));
        start = end + 1;
    }
}

} // namespace

// The row as a calculation function sees it. Only stored fields can be read; asking for a
// calculated or lookup field throws, so calculations cannot call each other in a circle.
Value RowView::operator[](std::string_view field) const
{
    const int i = table_.indexOrThrow(field);
    const auto& f = table_.fields_[i];
    if (f.kind != MemTable::Field::Stored)
        throw std::invalid_argument("campo calcolato letto da un altro campo calcolato: " + f.def.name);
    return data_[f.stored];
}

// An integer counts as whole currency, and an empty value or one of another type as zero, so that
// sums need no checks.
Money RowView::money(std::string_view field) const
{
    const Value v = (*this)[field];
    if (const auto* m = std::get_if<Money>(&v)) return *m;
    if (const auto* i = std::get_if<std::int64_t>(&v)) return Money::whole(*i);
    return Money();
}

MemTable::MemTable() = default;

MemTable::MemTable(std::vector<FieldDef> fields)
{
    for (auto& f : fields)
        addField(std::move(f));
}

MemTable::~MemTable() = default;

// Fields can be added only while the table has no rows and no pending buffer, because records are
// sized by the stored fields known when they are created. Names must differ by more than case.
void MemTable::addField(FieldDef field)
{
    if (!rows_.empty() || state_ != State::Browse)
        throw std::logic_error("campi aggiunti a una tabella con righe");
    if (fieldIndex(field.name) >= 0) throw std::invalid_argument("campo ripetuto: " + field.name);
    Field f;
    f.def = std::move(field);
    // The next free slot is the number of stored fields so far. With A stored, B calculated and C
    // stored, the slots are 0, -1 and 1.
    f.stored = static_cast<int>(std::count_if(fields_.begin(), fields_.end(),
                                              [](const Field& x) { return x.kind == Field::Stored; }));
    fields_.push_back(std::move(f));
}

// The field first enters as a stored one, which applies the checks of addField, and is then turned
// into a calculated one. Its slot is given back, so the next stored field takes the same number.
void MemTable::addCalculated(FieldDef field, CalcFunction calc)
{
    addField(std::move(field));
    fields_.back().kind = Field::Calculated;
    fields_.back().stored = -1;
    fields_.back().calc = std::move(calc);
}

void MemTable::addLookup(FieldDef field, LookupDef lookup)
{
    // Checked before addField, so a refused lookup leaves no half-made field behind.
    if (!lookup.table) throw std::invalid_argument("campo di ricerca senza tabella: " + field.name);
    addField(std::move(field));
    fields_.back().kind = Field::Lookup;
    fields_.back().stored = -1;
    fields_.back().lookup = std::move(lookup);
}

int MemTable::fieldCount() const
{
    return static_cast<int>(fields_.size());
}

const FieldDef& MemTable::field(int index) const
{
    return fields_.at(index).def;
}

bool MemTable::isStored(int index) const
{
    return fields_.at(index).kind == Field::Stored;
}

// Compares names without regard to case and gives -1 for an unknown one; indexOrThrow is the
// variant for callers that need the field to exist.
int MemTable::fieldIndex(std::string_view name) const
{
    for (std::size_t i = 0; i < fields_.size(); ++i)
        if (text::equalsNoCase(fields_[i].def.name, name)) return static_cast<int>(i);
    return -1;
}

int MemTable::indexOrThrow(std::string_view name) const
{
    const int i = fieldIndex(name);
    if (i < 0) throw std::invalid_argument("campo sconosciuto: " + std::string(name));
    return i;
}

std::vector<int> MemTable::fieldList(std::string_view names) const
{
    std::vector<int> out;
    for (const auto& n : splitList(names))
        out.push_back(indexOrThrow(n));
    return out;
}

// The record that reads refer to: the buffer during an insert or edit, otherwise the row under the
// cursor, or null when there is none.
const MemTable::Record* MemTable::current() const
{
    if (state_ != State::Browse) return buffer_.get();
    if (pos_ < 0 || pos_ >= recordCount()) return nullptr;
    return order_[pos_];
}

// While the controls are disabled a change is only remembered as missed, without its details;
// EnableControls later makes up for it with a single Reset.
void MemTable::notify(TableChange change)
{
    if (disabled_ > 0) {
        missed_ = true;
        return;
    }
    // The loop runs over a copy, so a listener may subscribe or unsubscribe during the call. One
    // removed in this round may still be called once more.
    const auto copy = listeners_;
    for (const auto& [id, fn] : copy)
        fn(change);
}

void MemTable::placeAt(int pos)
{
    pos_ = pos;
    // An empty table is at its beginning and at its end at once; with rows both flags start off,
    // and first and last then set their own.
    eof_ = bof_ = order_.empty();
}

bool MemTable::moveTo(int pos)
{
    // A position out of range is refused before anything else happens, so a pending buffer stays
    // open.
    if (pos < 0 || pos >= recordCount()) return false;
    if (state_ != State::Browse) post();
    placeAt(pos);
    return true;
}

void MemTable::first()
{
    if (state_ != State::Browse) post();
    placeAt(order_.empty() ? -1 : 0);
    bof_ = true;
}

void MemTable::last()
{
    if (state_ != State::Browse) post();
    placeAt(recordCount() - 1);
    eof_ = true;
}

// On the last row the cursor stays where it is and only eof_ is set. A loop that calls first and
// then next until eof_ therefore sees the last row too, and does not start on an empty table.
void MemTable::next()
{
    if (state_ != State::Browse) post();
    if (pos_ + 1 < recordCount()) {
        ++pos_;
        eof_ = bof_ = false;
    } else {
        eof_ = true;
    }
}

// Mirrors next: on the first row the cursor stays and bof_ is set.
void MemTable::prior()
{
    if (state_ != State::Browse) post();
    if (pos_ > 0) {
        --pos_;
        eof_ = bof_ = false;
    } else {
        bof_ = true;
    }
}

// Opens an empty buffer with one slot per stored field. The row is not in the table until post,
// and pos_ keeps pointing at the earlier row, to which cancel returns.
void MemTable::append()
{
    if (state_ != State::Browse) post();
    buffer_ = std::make_unique<Record>();
    buffer_->data.resize(std::count_if(fields_.begin(), fields_.end(),
                                       [](const Field& f) { return f.kind == Field::Stored; }));
    state_ = State::Insert;
}

void MemTable::edit()
{
    if (state_ == State::Edit) return;
    // The row being inserted is posted first, which puts the cursor on it, so the edit goes on
    // with that same row.
    if (state_ == State::Insert) post();
    const Record* r = current();
    if (!r) throw std::logic_error("nessuna riga da modificare");
    // The edit works on a copy; the row in the table keeps its old values until post.
    buffer_ = std::make_unique<Record>(*r);
    state_ = State::Edit;
}

// Moves the buffer into the table: a new row is added to rows_ and order_, an edited one gets its
// new values. With a sort in force the row is then put in its sorted place, and listeners are told
// only at the end, once the cursor is right.
void MemTable::post()
{
    if (state_ == State::Browse) return;
    const State was = state_;
    // The state changes first because the buffer is about to be moved away, and current would
    // still return it in any other state.
    state_ = State::Browse;
    Record* target = nullptr;
    if (was == State::Insert) {
        buffer_->id = nextId_++;
        // The address is taken before the move, and it stays valid because rows_ owns the record
        // through a pointer that does not move it.
        target = buffer_.get();
        rows_.push_back(std::move(buffer_));
        order_.push_back(target);
    } else {
        target = order_[pos_];
        // Only the values are replaced. The record keeps its address and id, so the pointers in
        // order_ and the bookmarks stay valid.
        target->data = std::move(buffer_->data);
        buffer_.reset();
    }
    if (!sort_.empty()) {
        // the row takes its place in the order
        order_.erase(std::find(order_.begin(), order_.end(), target));
        // The row was taken out of order_ first, since its new values may not fit its old place
        // and the binary search below needs the remaining rows in order.
        const auto fields = fieldList(sort_);
        const auto less = [&](const Record* a, const Record* b) {
            for (const int f : fields) {
                int c = compare(computed(f, *a), computed(f, *b));
                if (c != 0) return descending_ ? c > 0 : c < 0;
            }
            return false;
        };
        // Places the row after those with equal keys: posting a 2 into 1, 2, 3 puts it at position
        // 2, behind the earlier 2.
        const auto at = std::upper_bound(order_.begin(), order_.end(), target, less);
        pos_ = static_cast<int>(at - order_.begin());
        order_.insert(at, target);
        eof_ = bof_ = false;
        // The row may have moved past others, so a change at one position would not describe what
        // happened.
        notify({TableChange::Reset, -1});
        return;
    }
    if (was == State::Insert) {
        pos_ = recordCount() - 1;
        eof_ = bof_ = false;
        notify({TableChange::Inserted, pos_});
    } else {
        notify({TableChange::Changed, pos_});
    }
}

// Drops the buffer without telling the listeners, as the table itself has not changed. The cursor
// is again on the row it had before.
void MemTable::cancel()
{
    buffer_.reset();
    state_ = State::Browse;
}

// During an insert this only drops the new row, which was not in the table yet. During an edit the
// changes are dropped and the row itself is removed.
void MemTable::remove()
{
    if (state_ == State::Insert) {
        cancel();
        return;
    }
    cancel();
    if (pos_ < 0 || pos_ >= recordCount()) return;
    Record* r = order_[pos_];
    const int removed = pos_;
    order_.erase(order_.begin() + pos_);
    // Destroys the record, so its pointer must already be out of order_. The search compares
    // addresses, because rows_ keeps the order of adding and the position there can differ.
    rows_.erase(std::find_if(rows_.begin(), rows_.end(), [r](const auto& p) { return p.get() == r; }));
    // The cursor now stands on the row that followed the removed one, or on the new last row, or
    // at -1 in an empty table.
    if (pos_ >= recordCount()) pos_ = recordCount() - 1;
    eof_ = bof_ = order_.empty();
    notify({TableChange::Removed, removed});
}

// The id counter is not set back, so a bookmark taken before does not find a row added later.
void MemTable::emptyTable()
{
    cancel();
    order_.clear();
    rows_.clear();
    placeAt(-1);
    notify({TableChange::Reset, -1});
}

// An empty optional means the text cannot be read as the field's type; an optional with an empty
// Value means the text was blank and the field is to be emptied.
std::optional<Value> MemTable::parse(const FieldDef& field, std::string_view t)
{
    // a text of blanks is a text; for the other types it is no value
    if (t.empty() || (field.type != FieldType::Text && text::trim(t).empty())) return Value{};
    switch (field.type) {
    case FieldType::Text:
        return Value{cut(std::string(t), field.size)};
    case FieldType::Integer:
        if (auto i = readInteger(t)) return Value{*i};
        return std::nullopt;
    case FieldType::Money:
        if (auto m = Money::parse(t)) return Value{*m};
        return std::nullopt;
    case FieldType::Date:
        if (auto d = readDate(t)) return Value{*d};
        return std::nullopt;
    case FieldType::Logical: {
        const auto s = text::toLower(text::trim(t));
        if (s == "sì" || s == "si" || s == "s" || s == "1" || s == "true" || s == "vero") return Value{true};
        if (s == "no" || s == "n" || s == "0" || s == "false" || s == "falso") return Value{false};
        return std::nullopt;
    }
    }
    return std::nullopt;
}

void MemTable::set(std::string_view field, Value value)
{
    set(indexOrThrow(field), std::move(value));
}

// Writes into the buffer, so it needs an append or edit first. A text is read by parse as if typed
// in, whatever the field's type, and an empty value empties the field. Other values must match the
// field's type, apart from the few conversions of integers below.
void MemTable::set(int index, Value value)
{
    if (state_ == State::Browse) throw std::logic_error("campo scritto fuori da inserimento o modifica");
    const Field& f = fields_.at(index);
    if (f.kind != Field::Stored) throw std::invalid_argument("il campo " + f.def.name + " non si scrive");
    Value stored;
    // Throws, so the code after a call to it may rely on the value being good.
    const auto refuse = [&] { throw std::invalid_argument("valore non valido per il campo " + f.def.name); };
    if (const auto* s = std::get_if<std::string>(&value)) {
        auto parsed = parse(f.def, *s);
        if (!parsed) refuse();
        stored = std::move(*parsed);
    } else if (std::holds_alternative<std::monostate>(value)) {
        stored = Value{};
    } else {
        switch (f.def.type) {
        case FieldType::Text:
            if (const auto* i = std::get_if<std::int64_t>(&value))
                stored = std::to_string(*i);
            else
                refuse();
            break;
        case FieldType::Integer:
            if (std::holds_alternative<std::int64_t>(value))
                stored = value;
            else
                refuse();
            break;
        case FieldType::Money:
            // An integer means whole currency, not units: 5 is stored as 5,00.
            if (const auto* i = std::get_if<std::int64_t>(&value))
                stored = Money::whole(*i);
            else if (std::holds_alternative<Money>(value))
                stored = value;
            else
                refuse();
            break;
        case FieldType::Date:
            if (const auto* d = std::get_if<Date>(&value); d && d->ok())
                stored = value;
            else
                refuse();
            break;
        case FieldType::Logical:
            if (const auto* i = std::get_if<std::int64_t>(&value))
                stored = *i != 0;
            else if (std::holds_alternative<bool>(value))
                stored = value;
            else
                refuse();
            break;
        }
    }
    // Reached only after all checks, so a refused value leaves the buffer as it was.
    buffer_->data[f.stored] = std::move(stored);
}

// The value of a field for a given record, whatever the field's kind. Calculated and lookup fields
// are worked out afresh on each call, so they follow changes in the row and in the lookup table,
// at the price of repeated work in sorts and searches.
Value MemTable::computed(int index, const Record& record) const
{
    const Field& f = fields_[index];
    switch (f.kind) {
    case Field::Stored:
        return record.data[f.stored];
    case Field::Calculated:
        return f.calc ? f.calc(RowView(*this, record.data)) : Value{};
    case Field::Lookup: {
        // The keys may themselves be calculated or lookup fields, as they come through this same
        // method. A chain of lookups must therefore not lead back to its own start.
        std::vector<Value> keys;
        for (const int k : fieldList(f.lookup.keys))
            keys.push_back(computed(k, record));
        const int at = f.lookup.table->find(f.lookup.lookupKeys, keys);
        // No matching row in the lookup table gives an empty value, not an error.
        if (at < 0) return Value{};
        return f.lookup.table->valueAt(at, f.lookup.table->indexOrThrow(f.lookup.result));
    }
    }
    return Value{};
}

Value MemTable::value(std::string_view field) const
{
    return value(indexOrThrow(field));
}

// During an insert or edit this reads the buffer, so calculated fields already follow values that
// are not yet posted.
Value MemTable::value(int field) const
{
    const Record* r = current();
    if (!r) return Value{};
    return computed(field, *r);
}

// Reads the rows as posted, even at the position being edited; use value to see the pending
// buffer. A position outside the table gives an empty value.
Value MemTable::valueAt(int pos, int field) const
{
    if (pos < 0 || pos >= recordCount()) return Value{};
    return computed(field, *order_[pos]);
}

Money MemTable::money(std::string_view field) const
{
    const Value v = value(field);
    if (const auto* m = std::get_if<Money>(&v)) return *m;
    if (const auto* i = std::get_if<std::int64_t>(&v)) return Money::whole(*i);
    return Money();
}

std::string MemTable::format(const FieldDef& field, const Value& value)
{
    struct
    {
        const FieldDef& field;
        std::string operator()(std::monostate) const { return {}; }
        std::string operator()(const std::string& s) const { return s; }
        std::string operator()(std::int64_t i) const { return std::to_string(i); }
        std::string operator()(Money m) const
        {
            return FormatMask(field.mask.empty() ? "#,##0.00" : field.mask, m);
        }
        std::string operator()(const Date& d) const
        {
            return twoDigits(static_cast<unsigned>(d.day())) + "/" +
                   twoDigits(static_cast<unsigned>(d.month())) + "/" +
                   std::to_string(static_cast<int>(d.year()));
        }
        std::string operator()(bool b) const { return b ? "Sì" : "No"; }
    } visitor{field};
    return std::visit(visitor, value);
}

std::string MemTable::text(std::string_view field) const
{
    const int i = indexOrThrow(field);
    return format(fields_[i].def, value(i));
}

std::string MemTable::textAt(int pos, int field) const
{
    return format(fields_.at(field).def, valueAt(pos, field));
}

int MemTable::compare(const Value& a, const Value& b, bool caseInsensitive)
{
    // Values of different types are ordered by their place in the variant, so the comparison stays
    // consistent and the std::get calls below cannot throw.
    if (a.index() != b.index()) return a.index() < b.index() ? -1 : 1;
    if (const auto* s = std::get_if<std::string>(&a)) {
        const auto& t = std::get<std::string>(b);
        if (caseInsensitive) return text::compareNoCase(*s, t);
        return s->compare(t) < 0 ? -1 : (s->compare(t) > 0 ? 1 : 0);
    }
    const auto order = [](auto x, auto y) { return x < y ? -1 : (y < x ? 1 : 0); };
    if (const auto* i = std::get_if<std::int64_t>(&a)) return order(*i, std::get<std::int64_t>(b));
    if (const auto* m = std::get_if<Money>(&a)) return order(*m, std::get<Money>(b));
    if (const auto* d = std::get_if<Date>(&a)) return order(*d, std::get<Date>(b));
    if (const auto* l = std::get_if<bool>(&a)) return order(*l, std::get<bool>(b));
    // Reached only when both values are empty, which count as equal.
    return 0;
}

// Sorts the pointers in order_ and leaves rows_ alone. The names are resolved before anything
// changes, so an unknown field throws with the table untouched. The sort is stable: sorting by B
// and then by A keeps the order of B among rows with equal A.
void MemTable::sortBy(std::string_view names, bool descending)
{
    const auto fields = fieldList(names);
    if (state_ != State::Browse) post();
    // Taken after the post, so it points at a record of the table and not at the buffer. The
    // cursor is found again through it, since the row's position changes.
    const Record* cur = current();
    std::stable_sort(order_.begin(), order_.end(), [&](const Record* a, const Record* b) {
        for (const int f : fields) {
            const int c = compare(computed(f, *a), computed(f, *b));
            if (c != 0) return descending ? c > 0 : c < 0;
        }
        return false;
    });
    // The names are kept so that post and load can apply the same order. An empty list leaves the
    // rows as they stand and ends the automatic placing.
    sort_ = fields.empty() ? std::string() : std::string(names);
    descending_ = descending;
    if (cur) pos_ = static_cast<int>(std::find(order_.begin(), order_.end(), cur) - order_.begin());
    notify({TableChange::Reset, -1});
}

// Rebuilds order_ from rows_, which brings back the order in which the rows were added or loaded,
// and keeps the cursor on the same row.
void MemTable::clearSort()
{
    if (state_ != State::Browse) post();
    const Record* cur = current();
    order_.clear();
    for (const auto& r : rows_)
        order_.push_back(r.get());
    sort_.clear();
    descending_ = false;
    if (cur) pos_ = static_cast<int>(std::find(order_.begin(), order_.end(), cur) - order_.begin());
    notify({TableChange::Reset, -1});
}

// Returns the first position, in the order shown, where every named field matches, or -1. It does
// not move the cursor and looks at posted rows only.
int MemTable::find(std::string_view names, const std::vector<Value>& values, LocateOptions options) const
{
    const auto fields = fieldList(names);
    if (fields.size() != values.size())
        throw std::invalid_argument("campi e valori in numero diverso: " + std::string(names));
    for (int pos = 0; pos < recordCount(); ++pos) {
        bool match = true;
        for (std::size_t k = 0; k < fields.size() && match; ++k) {
            const Value v = computed(fields[k], *order_[pos]);
            const auto* sought = std::get_if<std::string>(&values[k]);
            const auto* have = std::get_if<std::string>(&v);
            if (sought && have) {
                std::string_view h = *have;
                // With partialKey the stored text is cut to the length of the one sought, so "Ros"
                // finds "Rossi".
                if (options.partialKey && h.size() > sought->size()) h = h.substr(0, sought->size());
                match = options.caseInsensitive ? text::equalsNoCase(h, *sought) : h == *sought;
            } else if (sought && fields_[fields[k]].def.type != FieldType::Text) {
                // A text sought in a field of another type is read by that type's rules, so
                // "05/03/2024" finds a date. A text that cannot be read matches nothing.
                const auto parsed = parse(fields_[fields[k]].def, *sought);
                match = parsed && compare(*parsed, v) == 0;
            } else {
                // No conversion takes place here: values of different types do not match, so a
                // money field must be sought with a Money or a text.
                match = compare(values[k], v, false) == 0;
            }
        }
        if (match) return pos;
    }
    return -1;
}

bool MemTable::locate(std::string_view names, const std::vector<Value>& values, LocateOptions options)
{
    const int at = find(names, values, options);
    // When nothing is found the cursor and a pending buffer stay as they were.
    if (at < 0) return false;
    moveTo(at);
    return true;
}

// Gives the id of the current row, also while it is being edited, and 0 when there is no row or
// the row is new and not yet posted.
MemTable::Bookmark MemTable::bookmark() const
{
    const Record* r = state_ == State::Browse ? current() : nullptr;
    if (state_ == State::Edit && pos_ >= 0 && pos_ < recordCount()) r = order_[pos_];
    return r ? r->id : 0;
}

// Looks for the id and not for a position, so a mark survives sorting; for a row since removed it
// returns false.
bool MemTable::gotoBookmark(Bookmark mark)
{
    for (int pos = 0; pos < recordCount(); ++pos)
        if (order_[pos]->id == mark) return moveTo(pos);
    return false;
}

// Writes the header, the number of stored fields, a line for each with name, type letter and size,
// and then one line per row with its values between tabs. Rows go out in the order shown.
// Calculated and lookup fields are left out, and so is a pending buffer.
bool MemTable::save(const std::filesystem::path& file, std::string* error) const
{
    std::ostringstream out;
    out << kHeader << '\n';
    std::vector<const Field*> stored;
    for (const auto& f : fields_)
        if (f.kind == Field::Stored) stored.push_back(&f);
    out << stored.size() << '\n';
    for (const auto* f : stored)
        out << escape(f->def.name) << '\t' << typeLetter(f->def.type) << '\t' << f->def.size << '\n';
    for (const Record* r : order_) {
        for (std::size_t k = 0; k < r->data.size(); ++k)
            out << (k ? "\t" : "") << savedText(r->data[k]);
        out << '\n';
    }
    return SaveFile(file, out.str(), error);
}

// Reads the whole file into local rows and replaces the table's content only once every line has
// proved good, so a failed load leaves rows, cursor and pending buffer as they were.
bool MemTable::load(const std::filesystem::path& file, std::string* error)
{
    const auto fail = [&](std::string message) {
        if (error) *error = std::move(message);
        return false;
    };
    std::ifstream in(file, std::ios::binary);
    if (!in) return fail("Impossibile leggere il file " + file.string());
    std::string line;
    if (!std::getline(in, line) || line != kHeader)
        return fail("Il file " + file.string() + " non è una tabella salvata");
    std::vector<const Field*> stored;
    for (const auto& f : fields_)
        if (f.kind == Field::Stored) stored.push_back(&f);
    const std::string different = "I campi del file " + file.string() + " non sono quelli della tabella";
    if (!std::getline(in, line) || readInteger(line) != static_cast<std::int64_t>(stored.size()))
        return fail(different);
    for (const auto* f : stored) {
        if (!std::getline(in, line)) return fail(different);
        const auto parts = splitTabs(line);
        // Name and type must agree field by field in the same order. The saved size is not
        // compared, because longer texts are cut to the table's own size further down.
        if (parts.size() != 3 || !text::equalsNoCase(unescape(parts[0]).value_or(""), f->def.name) ||
            parts[1].size() != 1 || parts[1][0] != typeLetter(f->def.type))
            return fail(different);
    }
    std::vector<std::unique_ptr<Record>> rows;
    int lineNo = 2 + static_cast<int>(stored.size());
    // New ids go on from the table's counter, so bookmarks of the replaced rows do not match
    // loaded ones.
    Bookmark id = nextId_;
    while (std::getline(in, line)) {
        ++lineNo;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const auto parts = splitTabs(line);
        if (parts.size() != stored.size())
            return fail("Riga " + std::to_string(lineNo) + " del file " + file.string() + " non leggibile");
        auto r = std::make_unique<Record>();
        r->id = id++;
        for (std::size_t k = 0; k < parts.size(); ++k) {
            auto v = fromSavedText(stored[k]->def.type, parts[k]);
            if (!v)
                return fail("Riga " + std::to_string(lineNo) + " del file " + file.string() +
                            ": valore non valido nel campo " + stored[k]->def.name);
            if (auto* s = std::get_if<std::string>(&*v)) *s = cut(std::move(*s), stored[k]->def.size);
            r->data.push_back(std::move(*v));
        }
        rows.push_back(std::move(r));
    }
    // From here on nothing can be refused any more, so the old content may go.
    cancel();
    rows_ = std::move(rows);
    nextId_ = id;
    order_.clear();
    for (const auto& r : rows_)
        order_.push_back(r.get());
    placeAt(order_.empty() ? -1 : 0);
    // The sort in force applies to the new rows as well. sortBy sends its own Reset, hence the
    // notification only in the other branch.
    if (!sort_.empty())
        sortBy(sort_, descending_);
    else
        notify({TableChange::Reset, -1});
    return true;
}

// Disabling is counted, so with nested calls only the last one wakes the listeners, and only if a
// change was missed meanwhile. A call while nothing is disabled does nothing.
void MemTable::EnableControls()
{
    if (disabled_ > 0 && --disabled_ == 0 && missed_) {
        missed_ = false;
        notify({TableChange::Reset, -1});
    }
}

int MemTable::subscribe(std::function<void(const TableChange&)> listener)
{
    listeners_.emplace_back(nextListener_, std::move(listener));
    // Returns the number under which the listener was just stored and then moves on, so ids are
    // not reused after an unsubscribe.
    return nextListener_++;
}

void MemTable::unsubscribe(int id)
{
    std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
}

} // namespace clinora::report
