// The backend side of a table file: the catalogue that marks a file as ours and declares its fields and
// indexes, the SQL written from those descriptors, error mapping, the collation of case-insensitive
// indexes and the open-lock byte that tells shared from exclusive use across machines.
#include "platform/engine/Internal.h"
#include "platform/text/Text.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <mutex>

#include <cstring>
#include <set>

namespace clinora::engine {

namespace {
// Byte of the table file on which sessions take their open locks: apart from the bytes SQLite locks
// (from 0x40000000), and never part of the data that matters to a lock.
constexpr off_t kOpenLockByte = 0x3FFFFF00;
} // namespace

namespace {
// `text` between `quote`s, each quote inside doubled (SQL's one escape for both kinds).
std::string quoted(std::string_view text, char quote)
{
    // The doubling keeps a quote inside the text from ending the SQL token: a"b becomes "a""b" as
    // an identifier, and l'ora becomes 'l''ora' as a literal.
    std::string out(1, quote);
    for (char c : text) {
        if (c == quote) out += quote;
        out += c;
    }
    return out + quote;
}
} // namespace

std::string quoteIdent(std::string_view name)
{
    return quoted(name, '"');
}

std::string quoteLiteral(std::string_view text)
{
    return quoted(text, '\'');
}

// Maps on the primary code in the low byte, then looks at the full value where one family splits.
// SQLITE_CONSTRAINT_UNIQUE is 2067: 2067 & 0xFF is 19, SQLITE_CONSTRAINT, and the full value then
// selects KeyViolation. A NOT NULL violation is 19 in the low byte too but ends as RequiredField.
// The split needs extended result codes, which openFileDb turns on.
Result sqlFailCode(int err)
{
    switch (err & 0xFF) {
    case SQLITE_OK:
        return rc::Ok;
    case SQLITE_CONSTRAINT:
        if (err == SQLITE_CONSTRAINT_UNIQUE || err == SQLITE_CONSTRAINT_PRIMARYKEY) return rc::KeyViolation;
        return rc::RequiredField;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return rc::TableBusy;
    case SQLITE_NOTADB:
        return rc::HeaderCorrupt;
    case SQLITE_CORRUPT:
        return rc::DataCorrupt;
    case SQLITE_NOMEM:
        return rc::OutOfMemory;
    case SQLITE_FULL:
    case SQLITE_READONLY:
        return rc::WriteError;
    case SQLITE_IOERR:
        // Just these two read codes count as a read failure; the rest of the I/O family, such as
        // sync, truncate or lock errors, is reported as a write failure.
        return err == SQLITE_IOERR_READ || err == SQLITE_IOERR_SHORT_READ ? rc::ReadError : rc::WriteError;
    case SQLITE_CANTOPEN:
        return rc::TableNotFound;
    case SQLITE_TOOBIG:
        return rc::OutOfMemory;
    case SQLITE_RANGE:
        return rc::SqlParameter;
    case SQLITE_ERROR:
        return rc::SqlExecution;
    default:
        return rc::SqlExecution;
    }
}

// The backend's text describes the latest call on db, so this has to run before another SQLite
// call on the same connection. Without a connection the generic text of err is used.
Result sqlFail(int err, sqlite3* db, std::string_view context)
{
    const char* msg = db ? sqlite3_errmsg(db) : sqlite3_errstr(err);
    return fail(sqlFailCode(err), context, msg ? msg : "");
}

// With copy false SQLite keeps only a pointer to the text or bytes, so v must stay alive and
// unchanged until the statement has been run and rebound or finalized. An index counts from 1. A
// Value holding none of the four tested types is bound as NULL.
int bindValue(sqlite3_stmt* s, int index, const Value& v, bool copy)
{
    auto how = copy ? SQLITE_TRANSIENT : SQLITE_STATIC;
    if (auto* i = std::get_if<std::int64_t>(&v)) return sqlite3_bind_int64(s, index, *i);
    if (auto* d = std::get_if<double>(&v)) return sqlite3_bind_double(s, index, *d);
    if (auto* t = std::get_if<std::string>(&v))
        return sqlite3_bind_text(s, index, t->data(), int(t->size()), how);
    if (auto* b = std::get_if<Bytes>(&v))
        return sqlite3_bind_blob(s, index, b->data.data(), int(b->data.size()), how);
    return sqlite3_bind_null(s, index);
}

Value columnValue(sqlite3_stmt* s, int col, FieldType type)
{
    // The stored type is asked first, because SQLite leaves it undefined once a column call has
    // converted the value. Below, each pointer is likewise fetched before its byte count, as the
    // conversion decides the length.
    int t = sqlite3_column_type(s, col);
    if (t == SQLITE_NULL) return Value{};
    switch (type) {
    case FieldType::Alpha: {
        const unsigned char* p = sqlite3_column_text(s, col);
        return Value{std::string(reinterpret_cast<const char*>(p), size_t(sqlite3_column_bytes(s, col)))};
    }
    case FieldType::Memo: {
        // Every byte, zeros included; a memo still stored as text gives its bytes the same way.
        const void* p = sqlite3_column_blob(s, col);
        size_t n = size_t(sqlite3_column_bytes(s, col));
        return Value{p ? std::string(static_cast<const char*>(p), n) : std::string()};
    }
    case FieldType::Graphic: {
        const void* p = sqlite3_column_blob(s, col);
        return Value{Bytes{std::string(static_cast<const char*>(p), size_t(sqlite3_column_bytes(s, col)))}};
    }
    case FieldType::Number:
    case FieldType::Money:
        return Value{sqlite3_column_double(s, col)};
    default:
        return Value{std::int64_t(sqlite3_column_int64(s, col))};
    }
}

// length() counts characters of a text but bytes of a blob, so text is cast first: "è" has length
// 1 as text and 2 as a UTF-8 blob. NULL falls to the ELSE branch and stays NULL. The argument goes
// in as it is, so it must already be a quoted name or an expression.
std::string byteLengthSql(const std::string& quoted)
{
    return "CASE WHEN typeof(" + quoted + ") = 'blob' THEN length(" + quoted + ") ELSE length(CAST(" +
           quoted + " AS BLOB)) END";
}

// Runs all statements of the string in order and stops at the first that fails. The error text
// stays on the connection, where sqlFail picks it up.
int execSql(sqlite3* db, const std::string& sql)
{
    return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
}

namespace {
// SQLite passes lengths with the two texts, which need not end in a zero byte. Indexes on disk are
// sorted by this order, so any change to it would leave the existing case-insensitive ones out of
// order.
int noCaseCompare(void*, int la, const void* a, int lb, const void* b)
{
    return clinora::text::compareNoCase(std::string_view(static_cast<const char*>(a), size_t(la)),
                                        std::string_view(static_cast<const char*>(b), size_t(lb)));
}
} // namespace

namespace {
// LIKE over text and bytes alike. The backend's own LIKE does not match BLOB values, and memos are
// stored as bytes; this one reads a BLOB as its text. The rules are the backend's: "%" any run of
// characters, "_" one UTF-8 character, ASCII letters fold their case, an optional one-character
// ESCAPE. Trailing zero bytes of a value (old notes end with one) are not part of its text.
struct LikeToken
{
    enum Kind
    {
        Many,
        One,
        Char
    } kind = Char;
    // A view into the pattern string, which must outlive the tokens.
    std::string_view bytes; // Char: the character's bytes
};

// Bytes of the character that starts at i, which must be inside s. A lead byte takes the
// continuation bytes after it: "è" (C3 A8) gives 2. ASCII and a stray continuation byte count as
// 1, so the result is never 0 and the loops built on it always advance, even over invalid UTF-8.
size_t charLength(std::string_view s, size_t i)
{
    size_t j = i + 1;
    if (static_cast<unsigned char>(s[i]) >= 0xC0)
        while (j < s.size() && (static_cast<unsigned char>(s[j]) & 0xC0) == 0x80)
            ++j;
    return j - i;
}

char foldAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

// Case folds for single-byte characters alone: "A" equals "a", but "È" and "è" differ, as in the
// backend's LIKE.
bool sameChar(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    if (a.size() == 1) return foldAscii(a[0]) == foldAscii(b[0]);
    return a == b;
}

// Example: "%ab" on "aab". The "%" is noted with an empty run, "a" matches, then "b" meets the
// second "a" and fails. The run grows to one character, matching restarts at position 1, and "ab"
// fits to the end.
bool likeMatch(const std::vector<LikeToken>& pattern, std::string_view text)
{
    // Greedy match with one backtracking point: the latest "%" and where its run stopped.
    size_t p = 0, t = 0;
    size_t starP = std::string_view::npos, starT = 0;
    while (t < text.size()) {
        if (p < pattern.size() && pattern[p].kind == LikeToken::Many) {
            starP = p++;
            starT = t;
            continue;
        }
        if (p < pattern.size()) {
            size_t n = charLength(text, t);
            if (pattern[p].kind == LikeToken::One ||
                (pattern[p].kind == LikeToken::Char && sameChar(pattern[p].bytes, text.substr(t, n)))) {
                ++p;
                t += n;
                continue;
            }
        }
        // Reached on a mismatch and also when the pattern is used up with text left over. Without
        // an earlier "%" there is nothing to retry; otherwise its run swallows one more whole
        // character, and the pattern resumes just after it.
        if (starP == std::string_view::npos) return false;
        p = starP + 1;
        starT += charLength(text, starT);
        t = starT;
    }
    // The text is used up; any "%" still in the pattern can match an empty run, while another
    // token left over means no match.
    while (p < pattern.size() && pattern[p].kind == LikeToken::Many)
        ++p;
    return p == pattern.size();
}

// The view belongs to SQLite and lasts only until the value is converted again or the function
// returns, so likeFunction copies it at once. A number is read as its text. An empty blob may come
// as a null pointer and gives an empty view.
std::string_view valueBytes(sqlite3_value* v)
{
    const void* p = sqlite3_value_type(v) == SQLITE_BLOB ? sqlite3_value_blob(v)
                                                         : static_cast<const void*>(sqlite3_value_text(v));
    int n = sqlite3_value_bytes(v);
    return p ? std::string_view(static_cast<const char*>(p), size_t(n)) : std::string_view();
}

void likeFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    // Returning without setting a result makes the SQL result NULL, which is what LIKE gives for a
    // NULL operand.
    for (int i = 0; i < argc; ++i)
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL) return; // NULL
    // like(pattern, value [, escape]) is "value LIKE pattern [ESCAPE escape]".
    std::string pat(valueBytes(argv[0]));
    // The limit is in bytes and is the connection's own; passing -1 reads it without changing it.
    if (int(pat.size()) >
        sqlite3_limit(sqlite3_context_db_handle(ctx), SQLITE_LIMIT_LIKE_PATTERN_LENGTH, -1)) {
        sqlite3_result_error(ctx, "LIKE or GLOB pattern too complex", -1);
        return;
    }
    std::string esc;
    if (argc == 3) {
        esc = std::string(valueBytes(argv[2]));
        if (esc.empty() || charLength(esc, 0) != esc.size()) {
            sqlite3_result_error(ctx, "ESCAPE expression must be a single character", -1);
            return;
        }
    }
    std::string text(valueBytes(argv[1]));
    while (!text.empty() && text.back() == '\0')
        text.pop_back();
    std::vector<LikeToken> tokens;
    for (size_t i = 0; i < pat.size();) {
        size_t n = charLength(pat, i);
        std::string_view c(pat.data() + i, n);
        // The escape is tested before the wildcards, so the character after it is taken literally:
        // with "\" as escape, "10\%" becomes the three plain characters 1, 0 and %. It also means
        // that "%" or "_" chosen as the escape stops being a wildcard.
        if (!esc.empty() && c == esc) {
            i += n;
            if (i >= pat.size()) { // an escape at the end matches nothing
                sqlite3_result_int(ctx, 0);
                return;
            }
            n = charLength(pat, i);
            tokens.push_back({LikeToken::Char, std::string_view(pat.data() + i, n)});
        } else if (c == "%") {
            // A run of "%" matches the same as one, so "a%%b" keeps a single Many token.
            if (tokens.empty() || tokens.back().kind != LikeToken::Many)
                tokens.push_back({LikeToken::Many, {}});
        } else if (c == "_")
            tokens.push_back({LikeToken::One, {}});
        else
            tokens.push_back({LikeToken::Char, c});
        i += n;
    }
    sqlite3_result_int(ctx, likeMatch(tokens, text) ? 1 : 0);
}
} // namespace

// Both registrations belong to one connection, so each connection that uses these tables needs
// this call before its first statement on them: SQLite refuses to use an index whose collation it
// does not know. Functions named "like" with two and three arguments replace the LIKE operator
// without and with ESCAPE.
void registerCollation(sqlite3* db)
{
    sqlite3_create_collation(db, kNoCaseCollation, SQLITE_UTF8, nullptr, noCaseCompare);
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
    sqlite3_create_function(db, "like", 2, flags, nullptr, likeFunction, nullptr, nullptr);
    sqlite3_create_function(db, "like", 3, flags, nullptr, likeFunction, nullptr, nullptr);
}

// The declared type sets the column's affinity and must stay in step with how columnValue reads
// it. REAL turns whole numbers into floating point, and BLOB stores what it is given without
// conversion. Types not named here are kept as 64-bit integers.
std::string sqlType(FieldType t)
{
    switch (t) {
    case FieldType::Alpha:
        return "TEXT";
    case FieldType::Number:
    case FieldType::Money:
        return "REAL";
    case FieldType::Memo: // bytes: old notes end with a zero byte, and RTF may hold anything
    case FieldType::Graphic:
        return "BLOB";
    default:
        return "INTEGER";
    }
}

// Checks the descriptors and also completes them in place: field numbers from 1 in list order,
// width 0 where it has no meaning, the name of an unnamed primary index, its unique flag, and
// index numbers. indexSql and writeCatalogue rely on that. After a failure both lists may be
// partly changed.
Result validateDesc(std::vector<FieldDesc>& fields, std::vector<IndexDesc>& indexes, std::string_view context)
{
    if (fields.empty() || fields.size() > 1000)
        return fail(rc::InvalidDescriptor, context, "numero di campi non valido");
    std::set<std::string> names;
    int autoinc = 0;
    for (size_t i = 0; i < fields.size(); ++i) {
        FieldDesc& f = fields[i];
        f.number = int(i + 1);
        int t = int(f.type);
        // A plain range test, so it relies on Alpha and Timestamp being the first and last values
        // of FieldType.
        if (t < int(FieldType::Alpha) || t > int(FieldType::Timestamp))
            return fail(rc::InvalidDescriptor, context, f.name, "tipo di campo non valido");
        if (f.name.empty() || f.name.size() > 255 || !clinora::text::isValidUtf8(f.name))
            return fail(rc::InvalidDescriptor, context, f.name, "nome di campo non valido");
        std::string up = clinora::text::toUpper(f.name);
        // SQLite uses these three names for the hidden row number; a column so named would hide
        // it.
        if (up == "ROWID" || up == "_ROWID_" || up == "OID")
            return fail(rc::InvalidDescriptor, context, f.name, "nome di campo riservato");
        // Names are compared in upper case because SQLite takes "Nome" and "NOME" as the same
        // column.
        if (!names.insert(up).second)
            return fail(rc::InvalidDescriptor, context, f.name, "nome di campo ripetuto");
        if (f.type == FieldType::Alpha && (f.width < 1 || f.width > 32767))
            return fail(rc::InvalidDescriptor, context, f.name, "larghezza non valida");
        if (f.type == FieldType::Memo && (f.width < 0 || f.width > 32767))
            return fail(rc::InvalidDescriptor, context, f.name, "larghezza non valida");
        if (f.type != FieldType::Alpha && f.type != FieldType::Memo) f.width = 0;
        if (f.type == FieldType::Autoinc && ++autoinc > 1)
            return fail(rc::InvalidDescriptor, context, f.name, "un solo campo autoincremento per tabella");
    }
    std::set<std::string> ixNames;
    std::set<int> ids;
    int primaries = 0;
    for (auto& ix : indexes) {
        // Only a primary index may come without a name; any other unnamed one is refused on the
        // next line.
        if (ix.name.empty()) ix.name = ix.primary ? "Primary" : "";
        if (ix.name.empty() || !ixNames.insert(clinora::text::toUpper(ix.name)).second)
            return fail(rc::InvalidDescriptor, context, ix.name, "nome di indice vuoto o ripetuto");
        if (ix.fields.empty() || ix.fields.size() > 16)
            return fail(rc::InvalidDescriptor, context, ix.name, "campi dell'indice non validi");
        for (int f : ix.fields) {
            if (f < 1 || f > int(fields.size()))
                return fail(rc::InvalidDescriptor, context, ix.name, "campo dell'indice inesistente");
            if (isBlob(fields[size_t(f - 1)].type))
                return fail(rc::InvalidDescriptor, context, ix.name,
                            "un campo BLOB non può essere indicizzato");
        }
        if (ix.primary) {
            ix.unique = true;
            if (++primaries > 1)
                return fail(rc::InvalidDescriptor, context, ix.name, "un solo indice primario");
        }
    }
    // Numbers: 0 primary; a single-field ascending case-sensitive secondary index takes its field's
    // number; the others take the first free number from 256.
    for (auto& ix : indexes) {
        // Example, with no numbers given: the primary gets 0, a plain index on field 3 gets 3, a
        // second plain one on field 3 finds 3 taken and gets 256, and a two-field index gets 257.
        // A positive number that is still free is kept, which lets readCatalogue check stored
        // numbers through here.
        if (ix.primary)
            ix.id = 0;
        else if (ix.id <= 0 || ids.count(ix.id))
            ix.id =
                (ix.fields.size() == 1 && !ix.caseInsensitive && !ix.descending && !ids.count(ix.fields[0]))
                    ? ix.fields[0]
                    : 0;
        if (!ix.primary && ix.id == 0) {
            int n = 256;
            while (ids.count(n))
                ++n;
            ix.id = n;
        }
        ids.insert(ix.id);
    }
    return rc::Ok;
}

// Needs descriptors that passed validateDesc, since the field lookup is not tested for null. The
// schema goes on the index name because SQLite allows none on the table after ON. A
// case-insensitive, descending index 256 on Alpha fields 2 and 1 puts the collation and DESC on
// both columns, in that order; a field that is not Alpha gets DESC alone.
std::string indexSql(const std::string& schema, const IndexDesc& ix, const Layout& layout)
{
    std::string sql = std::string("CREATE ") + (ix.unique ? "UNIQUE " : "") + "INDEX " + schema + ".\"ix" +
                      std::to_string(ix.id) + "\" ON \"data\"(";
    for (size_t i = 0; i < ix.fields.size(); ++i) {
        const FieldDesc& f = *layout.field(ix.fields[i]);
        if (i) sql += ", ";
        sql += quoteIdent(f.name);
        if (ix.caseInsensitive && f.type == FieldType::Alpha)
            sql += std::string(" COLLATE ") + kNoCaseCollation;
        if (ix.descending) sql += " DESC";
    }
    return sql + ")";
}

namespace {
std::string fieldList(const std::vector<int>& v)
{
    std::string s;
    for (int f : v)
        s += (s.empty() ? "" : ",") + std::to_string(f);
    return s;
}
// The bits are stored in the file and taken apart by readCatalogue, so their values must not
// change. A validated primary index is 1 + 2 = 3; a case-insensitive descending one is 4 + 8 = 12.
int flagsOf(const IndexDesc& ix)
{
    return (ix.primary ? 1 : 0) | (ix.unique ? 2 : 0) | (ix.caseInsensitive ? 4 : 0) |
           (ix.descending ? 8 : 0);
}
} // namespace

// Builds one script and runs it in a single call. It begins no transaction, so a caller that wants
// all or nothing must have one open; otherwise the statements before an error stay committed. The
// layout must already be validated, and schema must be a plain name, as it is written unquoted.
// The database must not hold these tables yet.
Result writeCatalogue(sqlite3* db, const std::string& schema, const Layout& layout, std::string_view context)
{
    std::string s = schema;
    std::string sql = "PRAGMA " + s + ".application_id=" + std::to_string(kApplicationId) + ";";
    sql += "CREATE TABLE " + s + ".clx_meta(key TEXT PRIMARY KEY, value) WITHOUT ROWID;";
    sql += "CREATE TABLE " + s +
           ".clx_fields(num INTEGER PRIMARY KEY, name TEXT NOT NULL, type INTEGER NOT NULL, "
           "width INTEGER NOT NULL, defval TEXT);";
    sql += "CREATE TABLE " + s +
           ".clx_indexes(id INTEGER PRIMARY KEY, name TEXT NOT NULL, fields TEXT NOT NULL, "
           "flags INTEGER NOT NULL);";
    sql += "INSERT INTO " + s + ".clx_meta VALUES('format'," + quoteLiteral(kFormatName) + "),('version'," +
           std::to_string(kFormatVersion) + "),('autoinc',1);";
    for (const auto& f : layout.fields) {
        sql += "INSERT INTO " + s + ".clx_fields VALUES(" + std::to_string(f.number) + "," +
               quoteLiteral(f.name) + "," + std::to_string(int(f.type)) + "," + std::to_string(f.width) +
               "," + (f.defaultValue ? quoteLiteral(*f.defaultValue) : std::string("NULL")) + ");";
    }
    for (const auto& ix : layout.indexes) {
        sql += "INSERT INTO " + s + ".clx_indexes VALUES(" + std::to_string(ix.id) + "," +
               quoteLiteral(ix.name) + ",'" + fieldList(ix.fields) + "'," + std::to_string(flagsOf(ix)) +
               ");";
    }
    sql += "CREATE TABLE " + s + ".\"data\"(";
    for (size_t i = 0; i < layout.fields.size(); ++i)
        sql += (i ? ", " : "") + quoteIdent(layout.fields[i].name) + " " + sqlType(layout.fields[i].type);
    sql += ");";
    for (const auto& ix : layout.indexes)
        sql += indexSql(s, ix, layout) + ";";
    int err = execSql(db, sql);
    if (err != SQLITE_OK) return sqlFail(err, db, context);
    return rc::Ok;
}

// Goes from the cheapest proof to the most detailed: application id, format and version, fields,
// indexes, then the real columns. Each statement is owned by a StmtPtr before raw is used for the
// next one. *out is assigned only after every check, so a failure leaves it as it was.
Result readCatalogue(sqlite3* db, const std::string& schema, Layout* out, std::string_view context)
{
    auto bad = [&](std::string_view why) { return fail(rc::HeaderCorrupt, context, why); };
    sqlite3_stmt* raw = nullptr;
    auto prep = [&](const std::string& sql) -> int {
        int e = sqlite3_prepare_v2(db, sql.c_str(), -1, &raw, nullptr);
        return e;
    };
    int err = prep("PRAGMA " + schema + ".application_id");
    if (err != SQLITE_OK) return sqlFail(err, db, context);
    StmtPtr appId(raw);
    err = sqlite3_step(appId.get());
    if (err != SQLITE_ROW) {
        Result r = sqlFailCode(err);
        if (r == rc::DataCorrupt || r == rc::HeaderCorrupt) return bad(sqlite3_errmsg(db));
        return sqlFail(err, db, context);
    }
    // Tested before any table is read, so another program's SQLite database is told apart by its
    // header alone.
    if (sqlite3_column_int(appId.get(), 0) != kApplicationId)
        return bad("il file non è una tabella di Clinora");
    appId.reset();

    err = prep("SELECT value FROM " + schema + ".clx_meta WHERE key='format' OR key='version' ORDER BY key");
    if (err != SQLITE_OK) return bad(sqlite3_errmsg(db));
    StmtPtr meta(raw);
    std::vector<std::string> vals;
    while ((err = sqlite3_step(meta.get())) == SQLITE_ROW) {
        const unsigned char* t = sqlite3_column_text(meta.get(), 0);
        vals.emplace_back(t ? reinterpret_cast<const char*>(t) : "");
    }
    if (err != SQLITE_DONE)
        return fail(sqlFailCode(err) == rc::DataCorrupt ? rc::DataCorrupt : rc::HeaderCorrupt, context,
                    sqlite3_errmsg(db));
    // ORDER BY key puts 'format' before 'version', so vals[0] is the name and vals[1] the number.
    // Fewer than two rows means a key is absent.
    if (vals.size() != 2 || vals[0] != kFormatName) return bad("catalogo della tabella mancante");
    // Only a higher version is refused; an equal or lower one is read on.
    if (std::atoi(vals[1].c_str()) > kFormatVersion)
        return fail(rc::NotSupported, context, "tabella di una versione più recente");
    meta.reset();

    Layout layout;
    err = prep("SELECT num, name, type, width, defval FROM " + schema + ".clx_fields ORDER BY num");
    if (err != SQLITE_OK) return bad(sqlite3_errmsg(db));
    StmtPtr fs(raw);
    while ((err = sqlite3_step(fs.get())) == SQLITE_ROW) {
        FieldDesc f;
        f.number = sqlite3_column_int(fs.get(), 0);
        const unsigned char* n = sqlite3_column_text(fs.get(), 1);
        f.name = n ? reinterpret_cast<const char*>(n) : "";
        f.type = FieldType(sqlite3_column_int(fs.get(), 2));
        f.width = sqlite3_column_int(fs.get(), 3);
        if (sqlite3_column_type(fs.get(), 4) != SQLITE_NULL)
            f.defaultValue = reinterpret_cast<const char*>(sqlite3_column_text(fs.get(), 4));
        // Numbers must run 1, 2, 3 without gaps, because index definitions refer to fields by
        // number and the column check below goes by position.
        if (f.number != int(layout.fields.size()) + 1) return bad("numerazione dei campi non valida");
        layout.fields.push_back(std::move(f));
    }
    if (err != SQLITE_DONE) return fail(rc::DataCorrupt, context, sqlite3_errmsg(db));
    fs.reset();

    err = prep("SELECT id, name, fields, flags FROM " + schema + ".clx_indexes ORDER BY id");
    if (err != SQLITE_OK) return bad(sqlite3_errmsg(db));
    StmtPtr is(raw);
    while ((err = sqlite3_step(is.get())) == SQLITE_ROW) {
        IndexDesc ix;
        ix.id = sqlite3_column_int(is.get(), 0);
        const unsigned char* n = sqlite3_column_text(is.get(), 1);
        ix.name = n ? reinterpret_cast<const char*>(n) : "";
        const unsigned char* fl = sqlite3_column_text(is.get(), 2);
        std::string list = fl ? reinterpret_cast<const char*>(fl) : "";
        size_t pos = 0;
        while (pos < list.size()) {
            size_t comma = list.find(',', pos);
            if (comma == std::string::npos) comma = list.size();
            // "2,1" gives fields 2 and 1, in key order. Text that is no number becomes 0 through
            // atoi, and validateDesc refuses 0 as a field number, as it refuses an empty list.
            ix.fields.push_back(std::atoi(list.substr(pos, comma - pos).c_str()));
            pos = comma + 1;
        }
        int flags = sqlite3_column_int(is.get(), 3);
        ix.primary = flags & 1;
        ix.unique = flags & 2;
        ix.caseInsensitive = flags & 4;
        ix.descending = flags & 8;
        layout.indexes.push_back(std::move(ix));
    }
    if (err != SQLITE_DONE) return fail(rc::DataCorrupt, context, sqlite3_errmsg(db));
    is.reset();

    // Check the declarations against themselves (a hand-edited or damaged catalogue).
    std::vector<FieldDesc> fcopy = layout.fields;
    // Copies are checked because validateDesc would quietly renumber what it is given. A changed
    // number shows a bad entry: a two-field index stored as 0 without the primary flag comes back
    // as 256 and is refused.
    std::vector<IndexDesc> icopy = layout.indexes;
    if (validateDesc(fcopy, icopy, context) != rc::Ok) return bad("catalogo della tabella non valido");
    for (size_t i = 0; i < icopy.size(); ++i)
        if (icopy[i].id != layout.indexes[i].id) return bad("numerazione degli indici non valida");

    // The data table must have the declared columns.
    err = prep("SELECT name FROM pragma_table_info('data', " + quoteLiteral(schema) + ")");
    if (err != SQLITE_OK) return bad(sqlite3_errmsg(db));
    StmtPtr ti(raw);
    size_t cols = 0;
    while ((err = sqlite3_step(ti.get())) == SQLITE_ROW) {
        const unsigned char* n = sqlite3_column_text(ti.get(), 0);
        // Names must agree in order, ignoring case. A missing "data" table yields no rows and is
        // caught by the count after the loop.
        if (cols >= layout.fields.size() ||
            !clinora::text::equalsNoCase(n ? reinterpret_cast<const char*>(n) : "", layout.fields[cols].name))
            return bad("colonne della tabella diverse dal catalogo");
        ++cols;
    }
    if (cols != layout.fields.size()) return bad("colonne della tabella diverse dal catalogo");
    for (const auto& f : layout.fields)
        if (f.type == FieldType::Autoinc) layout.autoincField = f.number;
    *out = std::move(layout);
    return rc::Ok;
}

// Bytes outside the listed set are written as % and two hex digits, so that "?", "#" or "%" in a
// path is not read as URI syntax: a space becomes %20. The unsigned loop variable keeps bytes
// above 127 valid for isalnum and two digits long, which with the zero byte fills buf exactly.
std::string uriOf(const std::filesystem::path& file, bool create)
{
    std::string p = file.string();
    std::string out = "file:";
    for (unsigned char c : p) {
        if (std::isalnum(c) || c == '/' || c == '.' || c == '-' || c == '_' || c == '~')
            out += char(c);
        else {
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", c);
            out += buf;
        }
    }
    return out + (create ? "?mode=rwc" : "?mode=rw");
}

// With create false a missing file is not made; the open fails and comes back as TableNotFound.
// NOMUTEX leaves out SQLite's own locking of the connection, so two threads must not use it at the
// same time.
Result openFileDb(const std::filesystem::path& file, bool create, FileDb* out, std::string_view context)
{
    int flags =
        SQLITE_OPEN_READWRITE | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX | (create ? SQLITE_OPEN_CREATE : 0);
    int err = sqlite3_open_v2(uriOf(file, create).c_str(), &out->db, flags, nullptr);
    // SQLite normally hands back a connection even when the open fails, so its error text can
    // still be read here.
    if (err != SQLITE_OK) return sqlFail(err, out->db, context);
    sqlite3_extended_result_codes(out->db, 1);
    sqlite3_busy_timeout(out->db, 5000);
    registerCollation(out->db);
    execSql(out->db, "PRAGMA journal_mode=DELETE");
    return rc::Ok;
}

namespace {
// Closing any descriptor of a file drops all the traditional fcntl locks the process holds on it,
// and SQLite's locks on Unix are of that kind. Descriptors no longer needed are therefore parked
// here open instead of being closed, and used again for the same file.
struct FdPool
{
    std::mutex mutex;
    // by device and inode: descriptors that hold no lock, and whether each can write
    std::map<std::pair<dev_t, ino_t>, std::vector<std::pair<int, bool>>> idle;
};
FdPool& fdPool()
{
    static FdPool* pool = new FdPool(); // lives as long as the process: its descriptors must too
    return *pool;
}
} // namespace

// Gives a descriptor without an open lock, or -1 if the file cannot be found or opened. The pool
// is searched by device and inode, so two paths to one file share it. The caller owns the result
// until giveLockFd or closeLockFdsOf takes it.
int takeLockFd(const std::string& path, bool writable)
{
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return -1;
    FdPool& pool = fdPool();
    {
        std::lock_guard lock(pool.mutex);
        auto it = pool.idle.find({st.st_dev, st.st_ino});
        if (it != pool.idle.end())
            for (size_t i = 0; i < it->second.size(); ++i)
                if (it->second[i].second || !writable) {
                    int fd = it->second[i].first;
                    it->second.erase(it->second.begin() + std::ptrdiff_t(i));
                    return fd;
                }
    }
    // Read and write is tried first even for a reader, so that the descriptor can later serve a
    // writer from the pool.
    int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0 && !writable) fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    return fd;
}

void giveLockFd(int fd)
{
    if (fd < 0) return;
    // The lock belongs to the open file description, which stays open in the pool, so it has to be
    // released explicitly or it would go on blocking others.
    dropOpenLock(fd);
    struct stat st;
    if (::fstat(fd, &st) != 0) return; // cannot happen on an open descriptor; never close it on a guess
    bool writable = (fcntl(fd, F_GETFL) & O_ACCMODE) == O_RDWR;
    FdPool& pool = fdPool();
    std::lock_guard lock(pool.mutex);
    pool.idle[{st.st_dev, st.st_ino}].emplace_back(fd, writable);
}

// Really closes fd and every idle descriptor of the same file. As this drops the process's
// traditional locks on the file, no SQLite connection here may still rely on one. Descriptors
// handed out by takeLockFd and not yet given back are not touched.
void closeLockFdsOf(int fd)
{
    if (fd < 0) return;
    struct stat st;
    if (::fstat(fd, &st) == 0) {
        FdPool& pool = fdPool();
        std::lock_guard lock(pool.mutex);
        auto it = pool.idle.find({st.st_dev, st.st_ino});
        if (it != pool.idle.end()) {
            for (auto& [f, w] : it->second)
                ::close(f);
            // The entry must go with its descriptors, since the system reuses closed numbers and
            // the pool would then hand out some other file.
            pool.idle.erase(it);
        }
    }
    dropOpenLock(fd);
    ::close(fd);
}

// Shared locks coexist, while an exclusive one needs the byte free of any other holder. The call
// does not wait: false means refused or failed. On a descriptor that already holds the lock it
// changes the kind, and a refusal leaves the old lock in place. An exclusive lock needs a
// descriptor opened for writing.
bool tryOpenLock(int fd, bool exclusive)
{
    struct flock fl;
    // Clearing the structure matters: these lock commands require l_pid to be 0.
    std::memset(&fl, 0, sizeof fl);
    fl.l_type = exclusive ? F_WRLCK : F_RDLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = kOpenLockByte;
    fl.l_len = 1;
    return fcntl(fd, F_OFD_SETLK, &fl) == 0;
}

void dropOpenLock(int fd)
{
    struct flock fl;
    std::memset(&fl, 0, sizeof fl);
    fl.l_type = F_UNLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = kOpenLockByte;
    fl.l_len = 1;
    fcntl(fd, F_OFD_SETLK, &fl);
}

// Asks whether the lock could be taken, without taking it. With exclusive true any other holder
// counts; with false only an exclusive one does. A lock held through this same descriptor does not
// conflict and is not reported, but one held through another open of the file is, even in this
// process.
bool otherHoldsOpenLock(int fd, bool exclusive)
{
    struct flock fl;
    std::memset(&fl, 0, sizeof fl);
    fl.l_type = exclusive ? F_WRLCK : F_RDLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = kOpenLockByte;
    fl.l_len = 1;
    if (fcntl(fd, F_OFD_GETLK, &fl) != 0) return false;
    // The system overwrites fl with a conflicting lock, or sets only its type to F_UNLCK when
    // there is none.
    return fl.l_type != F_UNLCK;
}

} // namespace clinora::engine
