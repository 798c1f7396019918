// A prepared query. Statements name tables by their paths in double quotes, as the old local SQL did:
//   SELECT * FROM "C:\Dati\ROSSI.DB" WHERE Cognome LIKE ? ORDER BY Nome
// The session opens those files and rewrites the names; every value is bound by position (from 1),
// never written into the text. Field names with blanks are quoted the same way ("Codice Cliente");
// a quoted name is taken as a table path when it holds "\" or "/" or ends with ".db".
// One statement per call. Only queries (WITH included) and row changes of the tables named by path pass:
// transaction control (BEGIN, COMMIT, END, ROLLBACK, SAVEPOINT, RELEASE), ATTACH and DETACH, PRAGMA,
// VACUUM, and every creation, change or removal of tables, indexes, triggers and views is refused with
// NotSupported - tables and transactions change through the engine's own calls, so SQL can never end
// or break them. LIKE folds ASCII letters only; writes made by SQL keep the fields' types
// but neither cut Alpha text to its width nor number Autoinc fields: use cursors for those.
// Memo values are stored as bytes: match them with LIKE, or compare CAST(field AS TEXT) with text.
// In a read-only session a statement that would change anything is refused with TableReadOnly.
#pragma once

#include "platform/engine/Cursor.h"
#include "platform/engine/Result.h"
#include "platform/engine/Types.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace clinora::engine {

class Statement
{
public:
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    int parameterCount() const;
    // Binds parameter `position` (from 1). SqlParameter for a position out of range.
    Result bind(int position, const Value& value);
    Result bindText(int position, std::string_view text) { return bind(position, Value{std::string(text)}); }
    Result bindInt(int position, std::int64_t v) { return bind(position, Value{v}); }
    Result bindDouble(int position, double v) { return bind(position, Value{v}); }
    Result bindBlank(int position) { return bind(position, Value{}); }
    Result clearBindings();

    // Runs the statement. A statement that returns rows gives a read-only cursor over its result in
    // `result` (before the first row); others report the rows they changed in `rowsChanged`.
    // The statement can run again with new bindings.
    Result execute(std::unique_ptr<Cursor>* result = nullptr, std::int64_t* rowsChanged = nullptr);

    struct Impl;
    explicit Statement(std::unique_ptr<Impl> impl);

private:
    std::unique_ptr<Impl> impl_;
};

// `text` with the LIKE wildcards (% and _) and the escape character itself escaped by "\", for
// statements of the form "... LIKE ? ESCAPE '\'": e.g. bind escapeLike(prefix) + "%".
std::string escapeLike(std::string_view text);

} // namespace clinora::engine
