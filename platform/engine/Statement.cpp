// Queries: statements that name tables by path, rewritten onto the attached files, with every value
// bound by position. A statement that returns rows is run into a temporary table of its connection,
// and its result is walked by an ordinary read-only cursor over that table, in the statement's order.
#include "platform/engine/Internal.h"
#include "platform/text/Text.h"

#include <algorithm>

namespace clinora::engine {

namespace {

// Piece of a statement: text as written, or a reference to the n-th table it names.
struct Piece
{
    std::string text;
    // Index into the list of paths that splitSql fills alongside the pieces; -1 marks plain text,
    // and then `text` is the part in use.
    int table = -1;
};

// Any slash or backslash makes a quoted name a table path; a bare name must end in ".db" in either
// case, with something before it. So "Rossi.DB" counts and ".db" alone does not.
bool looksLikeTable(std::string_view name)
{
    if (name.find('\\') != std::string_view::npos || name.find('/') != std::string_view::npos) return true;
    return name.size() > 3 && clinora::text::equalsNoCase(name.substr(name.size() - 3), ".db");
}

// Splits `sql` around the quoted table paths; strings, comments and other quoted names stay as they are.
Result splitSql(std::string_view sql, std::vector<Piece>* pieces, std::vector<std::string>* paths)
{
    // `cur` collects text to be passed through unchanged until a table path interrupts it or the
    // statement ends.
    std::string cur;
    size_t i = 0;
    auto flush = [&] {
        if (!cur.empty()) pieces->push_back(Piece{std::move(cur), -1});
        // A moved-from string has no defined content, so it is cleared before it collects the next
        // stretch of text.
        cur.clear();
    };
    while (i < sql.size()) {
        char c = sql[i];
        // Nothing inside these quotes may be taken for a path or a comment, so the whole run is
        // copied with its delimiters.
        if (c == '\'' || c == '`' || c == '[') {
            char close = c == '[' ? ']' : c;
            size_t j = i + 1;
            while (j < sql.size()) {
                if (sql[j] == close) {
                    // A doubled quote is an escaped one and does not close: in 'dell''anno' the
                    // scan jumps over the pair and stops at the last quote. Square brackets have
                    // no such escape, so the first ] ends the name.
                    if (close != ']' && j + 1 < sql.size() && sql[j + 1] == close) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            if (j >= sql.size()) return fail(rc::SqlSyntax, std::string(sql), "testo o nome non chiuso");
            cur.append(sql.substr(i, j + 1 - i));
            i = j + 1;
        } else if (c == '"') {
            // The name is decoded, "" becoming a single quote, because the decoded form is what
            // gets tested and resolved as a path.
            std::string name;
            size_t j = i + 1;
            for (;;) {
                if (j >= sql.size())
                    return fail(rc::SqlSyntax, std::string(sql), "nome tra virgolette non chiuso");
                if (sql[j] == '"') {
                    if (j + 1 < sql.size() && sql[j + 1] == '"') {
                        name += '"';
                        j += 2;
                        continue;
                    }
                    break;
                }
                name += sql[j++];
            }
            if (looksLikeTable(name)) {
                flush();
                // A path named twice shares one entry. The comparison is of exact text, so two
                // spellings of the same path get two entries here.
                auto it = std::find(paths->begin(), paths->end(), name);
                // Taken before the push, which may invalidate `it`. For a new path this is the old
                // size, which is the index the push then gives it.
                int n = int(it - paths->begin());
                if (it == paths->end()) paths->push_back(name);
                pieces->push_back(Piece{{}, n});
            } else
                cur.append(sql.substr(i, j + 1 - i));
            i = j + 1;
        } else if (c == '-' && i + 1 < sql.size() && sql[i + 1] == '-') {
            // Comments are skipped whole, so that an apostrophe in one does not open a string. The
            // newline stays for the next turn of the loop; without one the comment runs to the end
            // of the text.
            size_t j = sql.find('\n', i);
            j = j == std::string_view::npos ? sql.size() : j;
            cur.append(sql.substr(i, j - i));
            i = j;
        } else if (c == '/' && i + 1 < sql.size() && sql[i + 1] == '*') {
            size_t j = sql.find("*/", i + 2);
            j = j == std::string_view::npos ? sql.size() : j + 2;
            cur.append(sql.substr(i, j - i));
            i = j;
        } else {
            cur += c;
            ++i;
        }
    }
    flush();
    return rc::Ok;
}

// What a statement of the caller may do, decided by the backend's authorizer while it is prepared: read
// anything, and change rows of the tables the statement names by path. Everything else - transaction
// control, savepoints, ATTACH and DETACH, PRAGMA, and every change of tables, indexes, triggers or
// views - is refused, since it would break the engine's own transactions and files.
struct Guard
{
    // Borrowed from ready(), in the same order as the statement's paths; it has to live only as
    // long as the prepare that calls the guard.
    const std::vector<std::shared_ptr<TableFile>>* tables = nullptr;
    const char* refusal = nullptr; // the first reason for refusing, in Italian
    bool refusedChange = false;    // ... and it would have changed something
    // Set when a row change was allowed. ready() uses it to tell such statements from those that
    // write without asking the authorizer.
    bool writesRows = false;

    bool ownData(const char* table, const char* schema) const
    {
        // The rows of a table file are in a table called "data" inside the schema attached under
        // the file's alias. Both must match, so a "data" table in another schema is refused.
        if (!table || !schema || std::string_view(table) != "data") return false;
        for (const auto& tf : *tables)
            if (tf->alias == schema) return true;
        return false;
    }
    static const char* reasonFor(int action)
    {
        switch (action) {
        case SQLITE_TRANSACTION:
        case SQLITE_SAVEPOINT:
            return "le transazioni si aprono e si chiudono con le chiamate del motore, non con SQL";
        case SQLITE_ATTACH:
        case SQLITE_DETACH:
            return "ATTACH e DETACH non sono ammessi: le tabelle si nominano con il loro percorso";
        case SQLITE_PRAGMA:
            return "le istruzioni PRAGMA non sono ammesse";
        default:
            return "tabelle, indici, trigger e viste si cambiano con le chiamate del motore, non con SQL";
        }
    }
    void refuse(int action, const char* reason)
    {
        // The first refusal is kept, since it names what the caller's statement tried to do.
        if (refusal) return;
        refusal = reason;
        refusedChange = action != SQLITE_ATTACH && action != SQLITE_DETACH && action != SQLITE_PRAGMA;
    }
    static int authorize(void* self, int action, const char* a1, const char*, const char* schema, const char*)
    {
        auto* g = static_cast<Guard*>(self);
        switch (action) {
        case SQLITE_SELECT:
        case SQLITE_READ:
        case SQLITE_FUNCTION:
        case SQLITE_RECURSIVE:
            return SQLITE_OK;
        case SQLITE_INSERT:
        case SQLITE_UPDATE:
        case SQLITE_DELETE:
            if (g->ownData(a1, schema)) {
                g->writesRows = true;
                return SQLITE_OK;
            }
            // A change of the schema table is how a schema change begins.
            g->refuse(action,
                      a1 && std::string_view(a1).rfind("sqlite_", 0) == 0
                          ? reasonFor(SQLITE_CREATE_TABLE)
                          : "si possono cambiare solo le righe delle tabelle nominate con il percorso");
            // Denying makes the prepare fail with SQLITE_AUTH, which ready() translates using the
            // stored reason.
            return SQLITE_DENY;
        default:
            g->refuse(action, reasonFor(action));
            return SQLITE_DENY;
        }
    }
};

} // namespace

// State behind a Statement. It keeps the split text rather than only the prepared statement, so
// that ready() can compose and prepare it again when the tables it names have moved or been
// reopened.
struct Statement::Impl
{
    SessionImpl* session = nullptr;
    // Flag shared with the session. The `session` pointer may be followed only while it is true,
    // since a Statement can outlive its session.
    std::shared_ptr<bool> alive;
    std::string sql;
    std::vector<Piece> pieces;
    std::vector<std::string> paths;
    std::vector<std::shared_ptr<TableFile>> tables;
    // The homeGeneration of each table at the time of the prepare, in the order of `tables`.
    std::vector<std::uint64_t> generations;
    Connection* conn = nullptr;
    StmtPtr stmt;
    std::string text; // as prepared
    std::vector<Value> params;
    int paramCount = 0;

    // Brings the statement in line with the tables as they are now. prepare() calls it to report
    // errors early and execute() calls it before each run; when nothing has changed, the existing
    // prepared statement is kept.
    Result ready()
    {
        if (!session || !alive || !*alive) return fail(rc::InvalidHandle, sql, "sessione terminata");
        // The tables again (one may have been closed and reopened meanwhile), all on one connection.
        std::vector<std::shared_ptr<TableFile>> now;
        for (const auto& p : paths) {
            std::shared_ptr<TableFile> tf;
            if (Result r = session->table(p, &tf)) return r;
            now.push_back(tf);
        }
        Connection* c = nullptr;
        if (now.empty()) {
            // With no table named, as in SELECT 1, an open transaction's connection is preferred;
            // otherwise the first one will do.
            c = session->txConn ? session->txConn : session->conns.front().get();
        } else if (Result r = session->gather(now, &c))
            return r;
        // Read after the tables were gathered on one connection, so that they describe the state
        // this run will use.
        std::vector<std::uint64_t> gens;
        for (auto& tf : now)
            gens.push_back(tf->homeGeneration);
        if (stmt && c == conn && now == tables && gens == generations) return rc::Ok;
        // SELECT * FROM "C:\Dati\ROSSI.db" was split into the text up to the quote and a reference
        // to table 0. Here the reference becomes that table's current qualified name, which the
        // backend can resolve.
        std::string t;
        for (const auto& p : pieces)
            t += p.table < 0 ? p.text : now[size_t(p.table)]->qualified;
        sqlite3_stmt* raw = nullptr;
        Guard guard;
        guard.tables = &now;
        // Installed for this prepare alone and removed before any return: it points at a guard on
        // the stack, and the engine's own SQL on this connection must not pass through it.
        sqlite3_set_authorizer(c->db, &Guard::authorize, &guard);
        const char* tail = nullptr;
        int err = sqlite3_prepare_v2(c->db, t.c_str(), int(t.size()), &raw, &tail);
        sqlite3_set_authorizer(c->db, nullptr, nullptr);
        // Owned at once, so that each early return below finalizes it.
        StmtPtr prepared(raw);
        const bool readOnly = session->options.readOnly;
        if (err != SQLITE_OK) {
            // Only a refusal recorded by the guard is reported as one; every other failure to
            // prepare counts as a syntax error.
            if (err != SQLITE_AUTH || !guard.refusal) return fail(rc::SqlSyntax, sql, sqlite3_errmsg(c->db));
            if (readOnly && guard.refusedChange)
                return fail(rc::TableReadOnly, sql, "sessione in sola lettura");
            return fail(rc::NotSupported, sql, guard.refusal);
        }
        // The backend returns Ok with no statement for text that is empty or holds only comments.
        if (!raw) return fail(rc::SqlSyntax, sql, "istruzione vuota");
        // `tail` is what follows the first statement. "SELECT 1;;" leaves ";" and passes; "SELECT
        // 1; SELECT 2" is refused, and so is a comment after the semicolon.
        if (tail && !clinora::text::trim(tail).empty() && clinora::text::trim(tail) != ";")
            return fail(rc::SqlSyntax, sql, "una sola istruzione per volta");
        // The backend knows which statements change a database (temporary tables included).
        if (readOnly && !sqlite3_stmt_readonly(raw))
            return fail(rc::TableReadOnly, sql, "sessione in sola lettura");
        // A statement that writes without writing rows (VACUUM, VACUUM INTO) asks nothing of the
        // authorizer; the backend still knows that it writes.
        if (!sqlite3_stmt_readonly(raw) && !guard.writesRows)
            return fail(rc::NotSupported, sql,
                        "VACUUM riscrive il file e non è ammesso: solo query e modifiche di righe");
        // The members change only once every check has passed, so a failed call leaves the earlier
        // statement and its parameters as they were.
        stmt = std::move(prepared);
        text = t;
        conn = c;
        tables = now;
        generations = gens;
        // This is the highest parameter number, not how many are written: a statement using only
        // ?3 counts three.
        paramCount = sqlite3_bind_parameter_count(raw);
        // Values already bound survive a new prepare, since the same text gives the same count.
        params.resize(size_t(paramCount));
        return rc::Ok;
    }

    // Serves both the prepared statement and the INSERT that wraps it in runQuery(): the wrapper
    // adds no parameters, so positions agree. The backend counts from 1, `params` from 0.
    Result bindAll(sqlite3_stmt* s)
    {
        for (int i = 0; i < paramCount; ++i) {
            int err = bindValue(s, i + 1, params[size_t(i)]);
            if (err != SQLITE_OK) return sqlFail(err, conn->db, sql);
        }
        return rc::Ok;
    }

    // The field a result column comes from, when it is a plain column of one of our tables.
    std::optional<FieldDesc> origin(int col)
    {
        // These names lead back to the real column even when the query gives it an alias; for an
        // expression they are null and the column is treated as computed.
        const char* db = sqlite3_column_database_name(stmt.get(), col);
        const char* table = sqlite3_column_table_name(stmt.get(), col);
        const char* name = sqlite3_column_origin_name(stmt.get(), col);
        if (!db || !table || !name || std::string_view(table) != "data") return std::nullopt;
        for (auto& tf : tables)
            if (tf->alias == db) {
                int n = tf->layout->fieldNumber(name);
                if (n > 0) return tf->layout->fields[size_t(n - 1)];
            }
        return std::nullopt;
    }

    // Copies the rows into a new temporary table, works out a field type for each column and opens
    // a cursor on it. The original statement is used only for its column names and origins; the
    // rows come from a second one built from `text`.
    Result runQuery(std::unique_ptr<Cursor>* result)
    {
        int n = sqlite3_column_count(stmt.get());
        auto layout = std::make_shared<Layout>();
        std::vector<bool> known;
        std::string create = "CREATE TEMP TABLE ";
        // The counter gives each result its own table, so that a new query does not disturb one
        // that a cursor is still walking.
        std::string name = "\"clx_q" + std::to_string(++conn->queryCounter) + "\"";
        create += name + "(";
        for (int i = 0; i < n; ++i) {
            FieldDesc f;
            const char* cn = sqlite3_column_name(stmt.get(), i);
            std::string base = cn && *cn ? cn : "Campo" + std::to_string(i + 1);
            f.name = base;
            // Field names must be unique in the table: three columns called NOME become NOME,
            // NOME_2 and NOME_3. Each candidate is checked against all the names before it.
            for (int k = 2; layout->fieldNumber(f.name) > 0; ++k)
                f.name = base + "_" + std::to_string(k);
            auto o = origin(i);
            known.push_back(o.has_value());
            if (o) {
                f.type = o->type;
                f.width = o->width;
            }
            f.number = i + 1;
            // A computed column is declared without a type, so the backend converts nothing and
            // typeof() can later tell what was stored.
            create += (i ? ", " : "") + quoteIdent(f.name) + (o ? " " + sqlType(o->type) : std::string());
            layout->fields.push_back(std::move(f));
        }
        create += ")";
        sqlite3* db = conn->db;
        int err = execSql(db, create);
        if (err != SQLITE_OK) return sqlFail(err, db, sql);
        auto dropIt = [&] { execSql(db, "DROP TABLE IF EXISTS temp." + name); };
        {
            // Rows are inserted in the order the statement yields them, which becomes the table's
            // natural order. Statements that return columns but cannot follow INSERT INTO, such as
            // a change with RETURNING, fail to prepare here.
            std::string ins = "INSERT INTO temp." + name + " " + text;
            sqlite3_stmt* raw = nullptr;
            err = sqlite3_prepare_v2(db, ins.c_str(), int(ins.size()), &raw, nullptr);
            StmtPtr st(raw);
            if (err != SQLITE_OK) {
                dropIt();
                return fail(rc::NotSupported, sql, "istruzione che non si può leggere con un cursore",
                            sqlite3_errmsg(db));
            }
            if (Result r = bindAll(raw)) {
                dropIt();
                return r;
            }
            // One step runs the whole INSERT, so anything but SQLITE_DONE is a failure.
            err = sqlite3_step(raw);
            if (err != SQLITE_DONE) {
                Result r = sqlFail(err, db, sql);
                dropIt();
                return r == rc::SqlExecution ? fail(rc::SqlExecution, sql, sqlite3_errmsg(db)) : r;
            }
        }
        // Computed columns: the kind of their first value.
        for (int i = 0; i < n; ++i) {
            if (known[size_t(i)]) continue;
            FieldDesc& f = layout->fields[size_t(i)];
            // One row answers both questions: the type of the first value that is not NULL and,
            // through the window, the greatest length over all of them. 'ab' followed by 'abcde'
            // gives text of width 5.
            std::string q = "SELECT typeof(" + quoteIdent(f.name) + "), max(length(" + quoteIdent(f.name) +
                            ")) OVER () FROM temp." + name + " WHERE " + quoteIdent(f.name) +
                            " IS NOT NULL LIMIT 1";
            sqlite3_stmt* raw = nullptr;
            sqlite3_prepare_v2(db, q.c_str(), -1, &raw, nullptr);
            StmtPtr st(raw);
            // Kept when the column has no value at all, because the query then returns no row.
            f.type = FieldType::Alpha;
            f.width = 255;
            if (raw && sqlite3_step(raw) == SQLITE_ROW) {
                std::string t = reinterpret_cast<const char*>(sqlite3_column_text(raw, 0));
                if (t == "integer")
                    f.type = FieldType::Long, f.width = 0;
                else if (t == "real")
                    f.type = FieldType::Number, f.width = 0;
                else if (t == "blob")
                    f.type = FieldType::Graphic, f.width = 0;
                else
                    f.width = std::max(1, sqlite3_column_int(raw, 1));
            }
            // An integer beyond 32 bits is kept as a number.
            if (f.type == FieldType::Long) {
                // The whole column is searched, not just the first value: a single 3000000000
                // among small integers turns the field into Number.
                std::string q2 = "SELECT 1 FROM temp." + name + " WHERE " + quoteIdent(f.name) +
                                 " NOT BETWEEN -2147483648 AND 2147483647 LIMIT 1";
                sqlite3_stmt* r2 = nullptr;
                sqlite3_prepare_v2(db, q2.c_str(), -1, &r2, nullptr);
                StmtPtr s2(r2);
                if (r2 && sqlite3_step(r2) == SQLITE_ROW) f.type = FieldType::Number;
            }
        }
        // The result is presented as a table file of its own, so that the ordinary cursor code can
        // walk it.
        auto tf = std::make_shared<TableFile>();
        tf->session = session;
        tf->isQuery = true;
        tf->conn = conn;
        tf->alias = "temp";
        tf->qualified = "temp." + name;
        tf->storedPath = "query";
        tf->layout = layout;
        // The session holds results weakly and does not keep them alive; expired entries are
        // removed here so that the list does not grow with every query.
        std::erase_if(session->queryResults, [](const std::weak_ptr<TableFile>& w) { return w.expired(); });
        session->queryResults.push_back(tf);
        auto impl = std::make_unique<Cursor::Impl>();
        impl->tf = tf;
        impl->id = session->nextCursorId++;
        impl->readOnly = true;
        (void)impl->setIndex(-1); // the natural order is always there
        *result = std::make_unique<Cursor>(std::move(impl));
        return rc::Ok;
    }
};

Statement::Statement(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Connections close with sqlite3_close_v2, so a statement may be finalized after its session ended.
Statement::~Statement() = default;

int Statement::parameterCount() const
{
    return impl_->paramCount;
}

Result Statement::bind(int position, const Value& value)
{
    if (position < 1 || position > impl_->paramCount)
        return fail(rc::SqlParameter, impl_->sql, "parametro " + std::to_string(position) + " inesistente");
    // Kept here rather than bound at once, because the prepared statement may be replaced before
    // the next run. The value stays for later runs until it is set again or cleared.
    impl_->params[size_t(position - 1)] = value;
    return rc::Ok;
}

Result Statement::clearBindings()
{
    for (auto& p : impl_->params)
        p = Value{};
    return rc::Ok;
}

Result Statement::execute(std::unique_ptr<Cursor>* result, std::int64_t* rowsChanged)
{
    Impl& a = *impl_;
    // Outputs are emptied first, so that a failed call leaves no cursor and a count of 0.
    if (result) result->reset();
    if (rowsChanged) *rowsChanged = 0;
    if (Result r = a.ready()) return r;
    // A query builds its result in a temporary table and a change writes: neither joins a read.
    a.session->endRead(a.conn);
    // Read after ready(), which may have replaced the statement.
    sqlite3_stmt* s = a.stmt.get();
    // Having result columns is what separates a query from a change. A query runs even when the
    // caller passes no `result`, and its row count stays 0.
    if (sqlite3_column_count(s) > 0) {
        std::unique_ptr<Cursor> cur;
        if (Result r = a.runQuery(&cur)) return r;
        if (result) *result = std::move(cur);
        return rc::Ok;
    }
    if (Result r = a.bindAll(s)) return r;
    int err = sqlite3_step(s);
    // Reset at once, so that the statement is no longer active and can be bound again; the outcome
    // is already in `err`.
    sqlite3_reset(s);
    // Done before the error test and for every table named, so a failed run, or a table that was
    // only read, counts as changed too.
    for (auto& tf : a.tables)
        ++tf->changeCounter;
    if (err != SQLITE_DONE) {
        Result r = sqlFail(err, a.conn->db, a.sql);
        return r;
    }
    // Counts the rows the statement changed directly, not those changed by triggers.
    if (rowsChanged) *rowsChanged = sqlite3_changes64(a.conn->db);
    return rc::Ok;
}

Result Session::prepare(std::string_view sql, std::unique_ptr<Statement>* out)
{
    SessionImpl& s = *impl_;
    out->reset();
    if (Result r = s.needDb("Prepare")) return r;
    auto impl = std::make_unique<Statement::Impl>();
    impl->session = &s;
    impl->alive = s.alive;
    impl->sql = std::string(sql);
    if (Result r = splitSql(sql, &impl->pieces, &impl->paths)) return r;
    // Preparing now makes syntax errors and refusals appear here, and gives the parameter count
    // that bind() checks against.
    if (Result r = impl->ready()) return r;
    *out = std::make_unique<Statement>(std::move(impl));
    return rc::Ok;
}

Result Session::executeDirect(std::string_view sql, const std::vector<Value>& params,
                              std::unique_ptr<Cursor>* result, std::int64_t* rowsChanged)
{
    std::unique_ptr<Statement> st;
    if (Result r = prepare(sql, &st)) return r;
    // The count must match exactly: a missing value is an error and is not left at its default.
    if (int(params.size()) != st->parameterCount())
        return fail(rc::SqlParameter, std::string(sql), "numero di parametri diverso dall'istruzione");
    for (size_t i = 0; i < params.size(); ++i)
        if (Result r = st->bind(int(i + 1), params[i])) return r;
    // The Statement ends with this call, but a returned cursor stays usable, since it walks the
    // temporary table and not the statement.
    return st->execute(result, rowsChanged);
}

// Puts a backslash before %, _ and the backslash itself, so that 50%_a becomes 50\%\_a and matches
// literally. SQLite has no default escape character, so the LIKE that uses the result must say
// ESCAPE '\'.
std::string escapeLike(std::string_view text)
{
    std::string out;
    for (char c : text) {
        if (c == '%' || c == '_' || c == '\\') out += '\\';
        out += c;
    }
    return out;
}

} // namespace clinora::engine
