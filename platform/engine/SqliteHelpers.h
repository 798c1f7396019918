// Small owners and a binding scope for SQLite handles, shared by the engine and by the record-lock
// service below it. Header-only, so that the lock service needs no link to the engine.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace clinora::engine {

struct StmtDeleter
{
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using StmtPtr = std::unique_ptr<sqlite3_stmt, StmtDeleter>; // an owned prepared statement

struct DbDeleter
{
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using DbPtr = std::unique_ptr<sqlite3, DbDeleter>; // an owned connection

// One use of a prepared statement: binds, steps, reads columns, and resets it and clears its bindings
// at the end, so that a failed step never leaves it half-run for the next use.
class StatementUse
{
public:
    explicit StatementUse(sqlite3_stmt* s) : s_(s) {}
    ~StatementUse()
    {
        sqlite3_reset(s_);
        sqlite3_clear_bindings(s_);
    }
    StatementUse(const StatementUse&) = delete;
    StatementUse& operator=(const StatementUse&) = delete;
    StatementUse& text(int i, std::string_view v)
    {
        sqlite3_bind_text64(s_, i, v.data(), v.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
        return *this;
    }
    StatementUse& blob(int i, std::string_view v)
    {
        // A zero-length blob must still be a blob, not NULL, or a NOT NULL constraint refuses it.
        if (v.empty())
            sqlite3_bind_zeroblob(s_, i, 0);
        else
            sqlite3_bind_blob64(s_, i, v.data(), v.size(), SQLITE_TRANSIENT);
        return *this;
    }
    StatementUse& integer(int i, std::int64_t v)
    {
        sqlite3_bind_int64(s_, i, v);
        return *this;
    }
    int step() { return sqlite3_step(s_); }
    std::string columnText(int i) const
    {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s_, i));
        return p ? std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(s_, i))) : std::string();
    }
    std::string columnBlob(int i) const
    {
        const auto* p = static_cast<const char*>(sqlite3_column_blob(s_, i));
        return p ? std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(s_, i))) : std::string();
    }
    std::int64_t columnInt(int i) const { return sqlite3_column_int64(s_, i); }

private:
    sqlite3_stmt* s_;
};

} // namespace clinora::engine
