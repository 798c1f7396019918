// What the query API lets through: queries and row changes of the tables a statement names by path.
// Statements that control transactions or change the files themselves (their tables, indexes,
// triggers, views, settings) are refused before they run, inside a transaction or out of it, and the
// engine's own work on the same connections goes on as before.
#include "Fixture.h"

#include <sqlite3.h>

namespace clinora::engine::test {
namespace {

using V = std::vector<std::string>;

// The schema of a table file as the backend keeps it, read beside the engine.
std::string schemaOf(const std::string& file)
{
    sqlite3* db = nullptr;
    std::string out;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db, "SELECT type, name, sql FROM sqlite_master ORDER BY name", -1, &s, nullptr);
        while (s && sqlite3_step(s) == SQLITE_ROW)
            for (int i = 0; i < 3; ++i)
                if (const unsigned char* t = sqlite3_column_text(s, i))
                    out += reinterpret_cast<const char*>(t) + std::string("|");
        sqlite3_finalize(s);
    }
    sqlite3_close(db);
    return out;
}

std::int64_t firstInt(Cursor& c)
{
    Record r = c.makeRecord();
    std::int64_t n = -1;
    if (c.next(&r) == rc::Ok) r.getInt64(1, &n);
    return n;
}

TEST_F(EngineFixture, StatementsThatControlTransactionsOrFilesAreRefused)
{
    const std::string p = table("G.db");
    makePatients(p, {{"Rossi", "Mario", 1}, {"Verdi", "Ugo", 2}});
    const std::string t = "\"" + p + "\"";
    const std::string schema = schemaOf(p);
    std::unique_ptr<Cursor> c, res;
    ASSERT_EQ(session->openTable(p, &c), rc::Ok);
    // The name the table has on its connection, which a caller could guess and write by hand.
    ASSERT_EQ(session->executeDirect("SELECT count(*) FROM t0.\"data\"", {}, &res), rc::Ok);
    ASSERT_EQ(firstInt(*res), 2);
    res.reset();

    const std::vector<std::string> refused = {
        "BEGIN",
        "BEGIN IMMEDIATE",
        "COMMIT",
        "END",
        "ROLLBACK",
        "SAVEPOINT s",
        "RELEASE s",
        "ROLLBACK TO s",
        "VACUUM",
        "VACUUM t0",
        "VACUUM INTO '" + table("copia.db") + "'",
        "DROP TABLE " + t,
        "ALTER TABLE " + t + " RENAME TO altro",
        "ALTER TABLE " + t + " ADD COLUMN Extra",
        "ALTER TABLE " + t + " DROP COLUMN Saldo",
        "CREATE TABLE x(a)",
        "CREATE TABLE t0.x(a)",
        "CREATE TEMP TABLE x(a)",
        "CREATE INDEX t0.ixNuovo ON \"data\"(Nome)",
        "CREATE TRIGGER t0.tr AFTER DELETE ON \"data\" BEGIN SELECT 1; END",
        "CREATE TEMP TRIGGER tr AFTER INSERT ON " + t + " BEGIN DELETE FROM " + t + "; END",
        "CREATE TEMP VIEW v AS SELECT * FROM " + t,
        "REINDEX",
        "REINDEX " + t,
        "ANALYZE",
        "ANALYZE t0",
        "ATTACH DATABASE '" + table("altro.db") + "' AS y",
        "DETACH DATABASE t0",
        "PRAGMA t0.journal_mode=WAL",
        "PRAGMA writable_schema=1",
        "PRAGMA t0.user_version",
        "PRAGMA foreign_keys",
        // Rows of anything but the tables named by path: the catalogue, the schema.
        "DELETE FROM t0.clx_meta",
        "UPDATE t0.clx_indexes SET flags = 0",
    };
    const V before = {"Rossi/Mario/1", "Verdi/Ugo/2"};
    const V inside = {"Rossi/Dentro/1", "Verdi/Ugo/2"};
    for (bool inTx : {false, true}) {
        if (inTx) {
            ASSERT_EQ(session->beginTransaction({c.get()}), rc::Ok);
            Record r = c->makeRecord();
            ASSERT_EQ(c->first(&r), rc::Ok);
            r.putString(2, "Dentro");
            ASSERT_EQ(c->modify(r), rc::Ok);
        }
        for (const std::string& sql : refused) {
            SCOPED_TRACE(sql + (inTx ? " (in a transaction)" : ""));
            clearLastError();
            EXPECT_EQ(session->executeDirect(sql, {}), rc::NotSupported);
            EXPECT_EQ(lastError().code, rc::NotSupported);
            EXPECT_FALSE(lastError().contexts[1].empty());
            EXPECT_EQ(lastError().contexts[1].find("authorized"), std::string::npos); // ours, in Italian
            std::unique_ptr<Statement> st;
            EXPECT_EQ(session->prepare(sql, &st), rc::NotSupported);
            EXPECT_FALSE(st);
            EXPECT_EQ(session->inTransaction(), inTx);
            c->setToBegin();
            EXPECT_EQ(walk(*c), inTx ? inside : before);
        }
    }
    // The refused COMMIT (and END) left the transaction open: a rollback undoes its change.
    ASSERT_EQ(session->rollback(), rc::Ok);
    EXPECT_FALSE(session->inTransaction());
    c->setToBegin();
    EXPECT_EQ(walk(*c), before);
    EXPECT_EQ(schemaOf(p), schema);
    EXPECT_FALSE(std::filesystem::exists(table("copia.db")));
    EXPECT_FALSE(std::filesystem::exists(table("altro.db")));

    // The engine's own statements on the same connections still run: a transaction, an index, a copy.
    {
        Transaction tx(*session, {c.get()});
        ASSERT_EQ(tx.result(), rc::Ok);
        Record r = c->makeRecord();
        r.putString(1, "Neri");
        ASSERT_EQ(c->append(r), rc::Ok);
        ASSERT_EQ(tx.commit(), rc::Ok);
    }
    c.reset();
    IndexDesc ix;
    ix.name = "Saldo";
    ix.fields = {5};
    ASSERT_EQ(session->addIndex(p, ix), rc::Ok);
    ASSERT_EQ(session->copyTable(p, table("G2.db"), false), rc::Ok);
    ASSERT_EQ(session->openTable(table("G2.db"), &c, "Saldo"), rc::Ok);
    std::int64_t n = 0;
    ASSERT_EQ(c->recordCount(&n), rc::Ok);
    EXPECT_EQ(n, 3);
}

TEST_F(EngineFixture, QueriesAndRowChangesOfNamedTablesPass)
{
    const std::string p = table("W.db"), q = table("W2.db");
    makePatients(p, {{"Rossi", "Mario", 1}, {"Verdi", "Ugo", 2}, {"Bianchi", "Ada", 3}});
    makePatients(q, {});
    const std::string t = "\"" + p + "\"", u = "\"" + q + "\"";
    std::unique_ptr<Cursor> res;
    // WITH, plain and recursive, reads and writes as a subquery would.
    ASSERT_EQ(session->executeDirect("WITH c AS (SELECT Cognome FROM " + t +
                                         " WHERE Codice >= ?) "
                                         "SELECT Cognome FROM c ORDER BY Cognome",
                                     {Value{std::int64_t(2)}}, &res),
              rc::Ok)
        << lastError().contexts[1];
    Record r = res->makeRecord();
    ASSERT_EQ(res->next(&r), rc::Ok);
    EXPECT_EQ(str(r, 1), "Bianchi");
    ASSERT_EQ(
        session->executeDirect("WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 5) "
                               "SELECT sum(x) FROM n",
                               {}, &res),
        rc::Ok);
    EXPECT_EQ(firstInt(*res), 15);
    std::int64_t changed = 0;
    ASSERT_EQ(session->executeDirect("WITH old AS (SELECT Codice FROM " + t +
                                         " WHERE Codice < 2) DELETE FROM " + t + " WHERE Codice IN old",
                                     {}, nullptr, &changed),
              rc::Ok);
    EXPECT_EQ(changed, 1);
    // Rows copied from one named table into another, changed and counted.
    ASSERT_EQ(session->executeDirect("INSERT INTO " + u +
                                         "(Cognome, Nome, Codice) SELECT Cognome, Nome, Codice FROM " + t,
                                     {}, nullptr, &changed),
              rc::Ok);
    EXPECT_EQ(changed, 2);
    ASSERT_EQ(session->executeDirect("UPDATE " + u + " SET Nome = ? WHERE Codice = 3",
                                     {Value{std::string("Eva")}}, nullptr, &changed),
              rc::Ok);
    EXPECT_EQ(changed, 1);
    std::unique_ptr<Cursor> c;
    ASSERT_EQ(session->openTable(q, &c), rc::Ok);
    EXPECT_EQ(walk(*c), (V{"Bianchi/Eva/3", "Verdi/Ugo/2"}));
    // A row change by SQL inside a transaction goes with it.
    ASSERT_EQ(session->beginTransaction({c.get()}), rc::Ok);
    ASSERT_EQ(session->executeDirect("DELETE FROM " + u, {}), rc::Ok);
    ASSERT_EQ(session->rollback(), rc::Ok);
    c->setToBegin();
    EXPECT_EQ(walk(*c), (V{"Bianchi/Eva/3", "Verdi/Ugo/2"}));
}

} // namespace
} // namespace clinora::engine::test
