// Deleting rows: a delete during a walk keeps the cursor's place, and a range is deleted in one step
// with the record locks of other users still in force.
#include "Fixture.h"

#include <algorithm>
#include <functional>

namespace clinora::engine::test {
namespace {

using V = std::vector<std::string>;

// Exercises cursor deletes on a table of 1500 generated rows: single removes in the middle of a
// walk, and range removes with or without a match on field values. SetUp() makes the table through
// fill(), which leaves `cur` before the first row on the code index; the tests delete through it
// and compare what codes() reads back with a list worked out separately. Tests that loop over
// cases call fill() again, because each case uses up rows. Any range or index left set on `cur`
// carries on into the next step of a test.
class RemoveTest : public EngineFixture
{
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        path = table("ROSSI.db");
        fill();
    }
    // The table made again: codes 1..n under a handful of surnames, enough rows to cross several
    // read batches; `cur` on the code index.
    void fill()
    {
        // Closes the cursor of the previous round before its table is made again at the same path.
        cur.reset();
        ASSERT_EQ(session->createTable(patientTable(path), true), rc::Ok);
        ASSERT_EQ(session->openTable(path, &cur, "Codice"), rc::Ok);
        Transaction t(*session, {cur.get()}); // one commit: a row's own would sync each time
        Record rec = cur->makeRecord();
        for (int i = 1; i <= kRows; ++i) {
            rec.clear();
            // The surname follows from the code: remainder 0 is Bianchi, 1 Neri, 2 Rossi, 3 Verdi,
            // so each has 375 of the 1500 rows. The range cases work out their expected rows from
            // the same remainder.
            ASSERT_EQ(rec.putString(1, kSurnames[i % 4]), rc::Ok);
            ASSERT_EQ(rec.putString(2, "N" + std::to_string(1000 + i)), rc::Ok);
            ASSERT_EQ(rec.putInt(3, i), rc::Ok);
            ASSERT_EQ(cur->append(rec), rc::Ok);
        }
        ASSERT_EQ(t.commit(), rc::Ok);
        // Before the first row, not on it: the next() that follows returns code 1.
        ASSERT_EQ(cur->setToBegin(), rc::Ok);
    }
    // Reads field 3 of the rows in the cursor's current order. The place the cursor had is lost,
    // and any result other than Ok ends the walk, so a read error shows up as a list that is too
    // short.
    std::vector<int> codes(Cursor& c)
    {
        std::vector<int> out;
        Record r = c.makeRecord();
        EXPECT_EQ(c.setToBegin(), rc::Ok);
        while (c.next(&r) == rc::Ok) {
            std::int32_t v = 0;
            EXPECT_EQ(r.getInt(3, &v), rc::Ok);
            out.push_back(v);
        }
        return out;
    }
    static constexpr int kRows = 1500;
    static constexpr const char* kSurnames[] = {"Bianchi", "Neri", "Rossi", "Verdi"};
    std::string path;
    std::unique_ptr<Cursor> cur;
};

TEST_F(RemoveTest, DeletingDuringAWalkKeepsThePlace)
{
    struct Case
    {
        const char* what;
        bool forward;
        int keepEvery; // rows kept: every n-th met; 0 deletes all
    } cases[] = {
        {"forward, every other row", true, 2},
        {"forward, every row", true, 0},
        {"backward, two of three", false, 3},
    };
    for (const Case& c : cases) {
        fill();
        Record r = cur->makeRecord();
        std::vector<int> kept;
        int met = 0;
        Transaction t(*session, {cur.get()});
        ASSERT_EQ(c.forward ? cur->setToBegin() : cur->setToEnd(), rc::Ok);
        while ((c.forward ? cur->next(&r) : cur->prior(&r)) == rc::Ok) {
            std::int32_t v = 0;
            ASSERT_EQ(r.getInt(3, &v), rc::Ok);
            // With 2, the codes 1, 3, 5... stay; with 3 walking backward, 1500 stays, 1499 and
            // 1498 go, 1497 stays. With 0 the test stops at its first operand and each row met is
            // removed.
            if (c.keepEvery && met++ % c.keepEvery == 0)
                kept.push_back(v);
            else
                ASSERT_EQ(cur->remove(), rc::Ok) << c.what << " " << v;
        }
        // A backward walk collects the codes in descending order, while codes() returns them
        // ascending.
        if (!c.forward) std::reverse(kept.begin(), kept.end());
        // Read before the commit, through the cursor that did the deleting; the second cursor
        // reads after it.
        EXPECT_EQ(codes(*cur), kept) << c.what;
        ASSERT_EQ(t.commit(), rc::Ok);
        // A second cursor of the table sees the same.
        std::unique_ptr<Cursor> other;
        ASSERT_EQ(session->openTable(path, &other, "Codice"), rc::Ok);
        EXPECT_EQ(codes(*other), kept) << c.what;
    }
}

TEST_F(RemoveTest, AfterADeleteTheCursorStandsBetweenTheNeighbours)
{
    Record key = cur->makeRecord(), r = cur->makeRecord();
    ASSERT_EQ(key.putInt(3, 700), rc::Ok);
    // An exact search leaves the cursor just before code 700, so the next() below is what makes it
    // the current row.
    ASSERT_EQ(cur->setToKey(KeySearch::Exact, 1, key), rc::Ok);
    ASSERT_EQ(cur->next(&r), rc::Ok);
    ASSERT_EQ(cur->remove(), rc::Ok);
    // The cursor is now in the gap left by 700, on no row: prior() goes to 699, and next() from
    // there crosses the gap to 701.
    EXPECT_EQ(cur->getRecord(&r), rc::NoCurrentRecord);
    std::int32_t v = 0;
    ASSERT_EQ(cur->prior(&r), rc::Ok);
    ASSERT_EQ(r.getInt(3, &v), rc::Ok);
    EXPECT_EQ(v, 699);
    ASSERT_EQ(cur->next(&r), rc::Ok);
    ASSERT_EQ(r.getInt(3, &v), rc::Ok);
    EXPECT_EQ(v, 701);
    // A row deleted by a clone is gone for the first cursor's window too.
    std::unique_ptr<Cursor> clone;
    // The clone starts from the place of `cur`, on 701, so its first next() meets 702.
    ASSERT_EQ(cur->clone(&clone), rc::Ok);
    ASSERT_EQ(clone->next(&r), rc::Ok); // 702
    ASSERT_EQ(clone->remove(), rc::Ok);
    ASSERT_EQ(cur->next(&r), rc::Ok);
    ASSERT_EQ(r.getInt(3, &v), rc::Ok);
    EXPECT_EQ(v, 703);
}

TEST_F(RemoveTest, RangeDeletesInOneStep)
{
    // Each case sets its own range and deletes; `stays` tells from the code alone which rows must
    // be left, without asking the engine.
    struct Case
    {
        const char* what;
        std::string index;
        std::function<Result(Cursor&, std::int64_t*)> remove;
        std::function<bool(int)> stays; // by code
        bool rangeEmptied = true;
    } cases[] = {
        {"a code range", "Codice",
         [](Cursor& c, std::int64_t* n) {
             Record lo = c.makeRecord(), hi = c.makeRecord();
             EXPECT_EQ(lo.putInt(3, 100), rc::Ok);
             EXPECT_EQ(hi.putInt(3, 899), rc::Ok);
             // The low bound is included and the high one is not: 100 to 898 go, 799 rows, and 899
             // stays.
             EXPECT_EQ(c.setRange(&lo, 1, true, &hi, 1, false), rc::Ok);
             return c.removeRange(n);
         },
         [](int code) { return code < 100 || code >= 899; }},
        {"a surname, on the primary index", "",
         [](Cursor& c, std::int64_t* n) {
             Record k = c.makeRecord();
             EXPECT_EQ(k.putString(1, "Rossi"), rc::Ok);
             // The same key as both bounds, both included, selects just the rows of that surname:
             // codes 2, 6, 10 and so on.
             EXPECT_EQ(c.setRange(&k, 1, true, &k, 1, true), rc::Ok);
             return c.removeRange(n);
         },
         [](int code) { return code % 4 != 2; }},
        {"a surname within a code range", "Codice",
         [](Cursor& c, std::int64_t* n) {
             Record lo = c.makeRecord(), hi = c.makeRecord();
             EXPECT_EQ(lo.putInt(3, 1), rc::Ok);
             EXPECT_EQ(hi.putInt(3, 40), rc::Ok);
             EXPECT_EQ(c.setRange(&lo, 1, true, &hi, 1, true), rc::Ok);
             Record m = c.makeRecord();
             EXPECT_EQ(m.putString(1, "Verdi"), rc::Ok);
             // Only rows of the range whose field 1 equals that of `m` go: 3, 7... 39, ten of the
             // forty. The other thirty stay, hence rangeEmptied is false here.
             return c.removeRange(m, {1}, n);
         },
         [](int code) { return code > 40 || code % 4 != 3; }, false},
        {"a blank matches blanks", "Codice",
         [](Cursor& c, std::int64_t* n) { return c.removeRange(c.makeRecord(), {4}, n); },
         [](int) { return false; }}, // no birth date was ever put
        {"the whole table", "Codice", [](Cursor& c, std::int64_t* n) { return c.removeRange(n); },
         [](int) { return false; }},
    };
    for (const Case& c : cases) {
        fill();
        ASSERT_EQ(cur->switchIndex(c.index), rc::Ok);
        std::vector<int> expected;
        for (int code = 1; code <= kRows; ++code)
            if (c.stays(code)) expected.push_back(code);
        std::int64_t removed = -1;
        ASSERT_EQ(c.remove(*cur, &removed), rc::Ok) << c.what << " " << lastError().text;
        // For the first case 99 codes stay below the range and 602 from 899 up, 701 in all, so 799
        // must be reported.
        EXPECT_EQ(removed, kRows - std::int64_t(expected.size())) << c.what;
        // The range stays and the cursor stands before it.
        Record r = cur->makeRecord();
        std::int32_t first = 0;
        if (c.rangeEmptied) {
            EXPECT_EQ(cur->next(), rc::EndOfTable) << c.what;
        } else {
            ASSERT_EQ(cur->next(&r), rc::Ok) << c.what;
            ASSERT_EQ(r.getInt(3, &first), rc::Ok);
            // Code 1 is a Neri, so the delete of the Verdi rows spares it and it is still the
            // first of the range.
            EXPECT_EQ(first, 1) << c.what;
        }
        // Without this codes() would see the range only; the code index is then needed for the
        // ascending order of `expected`.
        ASSERT_EQ(cur->resetRange(), rc::Ok);
        ASSERT_EQ(cur->switchIndex("Codice"), rc::Ok);
        EXPECT_EQ(codes(*cur), expected) << c.what;
    }
}

TEST_F(RemoveTest, RangeDeleteKeepsToTheRecordLocks)
{
    auto other = startSession("bianchi");
    ASSERT_TRUE(other);
    std::unique_ptr<Cursor> theirs;
    ASSERT_EQ(other->openTable(path, &theirs, "Codice"), rc::Ok);
    Record key = theirs->makeRecord();
    ASSERT_EQ(key.putInt(3, 50), rc::Ok);
    ASSERT_EQ(theirs->setToKey(KeySearch::Exact, 1, key), rc::Ok);
    // Locks code 50 for the other user; the ranges below are chosen to contain it or to stop just
    // beside it.
    ASSERT_EQ(theirs->next(nullptr, LockType::Write), rc::Ok);

    Record lo = cur->makeRecord(), hi = cur->makeRecord();
    auto range = [&](int from, int to) {
        EXPECT_EQ(lo.putInt(3, from), rc::Ok);
        EXPECT_EQ(hi.putInt(3, to), rc::Ok);
        EXPECT_EQ(cur->setRange(&lo, 1, true, &hi, 1, true), rc::Ok);
    };
    // Their lock inside the range: nothing is deleted, outside or inside a transaction.
    range(10, 100);
    EXPECT_EQ(cur->removeRange(), rc::LockedByOther);
    EXPECT_EQ(lastError().contexts[1], "bianchi");
    // The refusal does not depend on the delete having a transaction of its own: it must come
    // inside the caller's too, which the caller then ends.
    ASSERT_EQ(session->beginTransaction({cur.get()}), rc::Ok);
    EXPECT_EQ(cur->removeRange(), rc::LockedByOther);
    ASSERT_EQ(session->rollback(), rc::Ok);
    std::int64_t n = 0;
    ASSERT_EQ(cur->recordCount(&n), rc::Ok);
    // The count covers the range still set, 10 to 100 with both ends, hence 91 and not 1500.
    EXPECT_EQ(n, 91);

    // Outside the range their lock does not matter; a lock of this cursor goes with its row.
    range(51, 100);
    ASSERT_EQ(key.putInt(3, 60), rc::Ok);
    ASSERT_EQ(cur->setToKey(KeySearch::Exact, 1, key), rc::Ok);
    // Takes a lock of our own on code 60, inside the range about to be deleted; the list of locks
    // below must no longer show it.
    ASSERT_EQ(cur->next(nullptr, LockType::Write), rc::Ok);
    std::int64_t removed = 0;
    ASSERT_EQ(cur->removeRange(&removed), rc::Ok);
    EXPECT_EQ(removed, 50);
    std::vector<RecordLockInfo> locks;
    ASSERT_EQ(cur->listLocks(&locks), rc::Ok);
    ASSERT_EQ(locks.size(), 1u);
    EXPECT_EQ(locks[0].user, "bianchi");

    // A delete rolled back leaves every row.
    range(1, 49);
    ASSERT_EQ(session->beginTransaction({cur.get()}), rc::Ok);
    ASSERT_EQ(cur->removeRange(&removed), rc::Ok);
    EXPECT_EQ(removed, 49);
    ASSERT_EQ(session->rollback(), rc::Ok);
    ASSERT_EQ(cur->recordCount(&n), rc::Ok);
    EXPECT_EQ(n, 49);
}

TEST_F(RemoveTest, RangeDeleteRefusals)
{
    std::unique_ptr<Cursor> ro;
    ASSERT_EQ(session->openTable(path, &ro, "Codice", OpenMode::ReadOnly), rc::Ok);
    EXPECT_EQ(ro->removeRange(), rc::TableReadOnly);
    EXPECT_EQ(cur->removeRange(cur->makeRecord(), {6}), rc::InvalidParameter); // a memo
    // No field has this number; like the memo above, it is refused before any row goes, as the
    // full count below shows.
    EXPECT_EQ(cur->removeRange(cur->makeRecord(), {42}), rc::InvalidParameter);
    std::int64_t n = 0;
    ASSERT_EQ(cur->recordCount(&n), rc::Ok);
    EXPECT_EQ(n, kRows);
}

} // namespace
} // namespace clinora::engine::test
