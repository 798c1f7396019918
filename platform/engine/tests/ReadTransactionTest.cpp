// Read transactions: they hold what they read against other sessions' writes, and whatever this
// session does on the same connection ends them first, is committed at once and is seen.
#include "platform/engine/ReadTransaction.h"
#include "Fixture.h"

#include <functional>

namespace clinora::engine::test {
namespace {

class ReadTransactionTest : public EngineFixture
{
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        // Two tables of one session: both on its first pooled connection.
        makePatients(table("A.db"), {{"Rossi", "Mario", 1}, {"Bianchi", "Anna", 2}});
        makePatients(table("B.db"), {{"Verdi", "Ugo", 3}});
        ASSERT_EQ(session->openTable(table("A.db"), &a), rc::Ok);
        ASSERT_EQ(session->openTable(table("B.db"), &b), rc::Ok);
        // Another workstation that gives up at once on a table held by a reader.
        other = startSession("bianchi", 100);
        ASSERT_TRUE(other);
    }
    void TearDown() override
    {
        a.reset();
        b.reset();
        other.reset();
        EngineFixture::TearDown();
    }
    // The rows of a table as the other workstation reads them now.
    std::int64_t othersCount(const std::string& name)
    {
        std::unique_ptr<Cursor> c;
        EXPECT_EQ(other->openTable(table(name), &c), rc::Ok);
        std::int64_t n = -1;
        EXPECT_EQ(c->recordCount(&n), rc::Ok);
        return n;
    }
    Result othersAppend(const std::string& name)
    {
        std::unique_ptr<Cursor> c;
        EXPECT_EQ(other->openTable(table(name), &c), rc::Ok);
        Record r = c->makeRecord();
        EXPECT_EQ(r.putString(1, "Altro"), rc::Ok);
        EXPECT_EQ(r.putInt(3, 99), rc::Ok);
        return c->append(r);
    }
    void append(Cursor& c, const std::string& cognome, int codice)
    {
        Record r = c.makeRecord();
        ASSERT_EQ(r.putString(1, cognome), rc::Ok);
        ASSERT_EQ(r.putInt(3, codice), rc::Ok);
        ASSERT_EQ(c.append(r), rc::Ok) << lastError().text;
    }
    std::unique_ptr<Cursor> a, b;
    std::unique_ptr<Session> other;
};

TEST_F(ReadTransactionTest, HoldsWhatItReadUntilItEnds)
{
    ReadTransaction lettura({a.get()});
    ASSERT_TRUE(lettura.active());
    ASSERT_EQ(a->first(), rc::Ok);
    // Another workstation cannot commit over what this one is reading...
    EXPECT_EQ(othersAppend("A.db"), rc::TableBusy);
    EXPECT_EQ(othersCount("A.db"), 2);
    // ... and can once the read is over; the walk then sees its row.
    lettura.end();
    EXPECT_FALSE(lettura.active());
    EXPECT_EQ(othersAppend("A.db"), rc::Ok);
    std::int64_t n = 0;
    ASSERT_EQ(a->reread(), rc::Ok);
    ASSERT_EQ(a->recordCount(&n), rc::Ok);
    EXPECT_EQ(n, 3);
}

// Each change of this session on the read's connection, made while the read holds: it must be
// committed at once (the other workstation sees it), not taken into the read and left uncommitted,
// and the reader sees it too.
TEST_F(ReadTransactionTest, AWriteOnTheSameConnectionEndsItAndIsCommitted)
{
    struct Caso
    {
        const char* nome;
        std::function<void()> cambia;
        const char* tabella;
        std::int64_t righe;
    } casi[] = {
        {"append to another table", [&] { append(*b, "Neri", 10); }, "B.db", 2},
        {"append to the table read", [&] { append(*a, "Neri", 11); }, "A.db", 3},
        {"modify",
         [&] {
             Record r = a->makeRecord();
             ASSERT_EQ(a->first(&r), rc::Ok);
             ASSERT_EQ(r.putString(2, "Cambiato"), rc::Ok);
             ASSERT_EQ(a->modify(r), rc::Ok);
         },
         "A.db", 2},
        {"remove",
         [&] {
             ASSERT_EQ(b->first(), rc::Ok);
             ASSERT_EQ(b->remove(), rc::Ok);
         },
         "B.db", 0},
        {"range delete", [&] { ASSERT_EQ(b->removeRange(), rc::Ok); }, "B.db", 0},
        {"transaction",
         [&] {
             Transaction t(*session, {a.get(), b.get()});
             ASSERT_EQ(t.result(), rc::Ok) << lastError().text;
             append(*a, "Gialli", 12);
             append(*b, "Gialli", 13);
             ASSERT_EQ(t.commit(), rc::Ok);
         },
         "B.db", 2},
        {"SQL",
         [&] {
             std::int64_t changed = 0;
             ASSERT_EQ(session->executeDirect("UPDATE \"" + table("B.db") + "\" SET Nome = ?", {Value{"X"}},
                                              nullptr, &changed),
                       rc::Ok)
                 << lastError().text;
             ASSERT_EQ(changed, 1);
             ASSERT_EQ(othersAppend("B.db"), rc::Ok); // nothing of ours is left uncommitted on it
         },
         "B.db", 2},
        {"BLOB",
         [&] {
             ASSERT_EQ(b->first(), rc::Ok);
             std::unique_ptr<Blob> blob;
             ASSERT_EQ(b->openBlob(6, BlobMode::ReadWrite, &blob), rc::Ok);
             ASSERT_EQ(blob->write(0, "nota lunga"), rc::Ok);
             ASSERT_EQ(blob->resize(4), rc::Ok); // a savepoint of its own
             ASSERT_EQ(othersAppend("B.db"), rc::Ok);
         },
         "B.db", 2},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.nome);
        SetUp();
        ReadTransaction lettura({a.get(), b.get()});
        ASSERT_TRUE(lettura.active());
        ASSERT_EQ(a->first(), rc::Ok);
        ASSERT_EQ(b->first(), rc::Ok);
        c.cambia();
        EXPECT_FALSE(lettura.active());
        EXPECT_EQ(othersCount(c.tabella), c.righe);
        std::int64_t n = -1;
        Cursor& mio = std::string(c.tabella) == "A.db" ? *a : *b;
        ASSERT_EQ(mio.recordCount(&n), rc::Ok);
        EXPECT_EQ(n, c.righe);
        // Nothing of the read is left holding the tables.
        EXPECT_EQ(othersAppend("A.db"), rc::Ok);
        lettura.end();
        TearDown();
    }
    SetUp(); // for the fixture's own TearDown
}

// Tables attached to or detached from the read's connection meanwhile: the read ends, the tables
// open, close and go as usual, and their files are left free.
TEST_F(ReadTransactionTest, TablesAttachAndDetachDuringARead)
{
    // A table this session has never attached.
    ASSERT_EQ(other->createTable(patientTable(table("C.db")), true), rc::Ok);
    ASSERT_EQ(othersAppend("C.db"), rc::Ok);
    ReadTransaction lettura({a.get(), b.get()});
    ASSERT_EQ(a->first(), rc::Ok);
    std::unique_ptr<Cursor> c;
    ASSERT_EQ(session->openTable(table("C.db"), &c), rc::Ok) << lastError().text; // attached beside A and B
    ASSERT_EQ(c->first(), rc::Ok);
    EXPECT_FALSE(lettura.active());
    // A new read over three tables, then one of them closed and deleted (detached).
    ReadTransaction seconda({a.get(), c.get()});
    ASSERT_TRUE(seconda.active());
    ASSERT_EQ(c->first(), rc::Ok);
    c.reset();
    ASSERT_EQ(session->deleteTable(table("C.db")), rc::Ok) << lastError().text;
    EXPECT_FALSE(std::filesystem::exists(table("C.db")));
    EXPECT_FALSE(seconda.active());
    EXPECT_EQ(othersAppend("A.db"), rc::Ok);
    // Ending a read that something else ended already changes nothing.
    seconda.end();
    lettura.end();
    ASSERT_EQ(a->reread(), rc::Ok);
    std::int64_t n = 0;
    ASSERT_EQ(a->recordCount(&n), rc::Ok);
    EXPECT_EQ(n, 3);
}

// A read does not end one it found already open, and a table in this session's write transaction is
// left to the transaction; a read outliving its session does nothing at its end.
TEST_F(ReadTransactionTest, NestedReadsTransactionsAndTheSessionsEnd)
{
    {
        ReadTransaction prima({a.get()});
        {
            ReadTransaction dentro({a.get(), b.get()});
            EXPECT_FALSE(dentro.active()); // the connection was in a read already
        }
        EXPECT_TRUE(prima.active());
        ASSERT_EQ(a->first(), rc::Ok);
        EXPECT_EQ(othersAppend("A.db"), rc::TableBusy);
    }
    EXPECT_EQ(othersAppend("A.db"), rc::Ok);
    {
        Transaction t(*session, {a.get()});
        ASSERT_EQ(t.result(), rc::Ok);
        ReadTransaction lettura({a.get()});
        EXPECT_FALSE(lettura.active());
        append(*a, "Neri", 20);
        ASSERT_EQ(t.commit(), rc::Ok);
    }
    EXPECT_EQ(othersCount("A.db"), 4);
    auto lettura = std::make_unique<ReadTransaction>(std::vector<Cursor*>{a.get(), nullptr});
    ASSERT_EQ(a->first(), rc::Ok);
    a.reset();
    b.reset();
    session.reset();
    lettura.reset();
    EXPECT_EQ(othersAppend("A.db"), rc::Ok);
}

} // namespace
} // namespace clinora::engine::test
