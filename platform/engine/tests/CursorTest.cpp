// Cursor walks, seeks, ranges, bookmarks, clones and the row writes seen through them.
#include "Fixture.h"

namespace clinora::engine::test {
namespace {

using V = std::vector<std::string>;

class CursorTest : public EngineFixture
{
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        path = table("ROSSI.db");
        makePatients(path, {{"Rossi", "Mario", 3},
                            {"Bianchi", "anna", 1},
                            {"Rossi", "Luca", 7},
                            {"Verdi", "Èlia", 2},
                            {"Bianchi", "Carlo", 5},
                            {"Neri", "ugo", 4}});
        ASSERT_EQ(session->openTable(path, &cur), rc::Ok);
    }
    std::string path;
    std::unique_ptr<Cursor> cur;
};

TEST_F(CursorTest, WalksInPrimaryAndSecondaryOrderAndBackwards)
{
    EXPECT_EQ(walk(*cur), (V{"Bianchi/Carlo/5", "Bianchi/anna/1", "Neri/ugo/4", "Rossi/Luca/7",
                             "Rossi/Mario/3", "Verdi/Èlia/2"}));
    // At the end: 8706, and it stays there.
    EXPECT_EQ(cur->next(), rc::EndOfTable);
    EXPECT_EQ(cur->getRecord(nullptr), rc::NoCurrentRecord);

    ASSERT_EQ(cur->switchIndex("Codice"), rc::Ok);
    EXPECT_EQ(walk(*cur), (V{"Bianchi/anna/1", "Verdi/Èlia/2", "Rossi/Mario/3", "Neri/ugo/4",
                             "Bianchi/Carlo/5", "Rossi/Luca/7"}));
    EXPECT_EQ(cur->properties().activeIndexId, 3);

    // Case-insensitive index: "anna" and "ugo" sort among capitals; "Èlia" after the ASCII letters.
    ASSERT_EQ(cur->switchIndex("Nome"), rc::Ok);
    EXPECT_EQ(walk(*cur), (V{"Bianchi/anna/1", "Bianchi/Carlo/5", "Rossi/Luca/7", "Rossi/Mario/3",
                             "Neri/ugo/4", "Verdi/Èlia/2"}));

    // Backwards from the end in natural order (insertion order).
    ASSERT_EQ(cur->switchIndex(-1), rc::Ok);
    ASSERT_EQ(cur->setToEnd(), rc::Ok);
    Record r = cur->makeRecord();
    std::vector<std::string> back;
    while (cur->prior(&r) == rc::Ok)
        back.push_back(str(r, 1));
    EXPECT_EQ(back, (V{"Neri", "Bianchi", "Verdi", "Rossi", "Bianchi", "Rossi"}));
    EXPECT_EQ(cur->prior(), rc::BeginOfTable);
}

TEST_F(CursorTest, WalkCrossesManyBatchesWithoutLossOrRepeat)
{
    Record r = cur->makeRecord();
    Transaction tx(*session, {cur.get()});
    for (int i = 0; i < 3000; ++i) {
        r.clear();
        ASSERT_EQ(r.putString(1, "Z" + std::to_string(100000 + (i * 7919) % 3000)), rc::Ok);
        ASSERT_EQ(r.putString(2, "N"), rc::Ok);
        ASSERT_EQ(r.putInt(3, i % 300), rc::Ok);
        ASSERT_EQ(cur->append(r), rc::Ok);
    }
    ASSERT_EQ(tx.commit(), rc::Ok);
    ASSERT_EQ(cur->switchIndex("Codice"), rc::Ok);
    int count = 0, lastCode = -1;
    bool ordered = true;
    while (cur->next(&r) == rc::Ok) {
        std::int32_t code = 0;
        ASSERT_EQ(r.getInt(3, &code), rc::Ok);
        ordered = ordered && code >= lastCode;
        lastCode = code;
        ++count;
    }
    EXPECT_TRUE(ordered);
    EXPECT_EQ(count, 3006);
    // And back again to the start.
    int back = 0;
    while (cur->prior(&r) == rc::Ok)
        ++back;
    EXPECT_EQ(back, 3006);
}

TEST_F(CursorTest, KeySeeks)
{
    Record key = cur->makeRecord();
    // Greater-or-equal on the first field, then next reads the first match.
    ASSERT_EQ(key.putString(1, "P"), rc::Ok);
    ASSERT_EQ(cur->setToKey(KeySearch::GreaterEqual, 1, key), rc::Ok);
    EXPECT_EQ(walk(*cur, 2), (V{"Rossi/Luca/7", "Rossi/Mario/3"}));
    // Exact on two fields.
    ASSERT_EQ(key.putString(1, "Rossi"), rc::Ok);
    ASSERT_EQ(key.putString(2, "Mario"), rc::Ok);
    ASSERT_EQ(cur->setToKey(KeySearch::Exact, 2, key), rc::Ok);
    EXPECT_EQ(walk(*cur, 1), (V{"Rossi/Mario/3"}));
    // Exact miss: 8710; the cursor stands where the key would be.
    ASSERT_EQ(key.putString(2, "Marzia"), rc::Ok);
    EXPECT_EQ(cur->setToKey(KeySearch::Exact, 2, key), rc::RecordNotFound);
    EXPECT_EQ(walk(*cur, 1), (V{"Verdi/Èlia/2"}));
    // Greater-or-equal past the last key: the following next is the end.
    ASSERT_EQ(key.putString(1, "Zeta"), rc::Ok);
    ASSERT_EQ(cur->setToKey(KeySearch::GreaterEqual, 1, key), rc::Ok);
    EXPECT_EQ(cur->next(), rc::EndOfTable);
    // Exact seek then prior reads the row before the key.
    ASSERT_EQ(key.putString(1, "Neri"), rc::Ok);
    ASSERT_EQ(cur->setToKey(KeySearch::Exact, 1, key), rc::Ok);
    Record r = cur->makeRecord();
    ASSERT_EQ(cur->prior(&r), rc::Ok);
    EXPECT_EQ(str(r, 2), "anna");
    // Case-insensitive index: the seek folds case and accents' case.
    ASSERT_EQ(cur->switchIndex("Nome"), rc::Ok);
    key.clear();
    ASSERT_EQ(key.putString(2, "èLIA"), rc::Ok);
    ASSERT_EQ(cur->setToKey(KeySearch::Exact, 1, key), rc::Ok);
    EXPECT_EQ(walk(*cur, 1), (V{"Verdi/Èlia/2"}));
}

TEST_F(CursorTest, RangeLimitsWalkAndCount)
{
    ASSERT_EQ(cur->switchIndex("Codice"), rc::Ok);
    Record lo = cur->makeRecord(), hi = cur->makeRecord();
    ASSERT_EQ(lo.putInt(3, 2), rc::Ok);
    ASSERT_EQ(hi.putInt(3, 5), rc::Ok);
    struct Case
    {
        bool loIn, hiIn;
        V rows;
    } cases[] = {
        {true, true, {"Verdi/Èlia/2", "Rossi/Mario/3", "Neri/ugo/4", "Bianchi/Carlo/5"}},
        {false, true, {"Rossi/Mario/3", "Neri/ugo/4", "Bianchi/Carlo/5"}},
        {true, false, {"Verdi/Èlia/2", "Rossi/Mario/3", "Neri/ugo/4"}},
        {false, false, {"Rossi/Mario/3", "Neri/ugo/4"}},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(cur->setRange(&lo, 1, c.loIn, &hi, 1, c.hiIn), rc::Ok);
        EXPECT_EQ(walk(*cur), c.rows) << c.loIn << c.hiIn;
        std::int64_t n = 0;
        ASSERT_EQ(cur->recordCount(&n), rc::Ok);
        EXPECT_EQ(n, std::int64_t(c.rows.size()));
        // Backwards the range holds too.
        ASSERT_EQ(cur->setToEnd(), rc::Ok);
        Record r = cur->makeRecord();
        ASSERT_EQ(cur->prior(&r), rc::Ok);
        EXPECT_EQ(str(r, 1) + "/" + str(r, 2) + "/" + str(r, 3), c.rows.back());
    }
    // A prefix range on the primary index: every Rossi.
    ASSERT_EQ(cur->switchIndex(0), rc::Ok);
    ASSERT_EQ(lo.putString(1, "Rossi"), rc::Ok);
    ASSERT_EQ(cur->setRange(&lo, 1, true, &lo, 1, true), rc::Ok);
    EXPECT_EQ(walk(*cur), (V{"Rossi/Luca/7", "Rossi/Mario/3"}));
    ASSERT_EQ(cur->resetRange(), rc::Ok);
    std::int64_t all = 0;
    ASSERT_EQ(cur->recordCount(&all), rc::Ok);
    EXPECT_EQ(all, 6);
}

TEST_F(CursorTest, BookmarkRestoresRowAfterOtherMoves)
{
    Record r = cur->makeRecord();
    ASSERT_EQ(cur->first(), rc::Ok);
    ASSERT_EQ(cur->next(), rc::Ok);
    ASSERT_EQ(cur->next(&r), rc::Ok);
    ASSERT_EQ(str(r, 1), "Neri");
    Bookmark bm;
    ASSERT_EQ(cur->getBookmark(&bm), rc::Ok);
    ASSERT_EQ(cur->switchIndex("Codice"), rc::Ok);
    ASSERT_EQ(cur->last(), rc::Ok);
    ASSERT_EQ(cur->setToBookmark(bm), rc::Ok);
    ASSERT_EQ(cur->getRecord(&r), rc::Ok);
    EXPECT_EQ(str(r, 1), "Neri");
    // The walk goes on from there in the active index's order (Codice 4 -> 5).
    EXPECT_EQ(walk(*cur, 1), (V{"Bianchi/Carlo/5"}));
    // A deleted row's bookmark is refused.
    ASSERT_EQ(cur->setToBookmark(bm), rc::Ok);
    ASSERT_EQ(cur->remove(), rc::Ok);
    EXPECT_EQ(cur->setToBookmark(bm), rc::RecordNotFound);
    EXPECT_EQ(cur->getBookmark(&bm), rc::NoCurrentRecord);
}

TEST_F(CursorTest, CloneMovesIndependentlyAndSeesWrites)
{
    ASSERT_EQ(cur->first(), rc::Ok);
    std::unique_ptr<Cursor> two;
    ASSERT_EQ(cur->clone(&two), rc::Ok);
    Record r = cur->makeRecord();
    ASSERT_EQ(two->getRecord(&r), rc::Ok);
    EXPECT_EQ(str(r, 2), "Carlo");
    ASSERT_EQ(two->next(), rc::Ok);
    ASSERT_EQ(two->next(&r), rc::Ok);
    EXPECT_EQ(str(r, 1), "Neri");
    ASSERT_EQ(cur->getRecord(&r), rc::Ok);
    EXPECT_EQ(str(r, 2), "Carlo");

    // A change through the clone is seen by the first cursor on its next read.
    ASSERT_EQ(two->getRecord(&r), rc::Ok);
    ASSERT_EQ(r.putString(2, "Ugolino"), rc::Ok);
    ASSERT_EQ(two->modify(r), rc::Ok);
    EXPECT_EQ(walk(*cur),
              (V{"Bianchi/anna/1", "Neri/Ugolino/4", "Rossi/Luca/7", "Rossi/Mario/3", "Verdi/Èlia/2"}));
}

TEST_F(CursorTest, WritesMoveThePosition)
{
    Record r = cur->makeRecord();
    // Modify that changes the key: the row stays current at its new place.
    Record key = cur->makeRecord();
    ASSERT_EQ(key.putString(1, "Neri"), rc::Ok);
    ASSERT_EQ(cur->setToKey(KeySearch::Exact, 1, key), rc::Ok);
    ASSERT_EQ(cur->next(&r), rc::Ok);
    ASSERT_EQ(r.putString(1, "Abate"), rc::Ok);
    ASSERT_EQ(cur->modify(r), rc::Ok);
    EXPECT_EQ(cur->prior(), rc::BeginOfTable);
    EXPECT_EQ(walk(*cur, 2), (V{"Abate/ugo/4", "Bianchi/Carlo/5"}));
    // Delete leaves the cursor between the neighbours.
    ASSERT_EQ(cur->remove(), rc::Ok);
    EXPECT_EQ(walk(*cur, 1), (V{"Bianchi/anna/1"}));
    // Insert with a duplicate primary key: 9729, nothing added.
    r.clear();
    ASSERT_EQ(r.putString(1, "Rossi"), rc::Ok);
    ASSERT_EQ(r.putString(2, "Luca"), rc::Ok);
    ASSERT_EQ(r.putInt(3, 7), rc::Ok);
    EXPECT_EQ(cur->insert(r), rc::KeyViolation);
    std::int64_t n = 0;
    ASSERT_EQ(cur->recordCount(&n), rc::Ok);
    EXPECT_EQ(n, 5);
    // Autoinc numbers follow the insertions and are never reused.
    ASSERT_EQ(r.putInt(3, 8), rc::Ok);
    ASSERT_EQ(cur->insert(r), rc::Ok);
    std::int32_t a = 0;
    ASSERT_EQ(cur->getRecord(&r), rc::Ok);
    ASSERT_EQ(r.getInt(9, &a), rc::Ok);
    EXPECT_EQ(a, 7);
    ASSERT_EQ(cur->remove(), rc::Ok);
    ASSERT_EQ(r.putInt(3, 9), rc::Ok);
    ASSERT_EQ(cur->insert(r), rc::Ok);
    ASSERT_EQ(cur->getRecord(&r), rc::Ok);
    ASSERT_EQ(r.getInt(9, &a), rc::Ok);
    EXPECT_EQ(a, 8);
}

// Ends that agree on their first fields make those an equality; the rows must be those of the range
// as it reads, blanks of the later fields sorting first, forwards, backwards and counted.
TEST_F(CursorTest, RangesWhoseEndsShareTheirFirstFields)
{
    Record r = cur->makeRecord();
    for (const char* nome : {"", "Luca"}) {
        r.clear();
        ASSERT_EQ(r.putString(1, "Rossi"), rc::Ok);
        if (*nome) {
            ASSERT_EQ(r.putString(2, nome), rc::Ok);
        }
        ASSERT_EQ(cur->append(r), rc::Ok); // Codice blank
    }
    ASSERT_EQ(cur->switchIndex(0), rc::Ok);
    auto chiave = [&](std::vector<std::string> campi) {
        Record k = cur->makeRecord();
        for (size_t i = 0; i < campi.size(); ++i)
            EXPECT_EQ(i == 2 ? k.putInt(3, std::stoi(campi[i])) : k.putString(int(i + 1), campi[i]), rc::Ok);
        return k;
    };
    struct Case
    {
        std::vector<std::string> lo, hi;
        bool loIn, hiIn;
        V rows;
    } cases[] = {
        {{"Rossi", "Luca"}, {"Rossi"}, true, true, {"Rossi/Luca/", "Rossi/Luca/7", "Rossi/Mario/3"}},
        {{"Rossi"}, {"Rossi", "Luca"}, true, true, {"Rossi//", "Rossi/Luca/", "Rossi/Luca/7"}},
        {{"Rossi", "Luca", "7"}, {"Rossi", "Mario"}, true, true, {"Rossi/Luca/7", "Rossi/Mario/3"}},
        {{"Rossi", "Luca"}, {"Rossi", "Luca"}, true, true, {"Rossi/Luca/", "Rossi/Luca/7"}},
        {{"Rossi", "Luca"}, {"Rossi", "Mario", "2"}, true, true, {"Rossi/Luca/", "Rossi/Luca/7"}},
        {{"Rossi", "Luca"}, {"Rossi"}, false, true, {"Rossi/Mario/3"}},
        {{"Neri"}, {"Rossi", "Luca"}, true, false, {"Neri/ugo/4", "Rossi//"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lo.size() * 10 + c.hi.size());
        const Record lo = chiave(c.lo), hi = chiave(c.hi);
        ASSERT_EQ(cur->setRange(&lo, int(c.lo.size()), c.loIn, &hi, int(c.hi.size()), c.hiIn), rc::Ok);
        EXPECT_EQ(walk(*cur), c.rows);
        std::int64_t n = 0;
        ASSERT_EQ(cur->recordCount(&n), rc::Ok);
        EXPECT_EQ(n, std::int64_t(c.rows.size()));
        V indietro;
        ASSERT_EQ(cur->setToEnd(), rc::Ok);
        while (cur->prior(&r) == rc::Ok)
            indietro.insert(indietro.begin(), str(r, 1) + "/" + str(r, 2) + "/" + str(r, 3));
        EXPECT_EQ(indietro, c.rows);
    }
}

// Two cursors of one table walking different ranges in turn share its statements: each batch asks with
// its own cursor's range and position (long texts, kept by the cursor once the records are gone).
TEST_F(CursorTest, CursorsWalkingDifferentRangesInTurnEachKeepTheirOwn)
{
    const std::string famiglie[] = {"Famiglia-Anselmi-Ferrari", "Famiglia-Bo-Castellani"};
    auto nome = [](int i) { return "Nome-lungo-numero-" + std::to_string(10 + i); };
    {
        Record r = cur->makeRecord();
        Transaction tx(*session, {cur.get()});
        for (int i = 0; i < 60; ++i) {
            r.clear();
            ASSERT_EQ(r.putString(1, famiglie[i % 2]), rc::Ok);
            ASSERT_EQ(r.putString(2, nome(i)), rc::Ok);
            ASSERT_EQ(r.putInt(3, i), rc::Ok);
            ASSERT_EQ(cur->append(r), rc::Ok);
        }
        ASSERT_EQ(tx.commit(), rc::Ok);
    }
    std::unique_ptr<Cursor> altro;
    ASSERT_EQ(cur->clone(&altro), rc::Ok);
    auto intervallo = [](Cursor& c, const std::string& cognome) {
        Record k = c.makeRecord();
        EXPECT_EQ(k.putString(1, cognome), rc::Ok);
        EXPECT_EQ(c.setRange(&k, 1, true, &k, 1, true), rc::Ok);
    };
    auto attese = [&](int famiglia) {
        V v;
        for (int i = famiglia; i < 60; i += 2)
            v.push_back(famiglie[famiglia] + "/" + nome(i));
        return v;
    };
    for (int giro = 0; giro < 2; ++giro) {
        SCOPED_TRACE(giro);
        intervallo(*cur, famiglie[giro]);
        intervallo(*altro, famiglie[1 - giro]);
        V uno, due;
        Record r = cur->makeRecord();
        for (bool a = true, b = true; a || b;) {
            if (a && (a = cur->next(&r) == rc::Ok)) uno.push_back(str(r, 1) + "/" + str(r, 2));
            if (b && (b = altro->next(&r) == rc::Ok)) due.push_back(str(r, 1) + "/" + str(r, 2));
        }
        EXPECT_EQ(uno, attese(giro));
        EXPECT_EQ(due, attese(1 - giro));
    }
}

// Walks long enough for later batches, which compare their position after the range's shared first
// fields: every row once, in order, both ways, from seeks inside the range and from one before it.
TEST_F(CursorTest, LongWalksInRangesWhoseEndsShareTheirFirstFields)
{
    struct Riga
    {
        std::string cognome, nome, codice;
    };
    std::vector<Riga> righe;
    {
        Record r = cur->makeRecord();
        Transaction tx(*session, {cur.get()});
        const char* nomi[] = {"", "Luca", "luca", "Mario", "LUCA"};
        for (int i = 0; i < 150; ++i) {
            r.clear();
            const std::string nome = nomi[i % 5];
            ASSERT_EQ(r.putString(1, i % 10 == 9 ? "Rossini" : "Rossi"), rc::Ok);
            if (!nome.empty()) {
                ASSERT_EQ(r.putString(2, nome), rc::Ok);
            }
            if (i % 7) { // else Codice blank
                ASSERT_EQ(r.putInt(3, 100 + i), rc::Ok);
            }
            ASSERT_EQ(cur->append(r), rc::Ok);
        }
        ASSERT_EQ(tx.commit(), rc::Ok);
    }
    ASSERT_EQ(cur->switchIndex(0), rc::Ok);
    // Every row of the table in index order, from a plain walk.
    const V tutte = walk(*cur);
    ASSERT_EQ(tutte.size(), 156u);
    auto chiave = [&](const std::vector<std::string>& campi) {
        Record k = cur->makeRecord();
        for (size_t i = 0; i < campi.size(); ++i)
            EXPECT_EQ(i == 2 ? k.putInt(3, std::stoi(campi[i])) : k.putString(int(i + 1), campi[i]), rc::Ok);
        return k;
    };
    auto prefisso = [&](const V& righe, const std::string& p) {
        V out;
        for (const auto& r : righe)
            if (r.rfind(p, 0) == 0) out.push_back(r);
        return out;
    };
    const V rossi = prefisso(tutte, "Rossi/"), luca = prefisso(tutte, "Rossi/Luca/");
    ASSERT_EQ(rossi.size(), 137u);
    ASSERT_EQ(luca.size(), 31u);
    struct Caso
    {
        std::vector<std::string> lo, hi;
        V righe;
    } casi[] = {{{"Rossi"}, {"Rossi"}, rossi}, {{"Rossi", "Luca"}, {"Rossi", "Luca"}, luca}};
    for (const auto& c : casi) {
        SCOPED_TRACE(c.lo.size());
        const Record lo = chiave(c.lo), hi = chiave(c.hi);
        ASSERT_EQ(cur->setRange(&lo, int(c.lo.size()), true, &hi, int(c.hi.size()), true), rc::Ok);
        EXPECT_EQ(walk(*cur), c.righe);
        V indietro;
        Record r = cur->makeRecord();
        ASSERT_EQ(cur->setToEnd(), rc::Ok);
        while (cur->prior(&r) == rc::Ok)
            indietro.insert(indietro.begin(), str(r, 1) + "/" + str(r, 2) + "/" + str(r, 3));
        EXPECT_EQ(indietro, c.righe);
        // Back and forth in the middle: the rows around a turn are the same.
        ASSERT_EQ(cur->setToBegin(), rc::Ok);
        for (int i = 0; i < 20; ++i)
            ASSERT_EQ(cur->next(&r), rc::Ok);
        ASSERT_EQ(cur->prior(&r), rc::Ok);
        EXPECT_EQ(str(r, 1) + "/" + str(r, 2) + "/" + str(r, 3), c.righe[18]);
        EXPECT_EQ(walk(*cur), V(c.righe.begin() + 19, c.righe.end()));
    }
    // Seeks inside the range of "Rossi": on the shared field only, on more fields, and on a key
    // before the range (its position shares nothing with it).
    const Record lo = chiave({"Rossi"});
    ASSERT_EQ(cur->setRange(&lo, 1, true, &lo, 1, true), rc::Ok);
    ASSERT_EQ(cur->setToKey(KeySearch::GreaterEqual, 2, chiave({"Rossi", "Luca"})), rc::Ok);
    EXPECT_EQ(walk(*cur), V(std::find(rossi.begin(), rossi.end(), luca.front()), rossi.end()));
    ASSERT_EQ(cur->setToKey(KeySearch::GreaterEqual, 3, chiave({"Rossi", "Mario", "120"})), rc::Ok);
    V mario = walk(*cur);
    ASSERT_FALSE(mario.empty());
    EXPECT_EQ(mario.front(), "Rossi/Mario/123");
    EXPECT_EQ(mario.back(), rossi.back());
    ASSERT_EQ(cur->setToKey(KeySearch::GreaterEqual, 1, chiave({"Bianchi"})), rc::Ok);
    EXPECT_EQ(walk(*cur), rossi);
    // The case-blind index, whose rows of one name differ in their letters.
    ASSERT_EQ(cur->switchIndex("Nome"), rc::Ok);
    const Record nome = [&] {
        Record k = cur->makeRecord();
        EXPECT_EQ(k.putString(2, "Luca"), rc::Ok);
        return k;
    }();
    ASSERT_EQ(cur->setRange(&nome, 1, true, &nome, 1, true), rc::Ok);
    V nomi;
    Record r = cur->makeRecord();
    while (cur->next(&r) == rc::Ok)
        nomi.push_back(str(r, 2));
    EXPECT_EQ(nomi.size(), 91u); // "Luca", "luca" and "LUCA" of 150, and the fixture's Luca
}

TEST_F(CursorTest, BlankKeysWalkFirstAndSeek)
{
    ASSERT_EQ(cur->switchIndex("Codice"), rc::Ok);
    Record r = cur->makeRecord();
    for (int i = 0; i < 3; ++i) {
        r.clear();
        ASSERT_EQ(r.putString(1, "Blank" + std::to_string(i)), rc::Ok);
        ASSERT_EQ(r.putString(2, "x"), rc::Ok);
        ASSERT_EQ(cur->append(r), rc::Ok); // Codice left blank
    }
    ASSERT_EQ(cur->setToBegin(), rc::Ok);
    V got = walk(*cur);
    ASSERT_EQ(got.size(), 9u);
    EXPECT_EQ(got[0], "Blank0/x/");
    EXPECT_EQ(got[2], "Blank2/x/");
    EXPECT_EQ(got[3], "Bianchi/anna/1");
    // Walking back over the blank keys (the keyset has blanks in it).
    int back = 0;
    while (cur->prior(&r) == rc::Ok)
        ++back;
    EXPECT_EQ(back, 9);
    // Seek on a blank key.
    r.clear();
    ASSERT_EQ(cur->setToKey(KeySearch::Exact, 1, r), rc::Ok);
    EXPECT_EQ(walk(*cur, 4), (V{"Blank0/x/", "Blank1/x/", "Blank2/x/", "Bianchi/anna/1"}));
}

TEST_F(CursorTest, ReadBlockAndSwitchIndexKeepingTheRow)
{
    std::vector<Record> block;
    EXPECT_EQ(cur->readBlock(4, &block), rc::Ok);
    ASSERT_EQ(block.size(), 4u);
    EXPECT_EQ(str(block[3], 1), "Rossi");
    EXPECT_EQ(cur->readBlock(4, &block), rc::EndOfTable);
    EXPECT_EQ(block.size(), 2u);

    Record key = cur->makeRecord();
    ASSERT_EQ(key.putString(1, "Neri"), rc::Ok);
    ASSERT_EQ(cur->setToKey(KeySearch::Exact, 1, key), rc::Ok);
    ASSERT_EQ(cur->next(), rc::Ok);
    ASSERT_EQ(cur->switchIndex("Codice", true), rc::Ok);
    Record r = cur->makeRecord();
    ASSERT_EQ(cur->getRecord(&r), rc::Ok);
    EXPECT_EQ(str(r, 1), "Neri");
    EXPECT_EQ(walk(*cur, 1), (V{"Bianchi/Carlo/5"}));
    EXPECT_EQ(cur->switchIndex("Nessuno"), rc::NoSuchIndex);
}

TEST_F(CursorTest, DescendingIndexWalksDownward)
{
    IndexDesc d;
    d.name = "CodDesc";
    d.fields = {3};
    d.descending = true;
    cur.reset();
    ASSERT_EQ(session->addIndex(path, d), rc::Ok);
    ASSERT_EQ(session->openTable(path, &cur, "CodDesc"), rc::Ok);
    EXPECT_GE(cur->properties().activeIndexId, 256);
    EXPECT_EQ(walk(*cur, 3), (V{"Rossi/Luca/7", "Bianchi/Carlo/5", "Neri/ugo/4"}));
    Record key = cur->makeRecord();
    ASSERT_EQ(key.putInt(3, 6), rc::Ok);
    ASSERT_EQ(cur->setToKey(KeySearch::GreaterEqual, 1, key), rc::Ok);
    EXPECT_EQ(walk(*cur, 1), (V{"Bianchi/Carlo/5"}));
}

} // namespace
} // namespace clinora::engine::test

namespace clinora::engine::test {
namespace {

// A walk that reads only some fields: the others are blank, the index keys are there whatever the
// map says, the order, seeks and clones are those of a full cursor, and nothing is written through it.
TEST_F(CursorTest, FieldMapReadsOnlyTheFieldsAskedAndRefusesWrites)
{
    {
        std::unique_ptr<Cursor> w;
        ASSERT_EQ(cur->clone(&w), rc::Ok);
        Record r = w->makeRecord();
        ASSERT_EQ(w->first(&r), rc::Ok); // Bianchi/Carlo/5
        ASSERT_EQ(r.putDouble(5, 12.5), rc::Ok);
        ASSERT_EQ(r.putBool(8, true), rc::Ok);
        ASSERT_EQ(w->modify(r), rc::Ok);
    }
    std::unique_ptr<Cursor> k;
    ASSERT_EQ(cur->clone(&k), rc::Ok);
    ASSERT_EQ(k->setFieldMap({5}), rc::Ok); // the balance; the primary key comes too
    ASSERT_EQ(k->setFirstBatch(2), rc::Ok);
    Record r = k->makeRecord();
    ASSERT_EQ(r.putBool(8, true), rc::Ok); // a value the record held before is cleared by the read
    ASSERT_EQ(k->setToBegin(), rc::Ok);
    ASSERT_EQ(k->next(&r), rc::Ok);
    EXPECT_EQ(str(r, 1) + "/" + str(r, 2) + "/" + str(r, 3), "Bianchi/Carlo/5");
    double saldo = 0;
    EXPECT_EQ(r.getDouble(5, &saldo), rc::Ok);
    EXPECT_EQ(saldo, 12.5);
    EXPECT_TRUE(r.isBlank(8));
    // The text of a field without a copy: none for a number, a blank or a field that is not there.
    EXPECT_EQ(r.textView(1), "Bianchi");
    EXPECT_EQ(r.textView(5), "");
    EXPECT_EQ(r.textView(8), "");
    EXPECT_EQ(r.textView(0), "");
    EXPECT_EQ(r.textView(99), "");

    // Whatever reached a field the map leaves out since the last read is cleared by the next one: a
    // put, a full cursor's read into the same record, a copy assigned back.
    ASSERT_EQ(r.putBool(8, true), rc::Ok);
    ASSERT_EQ(k->next(&r), rc::Ok); // Bianchi/anna/1
    EXPECT_TRUE(r.isBlank(8));
    ASSERT_EQ(cur->first(&r), rc::Ok); // Bianchi/Carlo/5, read whole
    EXPECT_FALSE(r.isBlank(8));
    ASSERT_EQ(k->prior(&r), rc::Ok); // Bianchi/Carlo/5 again, under the map
    EXPECT_TRUE(r.isBlank(8));
    Record copia = r;
    ASSERT_EQ(copia.putBool(8, true), rc::Ok);
    r = copia;
    ASSERT_EQ(k->next(&r), rc::Ok);
    EXPECT_TRUE(r.isBlank(8));
    EXPECT_EQ(str(r, 1) + "/" + str(r, 2), "Bianchi/anna");
    ASSERT_EQ(k->prior(&r), rc::Ok);
    // Across batches of two, the same walk as a full cursor's.
    EXPECT_EQ(walk(*k), (V{"Bianchi/anna/1", "Neri/ugo/4", "Rossi/Luca/7", "Rossi/Mario/3", "Verdi/Èlia/2"}));

    // Another index: its key is read too; seeks work as on a full cursor.
    ASSERT_EQ(k->switchIndex("Nome"), rc::Ok);
    Record key = k->makeRecord();
    ASSERT_EQ(key.putString(2, "LUCA"), rc::Ok);
    ASSERT_EQ(k->setToKey(KeySearch::Exact, 1, key), rc::Ok);
    EXPECT_EQ(walk(*k, 1), (V{"Rossi/Luca/7"}));
    ASSERT_EQ(k->switchIndex(0), rc::Ok);
    key.clear();
    ASSERT_EQ(key.putString(1, "R"), rc::Ok);
    ASSERT_EQ(k->setToKey(KeySearch::GreaterEqual, 1, key), rc::Ok);
    EXPECT_EQ(walk(*k, 2), (V{"Rossi/Luca/7", "Rossi/Mario/3"}));

    // A clone keeps the map; a read-back through it is partial as well.
    std::unique_ptr<Cursor> c2;
    ASSERT_EQ(k->clone(&c2), rc::Ok);
    Record r2 = c2->makeRecord();
    ASSERT_EQ(c2->getRecord(&r2), rc::Ok);
    EXPECT_EQ(str(r2, 2), "Mario");
    EXPECT_TRUE(r2.isBlank(8));

    // No blank it delivered can reach the table.
    EXPECT_EQ(k->getRecord(&r), rc::Ok);
    EXPECT_EQ(k->modify(r), rc::NotSupported);
    EXPECT_EQ(k->append(r), rc::NotSupported);
    EXPECT_EQ(k->remove(), rc::NotSupported);
    EXPECT_EQ(c2->modify(r2), rc::NotSupported);

    // Bad requests are refused and change nothing.
    EXPECT_EQ(k->setFieldMap({0}), rc::InvalidParameter);
    EXPECT_EQ(k->setFieldMap({99}), rc::InvalidParameter);
    EXPECT_EQ(k->setFirstBatch(-1), rc::InvalidParameter);

    // An empty map reads every field again, and writes are allowed again.
    ASSERT_EQ(k->setFieldMap({}), rc::Ok);
    ASSERT_EQ(k->first(&r), rc::Ok);
    bool attivo = false;
    EXPECT_EQ(r.getBool(8, &attivo), rc::Ok);
    EXPECT_TRUE(attivo);
    EXPECT_EQ(k->modify(r), rc::Ok);
}

} // namespace
} // namespace clinora::engine::test
