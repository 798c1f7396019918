// A cursor put on the row where another cursor of the same table stands: the row as that one read it,
// the walk going on in the cursor's own order, and the refusals.
#include "Fixture.h"

namespace clinora::engine::test {
namespace {

using V = std::vector<std::string>;

class CursorPositionTest : public EngineFixture
{
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        path = table("ROSSI.db");
        makePatients(
            path, {{"Rossi", "Mario", 3}, {"Bianchi", "anna", 1}, {"Neri", "ugo", 4}, {"Verdi", "Elia", 2}});
        ASSERT_EQ(session->openTable(path, &cur), rc::Ok);
    }
    std::string path;
    std::unique_ptr<Cursor> cur;
};

TEST_F(CursorPositionTest, StandsWhereTheOtherStandsAndWalksOnInItsOwnOrder)
{
    ASSERT_EQ(cur->switchIndex("Codice"), rc::Ok);
    // Each way the other cursor may have read its row: whole, or only part of its fields.
    for (const bool perCampi : {false, true}) {
        SCOPED_TRACE(perCampi ? "under a field map" : "whole rows");
        std::unique_ptr<Cursor> k;
        ASSERT_EQ(cur->clone(&k), rc::Ok);
        ASSERT_EQ(k->switchIndex(0), rc::Ok);
        if (perCampi) {
            ASSERT_EQ(k->setFieldMap({3}), rc::Ok);
        }
        Record chiave = k->makeRecord();
        ASSERT_EQ(chiave.putString(1, "Neri"), rc::Ok);
        ASSERT_EQ(k->setToKey(KeySearch::Exact, 1, chiave), rc::Ok);
        ASSERT_EQ(k->next(), rc::Ok);
        ASSERT_EQ(cur->setToCurrentOf(*k), rc::Ok);

        Record r = cur->makeRecord();
        ASSERT_EQ(cur->getRecord(&r), rc::Ok);
        EXPECT_EQ(str(r, 1) + "/" + str(r, 2) + "/" + str(r, 3), "Neri/ugo/4");
        Bookmark a, b;
        ASSERT_EQ(cur->getBookmark(&a), rc::Ok);
        ASSERT_EQ(k->getBookmark(&b), rc::Ok);
        EXPECT_EQ(a.rowid, b.rowid);
        // The walk goes on in the code order of `cur`, not in the other's; back from there too.
        EXPECT_EQ(walk(*cur, 1), (V{}));
        ASSERT_EQ(cur->setToCurrentOf(*k), rc::Ok);
        ASSERT_EQ(cur->prior(&r), rc::Ok);
        EXPECT_EQ(str(r, 3), "3");
    }
}

TEST_F(CursorPositionTest, SeesTheSessionsWritesAndRefusesWhatHasNoRow)
{
    std::unique_ptr<Cursor> k;
    ASSERT_EQ(cur->clone(&k), rc::Ok);
    Record r = k->makeRecord();
    ASSERT_EQ(k->first(&r), rc::Ok); // Bianchi/anna/1
    // A change made through a third cursor after the other read its row is what `cur` gets.
    {
        std::unique_ptr<Cursor> w;
        ASSERT_EQ(cur->clone(&w), rc::Ok);
        ASSERT_EQ(w->first(&r), rc::Ok);
        ASSERT_EQ(r.putString(2, "Annalisa"), rc::Ok);
        ASSERT_EQ(w->modify(r), rc::Ok);
    }
    ASSERT_EQ(cur->setToCurrentOf(*k), rc::Ok);
    ASSERT_EQ(cur->getRecord(&r), rc::Ok);
    EXPECT_EQ(str(r, 2), "Annalisa");

    // Between rows, before the first, after the last: nothing to stand on; `cur` stays where it was.
    ASSERT_EQ(k->setToBegin(), rc::Ok);
    EXPECT_EQ(cur->setToCurrentOf(*k), rc::NoCurrentRecord);
    ASSERT_EQ(k->setToEnd(), rc::Ok);
    EXPECT_EQ(cur->setToCurrentOf(*k), rc::NoCurrentRecord);
    ASSERT_EQ(cur->getRecord(&r), rc::Ok);
    EXPECT_EQ(str(r, 1), "Bianchi");

    // A cursor of another table.
    const std::string altra = table("BIANCHI.db");
    makePatients(altra, {{"Gialli", "Ada", 9}});
    std::unique_ptr<Cursor> fuori;
    ASSERT_EQ(session->openTable(altra, &fuori), rc::Ok);
    ASSERT_EQ(fuori->first(), rc::Ok);
    EXPECT_EQ(cur->setToCurrentOf(*fuori), rc::InvalidParameter);

    // A row deleted by the other cursor: it stands on none.
    ASSERT_EQ(k->first(), rc::Ok);
    ASSERT_EQ(k->remove(), rc::Ok);
    EXPECT_EQ(cur->setToCurrentOf(*k), rc::NoCurrentRecord);
}

} // namespace
} // namespace clinora::engine::test
