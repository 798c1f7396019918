// What a session that is gone left behind, and what the next session removes of it: session files,
// the scratch files that the notes in the lock folder name, and super-journals that no table's journal
// needs any more. Files of live sessions, and files this workstation cannot judge, stay.
#include "Fixture.h"

#include <fstream>
#include <set>

namespace clinora::engine::test {
namespace {

namespace fs = std::filesystem;

// A session id of the lock folder's form whose session file does not exist: its maker is gone.
const std::string kDead = "0123456789abcdef0123456789abcdef";

void write(const fs::path& file, const std::string& bytes)
{
    std::ofstream(file, std::ios::binary) << bytes;
}

std::string bigEndian(std::uint32_t v)
{
    return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
}

// A rollback journal as SQLite leaves it in a multi-file commit: a header (valid, or still zeros when
// its writer died before making it valid), pages, then the super-journal's name with its length,
// checksum and magic.
std::string journalNaming(const std::string& super, bool valid = true)
{
    std::uint32_t sum = 0;
    for (unsigned char c : super)
        sum += c;
    const std::string magic("\xd9\xd5\x05\xf9\x20\xa1\x63\xd7", 8);
    return (valid ? magic : std::string(8, '\0')) + std::string(504, 'p') + bigEndian(0x40000) + super +
           bigEndian(std::uint32_t(super.size())) + bigEndian(sum) + magic;
}

std::set<std::string> namesIn(const fs::path& folder)
{
    std::set<std::string> out;
    for (const auto& e : fs::directory_iterator(folder))
        out.insert(e.path().filename().string());
    return out;
}

class LeftoverTest : public EngineFixture
{
protected:
    fs::path locks() const { return dir / "locks"; }
};

TEST_F(LeftoverTest, SuperJournalsOfGoneSessionsGoOnlyWhenNoJournalNeedsThem)
{
    const std::string live = session->sessionId();
    fs::create_directories(dir / "dati");
    const fs::path named = dir / "dati" / "GONE.db-journal"; // its table is gone: it cannot be rolled back
    const std::string e = (dir / "dati" / "E.db").string();
    makePatients(e, {{"Rossi", "Mario", 1}});
    struct Case
    {
        std::string super;
        std::vector<fs::path> children;
        bool stays;
    } cases[] = {
        // The session died before any table's journal named it.
        {"clx-" + kDead + "-1.db-mj1A2B3C4D",
         {dir / "dati" / "A.db-journal", dir / "dati" / "B.db-journal"},
         false},
        // A journal still names it: deleting it would commit half a transaction.
        {"clx-" + kDead + "-2.db-mj00FF00FF", {dir / "dati" / "C.db-journal", named}, true},
        // The only journal that names it was never made valid: its table was never written.
        {"clx-" + kDead + "-4.db-mjABCDEF01", {e + "-journal"}, false},
        // A journal in a folder this workstation does not see may still name it.
        {"clx-" + kDead + "-3.db-mj12345678", {"/nessuna-cartella-clinora/D.db-journal"}, true},
        // Its session lives.
        {"clx-" + live + "-9.db-mj87654321", {}, true},
    };
    for (const Case& k : cases) {
        std::string list;
        for (const auto& c : k.children)
            list += c.string() + std::string(1, '\0');
        write(locks() / k.super, list);
    }
    write(named, journalNaming((locks() / cases[1].super).string()));
    write(e + "-journal", journalNaming((locks() / cases[2].super).string(), false));
    // A journal that names another super-journal does not hold this one back.
    write(dir / "dati" / "A.db-journal", journalNaming((locks() / "clx-altro.db-mj0").string()));

    auto next = startSession("verdi");
    ASSERT_TRUE(next);
    const auto left = namesIn(locks());
    for (const Case& k : cases) {
        SCOPED_TRACE(k.super);
        EXPECT_EQ(left.count(k.super), k.stays ? 1u : 0u);
    }
    EXPECT_TRUE(fs::exists(named));
    EXPECT_FALSE(fs::exists(e + "-journal"));
    std::unique_ptr<Cursor> c;
    ASSERT_EQ(next->openTable(e, &c), rc::Ok);
    EXPECT_EQ(walk(*c), (std::vector<std::string>{"Rossi/Mario/1"}));
}

TEST_F(LeftoverTest, ScratchFilesOfGoneSessionsAreRemovedWithTheirNotes)
{
    const std::string p = table("R.db");
    makePatients(p, {{"Rossi", "Mario", 1}});
    const std::string scratch = p + ".restr-" + kDead + "-7";
    write(scratch, "mezza tabella");
    write(scratch + "-journal", "giornale");
    write(locks() / ("clx-" + kDead + "-7.tmp"), scratch + "\n");
    write(locks() / ("clx-" + kDead + "-8.tmp"), "/nessuna-cartella-clinora/R.db.copy-" + kDead + "-8\n");
    write(locks() / ("clx-" + kDead + "-1.db"), "");
    write(locks() / ("clx-" + kDead + "-1.db-journal"), "");
    // A live session's note and file stay.
    const std::string mine = p + ".new-" + session->sessionId() + "-99";
    write(mine, "in costruzione");
    write(locks() / ("clx-" + session->sessionId() + "-99.tmp"), mine + "\n");

    auto next = startSession("verdi");
    ASSERT_TRUE(next);
    EXPECT_FALSE(fs::exists(scratch));
    EXPECT_FALSE(fs::exists(scratch + "-journal"));
    const auto left = namesIn(locks());
    EXPECT_EQ(left.count("clx-" + kDead + "-7.tmp"), 0u);
    EXPECT_EQ(left.count("clx-" + kDead + "-8.tmp"), 1u); // its folder cannot be seen from here
    EXPECT_EQ(left.count("clx-" + kDead + "-1.db"), 0u);
    EXPECT_EQ(left.count("clx-" + kDead + "-1.db-journal"), 0u);
    EXPECT_TRUE(fs::exists(mine));
    EXPECT_EQ(left.count("clx-" + session->sessionId() + "-99.tmp"), 1u);
    // The table itself is untouched.
    std::unique_ptr<Cursor> c;
    ASSERT_EQ(next->openTable(p, &c), rc::Ok);
    EXPECT_EQ(walk(*c), (std::vector<std::string>{"Rossi/Mario/1"}));
}

TEST_F(LeftoverTest, FinishedAndFailedTableOperationsLeaveNoScratchFile)
{
    const std::string p = table("F.db"), q = table("F2.db");
    makePatients(p, {{"Rossi", "Mario", 1}, {"Rossi", "Mario", 2}});
    const auto data = namesIn(dir);
    const auto lock = namesIn(locks());
    ASSERT_EQ(session->copyTable(p, q, false), rc::Ok);
    ASSERT_EQ(session->pack(p), rc::Ok);
    // A restructure that fails on the rows (two rows on one key once the code is dropped).
    RestructureDesc d;
    std::vector<FieldDesc> f;
    ASSERT_EQ(session->fieldDescriptors(p, &f), rc::Ok);
    d.fields = {{f[0], 1}, {f[1], 2}};
    IndexDesc primary;
    primary.name = "Cog/Nom";
    primary.fields = {1, 2};
    primary.primary = true;
    d.indexes = std::vector<IndexDesc>{primary};
    EXPECT_EQ(session->restructure(p, d), rc::KeyViolation);
    auto now = namesIn(dir);
    now.erase("F2.db");
    EXPECT_EQ(now, data);
    EXPECT_EQ(namesIn(locks()), lock);
}

} // namespace
} // namespace clinora::engine::test
