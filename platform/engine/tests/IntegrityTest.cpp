// What keeps data whole when things go wrong around a write: a damaged table takes no more writes, a
// lock folder that stays busy is reported as busy, and a transaction over one table commits as plain
// SQLite does (counted through a file layer that sees every sync), while one over two tables ties
// them with a super-journal.
#include "Fixture.h"

#include <sqlite3.h>

#include <cstring>
#include <fstream>

namespace clinora::engine::test {
namespace {

// The default file layer, wrapped to count syncs and super-journals opened.
class CountingVfs
{
public:
    CountingVfs()
    {
        base_ = sqlite3_vfs_find(nullptr);
        self() = this;
        vfs_ = *base_;
        vfs_.zName = "clx-counting";
        vfs_.szOsFile = int(sizeof(File)) + base_->szOsFile;
        vfs_.xOpen = &CountingVfs::open;
        methods_ = {};
        sqlite3_vfs_register(&vfs_, 1);
    }
    ~CountingVfs()
    {
        sqlite3_vfs_register(base_, 1);
        sqlite3_vfs_unregister(&vfs_);
        self() = nullptr;
    }
    CountingVfs(const CountingVfs&) = delete;
    CountingVfs& operator=(const CountingVfs&) = delete;
    void reset() { syncs = superJournals = 0; }
    int syncs = 0, superJournals = 0;

private:
    struct File
    {
        sqlite3_file head;
        sqlite3_file* real;
    };
    static CountingVfs*& self()
    {
        static CountingVfs* v = nullptr;
        return v;
    }
    static sqlite3_file* real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }
    static int open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags)
    {
        CountingVfs& v = *self();
        File* file = reinterpret_cast<File*>(f);
        file->real = reinterpret_cast<sqlite3_file*>(file + 1);
        if (flags & SQLITE_OPEN_SUPER_JOURNAL) ++v.superJournals;
        int rc = v.base_->xOpen(v.base_, name, file->real, flags, outFlags);
        if (rc != SQLITE_OK || !file->real->pMethods) {
            f->pMethods = nullptr;
            return rc;
        }
        v.wrap(file->real->pMethods);
        f->pMethods = &v.methods_;
        return rc;
    }
    void wrap(const sqlite3_io_methods*)
    {
        if (methods_.iVersion) return;
        methods_.iVersion = 1; // no shared memory or memory maps: rollback journals only
        methods_.xClose = [](sqlite3_file* f) { return real(f)->pMethods->xClose(real(f)); };
        methods_.xRead = [](sqlite3_file* f, void* p, int n, sqlite3_int64 o) {
            return real(f)->pMethods->xRead(real(f), p, n, o);
        };
        methods_.xWrite = [](sqlite3_file* f, const void* p, int n, sqlite3_int64 o) {
            return real(f)->pMethods->xWrite(real(f), p, n, o);
        };
        methods_.xTruncate = [](sqlite3_file* f, sqlite3_int64 n) {
            return real(f)->pMethods->xTruncate(real(f), n);
        };
        methods_.xSync = [](sqlite3_file* f, int flags) {
            ++self()->syncs;
            return real(f)->pMethods->xSync(real(f), flags);
        };
        methods_.xFileSize = [](sqlite3_file* f, sqlite3_int64* n) {
            return real(f)->pMethods->xFileSize(real(f), n);
        };
        methods_.xLock = [](sqlite3_file* f, int l) { return real(f)->pMethods->xLock(real(f), l); };
        methods_.xUnlock = [](sqlite3_file* f, int l) { return real(f)->pMethods->xUnlock(real(f), l); };
        methods_.xCheckReservedLock = [](sqlite3_file* f, int* out) {
            return real(f)->pMethods->xCheckReservedLock(real(f), out);
        };
        methods_.xFileControl = [](sqlite3_file* f, int op, void* arg) {
            return real(f)->pMethods->xFileControl(real(f), op, arg);
        };
        methods_.xSectorSize = [](sqlite3_file* f) { return real(f)->pMethods->xSectorSize(real(f)); };
        methods_.xDeviceCharacteristics = [](sqlite3_file* f) {
            return real(f)->pMethods->xDeviceCharacteristics(real(f));
        };
    }
    sqlite3_vfs* base_ = nullptr;
    sqlite3_vfs vfs_{};
    sqlite3_io_methods methods_{};
};

class IntegrityTest : public EngineFixture
{
};

TEST_F(IntegrityTest, OneTableCommitsAsPlainSqliteTwoTablesShareASuperJournal)
{
    std::string a = table("UNO.db"), b = table("DUE.db");
    makePatients(a, {{"Rossi", "Mario", 1}});
    makePatients(b, {{"Verdi", "Ugo", 2}});
    session.reset();
    std::filesystem::copy_file(a, table("PLAIN.db"));

    // Every file the test opens from here on goes through it: declared first, it goes last.
    CountingVfs vfs;
    struct CloseFirst // the session's files are closed while the layer they were opened through lives
    {
        std::unique_ptr<Session>& s;
        ~CloseFirst() { s.reset(); }
    } closeFirst{session};
    // Plain SQLite: one row changed in a transaction of its own file.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(table("PLAIN.db").c_str(), &db), SQLITE_OK);
    ASSERT_EQ(
        sqlite3_exec(db, "PRAGMA journal_mode=DELETE; SELECT count(*) FROM data", nullptr, nullptr, nullptr),
        SQLITE_OK);
    vfs.reset();
    ASSERT_EQ(sqlite3_exec(db, "BEGIN IMMEDIATE; UPDATE data SET Saldo=1 WHERE rowid=1; COMMIT", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    const int plainSyncs = vfs.syncs;
    sqlite3_close(db);
    EXPECT_GT(plainSyncs, 0);

    session = startSession("rossi");
    std::unique_ptr<Cursor> ca, cb;
    ASSERT_EQ(session->openTable(a, &ca), rc::Ok);
    ASSERT_EQ(session->openTable(b, &cb), rc::Ok);
    Record r = ca->makeRecord();
    ASSERT_EQ(ca->first(&r), rc::Ok);
    vfs.reset();
    {
        Transaction t(*session, {ca.get()});
        ASSERT_EQ(t.result(), rc::Ok);
        r.putString(2, "Marco");
        ASSERT_EQ(ca->modify(r), rc::Ok);
        ASSERT_EQ(t.commit(), rc::Ok);
    }
    EXPECT_EQ(vfs.superJournals, 0);
    EXPECT_EQ(vfs.syncs, plainSyncs);

    // Outside a transaction a write is the same one-file commit.
    vfs.reset();
    r.putString(2, "Mario");
    ASSERT_EQ(ca->modify(r), rc::Ok);
    EXPECT_EQ(vfs.superJournals, 0);
    EXPECT_EQ(vfs.syncs, plainSyncs);

    vfs.reset();
    {
        Transaction t(*session, {ca.get(), cb.get()});
        ASSERT_EQ(t.result(), rc::Ok);
        ASSERT_EQ(ca->first(&r), rc::Ok);
        r.putString(2, "Luca");
        ASSERT_EQ(ca->modify(r), rc::Ok);
        ASSERT_EQ(cb->first(&r), rc::Ok);
        r.putString(2, "Ivo");
        ASSERT_EQ(cb->modify(r), rc::Ok);
        ASSERT_EQ(t.commit(), rc::Ok);
    }
    EXPECT_EQ(vfs.superJournals, 1);
    ASSERT_EQ(ca->first(&r), rc::Ok);
    EXPECT_EQ(str(r, 2), "Luca");
}

TEST_F(IntegrityTest, ADamagedTableRefusesWritesUntilItIsMadeAgainWhileSoundRowsStillRead)
{
    std::string p = table("GUASTO.db");
    {
        ASSERT_EQ(session->createTable(patientTable(p), true), rc::Ok);
        std::unique_ptr<Cursor> c;
        ASSERT_EQ(session->openTable(p, &c), rc::Ok);
        Record rec = c->makeRecord();
        ASSERT_EQ(session->beginTransaction({c.get()}), rc::Ok);
        for (int i = 0; i < 3000; ++i) {
            char name[16];
            std::snprintf(name, sizeof name, "A%05d", i);
            rec.clear();
            rec.putString(1, name);
            rec.putString(2, std::string(20, 'n'));
            rec.putInt(3, i % 30000);
            rec.putString(6, std::string(200, 'm'));
            ASSERT_EQ(c->append(rec), rc::Ok);
        }
        ASSERT_EQ(session->commit(), rc::Ok);
    }
    session.reset();
    // Pages in the middle of the file overwritten, as a failing disk or a stray program would.
    const auto size = std::filesystem::file_size(p);
    ASSERT_GT(size, 200u * 4096u);
    {
        std::fstream f(p, std::ios::in | std::ios::out | std::ios::binary);
        std::string junk(40 * 4096, '\xAB');
        f.seekp(std::streamoff(size / 2));
        f.write(junk.data(), std::streamsize(junk.size()));
    }

    session = startSession("rossi");
    std::unique_ptr<Cursor> c;
    ASSERT_EQ(session->openTable(p, &c), rc::Ok);
    Record r = c->makeRecord();
    Result walked = rc::Ok;
    while ((walked = c->next(&r)) == rc::Ok) {
    }
    ASSERT_EQ(walked, rc::DataCorrupt);

    ASSERT_EQ(c->first(&r), rc::Ok); // the first rows sit on sound pages
    EXPECT_EQ(str(r, 1), "A00000");
    r.putString(2, "cambiato");
    EXPECT_EQ(c->modify(r), rc::DataCorrupt);
    EXPECT_EQ(c->remove(), rc::DataCorrupt);
    Record n = c->makeRecord();
    n.putString(1, "A00000");
    n.putString(2, "nuovo");
    n.putInt(3, 1);
    EXPECT_EQ(c->append(n), rc::DataCorrupt);
    std::unique_ptr<Blob> blob;
    EXPECT_EQ(c->openBlob(6, BlobMode::ReadWrite, &blob), rc::DataCorrupt);
    ASSERT_EQ(c->first(&r), rc::Ok);
    EXPECT_EQ(str(r, 2), std::string(20, 'n')); // nothing was written

    // A table made again takes writes.
    c.reset();
    ASSERT_EQ(session->createTable(patientTable(p), true), rc::Ok);
    ASSERT_EQ(session->openTable(p, &c), rc::Ok);
    EXPECT_EQ(c->append(n), rc::Ok);
}

TEST_F(IntegrityTest, ALockFolderThatStaysBusyIsReportedAsBusy)
{
    std::string p = table("OCCUPATO.db");
    makePatients(p, {{"Rossi", "Mario", 1}});
    session.reset();
    SessionOptions o;
    o.lockFolder = dir / "locks";
    o.privateFolder = dir;
    o.user = "rossi";
    o.busyTimeoutMs = 200;
    Result started = rc::Ok;
    session = Session::start(o, &started);
    ASSERT_EQ(started, rc::Ok);
    ASSERT_EQ(session->openDatabase(), rc::Ok);
    std::unique_ptr<Cursor> c;
    ASSERT_EQ(session->openTable(p, &c), rc::Ok);
    Record r = c->makeRecord();
    ASSERT_EQ(c->first(&r), rc::Ok);

    // Another workstation in the middle of a long write of the lock table.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open((dir / "locks" / "recordlocks.db").c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_EQ(c->getRecord(&r, LockType::Write), rc::TableBusy);
    r.putString(2, "Marco");
    EXPECT_EQ(c->modify(r), rc::TableBusy); // the lock check cannot be made: nothing is written
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    ASSERT_EQ(c->getRecord(&r, LockType::Write), rc::Ok);
    EXPECT_EQ(str(r, 2), "Mario");
    r.putString(2, "Marco");
    EXPECT_EQ(c->modify(r), rc::Ok);
}

} // namespace
} // namespace clinora::engine::test
