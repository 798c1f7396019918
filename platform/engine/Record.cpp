// Record buffers: typed reads and writes of a row's fields, with the blank flag and the width rules.
#include "platform/engine/Internal.h"
#include "platform/text/Text.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace clinora::engine {

namespace {

// Holds one row's values in cells and converts them to and from the types a caller asks for, next
// to the Layout lookups that find fields and indexes. A put tries a direct write first and a
// general conversion second, and stores only a value that has passed the field's checks; the typed
// puts end in these same two paths. Reads begin with a checked cell lookup and convert from
// whichever kind of value the cell holds. A put that reaches its field zeroes the stamp, which
// otherwise vouches for what the last read left in the record. A record without a layout has no
// fields, so its puts and reads answer NoSuchField.
constexpr std::int32_t kMaxDay = 3652059; // 31 December 9999

// These types share one storage form, a 64-bit integer in the cell: a Logical is 0 or 1, a Date a
// day number, a Time the milliseconds of the day. A type added here also needs its limits in
// checkRange, which lets unlisted types through.
bool isIntegerType(FieldType t)
{
    switch (t) {
    case FieldType::Short:
    case FieldType::Long:
    case FieldType::Autoinc:
    case FieldType::Date:
    case FieldType::Logical:
    case FieldType::Time:
    case FieldType::Timestamp:
        return true;
    default:
        return false;
    }
}

// The bytes of the first `n` characters of UTF-8 text.
size_t charsLength(std::string_view s, int n)
{
    size_t i = 0;
    int count = 0;
    while (i < s.size() && count < n) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        // The lead byte alone gives the length of the sequence: 0xC3 >> 5 is 6, so "è" counts as
        // two bytes and one character. Continuation bytes are not looked at, so the text must
        // already be valid UTF-8; the puts check or convert it before they cut.
        size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : 4;
        i += len;
        ++count;
    }
    // A sequence cut short at the end of the text would carry `i` past it; the result stays usable
    // as a length.
    return std::min(i, s.size());
}

// The first `n` characters of UTF-8 text.
std::string cutChars(std::string_view s, int n)
{
    return std::string(s.substr(0, charsLength(s, n)));
}

// Reads a whole text as a number, with a comma or a point as the decimal mark. `out` has a meaning
// only when the answer is true.
bool parseDouble(std::string_view text, double* out)
{
    std::string t(clinora::text::trim(text));
    // "1234,5" becomes "1234.5". Grouped digits are not understood: "1.234,5" becomes "1.234.5",
    // the parse stops at the second point and the text is refused by the check of the end below.
    for (char& c : t)
        if (c == ',') c = '.';
    if (t.empty()) return false;
    auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), *out);
    return ec == std::errc() && p == t.data() + t.size();
}

// The last gate before an integer is stored, shared by the direct and the general put. It expects
// a Logical already reduced to 0 or 1 and does not test it.
Result checkRange(const FieldDesc& f, std::int64_t v)
{
    switch (f.type) {
    case FieldType::Short:
        if (v < -32768 || v > 32767)
            return fail(rc::RequiredField, f.name, "valore fuori dall'intervallo di un intero corto");
        break;
    case FieldType::Long:
    case FieldType::Autoinc:
        if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max())
            return fail(rc::RequiredField, f.name, "valore fuori dall'intervallo di un intero lungo");
        break;
    case FieldType::Date:
        // Day numbers start at 1, so 0 is refused rather than taken as a blank date; a blank has
        // to be put as such.
        if (v < 1 || v > kMaxDay) return fail(rc::InvalidParameter, f.name, "data non valida");
        break;
    case FieldType::Time:
        // Milliseconds within one day: 86399999 is 23:59:59.999, and 86400000 would already be the
        // next day.
        if (v < 0 || v >= 86400000) return fail(rc::InvalidParameter, f.name, "ora non valida");
        break;
    case FieldType::Timestamp:
        if (v < 0) return fail(rc::InvalidParameter, f.name, "data e ora non valide");
        break;
    case FieldType::Logical:
        break;
    default:
        break;
    }
    return rc::Ok;
}

} // namespace

// ---------------------------------------------------------------- Layout

int Layout::fieldNumber(std::string_view name) const
{
    // Field numbers are positions plus one, which leaves 0 free to mean "none". The first match
    // wins.
    for (size_t i = 0; i < fields.size(); ++i)
        if (clinora::text::equalsNoCase(fields[i].name, name)) return int(i + 1);
    return 0;
}

// The pointer leads into `indexes` itself and holds only as long as that vector is not changed;
// the same goes for the two lookups below.
const IndexDesc* Layout::indexById(int id) const
{
    for (const auto& ix : indexes)
        if (ix.id == id) return &ix;
    return nullptr;
}

const IndexDesc* Layout::indexByName(std::string_view name) const
{
    for (const auto& ix : indexes)
        if (clinora::text::equalsNoCase(ix.name, name)) return &ix;
    return nullptr;
}

// Null for a table without a primary index, so callers must test it.
const IndexDesc* Layout::primary() const
{
    for (const auto& ix : indexes)
        if (ix.primary) return &ix;
    return nullptr;
}

// Compares types and widths by position. Names, defaults and indexes play no part, so two tables
// with differently named fields can have the same shape.
bool Layout::sameShape(const Layout& o) const
{
    if (o.fields.size() != fields.size()) return false;
    for (size_t i = 0; i < fields.size(); ++i)
        if (fields[i].type != o.fields[i].type || fields[i].width != o.fields[i].width) return false;
    return true;
}

// Sums a fixed contribution per type, plus the declared width for Alpha and Memo; it does not
// measure stored values. Alpha of width 20, a Long and a Date give 21 + 4 + 4 = 29.
int Layout::recordSize() const
{
    int size = 0;
    for (const auto& f : fields) {
        switch (f.type) {
        case FieldType::Alpha:
            size += f.width + 1;
            break;
        case FieldType::Short:
            size += 2;
            break;
        case FieldType::Memo:
            size += f.width + 10;
            break;
        case FieldType::Graphic:
            size += 10;
            break;
        case FieldType::Number:
        case FieldType::Money:
        case FieldType::Timestamp:
            size += 8;
            break;
        case FieldType::Logical:
            size += 2;
            break;
        default:
            size += 4;
            break;
        }
    }
    return size;
}

// ---------------------------------------------------------------- Record

Record::Record(std::shared_ptr<const Layout> layout) : layout_(std::move(layout))
{
    // The cells must exist before clear(), which walks them and puts the defaults into them. The
    // layout may not be null here.
    cells_.resize(layout_->fields.size());
    clear();
}

// The stamp is not taken over with the cells: the copy has to be filled by a read of its own
// before a cursor may rely on it.
Record& Record::operator=(const Record& other)
{
    layout_ = other.layout_;
    cells_ = other.cells_;
    stamp_ = 0;
    return *this;
}

Record& Record::operator=(Record&& other) noexcept
{
    layout_ = std::move(other.layout_);
    cells_ = std::move(other.cells_);
    // Both sides lose the stamp: the source has given its cells away, and this record was not
    // filled by a read.
    stamp_ = other.stamp_ = 0;
    return *this;
}

int Record::fieldCount() const
{
    return layout_ ? int(layout_->fields.size()) : 0;
}

const FieldDesc* Record::field(int number) const
{
    return layout_ ? layout_->field(number) : nullptr;
}

int Record::fieldNumber(std::string_view name) const
{
    return layout_ ? layout_->fieldNumber(name) : 0;
}

// The bounds check behind the reads: field 1 is cells_[0], and null stands for a number out of
// range or a record without a layout.
const Record::Cell* Record::cell(int number) const
{
    if (!layout_ || number < 1 || number > int(cells_.size())) return nullptr;
    return &cells_[size_t(number - 1)];
}

// A field out of range counts as blank, so a true answer does not prove that the field exists.
bool Record::isBlank(int number) const
{
    const Cell* c = cell(number);
    if (!c) return true;
    if (!c->blobLoaded) return false; // a value left in the table is never blank
    return std::holds_alternative<std::monostate>(c->v);
}

void Record::clear()
{
    stamp_ = 0;
    if (!layout_) return;
    for (size_t i = 0; i < cells_.size(); ++i) {
        // The cell is emptied before its default is tried, because a refused put leaves the cell
        // as it found it and the old value would survive.
        cells_[i] = Cell{};
        const auto& d = layout_->fields[i].defaultValue;
        if (d) (void)put(int(i + 1), Value{*d}); // a default that does not fit its field leaves it blank
        // put() marks the cell as changed, but a default is the starting state and not a change
        // made by the caller.
        cells_[i].dirty = false;
    }
}

// A value left in the table comes back as a blank Value, the same as a real blank; isLoaded()
// tells the two apart.
Value Record::value(int number) const
{
    const Cell* c = cell(number);
    return c && c->blobLoaded ? c->v : Value{};
}

// The text must be valid UTF-8, or the answer is false with the record untouched, and put() then
// converts it. Both Alpha and Memo end as a std::string in the cell, which is what textView()
// relies on.
bool Record::putDirect(int number, std::string_view text)
{
    const FieldDesc* f = field(number);
    if (!f || (f->type != FieldType::Alpha && f->type != FieldType::Memo) ||
        !clinora::text::isValidUtf8(text))
        return false;
    stamp_ = 0;
    Cell& c = cells_[size_t(number - 1)];
    // Never more characters than bytes: only a longer text may need a cut.
    const size_t n = f->type == FieldType::Alpha && text.size() > size_t(f->width)
                         ? charsLength(text, f->width)
                         : text.size();
    // Assigning into the string already there keeps its allocated buffer, which saves an
    // allocation when one record is filled again and again.
    if (auto* buffer = std::get_if<std::string>(&c.v))
        buffer->assign(text.data(), n);
    else
        c.v.emplace<std::string>(text.data(), n);
    // The cell may have stood for a large value left in the table. From here on it holds the whole
    // new value, so the marks of the old one must go.
    c.blobLoaded = true;
    c.blobSize = 0;
    c.dirty = true;
    return true;
}

// True means the case was handled, not that the value was stored: the caller must look at
// `result`. False means the field is not of an integer type and leaves `result` alone.
bool Record::putDirect(int number, std::int64_t value, Result* result)
{
    const FieldDesc* f = field(number);
    if (!f || !isIntegerType(f->type)) return false;
    stamp_ = 0;
    if (f->type == FieldType::Logical) value = value != 0;
    *result = checkRange(*f, value);
    // A value out of range is reported as handled, so that put() returns the error instead of
    // trying the conversions. The cell keeps its old value.
    if (*result != rc::Ok) return true;
    Cell& c = cells_[size_t(number - 1)];
    c.v = value;
    c.blobLoaded = true;
    c.blobSize = 0;
    c.dirty = true;
    return true;
}

// Converts by the field's type first and the value's kind second. A failed conversion returns
// before the cell is replaced, so the earlier value and its dirty flag stay.
Result Record::put(int number, const Value& value)
{
    // The common cases go straight into the cell, reusing its text buffer.
    if (const auto* text = std::get_if<std::string>(&value); text && putDirect(number, *text)) return rc::Ok;
    if (const auto* i = std::get_if<std::int64_t>(&value)) {
        Result r = rc::Ok;
        if (putDirect(number, *i, &r)) return r;
    }
    const FieldDesc* f = field(number);
    if (!f) return fail(rc::NoSuchField, std::to_string(number));
    stamp_ = 0;
    Cell& c = cells_[size_t(number - 1)];
    if (std::holds_alternative<std::monostate>(value)) {
        // A fresh Cell is blank, loaded and without a size; the dirty flag is what makes the blank
        // reach the table for a Memo or Graphic field.
        c = Cell{};
        c.dirty = true;
        return rc::Ok;
    }
    Value stored;
    if (f->type == FieldType::Alpha || f->type == FieldType::Memo) {
        std::string s;
        if (auto* p = std::get_if<std::string>(&value))
            s = *p;
        else if (auto* b = std::get_if<Bytes>(&value))
            s = b->data;
        else if (auto* i = std::get_if<std::int64_t>(&value))
            s = std::to_string(*i);
        else {
            // Shortest form that reads back to the same double, such as 0.1 as "0.1". It needs at
            // most 24 characters, so the conversion cannot run out of room.
            char buf[40];
            auto [e, ec] = std::to_chars(buf, buf + sizeof buf, std::get<double>(value));
            s.assign(buf, e);
        }
        // Text of the old system is Windows-1252; bytes put into a memo (RTF, notes that end with a
        // zero byte) are kept exactly as given.
        bool exactBytes = f->type == FieldType::Memo && std::holds_alternative<Bytes>(value);
        if (!exactBytes && !clinora::text::isValidUtf8(s)) s = clinora::text::fromWindows1252(s);
        // The cut comes after the conversion from Windows-1252, which can turn one byte into
        // several; the width counts characters and charsLength needs valid UTF-8.
        if (f->type == FieldType::Alpha && s.size() > size_t(f->width)) // never more characters than bytes
            s = cutChars(s, f->width);
        stored = std::move(s);
    } else if (f->type == FieldType::Graphic) {
        if (auto* b = std::get_if<Bytes>(&value))
            stored = *b;
        else if (auto* p = std::get_if<std::string>(&value))
            stored = Bytes{*p};
        else
            return fail(rc::RequiredField, f->name, "un campo grafico accetta solo dati binari");
    } else if (f->type == FieldType::Number || f->type == FieldType::Money) {
        double d = 0;
        if (auto* p = std::get_if<double>(&value))
            d = *p;
        else if (auto* i = std::get_if<std::int64_t>(&value))
            d = double(*i);
        else if (auto* s = std::get_if<std::string>(&value)) {
            if (!parseDouble(*s, &d)) return fail(rc::RequiredField, f->name, *s);
        } else
            return fail(rc::RequiredField, f->name);
        // Texts such as "inf" and "nan" get through parseDouble, and a caller can pass such a
        // double directly; neither may reach the table.
        if (!std::isfinite(d)) return fail(rc::RequiredField, f->name, "numero non finito");
        stored = d;
    } else if (isIntegerType(f->type)) {
        std::int64_t v = 0;
        if (auto* i = std::get_if<std::int64_t>(&value))
            v = *i;
        else if (auto* d = std::get_if<double>(&value)) {
            // The limit lies just under 2^63 (about 9.22e18), so llround always gets a number that
            // fits 64 bits. NaN would slip through a plain comparison, hence the isfinite test.
            if (!std::isfinite(*d) || std::fabs(*d) > 9.2e18) return fail(rc::RequiredField, f->name);
            // Rounds to the nearest integer with halves away from zero: 2.5 gives 3 and -2.5 gives
            // -3.
            v = std::int64_t(std::llround(*d));
        } else if (auto* s = std::get_if<std::string>(&value)) {
            std::string_view t = clinora::text::trim(*s);
            if (f->type == FieldType::Logical) {
                if (clinora::text::equalsNoCase(t, "true") || t == "1" || clinora::text::equalsNoCase(t, "t"))
                    v = 1;
                else if (clinora::text::equalsNoCase(t, "false") || t == "0" ||
                         clinora::text::equalsNoCase(t, "f"))
                    v = 0;
                else
                    return fail(rc::RequiredField, f->name, *s);
            } else {
                // The whole trimmed text must be an integer: "12.5" stops at the point and is
                // refused, not rounded, unlike the double 12.5.
                auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
                if (ec != std::errc() || p != t.data() + t.size() || t.empty())
                    return fail(rc::RequiredField, f->name, *s);
            }
        } else
            return fail(rc::RequiredField, f->name);
        // A nonzero number such as 5 or -1 is stored as 1, so equal truth values are also equal in
        // the table.
        if (f->type == FieldType::Logical) v = v != 0;
        if (Result r = checkRange(*f, v)) return r;
        stored = v;
    } else {
        return fail(rc::NotSupported, f->name);
    }
    // The one place where a converted value replaces the cell, after the last check has passed.
    c = Cell{};
    c.v = std::move(stored);
    c.dirty = true;
    return rc::Ok;
}

// Tries the direct path on the view itself, so that a std::string is built only for text that
// needs converting or for a field of another type.
Result Record::putString(int number, std::string_view value)
{
    if (putDirect(number, value)) return rc::Ok;
    return put(number, Value{std::string(value)});
}
Result Record::putInt(int number, std::int64_t value)
{
    Result r = rc::Ok;
    if (putDirect(number, value, &r)) return r;
    return put(number, Value{value});
}
Result Record::putDouble(int number, double value)
{
    return put(number, Value{value});
}
Result Record::putBool(int number, bool value)
{
    return put(number, Value{std::int64_t(value ? 1 : 0)});
}
// The Bytes wrapper is what tells put() to keep a Memo's content as given; the same content passed
// as a string could be converted.
Result Record::putBytes(int number, std::string_view value)
{
    return put(number, Value{Bytes{std::string(value)}});
}
Result Record::putBlank(int number)
{
    return put(number, Value{});
}

// The type check matters because put() would accept the day number in any integer field, a Long
// for example, and store it as a plain number.
Result Record::putDate(int number, std::int32_t day)
{
    const FieldDesc* f = field(number);
    if (!f) return fail(rc::NoSuchField, std::to_string(number));
    if (f->type != FieldType::Date) return fail(rc::RequiredField, f->name, "il campo non è una data");
    return put(number, Value{std::int64_t(day)});
}

// The fallback of textView for a Memo that holds bytes. Graphic content is left out since it is
// not text. The view points into the cell, so a put into this field ends its validity.
std::string_view Record::bytesView(int number) const
{
    const Cell* c = cell(number);
    if (!c || !c->blobLoaded || field(number)->type == FieldType::Graphic) return {};
    if (auto* b = std::get_if<Bytes>(&c->v)) return b->data;
    return {};
}

Result Record::getString(int number, std::string* out, bool* blank) const
{
    const Cell* c = cell(number);
    if (!c) return fail(rc::NoSuchField, std::to_string(number));
    const FieldDesc& f = *field(number);
    // `out` is emptied before the remaining checks, so a failure after this point does not leave
    // the text of an earlier call in it.
    out->clear();
    if (!c->blobLoaded) return fail(rc::NotSupported, f.name, "valore troppo grande: leggerlo a pezzi");
    if (blank) *blank = std::holds_alternative<std::monostate>(c->v);
    if (std::holds_alternative<std::monostate>(c->v)) return rc::Ok;
    if (f.type == FieldType::Graphic)
        return fail(rc::RequiredField, f.name, "un campo grafico non è un testo");
    if (auto* s = std::get_if<std::string>(&c->v))
        *out = *s;
    else if (auto* b = std::get_if<Bytes>(&c->v))
        *out = b->data;
    else if (auto* i = std::get_if<std::int64_t>(&c->v))
        *out = f.type == FieldType::Logical ? (*i ? "True" : "False") : std::to_string(*i);
    else {
        char buf[40];
        auto [e, ec] = std::to_chars(buf, buf + sizeof buf, std::get<double>(c->v));
        out->assign(buf, e);
    }
    return rc::Ok;
}

// The conversion behind getInt, getBool and getDate. Doubles round as in put(), and text must be
// an integer as a whole.
Result Record::getInt64(int number, std::int64_t* out, bool* blank) const
{
    const Cell* c = cell(number);
    if (!c) return fail(rc::NoSuchField, std::to_string(number));
    *out = 0;
    // A value left in the table also has no content in its cell. It must not pass for a blank, so
    // it goes through the tests below and ends in the final error.
    bool isBlankValue = c->blobLoaded && std::holds_alternative<std::monostate>(c->v);
    if (blank) *blank = isBlankValue;
    if (isBlankValue) return rc::Ok;
    if (auto* i = std::get_if<std::int64_t>(&c->v))
        *out = *i;
    else if (auto* d = std::get_if<double>(&c->v)) {
        if (!std::isfinite(*d) || std::fabs(*d) > 9.2e18) return fail(rc::RequiredField, field(number)->name);
        *out = std::int64_t(std::llround(*d));
    } else if (auto* s = std::get_if<std::string>(&c->v)) {
        std::string_view t = clinora::text::trim(*s);
        auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), *out);
        if (ec != std::errc() || p != t.data() + t.size() || t.empty())
            return fail(rc::RequiredField, field(number)->name, *s);
    } else
        return fail(rc::RequiredField, field(number)->name);
    return rc::Ok;
}

Result Record::getInt(int number, std::int32_t* out, bool* blank) const
{
    std::int64_t v = 0;
    *out = 0;
    if (Result r = getInt64(number, &v, blank)) return r;
    // A Timestamp or a large Number can exceed 32 bits: it is refused here rather than cut, with
    // `out` still 0.
    if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max())
        return fail(rc::RequiredField, field(number)->name, "valore fuori dall'intervallo");
    *out = std::int32_t(v);
    return rc::Ok;
}

Result Record::getDouble(int number, double* out, bool* blank) const
{
    const Cell* c = cell(number);
    if (!c) return fail(rc::NoSuchField, std::to_string(number));
    *out = 0;
    bool isBlankValue = c->blobLoaded && std::holds_alternative<std::monostate>(c->v);
    if (blank) *blank = isBlankValue;
    if (isBlankValue) return rc::Ok;
    if (auto* d = std::get_if<double>(&c->v))
        *out = *d;
    else if (auto* i = std::get_if<std::int64_t>(&c->v))
        *out = double(*i);
    else if (auto* s = std::get_if<std::string>(&c->v)) {
        if (!parseDouble(*s, out)) return fail(rc::RequiredField, field(number)->name, *s);
    } else
        return fail(rc::RequiredField, field(number)->name);
    return rc::Ok;
}

// Goes through getInt64, so a double is rounded before the test: 0.4 reads as false and 0.5 as
// true.
Result Record::getBool(int number, bool* out, bool* blank) const
{
    std::int64_t v = 0;
    *out = false;
    if (Result r = getInt64(number, &v, blank)) return r;
    *out = v != 0;
    return rc::Ok;
}

Result Record::getDate(int number, std::int32_t* day, bool* blank) const
{
    const FieldDesc* f = field(number);
    *day = 0;
    if (!f) return fail(rc::NoSuchField, std::to_string(number));
    if (f->type != FieldType::Date && f->type != FieldType::Timestamp)
        return fail(rc::RequiredField, f->name, "il campo non è una data");
    // A Timestamp counts milliseconds from the start of day 1, so whole days plus one give the day
    // number: 86399999 is still day 1, 86400000 is day 2.
    std::int64_t v = 0;
    if (Result r = getInt64(number, &v, blank)) return r;
    *day = f->type == FieldType::Date ? std::int32_t(v) : std::int32_t(v / 86400000 + 1);
    return rc::Ok;
}

// Bytes and text come out as stored. Numbers and dates have no bytes of their own and come out as
// the text that getString makes of them.
Result Record::getBytes(int number, std::string* out, bool* blank) const
{
    const Cell* c = cell(number);
    if (!c) return fail(rc::NoSuchField, std::to_string(number));
    out->clear();
    if (!c->blobLoaded)
        return fail(rc::NotSupported, field(number)->name, "valore troppo grande: leggerlo a pezzi");
    if (blank) *blank = std::holds_alternative<std::monostate>(c->v);
    if (auto* b = std::get_if<Bytes>(&c->v))
        *out = b->data;
    else if (auto* s = std::get_if<std::string>(&c->v))
        *out = *s;
    else if (!std::holds_alternative<std::monostate>(c->v))
        return getString(number, out, blank);
    return rc::Ok;
}

} // namespace clinora::engine
