// Cursors: keyset walks in index order, key seeks, ranges, bookmarks and the record writes.
//
// A cursor keeps a window of rows fetched in one query (a batch that grows while the walk goes on in
// one direction) and its position inside it. When the window is used up, the next batch is asked for
// with the keyset predicate "after the last row seen", so that no query ever reads the whole table and
// no row is skipped or repeated when others write meanwhile. Writes of the session invalidate every
// window on that table (the table's change counter), and the position is then kept by key.
#include "platform/engine/Internal.h"
#include "platform/locks/LockService.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <charconv>

namespace clinora::engine {

namespace {
constexpr int kMaxBatch = 512;

bool isNull(const Value& v)
{
    return std::holds_alternative<std::monostate>(v);
}

// A cell copied, a text into the text buffer the cell already has.
void copyCell(Record::Cell& to, const Record::Cell& from)
{
    const std::string* text = std::get_if<std::string>(&from.v);
    std::string* buffer = std::get_if<std::string>(&to.v);
    if (text && buffer)
        buffer->assign(*text);
    else
        to.v = from.v;
    to.blobLoaded = from.blobLoaded;
    to.blobSize = from.blobSize;
    to.dirty = from.dirty;
}

std::string nullMask(const std::vector<Value>& vals)
{
    std::string m;
    for (const auto& v : vals)
        m += isNull(v) ? '0' : '1';
    return m;
}

// The same value of a key field, to the letter (bytes, never in a key, are not compared).
bool sameKeyValue(const Value& a, const Value& b)
{
    if (a.index() != b.index()) return false;
    if (const auto* i = std::get_if<std::int64_t>(&a)) return *i == std::get<std::int64_t>(b);
    if (const auto* d = std::get_if<double>(&a)) return *d == std::get<double>(b);
    if (const auto* t = std::get_if<std::string>(&a)) return *t == std::get<std::string>(b);
    return false;
}

// A number appended to a statement's cache key, with no string of its own.
void appendNumber(std::string& to, std::int64_t n)
{
    char buf[24];
    const auto end = std::to_chars(buf, buf + sizeof buf, n).ptr;
    to.append(buf, size_t(end - buf));
}

void appendNullMask(std::string& to, const std::vector<Value>& vals)
{
    for (const auto& v : vals)
        to += isNull(v) ? '0' : '1';
}
} // namespace

// ---------------------------------------------------------------- predicates

std::string keyColExpr(const KeyCol& k, const Layout& layout)
{
    if (k.field == 0) return "rowid";
    std::string e = quoteIdent(layout.fields[size_t(k.field - 1)].name);
    if (k.nocase) e += std::string(" COLLATE ") + kNoCaseCollation;
    return e;
}

void comparePredicate(SqlBuild& b, std::span<const KeyCol> cols, std::span<const Value> vals, Cmp cmp,
                      const Layout& layout, bool firstNotNull)
{
    size_t m = vals.size();
    if (m == 0) {
        b.add("1");
        return;
    }
    bool allAsc = true, allDesc = true, anyNull = false;
    for (size_t i = 0; i < m; ++i) {
        allAsc = allAsc && !cols[i].desc;
        allDesc = allDesc && cols[i].desc;
        anyNull = anyNull || isNull(vals[i]);
    }
    if ((allAsc || allDesc) && !anyNull) {
        // The row-value form: SQLite walks the index for it. It leaves out rows with a blank in a key
        // column (the comparison is then unknown), which is right when the comparison asks for greater
        // values: a blank sorts first. When it asks for smaller values those rows are added back.
        static const char* ops[] = {">", ">=", "<", "<="};
        static const char* flipped[] = {"<", "<=", ">", ">="};
        const char* op = (allAsc ? ops : flipped)[int(cmp)];
        bool valueLess = (cmp == Cmp::Before || cmp == Cmp::AtOrBefore) == allAsc;
        const int first = int(b.binds.size()) + 1; // the values' parameters are numbered in turn
        for (size_t i = 0; i < m; ++i)
            b.param(vals[i]);
        if (!b.emit) return;
        std::vector<int> p;
        for (size_t i = 0; i < m; ++i)
            p.push_back(first + int(i));
        auto ref = [&](size_t i) { return "?" + std::to_string(p[i]); };
        std::string rowValue;
        if (m == 1)
            rowValue = keyColExpr(cols[0], layout) + " " + op + " " + ref(0);
        else {
            rowValue = "(";
            for (size_t i = 0; i < m; ++i)
                rowValue += (i ? ", " : "") + keyColExpr(cols[i], layout);
            rowValue += std::string(") ") + op + " (";
            for (size_t i = 0; i < m; ++i)
                rowValue += (i ? ", " : "") + ref(i);
            rowValue += ")";
        }
        bool blanksPossible = false; // in a key column after the first (the row id never is blank)
        for (size_t i = 1; i < m; ++i)
            blanksPossible = blanksPossible || cols[i].field != 0;
        if (!valueLess || (firstNotNull && !blanksPossible)) {
            // SQLite seeks an index for a row value only without collations; on a case-blind index the
            // first column's own bound (implied by the row value) gives it the seek.
            if (m > 1 && cols[0].nocase)
                b.add("(" + keyColExpr(cols[0], layout) + (valueLess ? " <= " : " >= ") + ref(0) + " AND " +
                      rowValue + ")");
            else
                b.add(rowValue);
            return;
        }
        b.add("(");
        if (firstNotNull) b.add(keyColExpr(cols[0], layout) + (allAsc ? " <= " : " >= ") + ref(0) + " AND ");
        b.add("(" + rowValue);
        for (size_t i = 1; i < m; ++i) {
            if (cols[i].field == 0) continue;
            b.add(" OR (");
            for (size_t j = 0; j < i; ++j)
                b.add(keyColExpr(cols[j], layout) + " = " + ref(j) + " AND ");
            b.add(keyColExpr(cols[i], layout) + " IS NULL)");
        }
        if (!firstNotNull && cols[0].field != 0) b.add(" OR " + keyColExpr(cols[0], layout) + " IS NULL");
        b.add("))");
        return;
    }
    // Blank-aware lexicographic form (a blank sorts before every value).
    if (!b.emit) { // the text is cached: only the parameters, in the same order
        for (size_t i = 0; i < m; ++i)
            if (!isNull(vals[i])) b.param(vals[i]);
        return;
    }
    std::vector<int> p(m, 0);
    for (size_t i = 0; i < m; ++i)
        if (!isNull(vals[i])) p[i] = b.param(vals[i]);
    auto ref = [&](size_t i) { return "?" + std::to_string(p[i]); };
    auto eq = [&](size_t i) {
        std::string c = keyColExpr(cols[i], layout);
        return isNull(vals[i]) ? c + " IS NULL" : c + " = " + ref(i);
    };
    auto greater = [&](size_t i) {
        std::string c = keyColExpr(cols[i], layout);
        return isNull(vals[i]) ? c + " IS NOT NULL" : c + " > " + ref(i);
    };
    auto less = [&](size_t i) {
        std::string c = keyColExpr(cols[i], layout);
        return isNull(vals[i]) ? std::string("0") : "(" + c + " IS NULL OR " + c + " < " + ref(i) + ")";
    };
    bool later = cmp == Cmp::After || cmp == Cmp::AtOrAfter;
    bool inclusive = cmp == Cmp::AtOrAfter || cmp == Cmp::AtOrBefore;
    if (!b.emit) return;
    b.add("(");
    for (size_t i = 0; i < m; ++i) {
        if (i) b.add(" OR ");
        b.add("(");
        for (size_t j = 0; j < i; ++j)
            b.add(eq(j) + " AND ");
        bool up = later != cols[i].desc;
        b.add(up ? greater(i) : less(i));
        b.add(")");
    }
    if (inclusive) {
        b.add(" OR (");
        for (size_t j = 0; j < m; ++j)
            b.add((j ? " AND " : "") + eq(j));
        b.add(")");
    }
    b.add(")");
}

// ---------------------------------------------------------------- Impl

bool Cursor::Impl::keepsBlanksOut(const std::vector<Value>& vals, Cmp cmp) const
{
    bool later = cmp == Cmp::After || cmp == Cmp::AtOrAfter;
    return !vals.empty() && !isNull(vals[0]) && later != keyCols[0].desc;
}

Cursor::Impl::~Impl()
{
    if (!tf) return;
    // Freeing is a write on the shared lock table: only for a cursor that ever asked for a lock.
    if (tookLocks && tf->session && tf->session->lockService) tf->session->lockService->releaseAll(id);
    if (tf->isQuery) {
        if (tf->conn && tf->session) {
            tf->dropStatements();
            tf->session->endRead(tf->conn);
            execSql(tf->conn->db, "DROP TABLE IF EXISTS " + tf->qualified);
        }
        return;
    }
    --tf->cursors;
    if (exclusive) --tf->exclusiveCursors;
    if (tf->fd >= 0) {
        if (tf->cursors == 0 && !tf->inTransaction) {
            giveLockFd(tf->fd);
            tf->fd = -1;
            tf->lockMode = 0;
        } else if (tf->exclusiveCursors == 0 && tf->lockMode == 2) {
            tryOpenLock(tf->fd, false); // back to shared use
            tf->lockMode = 1;
        }
    }
}

Result Cursor::Impl::check(std::string_view context) const
{
    if (!tf || !tf->session) return fail(rc::InvalidHandle, context, "cursore chiuso o sessione terminata");
    if (!tf->conn) {
        if (Result r = tf->session->attach(*tf, nullptr)) return r;
    }
    return rc::Ok;
}

std::string Cursor::Impl::selectList() const
{
    const Layout& l = *tf->layout;
    std::string s = "rowid";
    for (size_t i = 0; i < l.fields.size(); ++i) {
        const FieldDesc& f = l.fields[i];
        std::string c = quoteIdent(f.name);
        if (!reads(i)) continue; // left out of the field map: not asked of the table at all
        if (f.type == FieldType::Graphic)
            s += ", length(" + c + ")";
        else if (f.type == FieldType::Memo) {
            // length() measures a BLOB without reading it, and a text in characters: a memo up to the
            // limit travels with the row (a text of that many characters is at most four times as many
            // bytes); only one too big to travel is measured in bytes, so the common row pays one
            // length() for each of the two columns.
            const std::string grande = "length(" + c + ") > " + std::to_string(kInlineMemo);
            s += ", CASE WHEN NOT " + grande + " THEN " + c + " END, CASE WHEN " + grande + " THEN " +
                 byteLengthSql(c) + " END";
        } else
            s += ", " + c;
    }
    return s;
}

namespace {
// Puts a column into a cell, reusing the cell's text buffer where it has one. The column is read
// through its value: one call into the statement per column (the connection is never shared between
// threads, so the unprotected value is safe to read).
void assignColumn(Record::Cell& c, sqlite3_stmt* s, int col, FieldType type)
{
    c.blobLoaded = true;
    c.blobSize = 0;
    c.dirty = false;
    sqlite3_value* v = sqlite3_column_value(s, col);
    if (sqlite3_value_type(v) == SQLITE_NULL) {
        c.v = std::monostate{};
        return;
    }
    switch (type) {
    case FieldType::Alpha:
    case FieldType::Memo: {
        // A memo is bytes (zeros included): read it as such, whatever way it was stored.
        const char* p = type == FieldType::Memo ? static_cast<const char*>(sqlite3_value_blob(v))
                                                : reinterpret_cast<const char*>(sqlite3_value_text(v));
        size_t n = p ? size_t(sqlite3_value_bytes(v)) : 0;
        if (auto* str = std::get_if<std::string>(&c.v)) {
            str->clear(); // then an append: the cheapest copy into the buffer already there
            str->append(p ? p : "", n);
        } else
            c.v = std::string(p ? p : "", n);
        return;
    }
    case FieldType::Number:
    case FieldType::Money:
        c.v = sqlite3_value_double(v);
        return;
    case FieldType::Graphic:
        c.v = columnValue(s, col, type);
        return;
    default:
        c.v = std::int64_t(sqlite3_value_int64(v));
        return;
    }
}
} // namespace

void Cursor::Impl::readRowInto(sqlite3_stmt* s, Row& r) const
{
    const Layout& l = *tf->layout;
    r.rowid = sqlite3_column_int64(s, 0);
    int col = 1;
    auto readField = [&](Record::Cell& c, FieldType type) {
        if (type == FieldType::Graphic) {
            c = Record::Cell{};
            if (sqlite3_column_type(s, col) != SQLITE_NULL) {
                c.blobLoaded = false;
                c.blobSize = sqlite3_column_int64(s, col);
            }
            ++col;
        } else if (type == FieldType::Memo) {
            bool present = sqlite3_column_type(s, col + 1) != SQLITE_NULL;
            if (present && sqlite3_column_type(s, col) == SQLITE_NULL) {
                c = Record::Cell{};
                c.blobLoaded = false;
                c.blobSize = sqlite3_column_int64(s, col + 1);
            } else
                assignColumn(c, s, col, FieldType::Memo);
            col += 2;
        } else {
            assignColumn(c, s, col, type);
            ++col;
        }
    };
    if (map.wanted.empty()) {
        r.cells.resize(l.fields.size());
        for (size_t i = 0; i < l.fields.size(); ++i)
            readField(r.cells[i], l.fields[i].type);
        return;
    }
    // Under a field map a row holds only the fields read, in field order (see `map.slots`).
    r.cells.resize(size_t(map.readCount));
    size_t o = 0;
    for (size_t i : map.readFields)
        readField(r.cells[o++], l.fields[i].type);
    assert(o == r.cells.size());
}

Row Cursor::Impl::readRow(sqlite3_stmt* s) const
{
    Row r;
    readRowInto(s, r);
    return r;
}

std::vector<Value> Cursor::Impl::rowKey(const Row& r) const
{
    std::vector<Value> k;
    k.reserve(keyCols.size());
    for (const auto& kc : keyCols)
        k.push_back(kc.field == 0 ? Value{r.rowid} : r.cells[slotOf(kc.field)].v);
    return k;
}

void Cursor::Impl::windowToPosition()
{
    if (!windowValid) return;
    if (onRow && idx >= 0 && idx < int(rows.size())) {
        kind = PK::OnRow;
        key = rowKey(rows[size_t(idx)]);
    } else if (idx <= 0 && (startKnown || rows.empty())) {
        if (rows.empty() && !startKnown) {
            // an empty window after a seek: keep the seek position as it was
        } else
            kind = PK::BeforeFirst;
    } else if (idx >= int(rows.size()) && endKnown) {
        kind = PK::AfterLast;
    } else if (idx < int(rows.size())) {
        kind = PK::Before;
        key = rowKey(rows[size_t(idx)]);
    } else {
        kind = PK::After;
        key = rowKey(rows.back());
    }
}

void Cursor::Impl::refresh()
{
    if (pending) {
        pending = false;
        Row r;
        if (fetchRowid(pendingRowid, &r) == rc::Ok)
            setWindowSingle(std::move(r));
        else {
            windowValid = false;
            kind = PK::BeforeFirst; // the row went at once (another session): start again
        }
        return;
    }
    if (!windowValid || snapshot == tf->changeCounter) return;
    bool wasOnRow = onRow && idx >= 0 && idx < int(rows.size());
    std::int64_t rowid = wasOnRow ? rows[size_t(idx)].rowid : 0;
    windowToPosition();
    windowValid = false;
    rows.clear();
    if (wasOnRow) {
        Row r;
        if (fetchRowid(rowid, &r) == rc::Ok)
            setWindowSingle(std::move(r));
        else
            kind = PK::After; // the row is gone: stand where it was
    }
}

void Cursor::Impl::setWindowSingle(Row row)
{
    pending = false;
    rows.clear();
    rows.push_back(std::move(row));
    idx = 0;
    onRow = true;
    startKnown = endKnown = false;
    windowValid = true;
    snapshot = tf->changeCounter;
    kind = PK::OnRow;
}

Result Cursor::Impl::fetchRowid(std::int64_t rowid, Row* out)
{
    // The text of the statement is written only when it is not cached yet.
    const std::string cacheKey = "byrowid" + map.key;
    auto cached = tf->stmts.find(cacheKey);
    sqlite3_stmt* s =
        cached != tf->stmts.end()
            ? cached->second.get()
            : tf->stmt(cacheKey, "SELECT " + selectList() + " FROM " + tf->qualified + " WHERE rowid = ?1");
    if (!s) return lastError().code;
    sqlite3_bind_int64(s, 1, rowid);
    int err = sqlite3_step(s);
    Result r = rc::Ok;
    if (err == SQLITE_ROW)
        *out = readRow(s);
    else if (err == SQLITE_DONE)
        r = rc::RecordNotFound;
    else
        r = tf->session->tableFail(*tf, err);
    sqlite3_reset(s);
    return r;
}

Result Cursor::Impl::fetch(bool forward, std::vector<Row>* out, int limit)
{
    const Layout& layout = *tf->layout;
    // Where from.
    Cmp cmp = Cmp::After;
    bool hasPos = true;
    switch (kind) {
    case PK::BeforeFirst:
        if (!forward) return out->clear(), rc::Ok;
        hasPos = false;
        break;
    case PK::AfterLast:
        if (forward) return out->clear(), rc::Ok;
        hasPos = false;
        break;
    case PK::OnRow:
        cmp = forward ? Cmp::After : Cmp::Before;
        break;
    case PK::Before:
        cmp = forward ? Cmp::AtOrAfter : Cmp::Before;
        break;
    case PK::After:
        cmp = forward ? Cmp::After : Cmp::AtOrBefore;
        break;
    }
    // The statement is cached by the shape of its predicate; the text is written only once.
    // Built in a buffer the cursor keeps: a walk asks for many batches of one shape.
    std::string& cacheKey = fetchKey;
    cacheKey.clear();
    cacheKey += forward ? 'F' : 'B';
    appendNumber(cacheKey, indexId);
    cacheKey += ':';
    const size_t prefix = hasPos ? positionPrefix() : 0;
    if (hasPos) {
        cacheKey += char('0' + int(cmp));
        appendNullMask(cacheKey, key);
        if (prefix) cacheKey += 'e';
    } else
        cacheKey += '-';
    cacheKey += map.key;
    appendRangeShape(cacheKey);
    const auto found = tf->stmts.find(cacheKey);
    const bool cached = found != tf->stmts.end();
    SqlBuild& b = fetchSql;
    b.text.clear();
    b.binds.clear();
    b.emit = !cached;
    if (b.emit) b.add("SELECT " + selectList() + " FROM " + tf->qualified + " WHERE ");
    bool guard = (hasPos && keepsBlanksOut(key, cmp)) || (low && keepsBlanksOut(low->vals, Cmp::AtOrAfter)) ||
                 (high && keepsBlanksOut(high->vals, Cmp::AtOrBefore));
    if (prefix) {
        // The position shares the range's equal first fields: the query asks those for equality and
        // compares the position over the fields after them, which SQLite seeks just as well and checks
        // more cheaply on every row than the whole key with both ends of the range.
        comparePredicate(b, std::span<const KeyCol>(keyCols).subspan(prefix),
                         std::span<const Value>(key).subspan(prefix), cmp, layout,
                         restKeepsBlanksOut(prefix));
        rangePredicates(b, guard, false);
    } else {
        if (hasPos)
            comparePredicate(b, keyCols, key, cmp, layout, guard);
        else
            b.add("1");
        rangePredicates(b, guard, hasPos);
    }
    int limitParam = int(b.binds.size()) + 1;
    if (b.emit) {
        b.add(" ORDER BY ");
        for (size_t i = 0; i < keyCols.size(); ++i) {
            if (i) b.add(", ");
            b.add(keyColExpr(keyCols[i], layout));
            b.add((keyCols[i].desc == forward) ? " DESC" : " ASC");
        }
        b.add(" LIMIT ?" + std::to_string(limitParam));
    }
    sqlite3_stmt* s = cached ? found->second.get() : tf->stmt(cacheKey, b.text);
    if (!s) return lastError().code;
    // The values bound are the cursor's own (its position and range), unchanged until the statement is
    // reset: SQLite need not copy them; every fetch binds all of them again.
    for (size_t i = 0; i < b.binds.size(); ++i)
        bindValue(s, int(i + 1), *b.binds[i], false);
    sqlite3_bind_int(s, limitParam, limit);
    int err;
    size_t n = 0;
    while ((err = sqlite3_step(s)) == SQLITE_ROW) {
        if (n == out->size()) out->emplace_back();
        readRowInto(s, (*out)[n++]);
    }
    out->resize(n);
    Result r = err == SQLITE_DONE ? rc::Ok : tf->session->tableFail(*tf, err);
    sqlite3_reset(s);
    if (!forward) std::reverse(out->begin(), out->end());
    return r;
}

Result Cursor::Impl::move(bool forward, Record* out, LockType lock)
{
    if (Result r = check(forward ? "Next" : "Prior")) return r;
    refresh();
    if (windowValid) {
        int cand = forward ? (onRow ? idx + 1 : idx) : idx - 1;
        if (cand >= 0 && cand < int(rows.size())) {
            idx = cand;
            onRow = true;
            kind = PK::OnRow;
            return deliver(out, lock);
        }
        if (forward && endKnown) {
            idx = int(rows.size());
            onRow = false;
            kind = PK::AfterLast;
            return rc::EndOfTable;
        }
        if (!forward && startKnown) {
            idx = 0;
            onRow = false;
            kind = PK::BeforeFirst;
            return rc::BeginOfTable;
        }
        windowToPosition();
        windowValid = false;
    }
    if ((forward && kind == PK::AfterLast) || (!forward && kind == PK::BeforeFirst))
        return forward ? rc::EndOfTable : rc::BeginOfTable;
    int dir = forward ? 1 : -1;
    batch = dir == lastDir ? std::min(batch * 2, kMaxBatch) : (firstBatch > 0 ? firstBatch : 8);
    lastDir = dir;
    PK from = kind;
    if (Result r = fetch(forward, &spare, batch)) return r;
    bool complete = int(spare.size()) < batch;
    std::swap(rows, spare);
    windowValid = true;
    snapshot = tf->changeCounter;
    if (forward) {
        startKnown = from == PK::BeforeFirst;
        endKnown = complete;
        if (rows.empty()) {
            idx = 0;
            onRow = false;
            kind = PK::AfterLast;
            return rc::EndOfTable;
        }
        idx = 0;
    } else {
        endKnown = from == PK::AfterLast;
        startKnown = complete;
        if (rows.empty()) {
            idx = 0;
            onRow = false;
            kind = PK::BeforeFirst;
            return rc::BeginOfTable;
        }
        idx = int(rows.size()) - 1;
    }
    onRow = true;
    kind = PK::OnRow;
    return deliver(out, lock);
}

Result Cursor::Impl::currentRow(const Row** out)
{
    refresh();
    if (!windowValid || !onRow || idx < 0 || idx >= int(rows.size()))
        return fail(rc::NoCurrentRecord, tf->storedPath);
    *out = &rows[size_t(idx)];
    return rc::Ok;
}

std::string Cursor::Impl::lockKey(const Row& r) const
{
    const Layout& l = *tf->layout;
    const IndexDesc* p = l.primary();
    if (!p) return "#" + std::to_string(r.rowid);
    std::string k;
    for (int f : p->fields) {
        const Value& v = r.cells[slotOf(f)].v;
        if (!k.empty()) k += '\x1f';
        if (auto* i = std::get_if<std::int64_t>(&v))
            k += "i" + std::to_string(*i);
        else if (auto* d = std::get_if<double>(&v)) {
            char buf[40];
            std::snprintf(buf, sizeof buf, "d%.17g", *d);
            k += buf;
        } else if (auto* s = std::get_if<std::string>(&v))
            k += "s" + *s;
        else
            k += "n";
    }
    return k;
}

Result Cursor::Impl::lockedByOther(const Row& r, std::string_view context)
{
    auto* ls = tf->session->lockService.get();
    if (!ls || tf->isQuery) return rc::Ok;
    clinora::locks::Holder holder;
    switch (ls->holderOf(tf->path, lockKey(r), &holder)) {
    case clinora::locks::LockService::Result::HeldByOther:
        return fail(rc::LockedByOther, context, holder.user, holder.host, tf->storedPath);
    case clinora::locks::LockService::Result::Busy:
        return fail(rc::TableBusy, context, tf->storedPath, ls->lastError());
    case clinora::locks::LockService::Result::Error:
        return fail(rc::LockServiceError, context, tf->storedPath, ls->lastError());
    default:
        return rc::Ok;
    }
}

Result Cursor::Impl::copyOut(const Row& row, Record* out)
{
    if (!out) return rc::Ok;
    if (!out->layout() || (out->layout() != tf->layout && !out->layout()->sameShape(*tf->layout)))
        *out = Record(tf->layout);
    // A record this map filled last, untouched since, has its other fields blank already.
    const bool blanksKept = map.stamp != 0 && out->stamp() == map.stamp;
    std::vector<Record::Cell>& cells = out->cells();
    if (map.wanted.empty())
        cells = row.cells;
    else { // only what the field map reads; the rest blank
        if (!blanksKept)
            for (size_t i : map.unreadFields)
                cells[i] = Record::Cell{};
        for (size_t o = 0; o < map.readFields.size(); ++o)
            copyCell(cells[map.readFields[o]], row.cells[o]);
    }
    // Memos too big to travel with the walk, but small enough for a record, are read now.
    const Layout& l = *tf->layout;
    for (size_t i : map.memos) {
        Record::Cell& c = cells[i];
        if (!c.blobLoaded && c.blobSize <= kLoadMemo) {
            sqlite3_stmt* s =
                tf->stmt("memo" + std::to_string(i + 1), "SELECT " + quoteIdent(l.fields[i].name) + " FROM " +
                                                             tf->qualified + " WHERE rowid = ?1");
            if (!s) return lastError().code;
            sqlite3_bind_int64(s, 1, row.rowid);
            int err = sqlite3_step(s);
            if (err == SQLITE_ROW) {
                c.v = columnValue(s, 0, FieldType::Memo);
                c.blobLoaded = true;
            }
            sqlite3_reset(s);
            if (err != SQLITE_ROW && err != SQLITE_DONE) return tf->session->tableFail(*tf, err);
        }
    }
    out->setStamp(map.stamp);
    return rc::Ok;
}

Result Cursor::Impl::deliver(Record* out, LockType lock)
{
    if (lock == LockType::Write) return deliverLocked(out);
    const Row* row = nullptr;
    if (Result r = currentRow(&row)) return r;
    return copyOut(*row, out);
}

Result Cursor::Impl::writersBarrier()
{
    // Inside this session's own transaction on the table nobody else can be writing it.
    if (tf->inTransaction) return rc::Ok;
    SessionImpl& s = *tf->session;
    if (Result r = s.beginOwnWrite(*tf)) return r;
    return s.commitOwnWrite(*tf); // nothing written: no journal, no sync
}

// A record delivered with a lock is the row as committed once the lock is held. A writer checks the
// locks while it holds the table's write lock and keeps that until its commit (see write()), so once
// this session has held the table's write lock after its own lock was granted, every writer that
// found the row unlocked has committed, and every later writer finds the lock.
Result Cursor::Impl::deliverLocked(Record* out)
{
    const Row* cur = nullptr;
    if (Result r = currentRow(&cur)) return r;
    if (readOnly) {
        if (Result r = copyOut(*cur, out)) return r;
        return fail(rc::TableReadOnly, tf->storedPath);
    }
    auto* ls = tf->session->lockService.get();
    if (!ls) return fail(rc::LockServiceError, tf->storedPath);
    tookLocks = true;
    // A key changed by another user meanwhile moves the lock with it; a row whose key keeps changing
    // under our hands is reported as locked.
    for (int attempt = 0; attempt < 4; ++attempt) {
        const std::int64_t rowid = cur->rowid;
        const std::string key = lockKey(*cur);
        clinora::locks::Holder holder;
        const auto got = ls->acquire(tf->path, key, id, &holder);
        switch (got) {
        case clinora::locks::LockService::Result::Acquired:
        case clinora::locks::LockService::Result::AlreadyMine:
            break;
        case clinora::locks::LockService::Result::HeldByOther:
            if (Result r = copyOut(*cur, out)) return r;
            return fail(rc::LockedByOther, holder.user, holder.host, tf->storedPath, holder.session);
        case clinora::locks::LockService::Result::Busy:
            if (Result r = copyOut(*cur, out)) return r;
            return fail(rc::TableBusy, tf->storedPath, ls->lastError());
        default:
            return fail(rc::LockServiceError, tf->storedPath, ls->lastError());
        }
        const bool mine = got == clinora::locks::LockService::Result::AlreadyMine;
        auto giveBack = [&] {
            if (!mine) ls->release(tf->path, key, id);
        };
        Row fresh;
        Result r = writersBarrier();
        if (r == rc::Ok) r = fetchRowid(rowid, &fresh);
        if (r == rc::RecordNotFound) {
            giveBack();
            windowToPosition();
            windowValid = false;
            rows.clear();
            kind = PK::After; // stand where the row was
            return fail(rc::RecordNotFound, tf->storedPath,
                        "il record è stato cancellato da un altro utente");
        }
        if (r) {
            giveBack();
            return r;
        }
        if (lockKey(fresh) == key) {
            if (windowValid && onRow && idx >= 0 && idx < int(rows.size()) &&
                rows[size_t(idx)].rowid == rowid)
                rows[size_t(idx)] = std::move(fresh);
            else
                setWindowSingle(std::move(fresh));
            if (Result c = currentRow(&cur)) return c;
            if (Result c = copyOut(*cur, out)) return c;
            return mine ? rc::AlreadyLocked : rc::Ok;
        }
        giveBack();
        setWindowSingle(std::move(fresh));
        if (Result c = currentRow(&cur)) return c;
    }
    if (Result r = copyOut(*cur, out)) return r;
    return fail(rc::LockedByOther, "", "", tf->storedPath, "la chiave del record cambia di continuo");
}

Result Cursor::Impl::setIndex(int newId)
{
    const Layout& l = *tf->layout;
    std::vector<KeyCol> cols;
    if (newId >= 0) {
        const IndexDesc* ix = l.indexById(newId);
        if (!ix) return fail(rc::NoSuchIndex, tf->storedPath, std::to_string(newId));
        for (int f : ix->fields)
            cols.push_back(KeyCol{f, ix->descending,
                                  ix->caseInsensitive && l.fields[size_t(f - 1)].type == FieldType::Alpha});
    }
    cols.push_back(KeyCol{0, false, false});
    indexId = newId;
    keyCols = std::move(cols);
    low.reset();
    high.reset();
    applyFieldMap();
    return rc::Ok;
}

void Cursor::Impl::applyFieldMap()
{
    map.wanted.clear();
    map.slots.clear();
    map.readCount = 0;
    map.key.clear();
    map.readFields.clear();
    map.unreadFields.clear();
    map.stamp = 0;
    const Layout& l = *tf->layout;
    map.memos.clear();
    for (size_t i = 0; i < l.fields.size(); ++i)
        if (l.fields[i].type == FieldType::Memo) map.memos.push_back(i);
    if (map.asked.empty()) return;
    static std::atomic<std::uint64_t> stamps{0};
    map.stamp = ++stamps;
    map.wanted.assign(l.fields.size(), 0);
    auto want = [&](int f) {
        if (f >= 1 && size_t(f) <= map.wanted.size()) map.wanted[size_t(f - 1)] = 1;
    };
    for (int f : map.asked)
        want(f);
    // The walk's keys and the record locks' keys are always at hand.
    for (const KeyCol& k : keyCols)
        want(k.field);
    if (const IndexDesc* p = l.primary())
        for (int f : p->fields)
            want(f);
    map.key = "#";
    map.slots.assign(map.wanted.size(), -1);
    map.readCount = 0;
    for (size_t i = 0; i < map.wanted.size(); ++i) {
        map.key += map.wanted[i] ? '1' : '0';
        if (map.wanted[i]) {
            map.slots[i] = map.readCount++;
            map.readFields.push_back(i);
        } else
            map.unreadFields.push_back(i);
    }
    assert(map.readFields.size() == size_t(map.readCount));
    assert(map.readFields.size() + map.unreadFields.size() == l.fields.size());
}

Result Cursor::Impl::write(const Record& rec, bool isInsert, bool freeLock)
{
    const char* ctx = isInsert ? "Insert" : "Modify";
    if (Result r = check(ctx)) return r;
    if (readOnly) return fail(rc::TableReadOnly, ctx, tf->storedPath);
    if (!map.asked.empty())
        return fail(rc::NotSupported, ctx, tf->storedPath, "il cursore legge solo una parte dei campi");
    const Layout& l = *tf->layout;
    if (!rec.layout() || (rec.layout() != tf->layout && !rec.layout()->sameShape(l)))
        return fail(rc::InvalidHandle, ctx, "record di un'altra tabella");
    const auto& cells = rec.cells();
    SessionImpl& s = *tf->session;
    if (Result r = s.refuseIfDamaged(*tf, ctx)) return r;

    Row old;
    if (!isInsert) {
        const Row* cur = nullptr;
        if (Result r = currentRow(&cur)) return r;
        old = *cur;
    }
    // Outside a transaction the write is a transaction of its own on this file, so that the check of
    // the record locks and the write happen under the table's write lock: an acquirer waits for it.
    const bool own = !tf->inTransaction;
    if (own)
        if (Result r = s.beginOwnWrite(*tf)) return r;
    sqlite3* db = tf->db();
    auto abandon = [&](Result r) {
        if (own) {
            s.rollbackOwnWrite(*tf);
            tf->autoNext.reset();
        }
        return r;
    };
    if (!isInsert)
        if (Result r = lockedByOther(old, ctx)) return abandon(r);

    // Which Memo/Graphic fields are written: on insert the loaded ones, on modify the changed ones.
    std::string mask;
    for (size_t i = 0; i < l.fields.size(); ++i)
        if (isBlob(l.fields[i].type))
            mask += (cells[i].blobLoaded && (isInsert || cells[i].dirty)) ? '1' : '0';

    // The statement and its columns are made once per kind and set of BLOB fields written.
    std::string key = std::string(isInsert ? "ins" : "upd") + mask;
    auto plan = tf->writePlans.find(key);
    if (plan == tf->writePlans.end()) {
        std::vector<int> list; // field numbers written
        size_t bi = 0;
        for (size_t i = 0; i < l.fields.size(); ++i) {
            const FieldDesc& f = l.fields[i];
            if (isBlob(f.type)) {
                if (mask[bi++] == '1') list.push_back(int(i + 1));
            } else if (f.type == FieldType::Autoinc && !isInsert)
                continue; // assigned once, never rewritten
            else
                list.push_back(int(i + 1));
        }
        const std::vector<int>& cols = list;
        std::string sql;
        if (isInsert) {
            sql = "INSERT INTO " + tf->qualified + "(";
            std::string vals;
            for (size_t i = 0; i < cols.size(); ++i) {
                sql += (i ? ", " : "") + quoteIdent(l.fields[size_t(cols[i] - 1)].name);
                vals += (i ? ", ?" : "?") + std::to_string(i + 1);
            }
            sql += ") VALUES(" + vals + ")";
        } else {
            sql = "UPDATE " + tf->qualified + " SET ";
            for (size_t i = 0; i < cols.size(); ++i)
                sql += (i ? ", " : "") + quoteIdent(l.fields[size_t(cols[i] - 1)].name) + " = ?" +
                       std::to_string(i + 1);
            sql += " WHERE rowid = ?" + std::to_string(cols.size() + 1);
        }
        sqlite3_stmt* made = tf->stmt(key, sql);
        if (!made) return abandon(lastError().code);
        plan = tf->writePlans.emplace(key, TableFile::WritePlan{std::move(list), made}).first;
    }
    const std::vector<int>& cols = plan->second.cols;
    sqlite3_stmt* st = plan->second.st;

    // Autoinc: within a transaction the counter is kept in memory and written at commit; alone, the
    // insert and the counter's step commit together.
    std::int64_t autoValue = 0;
    if (isInsert && l.autoincField) {
        if (!tf->autoNext || own) {
            sqlite3_stmt* g =
                tf->stmt("autoget", "SELECT value FROM " + tf->alias + ".clx_meta WHERE key='autoinc'");
            if (!g) return abandon(lastError().code);
            std::int64_t v = 1;
            int err = sqlite3_step(g);
            if (err == SQLITE_ROW) v = sqlite3_column_int64(g, 0);
            sqlite3_reset(g);
            if (err != SQLITE_ROW && err != SQLITE_DONE) return abandon(s.tableFail(*tf, err));
            tf->autoNext = std::max<std::int64_t>(v, 1);
        }
        autoValue = *tf->autoNext;
    }

    for (size_t i = 0; i < cols.size(); ++i) {
        int f = cols[i];
        const Record::Cell& c = cells[size_t(f - 1)];
        if (f == l.autoincField) {
            sqlite3_bind_int64(st, int(i + 1), autoValue);
        } else if (c.blobLoaded) {
            const std::string* memo =
                l.fields[size_t(f - 1)].type == FieldType::Memo ? std::get_if<std::string>(&c.v) : nullptr;
            if (memo) // stored as bytes, so that every byte stays and is counted
                sqlite3_bind_blob64(st, int(i + 1), memo->data(), sqlite3_uint64(memo->size()),
                                    SQLITE_STATIC);
            else
                bindValue(st, int(i + 1), c.v, false); // `rec` outlives the step: no copy
        } else
            sqlite3_bind_null(st, int(i + 1));
    }
    if (!isInsert) sqlite3_bind_int64(st, int(cols.size() + 1), old.rowid);
    // Every parameter is bound again by the next write: no clearing of the bindings.
    int err = sqlite3_step(st);
    sqlite3_reset(st);
    if (err != SQLITE_DONE) {
        Result r = s.tableFail(*tf, err);
        if (r == rc::KeyViolation) r = fail(rc::KeyViolation, tf->storedPath, lastError().contexts[1]);
        return abandon(r);
    }
    if (!isInsert && sqlite3_changes(db) == 0)
        return abandon(
            fail(rc::RecordNotFound, ctx, tf->storedPath, "il record è stato cancellato da un altro utente"));
    if (isInsert && l.autoincField) {
        tf->autoNext = autoValue + 1;
        if (own) {
            sqlite3_stmt* u =
                tf->stmt("autoset", "UPDATE " + tf->alias + ".clx_meta SET value=?1 WHERE key='autoinc'");
            if (!u) return abandon(lastError().code);
            sqlite3_bind_int64(u, 1, autoValue + 1);
            int e2 = sqlite3_step(u);
            sqlite3_reset(u);
            tf->autoNext.reset();
            if (e2 != SQLITE_DONE) return abandon(s.tableFail(*tf, e2));
        } else
            tf->autoDirty = true;
    }
    // The row id before the commit: the connection's last insert is this one.
    const std::int64_t rowid = isInsert ? sqlite3_last_insert_rowid(db) : old.rowid;
    noteWrite();
    if (own)
        if (Result r = s.commitOwnWrite(*tf)) {
            tf->autoNext.reset();
            return r;
        }

    // The row becomes current; it is read back only when the cursor needs it.
    ++tf->changeCounter;
    if (!isInsert && freeLock && s.lockService) s.lockService->release(tf->path, lockKey(old), id);
    windowValid = false;
    rows.clear();
    kind = PK::OnRow;
    pending = true;
    pendingRowid = rowid;
    return rc::Ok;
}

size_t Cursor::Impl::equalPrefix() const
{
    if (!low || !high || !low->incl || !high->incl) return 0;
    size_t p = 0;
    while (p < low->vals.size() && p < high->vals.size() && !isNull(low->vals[p]) &&
           sameKeyValue(low->vals[p], high->vals[p]))
        ++p;
    return p;
}

size_t Cursor::Impl::positionPrefix() const
{
    const size_t p = equalPrefix();
    // A position of no more fields than the prefix says nothing about the fields after it.
    if (p == 0 || key.size() <= p) return 0;
    for (size_t i = 0; i < p; ++i)
        if (isNull(key[i]) || !sameKeyValue(key[i], low->vals[i])) return 0;
    return p;
}

bool Cursor::Impl::restKeepsBlanksOut(size_t p) const
{
    const KeyCol& first = keyCols[p];
    return (low->vals.size() > p && !isNull(low->vals[p]) && !first.desc) ||
           (high->vals.size() > p && !isNull(high->vals[p]) && first.desc);
}

void Cursor::Impl::appendRangeShape(std::string& key) const
{
    if (low) {
        key += low->incl ? "Li" : "Lx";
        appendNullMask(key, low->vals);
    }
    if (high) {
        key += high->incl ? "Hi" : "Hx";
        appendNullMask(key, high->vals);
    }
    if (const size_t p = equalPrefix()) { // used where no position is
        key += '=';
        appendNumber(key, std::int64_t(p));
    }
}

void Cursor::Impl::rangePredicates(SqlBuild& b, bool guard, bool positioned) const
{
    const Layout& layout = *tf->layout;
    // Not after a position over the whole key: SQLite seeks a row value over the whole key only
    // without the equalities, and a walk's later batches would read their range from its start (a
    // position within the prefix compares only the fields after it: see fetch).
    const size_t p = positioned ? 0 : equalPrefix();
    if (p > 0) {
        // Both ends agree on the first p fields: those equal the value, and each end bounds only the
        // fields after them (a row's key is between the ends exactly when that holds).
        for (size_t i = 0; i < p; ++i) {
            const int n = b.param(low->vals[i]);
            if (b.emit) b.add(" AND " + keyColExpr(keyCols[i], layout) + " = ?" + std::to_string(n));
        }
        const auto rest = std::span<const KeyCol>(keyCols).subspan(p);
        const auto lowRest = std::span<const Value>(low->vals).subspan(p);
        const auto highRest = std::span<const Value>(high->vals).subspan(p);
        const bool restGuard = restKeepsBlanksOut(p);
        if (!lowRest.empty()) {
            b.add(" AND ");
            comparePredicate(b, rest, lowRest, Cmp::AtOrAfter, layout, restGuard);
        }
        if (!highRest.empty()) {
            b.add(" AND ");
            comparePredicate(b, rest, highRest, Cmp::AtOrBefore, layout, restGuard);
        }
        return;
    }
    guard = guard || (low && keepsBlanksOut(low->vals, Cmp::AtOrAfter)) ||
            (high && keepsBlanksOut(high->vals, Cmp::AtOrBefore));
    if (low) {
        b.add(" AND ");
        comparePredicate(b, keyCols, low->vals, low->incl ? Cmp::AtOrAfter : Cmp::After, layout, guard);
    }
    if (high) {
        b.add(" AND ");
        comparePredicate(b, keyCols, high->vals, high->incl ? Cmp::AtOrBefore : Cmp::Before, layout, guard);
    }
}

Result Cursor::Impl::removeRows(const Record* match, const std::vector<int>& fields, std::int64_t* removed)
{
    constexpr const char* ctx = "Delete range";
    if (removed) *removed = 0;
    if (Result r = check(ctx)) return r;
    if (readOnly) return fail(rc::TableReadOnly, ctx, tf->storedPath);
    const Layout& l = *tf->layout;
    std::vector<Value> equal;
    if (match) {
        if (!match->layout() || !match->layout()->sameShape(l))
            return fail(rc::InvalidHandle, ctx, "record di un'altra tabella");
        for (int f : fields) {
            if (f < 1 || f > int(l.fields.size()) || isBlob(l.fields[size_t(f - 1)].type))
                return fail(rc::InvalidParameter, ctx, tf->storedPath, "campo " + std::to_string(f));
            equal.push_back(match->cells()[size_t(f - 1)].v);
        }
    }
    SessionImpl& s = *tf->session;
    if (Result r = s.refuseIfDamaged(*tf, ctx)) return r;

    // The statement's shape: the range's ends and which matched fields are blank.
    std::string shape = std::to_string(indexId);
    appendRangeShape(shape);
    for (size_t i = 0; i < fields.size(); ++i)
        shape += "=" + std::to_string(fields[i]) + (isNull(equal[i]) ? "n" : "v");
    auto where = [&](SqlBuild& b) {
        b.add(" WHERE 1");
        rangePredicates(b);
        for (size_t i = 0; i < fields.size(); ++i) {
            const std::string col = quoteIdent(l.fields[size_t(fields[i] - 1)].name);
            if (isNull(equal[i]))
                b.add(" AND " + col + " IS NULL");
            else {
                const int p = b.param(equal[i]);
                b.add(" AND " + col + " = ?" + std::to_string(p));
            }
        }
    };
    auto prepared = [&](const std::string& key, const std::string& head, SqlBuild* b) -> sqlite3_stmt* {
        b->emit = !tf->stmts.count(key);
        b->add(head);
        where(*b);
        sqlite3_stmt* st = tf->stmt(key, b->text);
        if (st)
            for (size_t i = 0; i < b->binds.size(); ++i)
                bindValue(st, int(i + 1), *b->binds[i]);
        return st;
    };

    // As for one row: the lock check and the delete under the table's write lock.
    const bool own = !tf->inTransaction;
    if (own)
        if (Result r = s.beginOwnWrite(*tf)) return r;
    auto abandon = [&](Result r) {
        if (own) s.rollbackOwnWrite(*tf);
        return r;
    };
    // Rows locked by others stop the delete; they are looked for only when such locks exist, so that
    // the common case is one statement.
    std::set<std::string> othersKeys, ownKeys;
    auto* ls = s.lockService.get();
    if (ls && !tf->isQuery) {
        std::vector<clinora::locks::LockInfo> locks;
        switch (ls->list(tf->path, &locks)) {
        case clinora::locks::LockService::Result::Busy:
            return abandon(fail(rc::TableBusy, ctx, tf->storedPath, ls->lastError()));
        case clinora::locks::LockService::Result::Error:
            return abandon(fail(rc::LockServiceError, ctx, tf->storedPath, ls->lastError()));
        default:
            break;
        }
        std::map<std::string, clinora::locks::Holder> holders;
        for (auto& li : locks) {
            if (li.holder.session == ls->session())
                ownKeys.insert(li.key);
            else
                holders.emplace(li.key, li.holder);
        }
        if (!holders.empty() || !ownKeys.empty()) {
            SqlBuild b;
            sqlite3_stmt* st =
                prepared("RS" + shape + map.key, "SELECT " + selectList() + " FROM " + tf->qualified, &b);
            if (!st) return abandon(lastError().code);
            Row row;
            std::set<std::string> inRange;
            int err;
            Result found = rc::Ok;
            while (found == rc::Ok && (err = sqlite3_step(st)) == SQLITE_ROW) {
                readRowInto(st, row);
                std::string k = lockKey(row);
                if (auto h = holders.find(k); h != holders.end())
                    found = fail(rc::LockedByOther, ctx, h->second.user, h->second.host, tf->storedPath);
                else if (ownKeys.count(k))
                    inRange.insert(std::move(k));
            }
            sqlite3_reset(st);
            if (found != rc::Ok) return abandon(found);
            if (err != SQLITE_DONE) return abandon(s.tableFail(*tf, err));
            ownKeys = std::move(inRange);
        }
    }
    SqlBuild b;
    sqlite3_stmt* st = prepared("RD" + shape, "DELETE FROM " + tf->qualified, &b);
    if (!st) return abandon(lastError().code);
    const int err = sqlite3_step(st);
    sqlite3_reset(st);
    if (err != SQLITE_DONE) return abandon(s.tableFail(*tf, err));
    const std::int64_t n = sqlite3_changes64(tf->db());
    if (n > 0) noteWrite();
    if (own)
        if (Result r = s.commitOwnWrite(*tf)) return r;
    if (removed) *removed = n;
    if (n > 0) ++tf->changeCounter;
    if (ls)
        for (const std::string& k : ownKeys)
            (void)ls->release(tf->path, k, id); // this cursor's locks on the rows that went
    pending = false;
    windowValid = false;
    rows.clear();
    kind = PK::BeforeFirst;
    lastDir = 0;
    return rc::Ok;
}

// ---------------------------------------------------------------- Cursor

Cursor::Cursor(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Cursor::~Cursor() = default;

Result Cursor::clone(std::unique_ptr<Cursor>* out)
{
    Impl& a = *impl_;
    if (Result r = a.check("Clone")) return r;
    if (a.tf->isQuery)
        return fail(rc::NotSupported, "Clone", "il risultato di una query non si può duplicare");
    auto c = std::make_unique<Impl>();
    c->tf = a.tf;
    c->id = a.tf->session->nextCursorId++;
    c->readOnly = a.readOnly;
    c->exclusive = false;
    ++a.tf->cursors;
    c->indexId = a.indexId;
    c->keyCols = a.keyCols;
    c->map = a.map;
    c->firstBatch = a.firstBatch;
    c->low = a.low;
    c->high = a.high;
    a.refresh();
    c->kind = a.kind;
    c->key = a.key;
    if (a.windowValid) {
        c->windowValid = true;
        c->rows = a.rows;
        c->idx = a.idx;
        c->onRow = a.onRow;
        c->startKnown = a.startKnown;
        c->endKnown = a.endKnown;
        c->snapshot = a.snapshot;
    }
    *out = std::make_unique<Cursor>(std::move(c));
    return rc::Ok;
}

CursorProps Cursor::properties() const
{
    CursorProps p;
    const Impl& a = *impl_;
    if (!a.tf || !a.tf->layout) return p;
    const Layout& l = *a.tf->layout;
    p.fieldCount = int(l.fields.size());
    p.indexCount = int(l.indexes.size());
    p.keyFieldCount = int(a.keyCols.size()) - 1;
    p.activeIndexId = a.indexId;
    if (const IndexDesc* ix = l.indexById(a.indexId)) p.activeIndexName = ix->name;
    p.recordSize = l.recordSize();
    p.readOnly = a.readOnly;
    p.exclusive = a.exclusive;
    p.isQueryResult = a.tf->isQuery;
    return p;
}

std::string Cursor::fileName() const
{
    return impl_->tf ? impl_->tf->path : std::string();
}

const std::vector<FieldDesc>& Cursor::fields() const
{
    return impl_->tf->layout->fields;
}
const std::vector<IndexDesc>& Cursor::indexes() const
{
    return impl_->tf->layout->indexes;
}
Record Cursor::makeRecord() const
{
    return Record(impl_->tf->layout);
}

Result Cursor::switchIndex(std::string_view name, bool keepRecord)
{
    if (Result r = impl_->check("Switch index")) return r;
    if (name.empty()) return switchIndex(impl_->tf->layout->primary() ? 0 : -1, keepRecord);
    const IndexDesc* ix = impl_->tf->layout->indexByName(name);
    if (!ix) return fail(rc::NoSuchIndex, impl_->tf->storedPath, name);
    return switchIndex(ix->id, keepRecord);
}

Result Cursor::switchIndex(int id, bool keepRecord)
{
    Impl& a = *impl_;
    if (Result r = a.check("Switch index")) return r;
    const Row* cur = nullptr;
    std::int64_t rowid = 0;
    bool keep = keepRecord && a.currentRow(&cur) == rc::Ok;
    if (keep) rowid = cur->rowid;
    clearLastError();
    if (Result r = a.setIndex(id)) return r;
    a.pending = false;
    a.windowValid = false;
    a.rows.clear();
    a.kind = Impl::PK::BeforeFirst;
    if (keep) {
        Row row;
        if (a.fetchRowid(rowid, &row) == rc::Ok) a.setWindowSingle(std::move(row));
    }
    return rc::Ok;
}

Result Cursor::setRange(const Record* low, int lowFields, bool lowIncluded, const Record* high,
                        int highFields, bool highIncluded)
{
    Impl& a = *impl_;
    if (Result r = a.check("Set range")) return r;
    int n = int(a.keyCols.size()) - 1;
    if (n == 0 && ((low && lowFields) || (high && highFields)))
        return fail(rc::NoSuchIndex, a.tf->storedPath, "nessun indice attivo per l'intervallo");
    auto valid = [&](const Record* rec, int count) -> Result {
        if (!rec || count == 0) return rc::Ok;
        if (count < 0 || count > n)
            return fail(rc::InvalidParameter, a.tf->storedPath, "numero di campi della chiave non valido");
        if (!rec->layout() || (rec->layout() != a.tf->layout && !rec->layout()->sameShape(*a.tf->layout)))
            return fail(rc::InvalidHandle, a.tf->storedPath, "record di un'altra tabella");
        return rc::Ok;
    };
    if (Result r = valid(low, lowFields)) return r;
    if (Result r = valid(high, highFields)) return r;
    // Into the bounds the cursor has, reusing their values' buffers: a search sets a range each time.
    auto take = [&](const Record* rec, int count, bool included, std::optional<Impl::Bound>& out) {
        if (!rec || count == 0) return out.reset();
        if (!out) out.emplace();
        out->vals.resize(size_t(count));
        for (int i = 0; i < count; ++i)
            out->vals[size_t(i)] = rec->cells()[size_t(a.keyCols[size_t(i)].field - 1)].v;
        out->incl = included;
    };
    take(low, lowFields, lowIncluded, a.low);
    take(high, highFields, highIncluded, a.high);
    a.pending = false;
    a.windowValid = false;
    if (a.rows.size() > a.spare.size()) std::swap(a.rows, a.spare); // its buffers, for the next fetch
    a.rows.clear();
    a.kind = Impl::PK::BeforeFirst;
    return rc::Ok;
}

Result Cursor::resetRange()
{
    Impl& a = *impl_;
    if (Result r = a.check("Reset range")) return r;
    a.low.reset();
    a.high.reset();
    a.pending = false;
    a.windowValid = false;
    a.rows.clear();
    a.kind = Impl::PK::BeforeFirst;
    return rc::Ok;
}

Result Cursor::setToBegin()
{
    Impl& a = *impl_;
    if (Result r = a.check("Set to begin")) return r;
    a.refresh();
    if (a.windowValid && a.startKnown) {
        a.idx = 0;
        a.onRow = false;
    } else {
        a.windowValid = false;
        a.rows.clear();
    }
    a.kind = Impl::PK::BeforeFirst;
    a.lastDir = 0;
    return rc::Ok;
}

Result Cursor::setToEnd()
{
    Impl& a = *impl_;
    if (Result r = a.check("Set to end")) return r;
    a.refresh();
    if (a.windowValid && a.endKnown) {
        a.idx = int(a.rows.size());
        a.onRow = false;
    } else {
        a.windowValid = false;
        a.rows.clear();
    }
    a.kind = Impl::PK::AfterLast;
    a.lastDir = 0;
    return rc::Ok;
}

Result Cursor::first(Record* out, LockType lock)
{
    if (Result r = setToBegin()) return r;
    return next(out, lock);
}

Result Cursor::last(Record* out, LockType lock)
{
    if (Result r = setToEnd()) return r;
    return prior(out, lock);
}

Result Cursor::next(Record* out, LockType lock)
{
    return impl_->move(true, out, lock);
}
Result Cursor::prior(Record* out, LockType lock)
{
    return impl_->move(false, out, lock);
}

Result Cursor::getRecord(Record* out, LockType lock)
{
    if (Result r = impl_->check("Get record")) return r;
    return impl_->deliver(out, lock);
}

Result Cursor::setToKey(KeySearch mode, int fields, const Record& keyRec)
{
    Impl& a = *impl_;
    if (Result r = a.check("Set to key")) return r;
    int n = int(a.keyCols.size()) - 1;
    if (n == 0) return fail(rc::NoSuchIndex, a.tf->storedPath, "nessun indice attivo");
    if (fields == 0) fields = n;
    if (fields < 0 || fields > n)
        return fail(rc::InvalidParameter, a.tf->storedPath, "numero di campi della chiave non valido");
    if (!keyRec.layout() || !keyRec.layout()->sameShape(*a.tf->layout))
        return fail(rc::InvalidHandle, a.tf->storedPath, "record di un'altra tabella");
    std::vector<Value> prefix;
    for (int i = 0; i < fields; ++i)
        prefix.push_back(keyRec.cells()[size_t(a.keyCols[size_t(i)].field - 1)].v);
    a.pending = false;
    a.windowValid = false;
    // The buffers of the window left behind (or of an earlier one), reused for the new one.
    std::vector<Row> got;
    got.swap(a.rows.size() >= a.spare.size() ? a.rows : a.spare);
    a.rows.clear();
    a.kind = Impl::PK::Before;
    a.key = prefix;
    a.lastDir = 1;
    a.batch = a.firstBatch > 0 ? a.firstBatch : 4;
    if (mode == KeySearch::GreaterEqual) {
        if (Result r = a.fetch(true, &got, a.batch)) return r;
    } else {
        // Only the rows of this key: the window then holds the matches, and the walk goes on after them.
        const Layout& layout = *a.tf->layout;
        std::string cacheKey = "E" + std::to_string(a.indexId) + ":" + nullMask(prefix) + a.map.key;
        a.appendRangeShape(cacheKey);
        bool cached = a.tf->stmts.count(cacheKey) > 0;
        SqlBuild b;
        b.emit = !cached;
        if (b.emit) b.add("SELECT " + a.selectList() + " FROM " + a.tf->qualified + " WHERE ");
        for (int i = 0; i < fields; ++i) {
            if (isNull(prefix[size_t(i)])) {
                if (b.emit) b.add((i ? " AND " : "") + keyColExpr(a.keyCols[size_t(i)], layout) + " IS NULL");
            } else {
                int p = b.param(prefix[size_t(i)]);
                if (b.emit)
                    b.add((i ? " AND " : "") + keyColExpr(a.keyCols[size_t(i)], layout) + " = ?" +
                          std::to_string(p));
            }
        }
        bool guard = !isNull(prefix[0]) || (a.low && a.keepsBlanksOut(a.low->vals, Cmp::AtOrAfter)) ||
                     (a.high && a.keepsBlanksOut(a.high->vals, Cmp::AtOrBefore));
        if (a.low) {
            b.add(" AND ");
            comparePredicate(b, a.keyCols, a.low->vals, a.low->incl ? Cmp::AtOrAfter : Cmp::After, layout,
                             guard);
        }
        if (a.high) {
            b.add(" AND ");
            comparePredicate(b, a.keyCols, a.high->vals, a.high->incl ? Cmp::AtOrBefore : Cmp::Before, layout,
                             guard);
        }
        int limitParam = int(b.binds.size()) + 1;
        if (b.emit) {
            b.add(" ORDER BY ");
            for (size_t i = 0; i < a.keyCols.size(); ++i) {
                b.add((i ? ", " : "") + keyColExpr(a.keyCols[i], layout));
                b.add(a.keyCols[i].desc ? " DESC" : " ASC");
            }
            b.add(" LIMIT ?" + std::to_string(limitParam));
        }
        sqlite3_stmt* s = a.tf->stmt(cacheKey, b.text);
        if (!s) return lastError().code;
        for (size_t i = 0; i < b.binds.size(); ++i)
            bindValue(s, int(i + 1), *b.binds[i]);
        sqlite3_bind_int(s, limitParam, a.batch);
        int err;
        size_t n = 0;
        while ((err = sqlite3_step(s)) == SQLITE_ROW) {
            if (n == got.size()) got.emplace_back();
            a.readRowInto(s, got[n++]);
        }
        got.resize(n);
        sqlite3_reset(s);
        if (err != SQLITE_DONE) return a.tf->session->tableFail(*a.tf, err);
        if (got.empty()) return fail(rc::RecordNotFound, a.tf->storedPath);
    }
    bool complete = int(got.size()) < a.batch;
    std::swap(a.rows, got);
    a.spare = std::move(got);
    a.windowValid = true;
    a.snapshot = a.tf->changeCounter;
    a.idx = 0;
    a.onRow = false;
    a.startKnown = false;
    a.endKnown = mode == KeySearch::GreaterEqual && complete;
    return rc::Ok;
}

Result Cursor::recordCount(std::int64_t* out)
{
    Impl& a = *impl_;
    *out = 0;
    if (Result r = a.check("Record count")) return r;
    std::string cacheKey = "C" + std::to_string(a.indexId);
    a.appendRangeShape(cacheKey);
    bool cached = a.tf->stmts.count(cacheKey) > 0;
    SqlBuild b;
    b.emit = !cached;
    b.add("SELECT count(*) FROM " + a.tf->qualified + " WHERE 1");
    a.rangePredicates(b);
    sqlite3_stmt* s = a.tf->stmt(cacheKey, b.text);
    if (!s) return lastError().code;
    for (size_t i = 0; i < b.binds.size(); ++i)
        bindValue(s, int(i + 1), *b.binds[i]);
    int err = sqlite3_step(s);
    Result r = rc::Ok;
    if (err == SQLITE_ROW)
        *out = sqlite3_column_int64(s, 0);
    else
        r = a.tf->session->tableFail(*a.tf, err);
    sqlite3_reset(s);
    return r;
}

Result Cursor::getBookmark(Bookmark* out) const
{
    Impl& a = *impl_;
    *out = Bookmark{};
    if (Result r = a.check("Get bookmark")) return r;
    const Row* cur = nullptr;
    if (Result r = a.currentRow(&cur)) return r;
    out->rowid = cur->rowid;
    out->valid = true;
    return rc::Ok;
}

Result Cursor::setToBookmark(const Bookmark& bm)
{
    Impl& a = *impl_;
    if (Result r = a.check("Set to bookmark")) return r;
    if (!bm.valid) return fail(rc::InvalidParameter, a.tf->storedPath, "segnalibro non valido");
    Row row;
    if (Result r = a.fetchRowid(bm.rowid, &row))
        return r == rc::RecordNotFound
                   ? fail(rc::RecordNotFound, a.tf->storedPath, "il record del segnalibro non esiste più")
                   : r;
    a.setWindowSingle(std::move(row));
    a.lastDir = 0;
    return rc::Ok;
}

Result Cursor::setToCurrentOf(Cursor& other)
{
    Impl& a = *impl_;
    if (Result r = a.check("Set to cursor")) return r;
    Impl& o = *other.impl_;
    if (Result r = o.check("Set to cursor")) return r;
    if (o.tf != a.tf) return fail(rc::InvalidParameter, a.tf->storedPath, "cursore di un'altra tabella");
    const Row* cur = nullptr;
    if (Result r = o.currentRow(&cur)) return r;
    Row row;
    if (o.map.wanted == a.map.wanted)
        row = *cur;
    else if (Result r = a.fetchRowid(cur->rowid, &row)) // a row read under another field map
        return r;
    a.setWindowSingle(std::move(row));
    a.lastDir = 0;
    return rc::Ok;
}

Result Cursor::readBlock(int count, std::vector<Record>* out)
{
    out->clear();
    if (count < 0) return fail(rc::InvalidParameter, "Read block");
    for (int i = 0; i < count; ++i) {
        Record rec = makeRecord();
        Result r = next(&rec);
        if (r == rc::EndOfTable) return r;
        if (r) return r;
        out->push_back(std::move(rec));
    }
    return rc::Ok;
}

Result Cursor::save()
{
    if (Result r = impl_->check("Save")) return r;
    return rc::Ok; // nothing is buffered: see the header
}

Result Cursor::reread()
{
    Impl& a = *impl_;
    if (Result r = a.check("Reread")) return r;
    if (!a.windowValid) return rc::Ok;
    a.snapshot = a.tf->changeCounter + 1; // forces refresh()
    a.refresh();
    return rc::Ok;
}

Result Cursor::setFieldMap(std::vector<int> fields)
{
    Impl& a = *impl_;
    if (Result r = a.check("Field map")) return r;
    if (a.tf->isQuery)
        return fail(rc::NotSupported, "Field map", "il risultato di una query ha già i suoi campi");
    const int n = int(a.tf->layout->fields.size());
    for (int f : fields)
        if (f < 1 || f > n) return fail(rc::InvalidParameter, a.tf->storedPath, "campo " + std::to_string(f));
    a.map.asked = std::move(fields);
    a.applyFieldMap();
    // Rows already read carry other fields: read them again at the next move.
    a.windowToPosition();
    a.windowValid = false;
    a.rows.clear();
    return rc::Ok;
}

Result Cursor::setFirstBatch(int rows)
{
    if (rows < 0 || rows > kMaxBatch) return fail(rc::InvalidParameter, "First batch", std::to_string(rows));
    impl_->firstBatch = rows;
    return rc::Ok;
}

Result Cursor::init(Record* rec) const
{
    if (rec->layout() == impl_->tf->layout)
        rec->clear();
    else
        *rec = makeRecord();
    return rc::Ok;
}

Result Cursor::insert(const Record& rec)
{
    return impl_->write(rec, true, false);
}
Result Cursor::append(const Record& rec)
{
    return impl_->write(rec, true, false);
}
Result Cursor::modify(const Record& rec, bool freeLock)
{
    return impl_->write(rec, false, freeLock);
}

Result Cursor::remove()
{
    Impl& a = *impl_;
    if (Result r = a.check("Delete")) return r;
    if (a.readOnly) return fail(rc::TableReadOnly, "Delete", a.tf->storedPath);
    if (!a.map.asked.empty())
        return fail(rc::NotSupported, "Delete", a.tf->storedPath,
                    "il cursore legge solo una parte dei campi");
    SessionImpl& ses = *a.tf->session;
    if (Result r = ses.refuseIfDamaged(*a.tf, "Delete")) return r;
    const Row* cur = nullptr;
    if (Result r = a.currentRow(&cur)) return r;
    Row old = *cur;
    // As for a modify: the lock check and the delete under the table's write lock.
    const bool own = !a.tf->inTransaction;
    if (own)
        if (Result r = ses.beginOwnWrite(*a.tf)) return r;
    auto abandon = [&](Result r) {
        if (own) ses.rollbackOwnWrite(*a.tf);
        return r;
    };
    if (Result r = a.lockedByOther(old, "Delete")) return abandon(r);
    sqlite3_stmt* s = a.tf->stmt("del", "DELETE FROM " + a.tf->qualified + " WHERE rowid = ?1");
    if (!s) return abandon(lastError().code);
    sqlite3_bind_int64(s, 1, old.rowid);
    int err = sqlite3_step(s);
    sqlite3_reset(s);
    if (err != SQLITE_DONE) return abandon(ses.tableFail(*a.tf, err));
    noteWrite();
    if (own)
        if (Result r = ses.commitOwnWrite(*a.tf)) return r;
    ++a.tf->changeCounter;
    if (a.tf->session->lockService) a.tf->session->lockService->release(a.tf->path, a.lockKey(old), a.id);
    a.kind = Impl::PK::After;
    a.key = a.rowKey(old);
    // The window stays, without the row: the cursor stands in the gap it left, so that moving on costs
    // no read of the rows around it. Other cursors of the table see the change by the counter.
    if (a.windowValid && a.onRow && a.idx >= 0 && a.idx < int(a.rows.size()) &&
        a.rows[size_t(a.idx)].rowid == old.rowid) {
        a.rows.erase(a.rows.begin() + a.idx);
        a.onRow = false;
        a.snapshot = a.tf->changeCounter;
    } else {
        a.windowValid = false;
        a.rows.clear();
    }
    return rc::Ok;
}

Result Cursor::removeRange(std::int64_t* removed)
{
    return impl_->removeRows(nullptr, {}, removed);
}

Result Cursor::removeRange(const Record& match, const std::vector<int>& fields, std::int64_t* removed)
{
    return impl_->removeRows(&match, fields, removed);
}

Result Cursor::releaseLock()
{
    Impl& a = *impl_;
    if (Result r = a.check("Release lock")) return r;
    const Row* cur = nullptr;
    if (Result r = a.currentRow(&cur)) return r;
    if (!a.tf->session->lockService ||
        !a.tf->session->lockService->release(a.tf->path, a.lockKey(*cur), a.id))
        return fail(rc::NotLocked, a.tf->storedPath);
    return rc::Ok;
}

Result Cursor::releaseAllLocks()
{
    Impl& a = *impl_;
    if (Result r = a.check("Release locks")) return r;
    if (a.tf->session->lockService) a.tf->session->lockService->releaseAll(a.id);
    return rc::Ok;
}

Result Cursor::listLocks(std::vector<RecordLockInfo>* out)
{
    Impl& a = *impl_;
    out->clear();
    if (Result r = a.check("List locks")) return r;
    if (!a.tf->session->lockService) return rc::Ok;
    for (const auto& li : a.tf->session->lockService->list(a.tf->path))
        out->push_back(RecordLockInfo{li.holder.user, li.holder.host, li.key, 1});
    return rc::Ok;
}

} // namespace clinora::engine
