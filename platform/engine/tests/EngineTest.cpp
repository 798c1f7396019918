// Engine, session and table operations: results and messages, configuration entries, field types,
// table files (create, copy, restructure, indexes, damaged files), exclusive use, BLOBs, queries and
// transactions inside one process.
#include "Fixture.h"
#include "platform/registry/Registry.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempFolder.h"

#include <sqlite3.h>

#include <fstream>

namespace clinora::engine::test {
namespace {

using V = std::vector<std::string>;

// Drives the engine's public calls against real table files in a test folder and compares the
// returned codes, the stored rows and the files left on disk with what is expected. The first two
// tests work on results and on opening the engine by themselves; the rest start from a fixture
// session, through which cursors, statements and BLOB handles are obtained. The usual path is to
// build a patient table, open a cursor, fill a Record, append or modify it, and read the row back.
// A live cursor keeps its table in use, so many checks depend on when a handle is reset or leaves
// its block.
TEST(EngineResults, MessagesAndLastError)
{
    EXPECT_EQ(message(rc::EndOfTable), "Fine della tabella");
    EXPECT_EQ(message(rc::AlreadyLocked), "Record già bloccato da questa sessione");
    // A code without a text of its own still yields a message, and that message carries the
    // number.
    EXPECT_NE(message(54321).find("54321"), std::string::npos);
    // category and subcode take one result code apart: for KeyViolation they give 0x26 and 0x01.
    EXPECT_EQ(category(rc::KeyViolation), 0x26u);
    EXPECT_EQ(subcode(rc::KeyViolation), 0x01u);
    // Cleared first, so that what is read below can come from nothing but the fail call, which
    // records code, contexts and text and hands the same code back to its caller.
    clearLastError();
    EXPECT_EQ(fail(rc::TableNotFound, "a", "b"), rc::TableNotFound);
    EXPECT_EQ(lastError().code, rc::TableNotFound);
    EXPECT_EQ(lastError().contexts[0], "a");
    EXPECT_EQ(lastError().contexts[1], "b");
    EXPECT_EQ(lastError().text, "File non trovato");
}

// Opening is counted, so each successful open needs its own close. The refused open(200) must not
// count: otherwise three opens less two closes would leave the engine open at the end, and the
// last isOpen check would fail.
TEST(EngineOpen, NestsAndRefusesOtherVersions)
{
    EXPECT_EQ(Engine::open(200), rc::InvalidParameter);
    ASSERT_EQ(Engine::open(), rc::Ok);
    ASSERT_EQ(Engine::open(), rc::Ok);
    Engine::close();
    EXPECT_TRUE(Engine::isOpen());
    Engine::close();
    EXPECT_FALSE(Engine::isOpen());
    SessionOptions o;
    Result r = rc::Ok;
    // With the engine closed, start returns no session and puts the reason in the out parameter,
    // which begins as Ok so that an untouched value would show.
    EXPECT_FALSE(Session::start(o, &r));
    EXPECT_EQ(r, rc::InvalidHandle);
}

// Sections and names are matched without regard to case, and a trailing backslash on the section
// makes no difference. The third setConfig therefore replaces the first value instead of adding an
// entry: three writes leave two entries.
TEST_F(EngineFixture, ConfigurationEntriesPersist)
{
    std::string v;
    EXPECT_EQ(Engine::getConfig("\\DRIVERS\\PARADOX\\INIT", "NET DIR", &v), rc::RecordNotFound);
    ASSERT_EQ(Engine::setConfig("\\DRIVERS\\PARADOX\\INIT", "NET DIR", "C:\\Rete\ttab"), rc::Ok);
    ASSERT_EQ(Engine::setConfig("\\DRIVERS\\PARADOX\\INIT", "LANGDRIVER", "ascii"), rc::Ok);
    ASSERT_EQ(Engine::setConfig("\\drivers\\paradox\\init\\", "net dir", "D:\\Altro"), rc::Ok);
    ASSERT_EQ(Engine::getConfig("\\DRIVERS\\PARADOX\\INIT", "Net Dir", &v), rc::Ok);
    EXPECT_EQ(v, "D:\\Altro");
    std::vector<Engine::ConfigEntry> all;
    ASSERT_EQ(Engine::listConfig("\\DRIVERS\\PARADOX\\INIT", &all), rc::Ok);
    EXPECT_EQ(all.size(), 2u);
    // A damaged line does not hide the others.
    std::ofstream(Engine::configFile(), std::ios::app) << "garbage without tabs\n";
    ASSERT_EQ(Engine::getConfig("\\DRIVERS\\PARADOX\\INIT", "LANGDRIVER", &v), rc::Ok);
    EXPECT_EQ(v, "ascii");
}

// Without the setting, the configuration file is the one the machine hive names (a stored path, as
// the registry settings editor writes it); the setting still comes first.
TEST_F(EngineFixture, TheConfigurationFileNamedInTheMachineHiveIsUsed)
{
    // Declared first and so destroyed last: the write to the machine hive and the engine's lookups
    // below all happen while the redirection is in place.
    const clinora::test::RedirectedRegistry hives(dir / "config", dir / "machine.ini");
    const std::filesystem::path scelto = dir / "Motore" / "clinora.cfg";
    std::filesystem::create_directories(scelto.parent_path());
    ASSERT_TRUE(registry::Registry(registry::Hive::LocalMachine)
                    .writeString("Software\\Borland\\Database Engine", "CONFIGFILE01", scelto.string()));
    // The file in use is remembered before the explicit choice is cleared with an empty path.
    // While an explicit file is set, neither the environment variable nor the hive would be put to
    // the test.
    const std::filesystem::path prima = Engine::configFile();
    Engine::setConfigFile({});
    {
        // nullopt takes the variable away for this block, which leaves the hive entry as the
        // source of the path. The write that follows proves that the engine stores entries in that
        // file and does not merely report its name.
        const clinora::test::ScopedEnv senza("CLINORA_ENGINE_CONFIG", std::nullopt);
        EXPECT_EQ(Engine::configFile(), scelto);
        ASSERT_EQ(Engine::setConfig("\\DRIVERS\\PARADOX\\INIT", "NET DIR", "C:\\Rete"), rc::Ok);
        EXPECT_NE(clinora::test::readFile(scelto).find("Rete"), std::string::npos);
        // Sits on top of the unset variable above. The hive still names the other file, so getting
        // altro.cfg shows that the environment wins. Being declared later, this object is
        // destroyed first and the two changes unwind in order.
        const clinora::test::ScopedEnv data("CLINORA_ENGINE_CONFIG", (dir / "altro.cfg").string());
        EXPECT_EQ(Engine::configFile(), dir / "altro.cfg");
    }
    Engine::setConfigFile(prima);
}

TEST_F(EngineFixture, SessionSettings)
{
    EXPECT_EQ(session->userName(), "rossi");
    EXPECT_FALSE(session->sessionId().empty());
    DateFormat f;
    f.order = DateOrder::YearMonthDay;
    ASSERT_EQ(session->setDateFormat(f), rc::Ok);
    EXPECT_EQ(session->dateFormat().order, DateOrder::YearMonthDay);
    // The year-first order is still in f and was accepted a moment ago, so the empty separator is
    // the one thing that can cause the refusal.
    f.separator.clear();
    EXPECT_EQ(session->setDateFormat(f), rc::InvalidParameter);
    // A lock folder that does not exist: no session, and the reason.
    SessionOptions o;
    // The private folder given next to it exists, which leaves the missing lock folder as the
    // cause. Its path must come back as the second context of the last error.
    o.lockFolder = dir / "manca";
    o.privateFolder = dir;
    Result r = rc::Ok;
    EXPECT_FALSE(Session::start(o, &r));
    EXPECT_EQ(r, rc::LockServiceError);
    EXPECT_EQ(lastError().contexts[1], (dir / "manca").string());
    // A missing folder is reported with the same code as a missing table, whose text is the
    // general "File non trovato".
    EXPECT_EQ(session->setPrivateFolder(dir / "nope"), rc::TableNotFound);
    ASSERT_EQ(session->setPrivateFolder(dir), rc::Ok);
    // Without the standard database open, table calls are refused.
    session->closeDatabase();
    std::unique_ptr<Cursor> c;
    // x.db was not created in this test, yet the answer is InvalidHandle and not TableNotFound:
    // the closed database is noticed before the file is looked for.
    EXPECT_EQ(session->openTable(table("x.db"), &c), rc::InvalidHandle);
}

// Follows values from the put calls through a stored row and back. Field numbers start at 1, and
// the refused puts in the middle leave the record usable for the append further down.
TEST_F(EngineFixture, FieldTypesBlanksAndWidths)
{
    std::string p = table("tipi.db");
    makePatients(p, {});
    std::unique_ptr<Cursor> c;
    ASSERT_EQ(session->openTable(p, &c), rc::Ok);
    Record r = c->makeRecord();
    // Alpha keeps at most its width in characters (accented letters count as one).
    ASSERT_EQ(r.putString(1, std::string(10, 'x') + "àèìòù" + std::string(20, 'y')), rc::Ok);
    EXPECT_EQ(str(r, 1), std::string(10, 'x') + "àèìòù" + std::string(10, 'y'));
    // Windows-1252 text is taken as such.
    ASSERT_EQ(r.putString(2, "Nicol\xF2"), rc::Ok);
    EXPECT_EQ(str(r, 2), "Nicolò");
    // Range checks.
    EXPECT_EQ(r.putInt(3, 40000), rc::RequiredField);
    // Day 0 cannot be stored as a date. The same 0 is what a blank date reads as below, so callers
    // must look at the blank flag.
    EXPECT_EQ(r.putDate(4, 0), rc::InvalidParameter);
    EXPECT_EQ(r.putString(5, "dodici"), rc::RequiredField);
    // The comma is read as the decimal separator: "1234,5" becomes 1234.5.
    ASSERT_EQ(r.putString(5, "1234,5"), rc::Ok);
    double d = 0;
    ASSERT_EQ(r.getDouble(5, &d), rc::Ok);
    EXPECT_DOUBLE_EQ(d, 1234.5);
    // Blank versus zero / empty: field 3 zero, field 4 blank, field 2 empty text kept apart from blank.
    ASSERT_EQ(r.putInt(3, 0), rc::Ok);
    ASSERT_EQ(r.putString(2, ""), rc::Ok);
    ASSERT_EQ(r.putBool(8, false), rc::Ok);
    ASSERT_EQ(c->append(r), rc::Ok);
    Record back = c->makeRecord();
    ASSERT_EQ(c->first(&back), rc::Ok);
    // The out variables start with values other than the expected ones (true, -1, "?"), so a
    // getter that returned Ok without writing them would be caught.
    bool blank = true;
    std::int32_t i = -1;
    ASSERT_EQ(back.getInt(3, &i, &blank), rc::Ok);
    EXPECT_EQ(i, 0);
    EXPECT_FALSE(blank);
    std::int32_t day = -1;
    ASSERT_EQ(back.getDate(4, &day, &blank), rc::Ok);
    EXPECT_TRUE(blank);
    EXPECT_EQ(day, 0);
    std::string s = "?";
    ASSERT_EQ(back.getString(2, &s, &blank), rc::Ok);
    EXPECT_FALSE(blank);
    EXPECT_EQ(s, "");
    bool flag = true;
    ASSERT_EQ(back.getBool(8, &flag, &blank), rc::Ok);
    EXPECT_FALSE(flag);
    EXPECT_FALSE(blank);
    // Fields 6 and 7 were not put before the append and must come back blank, unlike fields 2, 3
    // and 8, which hold an empty text, a zero and a false.
    EXPECT_TRUE(back.isBlank(6));
    EXPECT_TRUE(back.isBlank(7));
    // Put through the same cursor: blank again.
    ASSERT_EQ(back.putBlank(3), rc::Ok);
    // modify acts on the row the cursor stands on, which the call to first above has set. The row
    // is then read again so that the blank comes from the table and not from the record in memory.
    ASSERT_EQ(c->modify(back), rc::Ok);
    ASSERT_EQ(c->first(&back), rc::Ok);
    EXPECT_TRUE(back.isBlank(3));
    // The patient table has nine fields, so 99 names none of them.
    EXPECT_EQ(back.putInt(99, 1), rc::NoSuchField);
    // Defaults of new records.
    TableDesc dd;
    dd.path = table("def.db");
    // The last member of a field descriptor is its default, given as text. The new record sets
    // field A alone, and Colore must be stored as the number 0 and not as a blank.
    dd.fields = {{0, "A", FieldType::Alpha, 5, {}}, {0, "Colore", FieldType::Long, 0, std::string("0")}};
    ASSERT_EQ(session->createTable(dd, false), rc::Ok);
    std::unique_ptr<Cursor> c2;
    ASSERT_EQ(session->openTable(dd.path, &c2), rc::Ok);
    Record nr = c2->makeRecord();
    ASSERT_EQ(nr.putString(1, "a"), rc::Ok);
    ASSERT_EQ(c2->append(nr), rc::Ok);
    ASSERT_EQ(c2->first(&nr), rc::Ok);
    ASSERT_EQ(nr.getInt(2, &i, &blank), rc::Ok);
    EXPECT_EQ(i, 0);
    EXPECT_FALSE(blank);
}

// Takes a table through its whole life. The order matters: refusals that depend on an open cursor
// come before it is reset, and the copy's own cursor is closed before the copy is deleted.
TEST_F(EngineFixture, CreateDeleteCopyAndDescriptors)
{
    std::string p = table("A.db");
    makePatients(p, {{"Rossi", "Mario", 1}});
    EXPECT_EQ(session->createTable(patientTable(p), false), rc::TableExists);
    // Overwrite gives an empty table.
    ASSERT_EQ(session->createTable(patientTable(p), true), rc::Ok);
    std::unique_ptr<Cursor> c;
    ASSERT_EQ(session->openTable(p, &c), rc::Ok);
    std::int64_t n = -1;
    ASSERT_EQ(c->recordCount(&n), rc::Ok);
    // The table held one row before it was created again, so 0 shows that overwriting drops the
    // old rows.
    EXPECT_EQ(n, 0);
    Record r = c->makeRecord();
    ASSERT_EQ(r.putString(1, "Verdi"), rc::Ok);
    ASSERT_EQ(c->append(r), rc::Ok);
    // Overwrite and delete are refused while a cursor has the table.
    EXPECT_EQ(session->createTable(patientTable(p), true), rc::TableInUse);
    EXPECT_EQ(session->deleteTable(p), rc::TableInUse);
    // Lets go of the table; the descriptor and copy calls that follow then work on a table no
    // cursor of this test holds.
    c.reset();

    std::vector<FieldDesc> f;
    ASSERT_EQ(session->fieldDescriptors(p, &f), rc::Ok);
    ASSERT_EQ(f.size(), 9u);
    EXPECT_EQ(f[0].name, "Cognome");
    EXPECT_EQ(f[0].width, 25);
    EXPECT_EQ(f[6].type, FieldType::Graphic);
    std::vector<IndexDesc> ix;
    ASSERT_EQ(session->indexDescriptors(p, &ix), rc::Ok);
    ASSERT_EQ(ix.size(), 3u);
    EXPECT_TRUE(ix[0].primary);
    // Index fields are listed by field number, counted from 1, while the descriptor vectors are
    // indexed from 0: fields {1, 2, 3} are f[0], f[1] and f[2].
    EXPECT_EQ(ix[0].fields, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(ix[1].id, 3);
    EXPECT_TRUE(ix[2].caseInsensitive);

    std::string q = table("B.db");
    ASSERT_EQ(session->copyTable(p, q, false), rc::Ok);
    // With false as the last argument an existing target is kept and the copy refused, the same
    // rule as for createTable.
    EXPECT_EQ(session->copyTable(p, q, false), rc::TableExists);
    ASSERT_EQ(session->openTable(q, &c), rc::Ok);
    ASSERT_EQ(c->first(&r), rc::Ok);
    EXPECT_EQ(str(r, 1), "Verdi");
    c.reset();
    ASSERT_EQ(session->deleteTable(q), rc::Ok);
    EXPECT_FALSE(std::filesystem::exists(q));
    EXPECT_EQ(session->deleteTable(q), rc::TableNotFound);
    EXPECT_EQ(session->openTable(q, &c), rc::TableNotFound);

    // Bad descriptors are refused before anything is written.
    TableDesc bad = patientTable(table("C.db"));
    // Field names must differ by more than case: "cognome" collides with the first field,
    // "Cognome".
    bad.fields[1].name = "cognome";
    EXPECT_EQ(session->createTable(bad, false), rc::InvalidDescriptor);
    bad = patientTable(table("C.db"));
    // Field 1 exists, but 42 lies beyond the nine fields, and one bad number is enough to refuse
    // the whole table.
    bad.indexes[0].fields = {1, 42};
    EXPECT_EQ(session->createTable(bad, false), rc::InvalidDescriptor);
    // The descriptor itself is sound here; the folder is missing, so the code is TableNotFound
    // instead of InvalidDescriptor.
    bad = patientTable(table("nocartella/C.db"));
    EXPECT_EQ(session->createTable(bad, false), rc::TableNotFound);
    EXPECT_FALSE(std::filesystem::exists(table("C.db")));
}

TEST_F(EngineFixture, FailedCreateLeaksNoConnectionAndLeavesNoFile)
{
    // A name that fits the folder but leaves no room for the scratch copy beside it: the create fails
    // after the backend has handed out a connection, which must be closed again.
    std::string p = table(std::string(240, 'L') + ".db");
    const auto before = sqlite3_memory_used();
    for (int i = 0; i < 10; ++i)
        EXPECT_NE(session->createTable(patientTable(p), false), rc::Ok);
    // The limit covers ten failed creates together, so a connection kept open by each of them
    // would add up. The difference may also be negative when SQLite has freed memory meanwhile,
    // and that passes.
    EXPECT_LT(sqlite3_memory_used() - before, 64 * 1024);
    EXPECT_FALSE(std::filesystem::exists(p));
}

TEST_F(EngineFixture, StoredPathsResolveCaseInsensitively)
{
    std::filesystem::create_directories(dir / "Dati");
    makePatients(table("Dati/ROSSI.db"), {{"Rossi", "Mario", 1}});
    std::unique_ptr<Cursor> c;
    // Folder and file differ from the names on disk in case alone. The open succeeds, and fileName
    // gives the spelling found on disk, not the one that was asked for.
    std::string stored = (dir / "dati" / "rossi.DB").string();
    ASSERT_EQ(session->openTable(stored, &c), rc::Ok);
    EXPECT_EQ(c->fileName(), table("Dati/ROSSI.db"));
}

// Changes the field list of a filled table and checks values, indexes and numbering afterwards,
// then asks for a change that must fail and leave the table as it was.
TEST_F(EngineFixture, RestructureKeepsKeptFieldsValues)
{
    std::string p = table("R.db");
    makePatients(p, {{"Rossi", "Mario", 3}, {"Bianchi", "Annamaria", 1}});
    {
        std::unique_ptr<Cursor> c;
        ASSERT_EQ(session->openTable(p, &c), rc::Ok);
        Record r = c->makeRecord();
        // Rows come in primary key order, so the first one is Bianchi although it was given
        // second. The memo and the amount put here are what the restructure must carry over.
        ASSERT_EQ(c->first(&r), rc::Ok);
        ASSERT_EQ(r.putString(6, "nota lunga di Anna"), rc::Ok);
        ASSERT_EQ(r.putDouble(5, 12.5), rc::Ok);
        ASSERT_EQ(c->modify(r), rc::Ok);
        // Exclusive use is needed.
        EXPECT_EQ(session->pack(p), rc::TableInUse);
    }
    std::vector<FieldDesc> old;
    ASSERT_EQ(session->fieldDescriptors(p, &old), rc::Ok);
    RestructureDesc d;
    // Nome narrowed to 5, Codice becomes Long, Saldo kept, a new Alpha field and Note kept; Foto dropped.
    d.fields = {{old[0], 1},
                {{0, "Nome", FieldType::Alpha, 5, {}}, 2},
                {{0, "Codice", FieldType::Long, 0, {}}, 3},
                {old[4], 5},
                {old[5], 6},
                {{0, "Email", FieldType::Alpha, 30, {}}, 0},
                {old[8], 9}};
    ASSERT_EQ(session->restructure(p, d), rc::Ok) << lastError().contexts[1];
    std::unique_ptr<Cursor> c;
    ASSERT_EQ(session->openTable(p, &c), rc::Ok);
    EXPECT_EQ(c->properties().fieldCount, 7);
    // Indexes whose fields survived are kept (renumbered): primary and Codice and Nome.
    EXPECT_EQ(c->properties().indexCount, 3);
    Record r = c->makeRecord();
    ASSERT_EQ(c->first(&r), rc::Ok);
    EXPECT_EQ(str(r, 1), "Bianchi");
    // "Annamaria" cut to the new width of 5. The key stays unique because the surnames differ.
    EXPECT_EQ(str(r, 2), "Annam");
    EXPECT_EQ(str(r, 3), "1");
    EXPECT_EQ(str(r, 5), "nota lunga di Anna");
    double saldo = 0;
    ASSERT_EQ(r.getDouble(4, &saldo), rc::Ok);
    EXPECT_DOUBLE_EQ(saldo, 12.5);
    // Email has no source field, so rows that existed before get a blank in it.
    EXPECT_TRUE(r.isBlank(6));
    EXPECT_EQ(c->fields()[2].type, FieldType::Long);
    // Autoinc continues after the kept values.
    r.clear();
    ASSERT_EQ(r.putString(1, "Nuovo"), rc::Ok);
    ASSERT_EQ(c->append(r), rc::Ok);
    ASSERT_EQ(c->getRecord(&r), rc::Ok);
    EXPECT_EQ(str(r, 7), "3");
    c.reset();
    // A narrowing that makes keys equal is refused and changes nothing.
    makePatients(p, {{"Rossi", "Mariolino", 3}, {"Rossi", "Mariangela", 3}});
    ASSERT_EQ(session->fieldDescriptors(p, &old), rc::Ok);
    RestructureDesc narrow;
    // Starts from a plan that maps each field to itself and then changes a single width. At width
    // 4 both names become "Mari", the keys turn equal and the restructure ends in KeyViolation.
    for (const auto& f : old)
        narrow.fields.push_back({f, f.number});
    narrow.fields[1].desc.width = 4;
    EXPECT_EQ(session->restructure(p, narrow), rc::KeyViolation);
    ASSERT_EQ(session->fieldDescriptors(p, &old), rc::Ok);
    // Read from the table again: the width is still 25, so the refused plan was not partly
    // applied. The pack that follows shows that the table is not left locked either.
    EXPECT_EQ(old[1].width, 25);
    ASSERT_EQ(session->pack(p), rc::Ok);
}

// Adds, removes and rebuilds indexes without an open cursor at first, then once more under an
// exclusive one.
TEST_F(EngineFixture, IndexesAddDeleteRegenerate)
{
    std::string p = table("I.db");
    makePatients(p, {{"Rossi", "Mario", 3}, {"Bianchi", "Anna", 3}});
    IndexDesc u;
    u.name = "CodUnico";
    u.fields = {3};
    u.unique = true;
    // Both rows have 3 in the Codice field, so a unique index over it cannot be built.
    EXPECT_EQ(session->addIndex(p, u), rc::KeyViolation);
    IndexDesc n;
    n.name = "Codice";
    n.fields = {3};
    EXPECT_EQ(session->addIndex(p, n), rc::IndexExists);
    ASSERT_EQ(session->deleteIndex(p, "Codice"), rc::Ok);
    EXPECT_EQ(session->deleteIndex(p, "Codice"), rc::NoSuchIndex);
    ASSERT_EQ(session->addIndex(p, n), rc::Ok);
    // A secondary index can be named by its text or by its id. The index on Codice has id 3, so
    // this removes the one just added back.
    ASSERT_EQ(session->deleteIndex(p, 3), rc::Ok);
    ASSERT_EQ(session->regenerateIndexes(p), rc::Ok);
    std::unique_ptr<Cursor> c;
    ASSERT_EQ(session->openTable(p, &c, {}, OpenMode::ReadWrite, ShareMode::Exclusive), rc::Ok);
    // The session's own exclusive cursor does not stand in the way of rebuilding.
    ASSERT_EQ(session->regenerateIndexes(p), rc::Ok);
    // Three indexes to begin with, less one, plus one, less one makes 2. The refused CodUnico left
    // nothing behind.
    EXPECT_EQ(c->properties().indexCount, 2);
}

TEST_F(EngineFixture, ExclusiveOpenRefusedWhileTheTableIsInUse)
{
    std::string p = table("X.db");
    makePatients(p, {{"Rossi", "Mario", 3}});
    std::unique_ptr<Cursor> a, b;
    ASSERT_EQ(session->openTable(p, &a), rc::Ok);
    // Even a cursor of the same session blocks an exclusive open; ownership by one session gives
    // no exemption.
    EXPECT_EQ(session->openTable(p, &b, {}, OpenMode::ReadWrite, ShareMode::Exclusive), rc::TableInUse);
    // Another session: its exclusive open is refused as well, and so is a shared one while a session
    // holds it exclusively.
    auto other = startSession("bianchi");
    std::unique_ptr<Cursor> o;
    EXPECT_EQ(other->openTable(p, &o, {}, OpenMode::ReadWrite, ShareMode::Exclusive), rc::TableInUse);
    bool shared = false;
    // Asked from the second session, whose own opens have been refused so far, so the use it
    // reports is the first session's cursor a. Once a is reset the answer turns to false.
    ASSERT_EQ(other->isTableShared(p, &shared), rc::Ok);
    EXPECT_TRUE(shared);
    a.reset();
    ASSERT_EQ(other->isTableShared(p, &shared), rc::Ok);
    EXPECT_FALSE(shared);
    ASSERT_EQ(session->openTable(p, &b, {}, OpenMode::ReadWrite, ShareMode::Exclusive), rc::Ok);
    // A plain shared open is refused too while b holds the table exclusively; resetting b frees it
    // at once.
    EXPECT_EQ(other->openTable(p, &o), rc::TableInUse);
    b.reset();
    ASSERT_EQ(other->openTable(p, &o), rc::Ok);
    // Read-only cursors refuse writes.
    std::unique_ptr<Cursor> ro;
    ASSERT_EQ(session->openTable(p, &ro, {}, OpenMode::ReadOnly), rc::Ok);
    Record r = ro->makeRecord();
    // Reading works and gives the cursor a current row, so the refusals below are due to the
    // read-only mode and not to a missing position.
    ASSERT_EQ(ro->first(&r), rc::Ok);
    EXPECT_EQ(ro->modify(r), rc::TableReadOnly);
    EXPECT_EQ(ro->remove(), rc::TableReadOnly);
}

// Builds one good table and several bad files, opens them in turn and accepts for each the listed
// codes alone. A failure must also leave a message, a context and a working session.
TEST_F(EngineFixture, DamagedOrForeignFilesGiveClearErrors)
{
    // Random bytes, an empty file, a truncated table, a foreign SQLite file, a folder.
    std::string good = table("good.db");
    makePatients(good, {});
    {
        std::unique_ptr<Cursor> c;
        ASSERT_EQ(session->openTable(good, &c), rc::Ok);
        Record r = c->makeRecord();
        // 300 rows with notes of 500 letters hold 150000 bytes of text, so cutting the copy at
        // 5096 bytes is sure to lose most of it. The block closes the cursor before the file is
        // read as raw bytes.
        for (int i = 0; i < 300; ++i) {
            r.clear();
            ASSERT_EQ(r.putString(1, "Cognome" + std::to_string(i)), rc::Ok);
            ASSERT_EQ(r.putString(6, std::string(500, 'n')), rc::Ok);
            ASSERT_EQ(c->append(r), rc::Ok);
        }
    }
    std::string truncated = table("trunc.db");
    {
        std::ifstream in(good, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), {});
        std::ofstream(truncated, std::ios::binary) << bytes.substr(0, 4096 + 1000);
    }
    std::string random = table("random.db");
    {
        std::ofstream out(random, std::ios::binary);
        // The fixed seed gives the same 20000 bytes on every run, so a failure can be repeated.
        std::mt19937 gen(7);
        for (int i = 0; i < 20000; ++i)
            out.put(char(gen()));
    }
    std::string empty = table("empty.db");
    std::ofstream(empty).close();
    std::string foreign = table("foreign.db");
    {
        sqlite3* db = nullptr;
        // A sound SQLite file, even with a table called data, but without the engine's catalogue:
        // being readable by SQLite is not enough to count as a table.
        sqlite3_open(foreign.c_str(), &db);
        sqlite3_exec(db, "CREATE TABLE data(Cognome TEXT); INSERT INTO data VALUES('x')", nullptr, nullptr,
                     nullptr);
        sqlite3_close(db);
    }
    std::filesystem::create_directories(dir / "folder.db");
    struct Case
    {
        std::string path;
        // A list, because the truncated file may be refused on opening or later, when the missing
        // part is reached.
        std::vector<Result> expected;
    } cases[] = {
        {random, {rc::HeaderCorrupt}},
        {empty, {rc::HeaderCorrupt}},
        {truncated, {rc::HeaderCorrupt, rc::DataCorrupt}},
        {foreign, {rc::HeaderCorrupt}},
        {(dir / "folder.db").string(), {rc::HeaderCorrupt}},
    };
    for (const auto& c : cases) {
        std::unique_ptr<Cursor> cur;
        Result r = session->openTable(c.path, &cur);
        if (r == rc::Ok) {
            // A truncation the header does not show is found on the walk.
            Record rec = cur->makeRecord();
            while ((r = cur->next(&rec)) == rc::Ok) {
            }
            // Reaching the end without an error turns into Ok. No list contains Ok, so damage that
            // went unnoticed makes the check below fail.
            if (r == rc::EndOfTable) r = rc::Ok;
        }
        EXPECT_NE(std::find(c.expected.begin(), c.expected.end(), r), c.expected.end())
            << c.path << " gave " << r;
        EXPECT_FALSE(message(r).empty());
        EXPECT_FALSE(lastError().contexts[0].empty()) << c.path;
    }
    // The good table still opens, and the session still works after the failures.
    std::unique_ptr<Cursor> c;
    ASSERT_EQ(session->openTable(good, &c), rc::Ok);
    std::int64_t n = 0;
    ASSERT_EQ(c->recordCount(&n), rc::Ok);
    EXPECT_EQ(n, 300);
    // A hand-damaged catalogue is refused too.
    c.reset();
    {
        sqlite3* db = nullptr;
        sqlite3_open(good.c_str(), &db);
        // Changes the type of field 2 directly in the stored catalogue while leaving the file
        // valid for SQLite, so the engine itself must check what it reads there.
        sqlite3_exec(db, "UPDATE clx_fields SET type=77 WHERE num=2", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    // A new session is used because the first one has already opened this table while it was
    // sound.
    auto fresh = startSession("verdi");
    EXPECT_EQ(fresh->openTable(good, &c), rc::HeaderCorrupt);
}

// Works on one BLOB handle, keeping in expected a plain string that gets the same changes, and
// then checks how BLOB fields and ordinary record calls live together on the same row.
TEST_F(EngineFixture, BlobWrittenInPiecesAtOffsetsAndTruncated)
{
    std::string p = table("blob.db");
    makePatients(p, {{"Rossi", "Mario", 1}});
    std::unique_ptr<Cursor> c;
    ASSERT_EQ(session->openTable(p, &c), rc::Ok);
    // A BLOB belongs to the row the cursor stands on, so the cursor is placed before openBlob.
    ASSERT_EQ(c->first(), rc::Ok);
    std::unique_ptr<Blob> b;
    ASSERT_EQ(c->openBlob(7, BlobMode::ReadWrite, &b), rc::Ok);
    std::int64_t size = -1;
    ASSERT_EQ(b->size(&size), rc::Ok);
    EXPECT_EQ(size, 0);
    std::string piece;
    // A blank picture has size 0, and a read at its end reports EndOfBlob instead of Ok with an
    // empty piece.
    EXPECT_EQ(b->read(0, 10, &piece), rc::EndOfBlob);
    // 200 KiB in pieces of 30000 bytes (the value grows at each), then a write past the end.
    std::string expected;
    // Seven writes: six of 30000 bytes and a last one of 20000, from 'a' to 'g'. Each starts at
    // the current size, so the value grows without gaps.
    for (int i = 0; i * 30000 < 200000; ++i) {
        std::string part(size_t(std::min(30000, 200000 - i * 30000)), char('a' + i));
        ASSERT_EQ(b->write(std::int64_t(expected.size()), part), rc::Ok);
        expected += part;
    }
    // A write inside the value replaces bytes in place and leaves the size alone.
    ASSERT_EQ(b->write(5, "XYZ"), rc::Ok);
    expected.replace(5, 3, "XYZ");
    // The value is 200000 bytes long and the write begins at 200010. The 10 bytes between are
    // filled with zeros, and the size becomes 200013.
    ASSERT_EQ(b->write(200010, "end"), rc::Ok);
    expected += std::string(10, '\0') + "end";
    ASSERT_EQ(b->size(&size), rc::Ok);
    EXPECT_EQ(size, std::int64_t(expected.size()));
    std::string all;
    // Four reads: three of 65536 bytes and a last one of 3405. A read that crosses the end gives
    // what is there and still returns Ok.
    for (std::int64_t off = 0; off < size; off += 65536) {
        ASSERT_EQ(b->read(off, 65536, &piece), rc::Ok);
        all += piece;
    }
    // Compared inside EXPECT_TRUE, so a failure does not print two values of 200013 bytes.
    EXPECT_TRUE(all == expected);
    ASSERT_EQ(b->read(199990, 100, &piece), rc::Ok);
    // From 199990 to the end at 200013 there are 23 bytes, although 100 were asked for.
    EXPECT_EQ(piece.size(), 23u);
    ASSERT_EQ(b->truncate(100), rc::Ok);
    ASSERT_EQ(b->size(&size), rc::Ok);
    EXPECT_EQ(size, 100);
    ASSERT_EQ(b->read(0, 1000, &piece), rc::Ok);
    EXPECT_EQ(piece, expected.substr(0, 100));
    b->free();
    // After free the handle object still exists but no longer answers for the BLOB.
    EXPECT_EQ(b->size(&size), rc::InvalidHandle);

    // A record read leaves the picture in the table; a modify of other fields keeps it.
    Record r = c->makeRecord();
    ASSERT_EQ(c->getRecord(&r), rc::Ok);
    // The record knows that the picture is there. Storing the record with a new Nome must not
    // write the picture back as blank, hence the size of 100 checked afterwards.
    EXPECT_FALSE(r.isBlank(7));
    ASSERT_EQ(r.putString(2, "Marco"), rc::Ok);
    ASSERT_EQ(c->modify(r), rc::Ok);
    ASSERT_EQ(c->openBlob(7, BlobMode::ReadOnly, &b), rc::Ok);
    ASSERT_EQ(b->size(&size), rc::Ok);
    EXPECT_EQ(size, 100);
    EXPECT_EQ(b->write(0, "x"), rc::TableReadOnly);
    // Memo: written through a Blob, read back whole by a record read.
    ASSERT_EQ(c->openBlob(6, BlobMode::ReadWrite, &b), rc::Ok);
    ASSERT_EQ(b->write(0, "Nota clinica"), rc::Ok);
    ASSERT_EQ(c->getRecord(&r), rc::Ok);
    EXPECT_EQ(str(r, 6), "Nota clinica");
    // Field 1 is an Alpha field, and openBlob accepts BLOB fields.
    EXPECT_EQ(c->openBlob(1, BlobMode::ReadOnly, &b), rc::InvalidParameter);
    // The memo, kept as bytes, still matches LIKE in queries.
    b.reset();
    std::unique_ptr<Cursor> res;
    // LIKE ignores the case of plain letters in SQLite, so "nota%" finds "Nota clinica".
    ASSERT_EQ(session->executeDirect("SELECT Cognome FROM \"" + p + "\" WHERE Note LIKE ?",
                                     {Value{std::string("nota%")}}, &res),
              rc::Ok);
    EXPECT_EQ(res->next(), rc::Ok);
}

// The four surnames differ by an apostrophe and a percent sign, the characters that would break a
// query built by pasting text or a LIKE without escapes. Paths stand in double quotes where SQL
// expects a table name.
TEST_F(EngineFixture, QueriesBindValuesAndNameTablesByPath)
{
    std::string p = table("Q.db");
    makePatients(p,
                 {{"D'Amico", "Rita", 1}, {"D'Amico%", "Ugo", 2}, {"DAmico", "Ada", 3}, {"Rossi", "Pia", 4}});
    std::unique_ptr<Statement> st;
    ASSERT_EQ(session->prepare(
                  "SELECT Cognome, Nome, \"Codice\" FROM \"" + p + "\" WHERE Cognome = ? ORDER BY Nome", &st),
              rc::Ok)
        << lastError().contexts[1];
    EXPECT_EQ(st->parameterCount(), 1);
    // Bound as a value, the apostrophe needs no doubling, and the percent sign means nothing to
    // the = comparison: just the second row matches.
    ASSERT_EQ(st->bindText(1, "D'Amico%"), rc::Ok);
    std::unique_ptr<Cursor> res;
    ASSERT_EQ(st->execute(&res), rc::Ok) << lastError().contexts[1];
    EXPECT_TRUE(res->properties().isQueryResult);
    EXPECT_EQ(walk(*res), (V{"D'Amico%/Ugo/2"}));
    // The result column keeps the type of the table field it comes from.
    EXPECT_EQ(res->fields()[2].type, FieldType::Short);
    // LIKE with the wildcards of the value escaped matches it literally; the same statement runs again.
    ASSERT_EQ(session->prepare(
                  "SELECT * FROM \"" + p + "\" WHERE Cognome LIKE ? ESCAPE '\\' ORDER BY Cognome", &st),
              rc::Ok);
    // The percent sign inside the name is escaped, while the one added at the end stays a
    // wildcard. Without the escape the pattern would also match the plain D'Amico.
    ASSERT_EQ(st->bindText(1, escapeLike("D'Amico%") + "%"), rc::Ok);
    ASSERT_EQ(st->execute(&res), rc::Ok);
    EXPECT_EQ(walk(*res), (V{"D'Amico%/Ugo/2"}));
    // The statement takes a new value and runs again without another prepare. The prefix D' finds
    // two rows and leaves out DAmico, which has no apostrophe.
    ASSERT_EQ(st->bindText(1, escapeLike("D'") + "%"), rc::Ok);
    ASSERT_EQ(st->execute(&res), rc::Ok);
    EXPECT_EQ(walk(*res), (V{"D'Amico/Rita/1", "D'Amico%/Ugo/2"}));
    // A result walks both ways and refuses writes.
    ASSERT_EQ(res->setToEnd(), rc::Ok);
    Record r = res->makeRecord();
    // setToEnd places the cursor after the last row, so prior gives the last one, Ugo.
    ASSERT_EQ(res->prior(&r), rc::Ok);
    EXPECT_EQ(str(r, 2), "Ugo");
    EXPECT_EQ(res->modify(r), rc::TableReadOnly);
    // Direct execution that changes rows, seen by an open cursor.
    std::unique_ptr<Cursor> c;
    ASSERT_EQ(session->openTable(p, &c), rc::Ok);
    std::int64_t changed = 0;
    // No cursor is asked for, just the number of changed rows. Codes 3 and 4 satisfy the
    // condition, so it is 2, and the cursor opened before the update sees both new names.
    ASSERT_EQ(session->executeDirect("UPDATE \"" + p + "\" SET Nome = ? WHERE \"Codice\" >= ?",
                                     {Value{std::string("X")}, Value{std::int64_t(3)}}, nullptr, &changed),
              rc::Ok);
    EXPECT_EQ(changed, 2);
    EXPECT_EQ(walk(*c), (V{"D'Amico/Rita/1", "D'Amico%/Ugo/2", "DAmico/X/3", "Rossi/X/4"}));
    // Computed columns and joins of two files.
    std::string p2 = table("Q2.db");
    makePatients(p2, {{"Rossi", "Pia", 4}});
    // Codice 4 is the one value found in both files, so the join has a single row: count 1 and
    // surname Rossi. The computed columns are read by position like stored fields.
    ASSERT_EQ(session->executeDirect("SELECT count(*) AS n, max(a.Cognome) FROM \"" + p + "\" a JOIN \"" +
                                         p2 + "\" b ON a.\"Codice\" = b.\"Codice\"",
                                     {}, &res),
              rc::Ok)
        << lastError().contexts[1];
    ASSERT_EQ(res->next(&r), rc::Ok);
    EXPECT_EQ(str(r, 1), "1");
    EXPECT_EQ(str(r, 2), "Rossi");
    // Errors: syntax, parameters, missing table, several statements, ATTACH.
    EXPECT_EQ(session->prepare("SELEC * FROM \"" + p + "\"", &st), rc::SqlSyntax);
    EXPECT_EQ(session->prepare("SELECT * FROM \"" + table("none.db") + "\"", &st), rc::TableNotFound);
    // The statement has one placeholder and the list of values is empty; it is refused rather than
    // run with a blank.
    EXPECT_EQ(session->executeDirect("SELECT * FROM \"" + p + "\" WHERE Nome = ?", {}, &res),
              rc::SqlParameter);
    // The text must hold one statement. Anything after the first makes prepare refuse the whole,
    // before the DROP could run.
    EXPECT_EQ(session->prepare("SELECT 1; DROP TABLE x", &st), rc::SqlSyntax);
    EXPECT_NE(session->prepare("ATTACH DATABASE 'x' AS y", &st), rc::Ok);
    ASSERT_EQ(session->prepare("SELECT * FROM \"" + p + "\" WHERE Nome = ?", &st), rc::Ok);
    // Parameters are counted from 1 and this statement has one, so number 2 does not exist.
    EXPECT_EQ(st->bindText(2, "x"), rc::SqlParameter);
}

// Four tables with one row each go through a transaction that is dropped and one that is
// committed; equal counts in all four show that they move together.
TEST_F(EngineFixture, TransactionOverSeveralTablesCommitsOrRollsBackTogether)
{
    std::vector<std::string> paths;
    std::vector<std::unique_ptr<Cursor>> cs;
    for (int i = 0; i < 4; ++i) {
        paths.push_back(table("T" + std::to_string(i) + ".db"));
        makePatients(paths.back(), {{"Base", "Row", 1}});
        cs.emplace_back();
        ASSERT_EQ(session->openTable(paths.back(), &cs.back()), rc::Ok);
    }
    // A failed ASSERT in here leaves the lambda and not the test; the counts checked after each
    // call would then show the missing rows.
    auto appendAll = [&](const std::string& name) {
        for (auto& c : cs) {
            Record r = c->makeRecord();
            ASSERT_EQ(r.putString(1, name), rc::Ok);
            ASSERT_EQ(c->append(r), rc::Ok) << lastError().contexts[1];
        }
    };
    auto counts = [&] {
        std::vector<std::int64_t> n;
        for (auto& c : cs) {
            std::int64_t k = 0;
            // EXPECT and not ASSERT, because the lambda returns a value and a failing ASSERT needs
            // a function that returns nothing.
            EXPECT_EQ(c->recordCount(&k), rc::Ok);
            n.push_back(k);
        }
        return n;
    };
    std::vector<Cursor*> raw;
    for (auto& c : cs)
        raw.push_back(c.get());
    {
        // The constructor begins the transaction and result tells whether that worked. Leaving the
        // block without commit makes the destructor roll back.
        Transaction tx(*session, raw);
        ASSERT_EQ(tx.result(), rc::Ok) << lastError().contexts[0];
        // A session has one transaction at a time; a second begin is refused and leaves the first
        // running, as the appends below show.
        EXPECT_EQ(session->beginTransaction(raw), rc::TransactionActive);
        appendAll("Annullato");
        // The cursors see their own uncommitted rows: the base row and the new one make 2 in each
        // table.
        EXPECT_EQ(counts(), (std::vector<std::int64_t>{2, 2, 2, 2}));
    } // rolled back
    EXPECT_FALSE(session->inTransaction());
    EXPECT_EQ(counts(), (std::vector<std::int64_t>{1, 1, 1, 1}));
    {
        Transaction tx(*session, raw);
        ASSERT_EQ(tx.result(), rc::Ok);
        appendAll("Salvato");
        ASSERT_EQ(tx.commit(), rc::Ok);
    }
    EXPECT_EQ(counts(), (std::vector<std::int64_t>{2, 2, 2, 2}));
    // Autoinc values given inside a transaction are kept by the commit.
    Record r = cs[0]->makeRecord();
    // In key order "Salvato" comes after "Base", so the last row is the committed one.
    ASSERT_EQ(cs[0]->last(&r), rc::Ok);
    std::int32_t a = 0;
    ASSERT_EQ(r.getInt(9, &a), rc::Ok);
    EXPECT_EQ(a, 2); // the rolled-back row's number was never durable, so it is given again
    EXPECT_EQ(session->commit(), rc::NoTransaction);
    // Other sessions see the committed rows.
    auto other = startSession("verdi");
    std::unique_ptr<Cursor> o;
    ASSERT_EQ(other->openTable(paths[3], &o), rc::Ok);
    std::int64_t n = 0;
    ASSERT_EQ(o->recordCount(&n), rc::Ok);
    EXPECT_EQ(n, 2);
}

// Opens 25 tables in one session, then begins transactions over some of them, so that tables must
// be brought together although they were opened apart.
TEST_F(EngineFixture, ManyTablesOpenAtOnceAndTransactionsStillGather)
{
    // More tables than one backend connection can attach.
    std::vector<std::unique_ptr<Cursor>> cs;
    for (int i = 0; i < 25; ++i) {
        std::string p = table("M" + std::to_string(i) + ".db");
        makePatients(p, {{"R", "N", i}});
        cs.emplace_back();
        ASSERT_EQ(session->openTable(p, &cs.back()), rc::Ok) << i << " " << lastError().contexts[1];
    }
    for (auto& c : cs)
        ASSERT_EQ(c->first(), rc::Ok);
    // Tables from the beginning, middle and end of the opening order, so the choice does not
    // favour those opened one after another.
    std::vector<Cursor*> pick = {cs[0].get(), cs[12].get(), cs[24].get(), cs[7].get()};
    ASSERT_EQ(session->beginTransaction(pick), rc::Ok) << lastError().contexts[0];
    for (Cursor* c : pick) {
        Record r = c->makeRecord();
        ASSERT_EQ(r.putString(1, "Tx"), rc::Ok);
        ASSERT_EQ(c->append(r), rc::Ok);
    }
    // A table outside the transaction is written on its own and stays written.
    Record r = cs[3]->makeRecord();
    ASSERT_EQ(r.putString(1, "Fuori"), rc::Ok);
    ASSERT_EQ(cs[3]->append(r), rc::Ok);
    ASSERT_EQ(session->rollback(), rc::Ok);
    for (int i : {0, 12, 24, 7, 3}) {
        std::int64_t n = 0;
        ASSERT_EQ(cs[size_t(i)]->recordCount(&n), rc::Ok);
        // The rollback takes back the appended row in the four chosen tables, which return to 1.
        // Table 3 was written outside the transaction and keeps its second row.
        EXPECT_EQ(n, i == 3 ? 2 : 1) << i;
    }
    // Every cursor still walks after the moves between connections.
    for (auto& c : cs) {
        ASSERT_EQ(c->setToBegin(), rc::Ok);
        EXPECT_EQ(c->next(), rc::Ok);
    }
    std::vector<Cursor*> tooMany;
    for (auto& c : cs)
        tooMany.push_back(c.get());
    // All 25 tables in one transaction are too many, although having them open together is
    // allowed. The refusal comes as a result of its own.
    EXPECT_EQ(session->beginTransaction(tooMany), rc::TooManyTables);
}

TEST_F(EngineFixture, WriterWaitsThenReportsABusyTable)
{
    std::string p = table("BUSY.db");
    makePatients(p, {{"Rossi", "Mario", 1}});
    std::unique_ptr<Cursor> a;
    ASSERT_EQ(session->openTable(p, &a), rc::Ok);
    auto other = startSession("verdi", 50);
    ASSERT_TRUE(other);
    std::unique_ptr<Cursor> b;
    ASSERT_EQ(other->openTable(p, &b), rc::Ok);
    // Beginning is enough to hold the table against other writers; nothing is written before the
    // second session tries to append.
    ASSERT_EQ(session->beginTransaction({a.get()}), rc::Ok);
    Record rec = b->makeRecord();
    ASSERT_EQ(rec.putString(1, "Verdi"), rc::Ok);
    EXPECT_EQ(b->append(rec), rc::TableBusy);
    ASSERT_EQ(session->commit(), rc::Ok);
    // The refused append leaves both cursor and record usable, so the same record goes in once the
    // transaction has ended.
    EXPECT_EQ(b->append(rec), rc::Ok);
}

TEST_F(EngineFixture, CopyOfATableAnotherWriterHoldsGivesUpWithTableBusy)
{
    std::string p = table("CBUSY.db"), q = table("CBUSY2.db");
    makePatients(p, {{"Rossi", "Mario", 1}});
    auto other = startSession("verdi", 100);
    ASSERT_TRUE(other);
    std::vector<FieldDesc> fields;
    ASSERT_EQ(other->fieldDescriptors(p, &fields), rc::Ok); // the table known before the writer comes
    // Counted after the descriptors were read, so anything that call may add to the folder is
    // already included.
    const auto before = std::distance(std::filesystem::directory_iterator(dir), {});
    // A writer of another program in the middle of its commit: nobody may read the file meanwhile.
    sqlite3* writer = nullptr;
    // Opened directly with SQLite and not through a session, so the engine learns of this writer
    // from the file's own locks.
    ASSERT_EQ(sqlite3_open(p.c_str(), &writer), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(writer, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_EQ(other->copyTable(p, q, false), rc::TableBusy);
    EXPECT_FALSE(std::filesystem::exists(q));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), before); // no scratch copy left
    sqlite3_exec(writer, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(writer);
    // The same copy succeeds as soon as the writer is gone: the failed attempt left no target that
    // would now answer TableExists.
    EXPECT_EQ(other->copyTable(p, q, false), rc::Ok);
}

// Closes a cursor while its appended row is still uncommitted. The table must stay held until the
// transaction ends, and the row must not be lost.
TEST_F(EngineFixture, CursorClosedInsideATransactionKeepsItsTableUntilTheEnd)
{
    std::string pa = table("TA.db"), pb = table("TB.db");
    makePatients(pa, {});
    makePatients(pb, {});
    std::unique_ptr<Cursor> a, b;
    ASSERT_EQ(session->openTable(pa, &a), rc::Ok);
    ASSERT_EQ(session->openTable(pb, &b), rc::Ok);
    ASSERT_EQ(session->beginTransaction({a.get(), b.get()}), rc::Ok);
    Record r = b->makeRecord();
    ASSERT_EQ(r.putString(1, "Scritto"), rc::Ok);
    ASSERT_EQ(b->append(r), rc::Ok);
    // The record was made for b and is stored through a as well; both tables have the same fields.
    ASSERT_EQ(a->append(r), rc::Ok);
    b.reset();
    auto other = startSession("verdi");
    std::unique_ptr<Cursor> o;
    // No cursor has TB.db open any more, yet the transaction still uses it, so another session
    // cannot take it exclusively.
    EXPECT_EQ(other->openTable(pb, &o, {}, OpenMode::ReadWrite, ShareMode::Exclusive), rc::TableInUse);
    ASSERT_EQ(session->commit(), rc::Ok);
    // The commit releases the table whose cursor is gone, although cursor a of the same session
    // remains open. The count of 1 shows that the row written through b was saved.
    ASSERT_EQ(other->openTable(pb, &o, {}, OpenMode::ReadWrite, ShareMode::Exclusive), rc::Ok);
    std::int64_t n = 0;
    ASSERT_EQ(o->recordCount(&n), rc::Ok);
    EXPECT_EQ(n, 1);
}

// Opens one handle of each kind and destroys the session under them. They are still owned by this
// test, so they must find out that the session is gone and return a code instead of reaching into
// it.
TEST_F(EngineFixture, HandlesOutlivingTheirSessionAnswerInvalidHandle)
{
    std::string p = table("LIVE.db");
    makePatients(p, {{"Rossi", "Mario", 1}});
    std::unique_ptr<Cursor> c;
    ASSERT_EQ(session->openTable(p, &c), rc::Ok);
    ASSERT_EQ(c->first(), rc::Ok);
    std::unique_ptr<Blob> blob;
    ASSERT_EQ(c->openBlob(6, BlobMode::ReadWrite, &blob), rc::Ok);
    std::unique_ptr<Statement> st;
    ASSERT_EQ(session->prepare("SELECT * FROM \"" + p + "\"", &st), rc::Ok);
    std::unique_ptr<Cursor> res;
    ASSERT_EQ(st->execute(&res), rc::Ok);
    // Ends the session before its handles, the reverse of the usual order. The handles themselves
    // are destroyed later, at the end of the test, when there is no session left to return to.
    session.reset();
    EXPECT_EQ(c->next(), rc::InvalidHandle);
    EXPECT_EQ(res->next(), rc::InvalidHandle);
    EXPECT_EQ(st->execute(&res), rc::InvalidHandle);
    std::int64_t n = 0;
    EXPECT_EQ(blob->size(&n), rc::InvalidHandle);
}

} // namespace
} // namespace clinora::engine::test
