// A read transaction: several reads of some tables as one. Each table is read as it stood at its first
// read after the begin, and the backend takes each file's read lock once instead of at every statement,
// which is most of the cost of a walk made of many short reads (a week of an agenda, a day at a time).
//
// Keep it short and free of user interaction: while it lasts, writers of other sessions wait for it.
// Whatever would clash with it or join it on the tables' connection ends it first: a write of this
// session (a record, a range delete, a BLOB, a transaction, writing SQL, any query through SQL), a
// table attached there or detached. Reads after that go on as usual, each on its own. A table inside
// this session's write transaction is left to that transaction. The session must outlive it.
#pragma once

#include "platform/engine/Cursor.h"

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace clinora::engine {

class Connection;

class ReadTransaction
{
public:
    // Begins the read over the tables of `cursors`, of one session (null cursors, query results and
    // cursors of another session than the first one's are skipped). A connection already in a read
    // transaction is not begun again, nor ended by this one.
    explicit ReadTransaction(const std::vector<Cursor*>& cursors);
    ~ReadTransaction(); // end()
    ReadTransaction(const ReadTransaction&) = delete;
    ReadTransaction& operator=(const ReadTransaction&) = delete;

    // Ends what is still open of it: later reads see every change committed since.
    void end();
    // Some connection is still held by this read transaction.
    bool active() const;

private:
    std::shared_ptr<bool> alive_;                             // the session's: false once it has ended
    std::vector<std::pair<Connection*, std::uint64_t>> held_; // connection, its read's number
};

} // namespace clinora::engine
