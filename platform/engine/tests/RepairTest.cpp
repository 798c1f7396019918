// Verify, rebuild and consistent copies: a table damaged on disk is found by the verify and rebuilt
// with every row that still reads (the others listed), its former file kept; several tables copied
// while another program saves into them come out as they stood at one moment.
#include "Fixture.h"
#include "tests/support/TempFolder.h"
#include "tests/support/Wait.h"

#include <sqlite3.h>

#include <atomic>
#include <set>
#include <thread>

namespace clinora::engine::test {
namespace {

// Checks verify, rebuild, joint copy and rename on real files, some of them damaged or changed
// behind the engine's back. The damage tests share one order of steps: fill the table, close the
// session, alter the file with raw writes or plain SQLite, start a session again, then rebuild and
// compare the report with what the files hold. Closing the session first matters, since the file
// is changed outside it. fill() gives rows whose names can be predicted, and names() reads back
// what is left.
class RepairTest : public EngineFixture
{
protected:
    // The patient table with `n` rows "A00000".. with long notes, so that it spans many pages.
    void fill(const std::string& p, int n)
    {
        ASSERT_EQ(session->createTable(patientTable(p), true), rc::Ok);
        std::unique_ptr<Cursor> c;
        ASSERT_EQ(session->openTable(p, &c), rc::Ok);
        Record rec = c->makeRecord();
        // One transaction for all the rows, so that thousands of appends cost a single commit.
        ASSERT_EQ(session->beginTransaction({c.get()}), rc::Ok);
        for (int i = 0; i < n; ++i) {
            char name[16];
            // Five digits keep text order and number order the same: A00000 is the first row and,
            // with 3000 rows, A02999 the last.
            std::snprintf(name, sizeof name, "A%05d", i);
            rec.clear();
            ASSERT_EQ(rec.putString(1, name), rc::Ok);
            ASSERT_EQ(rec.putString(2, std::string(20, 'n')), rc::Ok);
            ASSERT_EQ(rec.putInt(3, i), rc::Ok);
            // For 3000 rows the notes alone are 600000 bytes, about 146 pages of 4096, so losing
            // one page costs only a small part of the table.
            ASSERT_EQ(rec.putString(6, std::string(200, 'm')), rc::Ok);
            ASSERT_EQ(c->append(rec), rc::Ok);
        }
        ASSERT_EQ(session->commit(), rc::Ok);
    }

    static std::string readAll(const std::string& p) { return clinora::test::readFile(p); }
    // The names (field 1) of every row, walked in bookmark order by a fresh cursor.
    std::vector<std::string> names(const std::string& p)
    {
        std::vector<std::string> out;
        std::unique_ptr<Cursor> c;
        EXPECT_EQ(session->openTable(p, &c, -1), rc::Ok);
        // If the open failed there is no cursor: the loop is skipped and the list comes back
        // empty, with the failure already recorded above.
        Record r = c ? c->makeRecord() : Record();
        while (c && c->next(&r) == rc::Ok)
            out.push_back(str(r, 1));
        return out;
    }
};

TEST_F(RepairTest, ADamagedPageIsFoundAndEveryOtherRowRebuiltTheLostOnesListedByKey)
{
    const std::string p = table("GUASTO.db");
    fill(p, 3000);
    TableCheck check;
    ASSERT_EQ(session->verifyTable(p, &check), rc::Ok);
    EXPECT_TRUE(check.sound);
    EXPECT_EQ(check.records, 3000);
    EXPECT_EQ(check.fieldCount, 9);
    EXPECT_EQ(check.indexCount, 3);
    session.reset();

    // One leaf of the rows in the middle of the file overwritten; the indexes are whole.
    const auto leaves = clinora::test::rowLeafPages(p);
    ASSERT_GT(leaves.size(), 50u);
    // Page numbers here count from zero, as the offset below is simply the number times the page
    // size of 4096.
    const std::int64_t hit = leaves[leaves.size() / 2];
    clinora::test::overwriteBytes(p, hit * 4096, 4096);
    // Kept to prove later that the backup is the damaged file byte for byte, not a copy already
    // mended.
    const std::string damaged = readAll(p);

    session = startSession("rossi");
    ASSERT_EQ(session->verifyTable(p, &check), rc::Ok);
    EXPECT_FALSE(check.sound);
    EXPECT_FALSE(check.problems.empty());

    RebuildOptions o;
    o.backupPath = table("GUASTO~copia.bak");
    RebuildReport rep;
    ASSERT_EQ(session->rebuildTable(p, o, &rep), rc::Ok) << lastError().text << lastError().contexts[1];
    EXPECT_EQ(readAll(o.backupPath), damaged);
    EXPECT_EQ(rep.backup, o.backupPath);
    EXPECT_GT(rep.rowsLost, 0);
    // The total can still be accounted for although a page is gone, because the undamaged indexes
    // hold the keys of the rows that were on it.
    EXPECT_EQ(rep.rowsSaved + rep.rowsLost, 3000);
    ASSERT_EQ(rep.notes.size(), size_t(rep.rowsLost));
    // Names run from A00000 to A02999, so a lost row's key begins with A0 whichever page was hit.
    EXPECT_NE(rep.notes.front().find("non recuperata: Cognome = A0"), std::string::npos) << rep.notes.front();

    ASSERT_EQ(session->verifyTable(p, &check), rc::Ok);
    EXPECT_TRUE(check.sound);
    const auto kept = names(p);
    EXPECT_EQ(std::int64_t(kept.size()), rep.rowsSaved);
    // Every row that still reads from the damaged file by its bookmark is in the rebuilt table.
    sqlite3* raw = nullptr;
    // Plain SQLite, read only: it gives a second opinion on what can be read, independent of the
    // engine's own rebuild.
    ASSERT_EQ(sqlite3_open_v2(o.backupPath.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    // A search by rowid goes down the tree to one leaf, so rows on either side of the damaged page
    // can be reached; a full scan could stop at it.
    ASSERT_EQ(sqlite3_prepare_v2(raw, "SELECT Cognome FROM data WHERE rowid = ?1", -1, &st, nullptr),
              SQLITE_OK);
    const std::set<std::string> keptSet(kept.begin(), kept.end());
    int readable = 0;
    for (int id = 1; id <= 3000; ++id) {
        // The statement must be reset before a new value can be bound, also after a step that
        // failed on the damaged page.
        sqlite3_reset(st);
        sqlite3_bind_int(st, 1, id);
        // An error and a missing row count alike as not readable.
        if (sqlite3_step(st) != SQLITE_ROW) continue;
        ++readable;
        EXPECT_TRUE(keptSet.count(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)))) << id;
    }
    sqlite3_finalize(st);
    sqlite3_close(raw);
    // Together with the check in the loop: no readable row was left out, and the report claims no
    // more than could be read.
    EXPECT_EQ(readable, rep.rowsSaved);

    // The rebuilt table takes writes again, its counter going on after the highest kept value.
    std::unique_ptr<Cursor> c;
    ASSERT_EQ(session->openTable(p, &c), rc::Ok);
    Record r = c->makeRecord();
    ASSERT_EQ(r.putString(1, "NUOVO"), rc::Ok);
    ASSERT_EQ(r.putInt(3, 1), rc::Ok);
    EXPECT_EQ(c->append(r), rc::Ok);
}

TEST_F(RepairTest, DamageAtTheFirstOrTheLastRowsLosesOnlyTheirPage)
{
    // The two ends of the table, where a lost page has readable rows on one side only.
    for (const std::string name : {"A00000", "A02999"}) {
        SCOPED_TRACE(name);
        const std::string p = table("ORLO.db");
        fill(p, 3000);
        session.reset();
        // The leaf of rows that holds the row of `name`.
        const std::string bytes = readAll(p);
        std::int64_t hit = -1;
        // The name also stands in the index pages; searching only the leaves of the rows makes
        // sure that the page hit is the one with the row itself.
        for (std::int64_t page : clinora::test::rowLeafPages(p))
            if (bytes.substr(size_t(page) * 4096, 4096).find(name) != std::string::npos) hit = page;
        ASSERT_GE(hit, 0);
        clinora::test::overwriteBytes(p, hit * 4096, 4096);
        session = startSession("rossi");
        RebuildOptions o;
        // A name of its own for each round, since a rebuild refuses a backup path that already
        // exists.
        o.backupPath = table("ORLO~" + name + ".bak");
        RebuildReport rep;
        ASSERT_EQ(session->rebuildTable(p, o, &rep), rc::Ok) << lastError().text << lastError().contexts[1];
        EXPECT_GT(rep.rowsLost, 0);
        EXPECT_EQ(rep.rowsSaved + rep.rowsLost, 3000);
        TableCheck check;
        ASSERT_EQ(session->verifyTable(p, &check), rc::Ok);
        EXPECT_TRUE(check.sound);
        EXPECT_EQ(check.records, rep.rowsSaved);
    }
}

TEST_F(RepairTest, RowsThatBreakAUniqueKeyGoToTheProblemsTableAndAreListed)
{
    const std::string p = table("DOPPI.db");
    TableDesc d;
    d.path = p;
    d.fields = {{0, "Codice", FieldType::Long, 0, {}}, {0, "Nome", FieldType::Alpha, 20, {}}};
    IndexDesc ix;
    ix.name = "Codice";
    // Fields are numbered from 1, so this is Codice.
    ix.fields = {1};
    ix.primary = true;
    d.indexes = {ix};
    ASSERT_EQ(session->createTable(d, true), rc::Ok);
    {
        std::unique_ptr<Cursor> c;
        ASSERT_EQ(session->openTable(p, &c), rc::Ok);
        Record r = c->makeRecord();
        for (int i = 1; i <= 3; ++i) {
            r.clear();
            ASSERT_EQ(r.putInt(1, i), rc::Ok);
            ASSERT_EQ(r.putString(2, "n" + std::to_string(i)), rc::Ok);
            ASSERT_EQ(c->append(r), rc::Ok);
        }
    }
    session.reset();
    // The key's index lost and a repeated key written by another program meanwhile.
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(p.c_str(), &raw), SQLITE_OK);
    // The index has to go first: while it stands, its unique key would refuse a second 2. The new
    // row follows the three appended ones and becomes row 4, the number the note must give.
    ASSERT_EQ(sqlite3_exec(raw, "DROP INDEX \"ix0\"; INSERT INTO data(Codice, Nome) VALUES(2, 'doppio');",
                           nullptr, nullptr, nullptr),
              SQLITE_OK)
        << sqlite3_errmsg(raw);
    sqlite3_close(raw);
    session = startSession("rossi");
    RebuildOptions o;
    o.backupPath = table("DOPPI~copia.bak");
    o.problemsPath = table("DOPPI~scarti.bak");
    RebuildReport rep;
    ASSERT_EQ(session->rebuildTable(p, o, &rep), rc::Ok) << lastError().text << lastError().contexts[1];
    // Rows 1 to 3 are saved, the original 2 among them; the later row with the same key is the one
    // turned away. It counts as refused, not lost, because it could be read.
    EXPECT_EQ(rep.rowsSaved, 3);
    EXPECT_EQ(rep.rowsRefused, 1);
    ASSERT_EQ(rep.notes.size(), 1u);
    EXPECT_NE(rep.notes.front().find("Riga 4 scartata"), std::string::npos) << rep.notes.front();
    EXPECT_NE(rep.notes.front().find("doppio"), std::string::npos);
    std::unique_ptr<Cursor> c;
    // The refused row is kept whole in a table that the engine can open, with the name still in
    // field 2.
    ASSERT_EQ(session->openTable(o.problemsPath, &c, -1), rc::Ok);
    Record r = c->makeRecord();
    ASSERT_EQ(c->next(&r), rc::Ok);
    EXPECT_EQ(str(r, 2), "doppio");
    EXPECT_EQ(c->next(&r), rc::EndOfTable);
}

TEST_F(RepairTest, WideDamageStillRebuildsWhatReadsAndTellsTheRangesItCouldNotRead)
{
    const std::string p = table("GUASTO.db");
    fill(p, 3000);
    session.reset();
    const auto size = std::filesystem::file_size(p);
    // 163840 bytes from the middle of the file. With an odd number of pages the start falls inside
    // a page, and 41 pages are touched instead of 40.
    clinora::test::overwriteBytes(p, std::int64_t(size / 2), 40 * 4096); // rows and indexes alike
    session = startSession("rossi");
    RebuildOptions o;
    o.backupPath = table("GUASTO~copia.bak");
    RebuildReport rep;
    ASSERT_EQ(session->rebuildTable(p, o, &rep), rc::Ok) << lastError().text << lastError().contexts[1];
    EXPECT_GT(rep.rowsSaved, 0);
    // Unlike the one-page case, saved and lost are not expected to add up to 3000: with index
    // pages gone too, the keys of some lost rows may be nowhere left to read.
    EXPECT_LT(rep.rowsSaved, 3000);
    EXPECT_FALSE(rep.notes.empty());
    const auto kept = names(p);
    ASSERT_FALSE(kept.empty());
    // The damage starts half way through the file, so the first row must survive.
    EXPECT_EQ(kept.front(), "A00000");
    TableCheck check;
    ASSERT_EQ(session->verifyTable(p, &check), rc::Ok);
    EXPECT_TRUE(check.sound);
}

TEST_F(RepairTest, RebuildRefusesWhatItCannotDoAndChangesNothing)
{
    const std::string p = table("T.db");
    makePatients(p, {{"Rossi", "Ugo", 1}});
    RebuildOptions o;
    o.backupPath = table("T~copia.bak");
    RebuildReport rep;
    TableCheck check;
    // Missing table; a file that is no table; a table open elsewhere; a backup that would overwrite.
    EXPECT_EQ(session->rebuildTable(table("NO.db"), o, &rep), rc::TableNotFound);
    EXPECT_EQ(session->verifyTable(table("NO.db"), &check), rc::TableNotFound);
    // As long as two pages, but without the header that begins an SQLite file.
    clinora::test::writeFile(dir / "X.db", std::string(8192, 'x'));
    EXPECT_EQ(session->verifyTable(table("X.db"), &check), rc::HeaderCorrupt);
    EXPECT_EQ(session->rebuildTable(table("X.db"), o, &rep), rc::HeaderCorrupt);
    // A refused rebuild must leave no backup behind; the steps below also use this path again.
    EXPECT_FALSE(std::filesystem::exists(o.backupPath));
    {
        // Lives only in this block: were the table still open there, the next rebuild could be
        // refused for that and not for the existing backup.
        auto other = startSession("bianchi");
        std::unique_ptr<Cursor> c;
        ASSERT_EQ(other->openTable(p, &c), rc::Ok);
        EXPECT_EQ(session->rebuildTable(p, o, &rep), rc::TableInUse);
    }
    clinora::test::writeFile(o.backupPath, "prima");
    EXPECT_EQ(session->rebuildTable(p, o, &rep), rc::TableExists);
    EXPECT_EQ(readAll(o.backupPath), "prima");
    EXPECT_EQ(names(p), std::vector<std::string>{"Rossi"});
}

TEST_F(RepairTest, TablesCopiedTogetherWhileAnotherProgramSavesIntoBothStayInStep)
{
    // Each side waits for the other's transaction as long as a busy machine may make it last.
    const int attesa = static_cast<int>(clinora::test::kWaitLimit.count());
    session.reset();
    session = startSession("rossi", attesa);
    ASSERT_TRUE(session);
    const std::string a = table("A.db"), b = table("B.db");
    for (const auto& p : {a, b}) {
        TableDesc d; // no collation of ours, so that a plain SQLite program can write it
        d.path = p;
        d.fields = {{0, "Cognome", FieldType::Alpha, 25, {}}};
        ASSERT_EQ(session->createTable(d, true), rc::Ok);
    }
    // Another program saves one row into each table per transaction.
    std::atomic<bool> stop{false};
    std::atomic<int> saves{0};
    std::thread writer([&] {
        sqlite3* db = nullptr;
        sqlite3_open(a.c_str(), &db);
        sqlite3_busy_timeout(db, attesa);
        // With the second file attached to the same connection, one transaction can cover both
        // tables.
        sqlite3_exec(db, ("ATTACH '" + b + "' AS b").c_str(), nullptr, nullptr, nullptr);
        while (!stop) {
            // IMMEDIATE takes the write locks at the start, so any waiting happens there and not
            // between the two inserts.
            sqlite3_exec(db,
                         "BEGIN IMMEDIATE; INSERT INTO main.data(Cognome) VALUES('x'); "
                         "INSERT INTO b.data(Cognome) VALUES('x'); COMMIT;",
                         nullptr, nullptr, nullptr);
            ++saves;
            // A pause between transactions, which leaves the copy a chance to get at the files.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        sqlite3_close(db);
    });
    // The writer stops also when an assertion below ends the test.
    struct Fine
    {
        std::atomic<bool>& stop;
        std::thread& writer;
        ~Fine()
        {
            stop = true;
            if (writer.joinable()) writer.join();
        }
    } fine{stop, writer};
    int copies = 0;
    for (int i = 0; i < 12; ++i) {
        const std::string ca = table("copia/A.db"), cb = table("copia/B.db");
        std::filesystem::create_directories(dir / "copia");
        // The destinations are the same in each round, so from the second on the copy replaces
        // files that exist.
        ASSERT_EQ(session->copyTablesTogether({{a, ca}, {b, cb}}, true), rc::Ok) << lastError().contexts[1];
        TableCheck x, y;
        ASSERT_EQ(session->verifyTable(ca, &x), rc::Ok);
        ASSERT_EQ(session->verifyTable(cb, &y), rc::Ok);
        EXPECT_TRUE(x.sound && y.sound);
        // Each transaction adds one row to both tables, so equal counts mean one moment. A copied
        // before a save and B after it would give, say, 5 and 6.
        EXPECT_EQ(x.records, y.records) << "copy " << i;
        ++copies;
    }
    stop = true;
    writer.join();
    EXPECT_GT(saves.load(), 0);
    EXPECT_EQ(copies, 12);
}

TEST_F(RepairTest, TablesCopiedTogetherRefuseExistingOrOpenDestinationsBeforeCopyingAny)
{
    const std::string a = table("A.db"), b = table("B.db");
    makePatients(a, {{"Rossi", "Ugo", 1}});
    makePatients(b, {{"Verdi", "Ada", 2}});
    std::filesystem::create_directories(dir / "dest");
    const std::string da = table("dest/A.db"), db = table("dest/B.db");
    makePatients(db, {{"Vecchio", "", 3}});
    // The existing destination is the second of the list: had the pairs been checked one at a time
    // while copying, A would be in place already. Its absence proves that the checks come first.
    EXPECT_EQ(session->copyTablesTogether({{a, da}, {b, db}}, false), rc::TableExists);
    EXPECT_FALSE(std::filesystem::exists(da));
    {
        auto other = startSession("bianchi");
        std::unique_ptr<Cursor> c;
        ASSERT_EQ(other->openTable(db, &c), rc::Ok);
        // Leave to overwrite does not extend to a destination that someone has open.
        EXPECT_EQ(session->copyTablesTogether({{a, da}, {b, db}}, true), rc::TableInUse);
        EXPECT_FALSE(std::filesystem::exists(da));
    }
    EXPECT_EQ(session->copyTablesTogether({{a, da}, {table("NO.db"), db}}, true), rc::TableNotFound);
    ASSERT_EQ(session->copyTablesTogether({{a, da}, {b, db}}, true), rc::Ok);
    EXPECT_EQ(names(da), std::vector<std::string>{"Rossi"});
    // The row Vecchio is gone: the destination is replaced, not added to.
    EXPECT_EQ(names(db), std::vector<std::string>{"Verdi"});
}

TEST_F(RepairTest, ARenamedTableOpensUnderItsNewNameAndARenameNeverTakesAnUsedOrExistingName)
{
    const std::string a = table("A.db"), b = table("B.db");
    makePatients(a, {{"Rossi", "Ugo", 1}});
    EXPECT_EQ(names(a), std::vector<std::string>{"Rossi"}); // known to the session before the rename
    ASSERT_EQ(session->renameTable(a, b), rc::Ok);
    EXPECT_FALSE(std::filesystem::exists(a));
    EXPECT_EQ(names(b), std::vector<std::string>{"Rossi"});
    // The old name is free again after the rename and can take a new table, which then serves as
    // the source of the refused renames.
    makePatients(a, {{"Verdi", "Ada", 2}});
    EXPECT_EQ(session->renameTable(a, b), rc::TableExists);
    EXPECT_EQ(session->renameTable(table("NO.db"), table("C.db")), rc::TableNotFound);
    auto other = startSession("bianchi");
    std::unique_ptr<Cursor> c;
    ASSERT_EQ(other->openTable(a, &c), rc::Ok);
    EXPECT_EQ(session->renameTable(a, table("C.db")), rc::TableInUse);
    // Both refused renames left the table where it was, with its row.
    EXPECT_EQ(names(a), std::vector<std::string>{"Verdi"});
}

} // namespace
} // namespace clinora::engine::test
