// Tables of the old engine: Paradox tables written by pxlib are converted the first time a session
// uses them, field by field with their memos and pictures, their deleted rows left out and their
// originals kept in ".old"; damaged ones are refused with the folder left as it was.
#include "Child.h"
#include "Fixture.h"
#include "tests/support/ParadoxWriter.h"

#include <fstream>
#include <functional>
#include <random>

namespace clinora::engine::test {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

// Day 1 is 1 January of year 1, so the 731215 days up to the end of 2002 plus the 137 up to 17 May
// give 731352. The rows below pair date kDay with timestamps that start at (kDay - 1) * kMsPerDay,
// because day 1 begins at millisecond 0.
constexpr std::int64_t kDay = 731352; // 17/05/2003 as a day number
constexpr std::int64_t kMsPerDay = 86400000;

// Sorted because directory_iterator gives no fixed order, while the tests compare with literal
// lists in byte order: ".old" comes before "T.DB" since '.' is lower than 'T'.
std::vector<std::string> names(const fs::path& folder)
{
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(folder))
        out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

// Every field type of the old engine, keyed on (Cognome, Codice).
std::vector<FieldDesc> allTypes()
{
    // The tests address fields by their 1-based place in this list: 3 is Colore, 4 Auto, 7 Data, 9
    // Note, 10 Foto. Moving an entry shifts those numbers and the columns of the rows in SetUp.
    return {{0, "Cognome", FieldType::Alpha, 25, {}}, {0, "Codice", FieldType::Short, 0, {}},
            {0, "Colore", FieldType::Long, 0, {}},    {0, "Auto", FieldType::Autoinc, 0, {}},
            {0, "Prezzo", FieldType::Number, 0, {}},  {0, "Importo", FieldType::Money, 0, {}},
            {0, "Data", FieldType::Date, 0, {}},      {0, "Pagato", FieldType::Logical, 0, {}},
            {0, "Note", FieldType::Memo, 40, {}},     {0, "Foto", FieldType::Graphic, 0, {}},
            {0, "Ora", FieldType::Time, 0, {}},       {0, "Quando", FieldType::Timestamp, 0, {}}};
}

// These three helpers fix which alternative of Value a cell holds, so that a row can be written as
// one braced list: text, integer or bytes. A bare 12.5 is already a double, and {} is a blank.
Value txt(const std::string& s)
{
    return s;
}
Value num(std::int64_t v)
{
    return v;
}
// Wrapping in Bytes keeps the content apart from text. For a memo this decides the expected
// result: Bytes must come back unchanged, text comes back converted from Windows-1252.
Value bytes(const std::string& s)
{
    return Bytes{s};
}

// Holds the description of one old table, which a test may alter before writeParadox puts it on
// disk. Nothing is written in SetUp, so the table's name, keys and index files stay the test's
// choice.
class ParadoxFixture : public EngineFixture
{
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        fs::create_directories(dati());
        // The s suffix on the last literal keeps the zero byte after the brace; without it the
        // text would stop at the brace. \xe8 is a Windows-1252 letter that must stay one byte in
        // RTF.
        rtf =
            "{\\rtf1\\ansi\\ansicpg1252 Carie distale su 2.6 \xe8 curata " + std::string(5000, 'x') + "}\0"s;
        // The same \xe8 byte in a memo without RTF: here it is expected back as the two UTF-8
        // bytes of "è".
        plain = "Controllo tra sei mesi: la paziente \xe8 in cura " + std::string(260, '.');
        // One picture of 100 bytes and one of 3000, so that a small and a large value both pass
        // through the memo file.
        smallPicture = "BM" + std::string(98, '\x07');
        bigPicture = "BM" + std::string(2998, '\x09');
        old.fields = allTypes();
        old.keyFields = 2;
        // Five rows in the order they are written, which is not key order. Between them they hold
        // negative numbers, zeros that must not turn blank, blanks that must not turn zero,
        // accented names, and memos that are short, long and raw.
        old.rows = {
            {txt("Niccolò D'Amico"), num(1), num(-70000), num(1), 12.5, 1234.56, num(kDay), num(1),
             txt("Breve"), bytes(smallPicture), num(9 * 3600000 + 30 * 60000),
             num((kDay - 1) * kMsPerDay + 1000)},
            {txt("Cancellato"), num(2), num(5), num(2), 1.0, 1.0, num(kDay), num(1), {}, {}, num(0), num(0)},
            {txt("Forlì Città"), num(-3), num(0), num(3), -0.5, 0.0, num(kDay + 1), num(0), txt(plain),
             bytes(bigPicture), num(0), num(kDay * kMsPerDay)},
            {txt("Vuoto"), num(4), {}, num(7), {}, {}, {}, {}, {}, {}, {}, {}},
            {txt("Rtf"),
             num(5),
             num(1),
             num(5),
             0.25,
             10.0,
             num(kDay),
             num(1),
             bytes(rtf),
             {},
             num(1),
             num(1)},
        };
        // Index 1 is the "Cancellato" row, so four of the five rows are expected after a
        // conversion. The number is a place in old.rows: a test that removes or adds rows must
        // look at it again.
        old.deleted = {1};
    }
    fs::path dati() const { return dir / "dati"; }
    std::string path(const std::string& name) const { return (dati() / name).string(); }

    // The rows of a table in its primary order, by a fresh cursor.
    std::vector<Record> rows(const std::string& p, Session& s)
    {
        // Takes the session as an argument so that a test can read through a second one. Opening
        // the table converts it if it is still an old one, so the first call in a test may change
        // the folder.
        std::vector<Record> out;
        std::unique_ptr<Cursor> c;
        EXPECT_EQ(s.openTable(p, &c), rc::Ok) << lastError().contexts[1];
        // A failed open has already been recorded as a test failure; the empty result lets the
        // caller's size check fail instead of dereferencing a null cursor.
        if (!c) return out;
        Record r = c->makeRecord();
        while (c->next(&r) == rc::Ok)
            out.push_back(r);
        return out;
    }

    // The pictures (field 10) of every row in primary order, read whole through BLOB handles.
    std::vector<std::string> pictures(const std::string& p)
    {
        // Gives one entry per row, an empty string where the picture is blank, so that entry k
        // belongs to the same row as entry k of rows().
        std::vector<std::string> out;
        std::unique_ptr<Cursor> c;
        EXPECT_EQ(session->openTable(p, &c), rc::Ok);
        while (c && c->next() == rc::Ok)
            out.push_back(wholeBlob(*c, 10));
        return out;
    }

    ParadoxTable old;
    std::string rtf, plain, smallPicture, bigPicture;
};

TEST_F(ParadoxFixture, EveryFieldTypeIsConvertedWithItsValuesAndItsDeletedRowsLeftOut)
{
    const std::string p = path("T.DB");
    ASSERT_TRUE(writeParadox(p, old));
    // Taken before the first use of the table, because the open in rows() moves these files away.
    // The same map is later compared with the content of .old.
    const auto originals = folderContents(dati());
    ASSERT_EQ(originals.size(), 3u); // T.DB, T.MB, T.PX
    EXPECT_TRUE(isOldTable(p));

    const std::vector<Record> got = rows(p, *session);
    ASSERT_EQ(got.size(), 4u);
    // The local variable hides the method of the same name, hence this->.
    const std::vector<std::string> pictures = this->pictures(p);
    // The fields as they were declared, and the primary key of the old table.
    std::vector<FieldDesc> fields;
    ASSERT_EQ(session->fieldDescriptors(p, &fields), rc::Ok);
    ASSERT_EQ(fields.size(), old.fields.size());
    for (size_t i = 0; i < fields.size(); ++i) {
        EXPECT_EQ(fields[i].name, old.fields[i].name);
        EXPECT_EQ(fields[i].type, old.fields[i].type) << fields[i].name;
        EXPECT_EQ(fields[i].width, old.fields[i].width) << fields[i].name;
    }
    std::vector<IndexDesc> indexes;
    ASSERT_EQ(session->indexDescriptors(p, &indexes), rc::Ok);
    ASSERT_EQ(indexes.size(), 1u);
    EXPECT_TRUE(indexes[0].primary);
    EXPECT_EQ(indexes[0].fields, (std::vector<int>{1, 2}));

    // Rows in key order; every value as written, blanks blank, zeros zero, texts in UTF-8, the RTF
    // memo byte for byte.
    const std::vector<int> order = {2, 0, 4, 3}; // Forlì, Niccolò, Rtf, Vuoto
    for (size_t k = 0; k < order.size(); ++k) {
        const auto& want = old.rows[size_t(order[k])];
        const Record& r = got[k];
        SCOPED_TRACE(std::get<std::string>(want[0]));
        // Field numbers count from 1 and the cells of want from 0, so field f is want[f - 1].
        for (int f = 1; f <= int(want.size()); ++f) {
            Value w = want[size_t(f - 1)];
            if (f == 9 && !std::holds_alternative<std::monostate>(w)) // a memo reads back as its text
                w = std::holds_alternative<Bytes>(w) ? std::get<Bytes>(w).data
                                                     : text::fromWindows1252(std::get<std::string>(w));
            // The picture comes from the BLOB handle's bytes rather than from the record. An empty
            // one is turned into a blank Value, which is what the blank cells of old.rows hold.
            const Value v =
                f == 10 ? (pictures[k].empty() ? Value{} : Value{Bytes{pictures[k]}}) : r.value(f);
            EXPECT_EQ(describe(v), describe(w)) << "field " << f;
        }
    }
    // The next Autoinc value follows the highest one carried over.
    {
        std::unique_ptr<Cursor> c;
        ASSERT_EQ(session->openTable(p, &c), rc::Ok);
        Record r = c->makeRecord();
        ASSERT_EQ(r.putString(1, "Nuovo"), rc::Ok);
        ASSERT_EQ(r.putInt(2, 9), rc::Ok);
        ASSERT_EQ(c->append(r), rc::Ok);
        // The rows carried over hold 1, 3, 7 and 5 in Auto, so the counter must go on from 7 and
        // give 8. Restarting from the number of rows would give 5, a value already in use.
        std::int32_t a = 0;
        // After the append the cursor stands on the new row; reading it back brings in the Autoinc
        // value that the engine assigned.
        ASSERT_EQ(c->getRecord(&r), rc::Ok);
        ASSERT_EQ(r.getInt(4, &a), rc::Ok);
        EXPECT_EQ(a, 8);
    }

    // The originals, untouched, in .old; beside the table only the table itself, now ours.
    EXPECT_EQ(names(dati()), (std::vector<std::string>{".old", "T.DB"}));
    EXPECT_FALSE(isOldTable(p));
    auto kept = folderContents(dati() / ".old");
    EXPECT_EQ(kept, originals);
    // The table has been opened several times by now, yet one conversion is reported. Taking the
    // list also empties it, as the second call below shows.
    const std::vector<ConvertedTable> done = session->takeConversions();
    ASSERT_EQ(done.size(), 1u);
    EXPECT_EQ(done[0].path, p);
    EXPECT_EQ(fs::path(done[0].backupFolder), dati() / ".old");
    EXPECT_EQ(done[0].files, (std::vector<std::string>{"T.DB", "T.MB", "T.PX"}));
    // Counts the rows carried over, without the deleted one.
    EXPECT_EQ(done[0].rows, 4);
    EXPECT_TRUE(done[0].notes.empty());
    EXPECT_TRUE(session->takeConversions().empty());
}

TEST_F(ParadoxFixture, IndexesComeFromTheKeyAndTheNamesOfTheIndexFiles)
{
    const std::string p = path("rossi.db");
    old.keyFields = 1;
    old.rows.erase(old.rows.begin() + 1); // Cognome alone is the key now
    // With "Cancellato" erased, index 1 is now the "Forlì Città" row, which would be written as
    // deleted if the old mark stayed.
    old.deleted.clear();
    // The 3 is the field number: it gives the files .x03 and .y03, and the converted index takes
    // its name, its field and its id from field 3, Colore.
    old.indexFiles = {3};
    old.otherIndexFiles = {"XG0", "YG0"};
    ASSERT_TRUE(writeParadox(p, old));
    std::vector<IndexDesc> indexes;
    // Asking for the indexes is enough to convert the table; no cursor has been opened yet.
    ASSERT_EQ(session->indexDescriptors(p, &indexes), rc::Ok) << lastError().contexts[1];
    ASSERT_EQ(indexes.size(), 2u);
    EXPECT_TRUE(indexes[0].primary);
    EXPECT_EQ(indexes[0].fields, std::vector<int>{1});
    EXPECT_EQ(indexes[1].name, "Colore");
    EXPECT_EQ(indexes[1].fields, std::vector<int>{3});
    EXPECT_EQ(indexes[1].id, 3);
    // The secondary index orders a walk; the primary one still refuses a repeated key.
    std::unique_ptr<Cursor> c;
    ASSERT_EQ(session->openTable(p, &c, "Colore"), rc::Ok);
    Record r = c->makeRecord();
    std::vector<std::string> walk;
    while (c->next(&r) == rc::Ok)
        walk.push_back(str(r, 1));
    // Order by Colore: the blank of "Vuoto" sorts before -70000, then 0, then 1. Key order would
    // start with "Forlì Città".
    EXPECT_EQ(walk, (std::vector<std::string>{"Vuoto", "Niccolò D'Amico", "Forlì Città", "Rtf"}));
    // Clearing removes the values of the last row walked, so the new record repeats an existing
    // row in Cognome alone. That is enough for a violation, since the key has one field here.
    r.clear();
    ASSERT_EQ(r.putString(1, "Rtf"), rc::Ok);
    EXPECT_EQ(c->append(r), rc::KeyViolation);
    // Every file of the table went to .old, the composite index's too, which is named in the notes.
    EXPECT_EQ(names(dati() / ".old"),
              (std::vector<std::string>{"rossi.db", "rossi.mb", "rossi.px", "rossi.x03", "rossi.xg0",
                                        "rossi.y03", "rossi.yg0"}));
    const auto done = session->takeConversions();
    ASSERT_EQ(done.size(), 1u);
    // The composite index's two files, .xg0 and .yg0, share a single note, and the index itself is
    // not among the two found above.
    ASSERT_EQ(done[0].notes.size(), 1u);
    EXPECT_NE(done[0].notes[0].find("rossi.xg0"), std::string::npos);
}

TEST_F(ParadoxFixture, DamagedOldTablesAreRefusedWithTheFolderLeftAsItWas)
{
    struct Case
    {
        const char* what;
        std::function<void(const fs::path& db, const fs::path& mb)> damage;
        Result expected;
    };
    // The sizes choose what is lost. 2148 bytes leave the 2048-byte header and a scrap of the
    // first block, 1000 cut into the header itself. In the memo file 4096 leaves its header block
    // alone, and 5000 ends inside the block after it.
    const std::vector<Case> cases = {
        {"rows cut short", [](const fs::path& db, const fs::path&) { fs::resize_file(db, 2048 + 100); },
         rc::DataCorrupt},
        {"header cut short", [](const fs::path& db, const fs::path&) { fs::resize_file(db, 1000); },
         rc::HeaderCorrupt},
        {"memo file missing", [](const fs::path&, const fs::path& mb) { fs::remove(mb); }, rc::DataCorrupt},
        {"memo file cut at a block", [](const fs::path&, const fs::path& mb) { fs::resize_file(mb, 4096); },
         rc::DataCorrupt},
        {"memo file cut inside a block",
         [](const fs::path&, const fs::path& mb) { fs::resize_file(mb, 5000); }, rc::DataCorrupt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every round starts from an empty folder and a newly written table, so that the damage of
        // one case does not carry over to the next.
        fs::remove_all(dati());
        fs::create_directories(dati());
        const fs::path db = dati() / "ROSSI.DB";
        ASSERT_TRUE(writeParadox(db, old));
        c.damage(db, dati() / "ROSSI.MB");
        const auto before = folderContents(dati());
        const auto locksBefore = names(dir / "locks");

        std::unique_ptr<Cursor> cur;
        // The error's contexts are checked by position: the path first, then the message, then the
        // assurance that the files were left in place.
        EXPECT_EQ(session->openTable(db.string(), &cur), c.expected);
        EXPECT_EQ(lastError().contexts[0], db.string());
        EXPECT_NE(lastError().contexts[1].find("vecchio formato"), std::string::npos)
            << lastError().contexts[1];
        EXPECT_NE(lastError().contexts[2].find("rimasti come erano"), std::string::npos);
        EXPECT_EQ(folderContents(dati()), before);
        EXPECT_EQ(names(dir / "locks"), locksBefore); // no note of a scratch file left behind
        EXPECT_TRUE(session->takeConversions().empty());
        OldTableInfo info;
        // Reads the file again without a session and must reach the same verdict as the open,
        // which also shows that the refused open left the table readable as an old one.
        EXPECT_EQ(verifyOldTable(db.string(), &info), c.expected);
    }
}

// Sixty rows over several blocks, each with a note in the memo file: damaged in each of the ways the
// old engine's tables come to be, each is converted whole (every row its blocks hold, every note its
// rows declare) or refused with the folder as it was - never converted with rows or notes missing.
TEST_F(ParadoxFixture, EachDamagedTableIsConvertedWholeOrRefused)
{
    // A fixed layout, so that the cases can find a field by its offset. Codice runs from 1 to 60
    // as the key, so row i of a walk is row i of this loop.
    ParadoxTable t;
    t.fields = {{0, "Codice", FieldType::Long, 0, {}},
                {0, "Cognome", FieldType::Alpha, 100, {}},
                {0, "Note", FieldType::Memo, 10, {}},
                {0, "Quando", FieldType::Timestamp, 0, {}}};
    t.keyFields = 1;
    // Lengths differ by row and letters rotate, so a note given to the wrong row shows up. The
    // shortest is 7 + 300 = 307 bytes, far more than the 10 kept in the record, so each needs the
    // memo file.
    auto nota = [](int i) {
        return "Nota " + std::to_string(i) + " " + std::string(size_t(300 + i), char('a' + i % 26));
    };
    for (int i = 0; i < 60; ++i)
        t.rows.push_back({num(i + 1), txt("Paziente " + std::to_string(i)), txt(nota(i)),
                          num((kDay - 1) * kMsPerDay + i * 1000)});
    // Record layout: 4 bytes of Codice, 100 of Cognome, 20 of Note (10 of text, then the memo
    // pointer, length and a counter), 8 of Quando. That makes 132 bytes, with Note at 4 + 100 =
    // 104 and Quando at 124. Changing t.fields means changing these.
    constexpr int kRecord = 4 + 100 + 20 + 8, kMemo = 104, kQuando = 124;

    using Bytes = std::string;
    // The casts through uint8_t matter where char is signed: a byte of 0x80 or more would
    // otherwise spread its sign bit over the result. Bytes 00 08 give 2048.
    auto le16 = [](const Bytes& b, size_t at) {
        return int(std::uint8_t(b[at]) | std::uint8_t(b[at + 1]) << 8);
    };
    // Keeps the low 16 bits of v, which lets a case write a negative number as 0x10000 minus it.
    auto put16 = [](Bytes& b, size_t at, int v) {
        b[at] = char(v & 0xFF);
        b[at + 1] = char((v >> 8) & 0xFF);
    };
    auto put32 = [](Bytes& b, size_t at, std::uint32_t v) {
        for (int k = 0; k < 4; ++k)
            b[at + size_t(k)] = char((v >> (8 * k)) & 0xFF);
    };
    // Where block n starts and where row r of the first block is.
    auto blocco = [&](const Bytes& db, int n) {
        // The header's length is at offset 2 and the block size, in units of 1024 bytes, at offset
        // 5. Blocks count from 1: with a 2048-byte header and 2 KB blocks, block 3 starts at 2048
        // + 2 * 2048 = 6144.
        return size_t(le16(db, 2)) + size_t(n - 1) * size_t(db[5]) * 0x400;
    };
    // Offset 0x0E holds the number of the first block in the chain. A block opens with 6 bytes:
    // next block, previous block, and the offset of its last row. Rows count from 0, so row 3
    // starts 6 + 3 * 132 = 402 bytes into the block.
    auto riga = [&](const Bytes& db, int r) { return blocco(db, le16(db, 0x0E)) + 6 + size_t(r) * kRecord; };

    struct Case
    {
        const char* what;
        // Works on the two files' bytes in memory. Emptying mb stands for a missing memo file,
        // which the loop below then removes.
        std::function<void(Bytes& db, Bytes& mb)> damage;
        Result expected; // Ok: converted with every row and note
    };
    // A header that counts fewer rows than the blocks hold is converted whole; one that counts
    // more is refused. A block with n rows stores (n - 1) * 132, so 0x10000 - 132, which is -132
    // in 16 bits, means no rows, and 133 fits no whole number of them. Row 3's note has 7 + 303 =
    // 310 bytes, and its case declares 350.
    const std::vector<Case> cases = {
        {"header counts no rows", [&](Bytes& db, Bytes&) { put32(db, 6, 0); }, rc::Ok},
        {"header counts half the rows", [&](Bytes& db, Bytes&) { put32(db, 6, 30); }, rc::Ok},
        {"header counts one row more", [&](Bytes& db, Bytes&) { put32(db, 6, 61); }, rc::DataCorrupt},
        {"header counts more rows than fit", [&](Bytes& db, Bytes&) { put32(db, 6, 100000); },
         rc::HeaderCorrupt},
        {"first block emptied",
         [&](Bytes& db, Bytes&) { put16(db, blocco(db, le16(db, 0x0E)) + 4, 0x10000 - kRecord); },
         rc::DataCorrupt},
        {"block claims more than it holds",
         [&](Bytes& db, Bytes&) { put16(db, blocco(db, le16(db, 0x0E)) + 4, 0x7FFF); }, rc::DataCorrupt},
        {"block size not a number of rows",
         [&](Bytes& db, Bytes&) { put16(db, blocco(db, le16(db, 0x0E)) + 4, kRecord + 1); }, rc::DataCorrupt},
        {"block linked to itself",
         [&](Bytes& db, Bytes&) { put16(db, blocco(db, le16(db, 0x0E)), le16(db, 0x0E)); }, rc::DataCorrupt},
        {"block linked past the file", [&](Bytes& db, Bytes&) { put16(db, blocco(db, le16(db, 0x0E)), 999); },
         rc::DataCorrupt},
        {"last block cut", [&](Bytes& db, Bytes&) { db.resize(db.size() - 100); }, rc::DataCorrupt},
        {"header cut", [&](Bytes& db, Bytes&) { db.resize(0x200); }, rc::HeaderCorrupt},
        {"record size changed", [&](Bytes& db, Bytes&) { put16(db, 0, kRecord + 2); }, rc::DataCorrupt},
        {"field of an unknown type", [&](Bytes& db, Bytes&) { db[0x78 + 2 * 2] = char(0x7E); },
         rc::DataCorrupt},
        {"memo blocks overwritten",
         [&](Bytes&, Bytes& mb) { std::fill(mb.begin() + 4096, mb.end(), char(0xFF)); }, rc::DataCorrupt},
        {"one memo block overwritten",
         [&](Bytes&, Bytes& mb) { std::fill(mb.begin() + 4096, mb.begin() + 8192, char(0xFF)); },
         rc::DataCorrupt},
        {"memo block marked free", [&](Bytes&, Bytes& mb) { mb[4096] = 4; }, rc::DataCorrupt},
        {"memo block of the header kind", [&](Bytes&, Bytes& mb) { mb[4096] = 0; }, rc::DataCorrupt},
        {"memo pointer zeroed", [&](Bytes& db, Bytes&) { put32(db, riga(db, 3) + kMemo + 10, 0); },
         rc::DataCorrupt},
        {"memo pointer past the memo file",
         [&](Bytes& db, Bytes&) { put32(db, riga(db, 3) + kMemo + 10, 0x00FFFF00u); }, rc::DataCorrupt},
        {"memo longer than declared",
         [&](Bytes& db, Bytes&) { put32(db, riga(db, 3) + kMemo + 14, 300 + 3 + 7 + 40); }, rc::DataCorrupt},
        {"memo file missing", [&](Bytes&, Bytes& mb) { mb.clear(); }, rc::DataCorrupt},
        {"memo file only its header", [&](Bytes&, Bytes& mb) { mb.resize(4096); }, rc::DataCorrupt},
        {"memo file cut inside a block", [&](Bytes&, Bytes& mb) { mb.resize(5000); }, rc::DataCorrupt},
        {"timestamp far past year 9999",
         [&](Bytes& db, Bytes&) { std::fill_n(db.begin() + long(riga(db, 2) + kQuando), 8, char(0x7F)); },
         rc::DataCorrupt},
        {"timestamp not a number",
         [&](Bytes& db, Bytes&) { std::fill_n(db.begin() + long(riga(db, 2) + kQuando), 8, char(0xFF)); },
         rc::DataCorrupt},
        {"timestamp before year 1",
         [&](Bytes& db, Bytes&) {
             // Eight zero bytes would read as a blank field. Setting the top bit of the first byte
             // and the last byte makes it a real value instead, the smallest double above zero.
             std::fill_n(db.begin() + long(riga(db, 2) + kQuando), 8, char(0));
             db[riga(db, 2) + kQuando] = char(0x80);
             db[riga(db, 2) + kQuando + 7] = char(1);
         },
         rc::DataCorrupt},
        {"protected by a password", [&](Bytes& db, Bytes&) { put32(db, 0x25, 0x12345678u); },
         rc::NotSupported},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dati());
        fs::create_directories(dati());
        const std::string nome = "MOLTE" + std::to_string(++n); // a name the session has not seen
        const fs::path db = dati() / (nome + ".DB"), mb = dati() / (nome + ".MB");
        ASSERT_TRUE(writeParadox(db, t));
        const auto good = folderContents(dati());
        // Copies of the sound files, which the case damages before they are written back over the
        // originals.
        Bytes d = good.at(nome + ".DB"), m = good.at(nome + ".MB");
        // The link cases need a chain: the file must hold its header and at least two full blocks,
        // otherwise the first block would have no successor to lose.
        ASSERT_GE(d.size(), size_t(le16(d, 2)) + 2 * size_t(d[5]) * 0x400) << "several blocks";
        c.damage(d, m);
        std::ofstream(db, std::ios::binary | std::ios::trunc) << d;
        // Writing an empty string would leave a file of zero length, which is not the same as no
        // file.
        if (m.empty())
            fs::remove(mb);
        else
            std::ofstream(mb, std::ios::binary | std::ios::trunc) << m;
        const auto before = folderContents(dati());

        OldTableInfo info;
        // Must come before the open: a successful open replaces the file with a converted table,
        // and verifyOldTable answers HeaderCorrupt for one of those.
        EXPECT_EQ(verifyOldTable(db.string(), &info), c.expected) << lastError().contexts[1];
        std::unique_ptr<Cursor> cur;
        const Result r = session->openTable(db.string(), &cur);
        EXPECT_EQ(r, c.expected) << lastError().contexts[1];
        if (r != rc::Ok) {
            EXPECT_NE(lastError().contexts[1].find("vecchio formato"), std::string::npos)
                << lastError().contexts[1];
            EXPECT_EQ(folderContents(dati()), before);
            EXPECT_TRUE(session->takeConversions().empty());
            continue;
        }
        cur.reset();
        // The number found in the blocks, not the 0 or 30 that the damaged header states.
        EXPECT_EQ(info.records, 60);
        const std::vector<Record> rows = this->rows(db.string(), *session);
        ASSERT_EQ(rows.size(), 60u);
        for (int i = 0; i < 60; ++i) {
            EXPECT_EQ(describe(rows[size_t(i)].value(3)), describe(Value{nota(i)})) << "row " << i;
            EXPECT_EQ(describe(rows[size_t(i)].value(4)), describe(num((kDay - 1) * kMsPerDay + i * 1000)))
                << "row " << i;
        }
        const auto done = session->takeConversions();
        ASSERT_EQ(done.size(), 1u);
        EXPECT_EQ(done[0].rows, 60);
        // The count in the header differs from the rows found, and the conversion says so in a
        // note. A table without such a mismatch gets no note, as the first test checks.
        EXPECT_TRUE(std::any_of(done[0].notes.begin(), done[0].notes.end(), [](const std::string& n) {
            return n.find("ne contengono 60") != std::string::npos;
        }));
    }
}

// Bytes changed at random in the table and its memo file, and files cut short: every one is read to
// an answer (pxlib alone follows damaged block chains for ever and reads past short files).
TEST_F(ParadoxFixture, RandomDamageIsAnsweredNeverAHangOrACrash)
{
    const fs::path db = dati() / "R.DB", mb = dati() / "R.MB";
    // Keeps the first three rows, and with the deleted marks cleared "Cancellato" counts as an
    // ordinary row. The loop adds thirty with notes of 0 to 2813 bytes and a picture in every
    // fourth row, alternately 2500 and 300 bytes.
    old.rows.resize(3);
    for (int i = 0; i < 30; ++i)
        old.rows.push_back({txt("Riga " + std::to_string(100 + i)), num(i), num(i), num(10 + i), 1.0, 2.0,
                            num(kDay), num(i % 2), txt(std::string(size_t(i * 97 % 3000), 'n')),
                            i % 4 ? Value{} : bytes(std::string(i % 8 ? 300 : 2500, 'g')), num(i), num(i)});
    old.deleted.clear();
    ASSERT_TRUE(writeParadox(db, old));
    const auto good = folderContents(dati());
    // A fixed seed makes the rounds the same on each run, so a round number in a failure message
    // can be reproduced.
    std::mt19937 random(20240601);
    int answered = 0;
    for (int round = 0; round < 300; ++round) {
        std::string d = good.at("R.DB"), m = good.at("R.MB");
        // Changes one to eight bytes, each in the table or in the memo file by the toss of a bit.
        for (unsigned k = 0, n = 1 + random() % 8; k < n; ++k) {
            std::string& target = random() % 2 ? d : m;
            target[random() % target.size()] = char(random());
        }
        // One round in ten cuts the table and, independently, one in ten the memo file. The new
        // size may be 0, so empty files are tried too.
        if (random() % 10 == 0) d.resize(random() % d.size());
        if (random() % 10 == 0) m.resize(random() % m.size());
        std::ofstream(db, std::ios::binary) << d;
        std::ofstream(mb, std::ios::binary) << m;
        OldTableInfo info;
        // Verifying does not convert, so the same two paths can be overwritten in every round.
        const Result r = verifyOldTable(db.string(), &info);
        // Ok is a valid answer as well, since the bytes hit may carry nothing that a reader can
        // check, such as a letter in a name.
        EXPECT_TRUE(r == rc::Ok || r == rc::HeaderCorrupt || r == rc::DataCorrupt || r == rc::NotSupported)
            << "round " << round << " gave " << r;
        ++answered;
    }
    EXPECT_EQ(answered, 300);
}

TEST_F(ParadoxFixture, VerifyReadsTheWholeTableAndChangesNothing)
{
    const std::string p = path("T.DB");
    // Adds T.X03 and T.Y03, which count as one secondary index but as two files in the list below.
    old.indexFiles = {3};
    ASSERT_TRUE(writeParadox(p, old));
    const auto before = folderContents(dati());
    OldTableInfo info;
    ASSERT_EQ(verifyOldTable(p, &info), rc::Ok) << lastError().contexts[1];
    EXPECT_EQ(info.fieldCount, 12);
    // The deleted row is not counted, in line with what a conversion would carry over.
    EXPECT_EQ(info.records, 4);
    EXPECT_EQ(info.primaryKeyFields, 2);
    EXPECT_EQ(info.secondaryIndexes, 1);
    EXPECT_EQ(info.codePage, 1252);
    EXPECT_GT(info.blockSize, 0);
    EXPECT_GT(info.recordSize, 0);
    EXPECT_EQ(info.tableLevel, 7);
    EXPECT_EQ(info.files, (std::vector<std::string>{"T.DB", "T.MB", "T.PX", "T.X03", "T.Y03"}));
    EXPECT_EQ(folderContents(dati()), before);
    // A table of ours is no old table.
    makePatients(path("OURS.DB"), {{"Rossi", "Ugo", 1}});
    EXPECT_FALSE(isOldTable(path("OURS.DB")));
    EXPECT_EQ(verifyOldTable(path("OURS.DB"), &info), rc::HeaderCorrupt);
}

TEST_F(ParadoxFixture, ConvertedOnceForEverySessionAndNeverOverAnOlderBackup)
{
    const std::string p = path("T.DB");
    ASSERT_TRUE(writeParadox(p, old));
    // A call that changes the table converts it first.
    IndexDesc ix;
    ix.name = "Data";
    // Field 7 is Data.
    ix.fields = {7};
    ASSERT_EQ(session->addIndex(p, ix), rc::Ok) << lastError().contexts[1];
    ASSERT_EQ(session->takeConversions().size(), 1u);
    // Another session finds a table of ours.
    auto other = startSession("verdi");
    ASSERT_TRUE(other);
    EXPECT_EQ(rows(p, *other).size(), 4u);
    EXPECT_TRUE(other->takeConversions().empty());
    // Starts as true so that the check below proves the call wrote false, rather than left the
    // variable alone.
    bool converted = true;
    EXPECT_EQ(other->convertOldTable(p, &converted), rc::Ok);
    EXPECT_FALSE(converted);
    other.reset();

    // The old files put back (as a user restoring them would) convert again; .old keeps the first
    // backup and the second goes beside it.
    fs::remove(p);
    // Snapshot of the first backup, to compare after the second conversion.
    const auto first = folderContents(dati() / ".old");
    ASSERT_TRUE(writeParadox(p, old));
    // A new session, since the earlier ones met this path when it already held a converted table.
    auto fresh = startSession("bianchi");
    ASSERT_TRUE(fresh);
    EXPECT_EQ(fresh->convertOldTable(p, &converted), rc::Ok) << lastError().contexts[1];
    EXPECT_TRUE(converted);
    const auto done = fresh->takeConversions();
    ASSERT_EQ(done.size(), 1u);
    // The first backup lies directly in .old; the next goes into a numbered folder inside it,
    // starting from 2.
    EXPECT_EQ(fs::path(done[0].backupFolder), dati() / ".old" / "2");
    EXPECT_EQ(names(dati() / ".old" / "2"), (std::vector<std::string>{"T.DB", "T.MB", "T.PX"}));
    // Not const because operator[] is used below: a file missing from the first backup yields an
    // empty string and fails the comparison. Looping over the first backup's names leaves the new
    // folder "2" out of it.
    auto now = folderContents(dati() / ".old");
    for (const auto& [name, content] : first)
        EXPECT_EQ(now[name], content) << name;
}

// Two workstations that start on the same old folder at once: one converts the table, the other waits
// for it and finds a table of ours; the originals are kept once.
TEST_F(ParadoxFixture, TwoProcessesFindingTheSameOldTableConvertItOnce)
{
    const std::string p = path("T.DB");
    // Adds 5000 rows to the five of SetUp, with "Cancellato" no longer deleted, so 5005 must
    // arrive. A longer conversion makes it likelier that the two processes overlap.
    old.deleted.clear();
    for (int i = 0; i < 5000; ++i)
        old.rows.push_back({txt("Riga " + std::to_string(100000 + i)),
                            num(i),
                            {},
                            num(100 + i),
                            {},
                            {},
                            {},
                            {},
                            {},
                            {},
                            {},
                            {}});
    ASSERT_TRUE(writeParadox(p, old));
    // The return value becomes the child's exit code: 1 for no session, 2 for a failed conversion,
    // 10 if it converted the table and 11 if it found it already converted.
    Child child([&](int fd) {
        auto other = startSession("verdi");
        if (!other) return 1;
        // Sent once the child's session is up and just before it converts, so the parent does not
        // finish its own conversion while the child is still starting.
        say(fd, 'k');
        bool converted = false;
        if (other->convertOldTable(p, &converted) != rc::Ok) return 2;
        return converted ? 10 : 11;
    });
    ASSERT_TRUE(child.started());
    ASSERT_EQ(child.report(), 'k');
    bool converted = false;
    ASSERT_EQ(session->convertOldTable(p, &converted), rc::Ok) << lastError().contexts[1];
    // Either process may win, so both 10 and 11 are accepted here and the next check ties the
    // result to the parent's.
    const int theirs = child.wait();
    ASSERT_TRUE(theirs == 10 || theirs == 11) << theirs;
    EXPECT_NE(converted, theirs == 10); // exactly one of the two converted it
    EXPECT_EQ(rows(p, *session).size(), old.rows.size());
    // No folder "2" in the list: a second conversion would have left one.
    EXPECT_EQ(names(dati() / ".old"), (std::vector<std::string>{"T.DB", "T.MB", "T.PX"}));
}

TEST_F(ParadoxFixture, ReadOnlySessionLeavesAnOldTableAsItIs)
{
    const std::string p = path("T.DB");
    ASSERT_TRUE(writeParadox(p, old));
    const auto before = folderContents(dati());
    // The session is started by hand because it needs the readOnly option. It shares the fixture's
    // lock folder, so it works beside the fixture's own session.
    SessionOptions o;
    o.lockFolder = dir / "locks";
    o.privateFolder = dir;
    o.readOnly = true;
    Result res = rc::Ok;
    auto ro = Session::start(o, &res);
    ASSERT_TRUE(ro);
    ASSERT_EQ(ro->openDatabase(), rc::Ok);
    std::unique_ptr<Cursor> c;
    // Reading an old table means converting it, which writes to the folder, so the open is refused
    // outright instead of giving a cursor on the old data.
    EXPECT_EQ(ro->openTable(p, &c), rc::TableReadOnly);
    EXPECT_NE(lastError().contexts[1].find("vecchio programma"), std::string::npos);
    EXPECT_EQ(folderContents(dati()), before);
}

TEST_F(ParadoxFixture, VerifyAndRebuildOfAnOldTableReadItWholeThenConvertIt)
{
    const std::string p = path("T.DB");
    ASSERT_TRUE(writeParadox(p, old));
    TableCheck check;
    // The return code says whether the check could be carried out; the state of the table is in
    // check.sound. The damaged table further down also returns Ok.
    ASSERT_EQ(session->verifyTable(p, &check), rc::Ok);
    EXPECT_TRUE(check.oldEngine);
    EXPECT_TRUE(check.sound);
    EXPECT_EQ(check.records, 4);
    EXPECT_EQ(check.fieldCount, 12);
    EXPECT_TRUE(isOldTable(p)); // the verify changed nothing

    RebuildOptions o;
    o.backupPath = path("T~copia.bak");
    RebuildReport rep;
    ASSERT_EQ(session->rebuildTable(p, o, &rep), rc::Ok) << lastError().contexts[1];
    EXPECT_TRUE(rep.oldEngine);
    EXPECT_EQ(rep.rowsSaved, 4);
    // For an old table the reported backup is a folder that holds the original files under their
    // own names, not a single file.
    EXPECT_TRUE(fs::is_regular_file(fs::path(rep.backup) / "T.DB"));
    EXPECT_FALSE(isOldTable(p));
    EXPECT_EQ(rows(p, *session).size(), 4u);

    // A damaged old table: the verify tells it, the rebuild refuses it and leaves it as it was.
    const std::string q = path("D.DB");
    ASSERT_TRUE(writeParadox(q, old));
    // Without its memo file the table's notes and pictures cannot be read, which must appear as
    // one problem with a text.
    fs::remove(path("D.MB"));
    ASSERT_EQ(session->verifyTable(q, &check), rc::Ok);
    EXPECT_FALSE(check.sound);
    ASSERT_EQ(check.problems.size(), 1u);
    EXPECT_FALSE(check.problems.front().empty());
    const auto before = folderContents(dati());
    // The rebuild does not save the readable part of a damaged old table: it stops with the error
    // and the folder keeps the same content.
    EXPECT_EQ(session->rebuildTable(q, o, &rep), rc::DataCorrupt);
    EXPECT_EQ(folderContents(dati()), before);
}

} // namespace
} // namespace clinora::engine::test
