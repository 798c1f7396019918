// Read-only sessions: every call that would change a table is refused with TableReadOnly and leaves
// the files as they were, while reads (walks, seeks, BLOB reads, queries) work as in any session.
#include "Fixture.h"

#include <functional>

namespace clinora::engine::test {
namespace {

using V = std::vector<std::string>;

// Two sessions share one data folder and one lock folder. The writable `session` from the base
// fixture builds the table, and `ro`, started afterwards with `readOnly` set, is the one under
// test. One test sends a list of changing calls through `ro`, then reads the table back through
// `session` to show that nothing moved. The other runs walks, seeks, BLOB reads and a query
// through `ro` alone.
class ReadOnlySession : public EngineFixture
{
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        p = table("P.db");
        makePatients(p, {{"Bianchi", "Ada", 1}, {"Rossi", "Ugo", 2}, {"Verdi", "Pia", 3}});
        // A memo and a picture on the first row, for the BLOB reads.
        std::unique_ptr<Cursor> c;
        ASSERT_EQ(session->openTable(p, &c), rc::Ok);
        Record r = c->makeRecord();
        ASSERT_EQ(c->first(&r), rc::Ok);
        ASSERT_EQ(r.putString(6, "Nota di Ada"), rc::Ok);
        // The length is given because the bytes hold a zero: 0x89, P, N, G, 0, 1 make six, and a
        // plain C string would end after four.
        ASSERT_EQ(r.putBytes(7, std::string("\x89PNG\0\1", 6)), rc::Ok);
        ASSERT_EQ(c->modify(r), rc::Ok);
        c.reset();

        SessionOptions o;
        o.lockFolder = dir / "locks";
        o.privateFolder = dir;
        o.user = "bianchi";
        o.readOnly = true;
        Result res = rc::Ok;
        ro = Session::start(o, &res);
        ASSERT_EQ(res, rc::Ok);
        ASSERT_TRUE(ro);
        ASSERT_EQ(ro->openDatabase(), rc::Ok);
    }
    void TearDown() override
    {
        // The sessions end in the reverse of the order they were started in.
        ro.reset();
        EngineFixture::TearDown();
    }

    std::string p;
    std::unique_ptr<Session> ro;
};

TEST_F(ReadOnlySession, EveryWriteIsRefusedAndNothingChanges)
{
    EXPECT_TRUE(ro->isReadOnly());
    EXPECT_FALSE(session->isReadOnly());
    const std::string fresh = table("NUOVO.db");
    const std::string copy = table("COPIA.db");
    std::unique_ptr<Cursor> c;
    ASSERT_EQ(ro->openTable(p, &c), rc::Ok);
    EXPECT_TRUE(c->properties().readOnly);
    Record r = c->makeRecord();
    // Puts the cursor on Ada's row. The modify, delete, lock and BLOB cases act on the current
    // row, so their refusal cannot be put down to a missing position.
    ASSERT_EQ(c->first(&r), rc::Ok);
    // Neri/Eva/9 matches no row of the table, so a refusal cannot be a key clash; the writable
    // session appends this same record at the end.
    Record added = c->makeRecord();
    ASSERT_EQ(added.putString(1, "Neri"), rc::Ok);
    ASSERT_EQ(added.putString(2, "Eva"), rc::Ok);
    ASSERT_EQ(added.putInt(3, 9), rc::Ok);
    IndexDesc ix;
    ix.name = "Saldo";
    ix.fields = {5};
    RestructureDesc more;
    // Each existing field is mapped to its own number and the added one to 0, having no source.
    // Had the restructure gone through, the table would show ten fields instead of nine.
    for (const auto& f : c->fields())
        more.fields.push_back(RestructureField{f, f.number});
    more.fields.push_back(RestructureField{FieldDesc{0, "Altro", FieldType::Long, 0, {}}, 0});
    std::unique_ptr<Blob> blob;
    std::unique_ptr<Statement> st;

    struct Case
    {
        const char* what;
        // Runs only when the loop below reaches it. The lambdas capture by reference, so the cases
        // share one cursor, one `blob` and one table, and each counts on those before it having
        // changed nothing.
        std::function<Result()> call;
    };
    const std::vector<Case> refused = {
        {"create a new table", [&] { return ro->createTable(patientTable(fresh), false); }},
        {"create over an existing table", [&] { return ro->createTable(patientTable(p), true); }},
        {"delete a table", [&] { return ro->deleteTable(p); }},
        {"copy a table", [&] { return ro->copyTable(p, copy, true); }},
        {"restructure", [&] { return ro->restructure(p, more); }},
        {"pack", [&] { return ro->pack(p); }},
        {"add an index", [&] { return ro->addIndex(p, ix); }},
        {"delete an index by name", [&] { return ro->deleteIndex(p, std::string_view("Codice")); }},
        {"delete an index by number", [&] { return ro->deleteIndex(p, 3); }},
        {"regenerate the indexes", [&] { return ro->regenerateIndexes(p); }},
        {"insert", [&] { return c->insert(added); }},
        {"append", [&] { return c->append(added); }},
        {"modify",
         [&] {
             // Changes a copy, so `r` keeps the row as read. EXPECT is used because ASSERT returns
             // nothing and cannot stand in a lambda that returns a Result.
             Record m = r;
             EXPECT_EQ(m.putString(2, "Anna"), rc::Ok);
             return c->modify(m);
         }},
        {"delete the current row", [&] { return c->remove(); }},
        {"read with a write lock", [&] { return c->getRecord(&r, LockType::Write); }},
        {"walk with a write lock", [&] { return c->first(&r, LockType::Write); }},
        {"open a BLOB for writing", [&] { return c->openBlob(6, BlobMode::ReadWrite, &blob); }},
        {"write into a BLOB opened for reading",
         [&] {
             // Opening for reading should succeed, leaving the write to be refused. If the open
             // fails, its own code is returned and compared instead.
             Result o = c->openBlob(6, BlobMode::ReadOnly, &blob);
             return o != rc::Ok ? o : blob->write(0, "x");
         }},
        {"resize a BLOB opened for reading",
         [&] {
             Result o = c->openBlob(7, BlobMode::ReadOnly, &blob);
             return o != rc::Ok ? o : blob->resize(1);
         }},
        {"SQL INSERT",
         [&] {
             return ro->executeDirect(
                 "INSERT INTO \"" + p + "\"(Cognome, Nome, Codice) VALUES(?, ?, ?)",
                 {Value{std::string("Neri")}, Value{std::string("Eva")}, Value{std::int64_t(9)}});
         }},
        {"SQL UPDATE",
         [&] { return ro->executeDirect("UPDATE \"" + p + "\" SET Nome = ?", {Value{std::string("X")}}); }},
        {"SQL DELETE", [&] { return ro->executeDirect("DELETE FROM \"" + p + "\"", {}); }},
        {"SQL REPLACE",
         [&] {
             // Carries the values of the row already stored as Rossi/Ugo/2.
             return ro->executeDirect(
                 "REPLACE INTO \"" + p + "\"(Cognome, Nome, Codice) VALUES('Rossi', 'Ugo', 2)", {});
         }},
        {"SQL CREATE TABLE", [&] { return ro->executeDirect("CREATE TABLE t(x)", {}); }},
        {"SQL DROP TABLE", [&] { return ro->executeDirect("DROP TABLE \"" + p + "\"", {}); }},
        {"SQL CREATE TEMP TABLE", [&] { return ro->executeDirect("CREATE TEMP TABLE t(x)", {}); }},
        {"SQL write prepared",
         [&] { return ro->prepare("DELETE FROM \"" + p + "\" WHERE Codice = ?", &st); }},
        {"begin a transaction", [&] { return ro->beginTransaction({c.get()}); }},
        {"a scoped transaction", [&] { return Transaction(*ro, {c.get()}).result(); }},
    };
    for (const Case& k : refused) {
        SCOPED_TRACE(k.what);
        // Every case expects the same code, so without this an error left by the previous case
        // could pass for one set by this call.
        clearLastError();
        EXPECT_EQ(k.call(), rc::TableReadOnly);
        EXPECT_EQ(lastError().code, rc::TableReadOnly);
        // Closes the BLOB that the write and resize cases opened before the next case uses the
        // cursor.
        blob.reset();
    }
    EXPECT_FALSE(ro->inTransaction());
    // A refused prepare hands out no statement.
    EXPECT_FALSE(st);
    EXPECT_FALSE(std::filesystem::exists(fresh));
    EXPECT_FALSE(std::filesystem::exists(copy));
    std::vector<RecordLockInfo> locks;
    ASSERT_EQ(c->listLocks(&locks), rc::Ok);
    // The two reads that asked for a write lock left none behind.
    EXPECT_TRUE(locks.empty());
    c.reset();

    // The writable session sees the table exactly as it was, and still writes it.
    std::unique_ptr<Cursor> w;
    ASSERT_EQ(session->openTable(p, &w), rc::Ok);
    // Ada would read Anna here had the modify gone through.
    EXPECT_EQ(walk(*w), (V{"Bianchi/Ada/1", "Rossi/Ugo/2", "Verdi/Pia/3"}));
    EXPECT_EQ(w->fields().size(), 9u);
    std::vector<IndexDesc> ixs;
    ASSERT_EQ(session->indexDescriptors(p, &ixs), rc::Ok);
    // An added index would make four, a deleted one two.
    EXPECT_EQ(ixs.size(), 3u);
    // The record refused above is accepted here, so it was the session's mode that refused it and
    // not its contents.
    ASSERT_EQ(w->append(added), rc::Ok);
}

TEST_F(ReadOnlySession, ReadsWorkAsUsual)
{
    std::unique_ptr<Cursor> c;
    ASSERT_EQ(ro->openTable(p, &c, "Codice"), rc::Ok);
    EXPECT_EQ(walk(*c), (V{"Bianchi/Ada/1", "Rossi/Ugo/2", "Verdi/Pia/3"}));
    std::int64_t n = 0;
    ASSERT_EQ(c->recordCount(&n), rc::Ok);
    EXPECT_EQ(n, 3);
    // Only field 3 is filled, as the cursor is ordered by Codice. The seek places the cursor so
    // that the following `next` returns the match, number 2.
    Record key = c->makeRecord();
    ASSERT_EQ(key.putInt(3, 2), rc::Ok);
    ASSERT_EQ(c->setToKey(KeySearch::Exact, 1, key), rc::Ok);
    Record r = c->makeRecord();
    ASSERT_EQ(c->next(&r), rc::Ok);
    EXPECT_EQ(str(r, 1), "Rossi");

    // Back from Rossi to Ada's row, the one that holds the memo and the picture.
    ASSERT_EQ(c->first(&r), rc::Ok);
    EXPECT_EQ(str(r, 6), "Nota di Ada");
    std::unique_ptr<Blob> b;
    ASSERT_EQ(c->openBlob(7, BlobMode::ReadOnly, &b), rc::Ok);
    std::int64_t size = 0;
    ASSERT_EQ(b->size(&size), rc::Ok);
    EXPECT_EQ(size, 6);
    std::string bytes;
    // Asking for 100 bytes of a six-byte BLOB is no error: the read returns what there is.
    ASSERT_EQ(b->read(0, 100, &bytes), rc::Ok);
    EXPECT_EQ(bytes, std::string("\x89PNG\0\1", 6));

    // Queries that only read, and an exclusive open (it changes no table).
    std::unique_ptr<Cursor> res;
    ASSERT_EQ(
        ro->executeDirect("SELECT Cognome, Nome, Codice FROM \"" + p + "\" WHERE Codice >= ? ORDER BY Codice",
                          {Value{std::int64_t(2)}}, &res),
        rc::Ok)
        << lastError().contexts[1];
    EXPECT_EQ(walk(*res), (V{"Rossi/Ugo/2", "Verdi/Pia/3"}));
    std::vector<FieldDesc> fields;
    ASSERT_EQ(ro->fieldDescriptors(p, &fields), rc::Ok);
    EXPECT_EQ(fields.size(), 9u);
    // Both cursors are closed first so that neither stands in the way of the exclusive open.
    c.reset();
    res.reset();
    std::unique_ptr<Cursor> ex;
    // ReadWrite is asked for and the open succeeds, but the session's mode prevails and the cursor
    // reports itself read-only.
    ASSERT_EQ(ro->openTable(p, &ex, {}, OpenMode::ReadWrite, ShareMode::Exclusive), rc::Ok);
    EXPECT_TRUE(ex->properties().readOnly);
    EXPECT_EQ(ex->next(), rc::Ok);
}

} // namespace
} // namespace clinora::engine::test
