// Read transactions over the session's connections (see ReadTransaction.h). A deferred BEGIN takes no
// lock by itself: each file gets its read lock at its first read and keeps it until the end.
#include "platform/engine/ReadTransaction.h"

#include "platform/engine/Internal.h"

#include <algorithm>

namespace clinora::engine {

ReadTransaction::ReadTransaction(const std::vector<Cursor*>& cursors)
{
    std::vector<std::shared_ptr<TableFile>> files;
    SessionImpl* session = nullptr; // the first cursor's: the others of another session are left out
    for (Cursor* c : cursors) {
        if (!c) continue;
        std::shared_ptr<TableFile> tf = c->impl().tableFile();
        if (!tf || !tf->session || tf->isQuery || tf->inTransaction) continue;
        if (!session) session = tf->session;
        if (tf->session != session) continue;
        alive_ = tf->session->alive;
        files.push_back(std::move(tf));
    }
    // Every table attached first: an attach ends a read transaction begun on its connection.
    for (auto& tf : files)
        if (!tf->conn && tf->session->attach(*tf, nullptr) != rc::Ok) return; // the reads go on alone
    for (auto& tf : files) {
        Connection* c = tf->conn;
        if (!c || c->inTransaction || c->reading) continue;
        if (execSql(c->db, "BEGIN") != SQLITE_OK) continue;
        c->reading = true;
        ++c->readNumber;
        held_.emplace_back(c, c->readNumber);
    }
}

ReadTransaction::~ReadTransaction()
{
    end();
}

bool ReadTransaction::active() const
{
    if (!alive_ || !*alive_) return false;
    return std::any_of(held_.begin(), held_.end(),
                       [](const auto& h) { return h.first->reading && h.first->readNumber == h.second; });
}

void ReadTransaction::end()
{
    // Connections live as long as their session.
    if (alive_ && *alive_)
        for (const auto& [c, number] : held_)
            if (c->readNumber == number) SessionImpl::endRead(c);
    held_.clear();
}

} // namespace clinora::engine
