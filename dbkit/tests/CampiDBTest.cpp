/*
 * Checks the helpers that move values between engine records and plain numbers and texts. For each
 * test the fixture builds a table of five fields, opens a cursor on it and makes one record, which
 * the tests write and read in memory. The memo test alone appends it, because a blob is saved
 * through the cursor's current row. Fields are numbered from 1 in order of creation: 1 is the
 * amount, 3 the date, 5 the short.
 */
#include "dbkit/CampiDB.h"

#include "dbkit/Data.h"
#include "platform/engine/Blob.h"
#include "platform/engine/Engine.h"
#include "tests/support/TabelleFixture.h"

#include <gtest/gtest.h>

namespace clinora::dbkit {
namespace {

using namespace test;

class CampiDB : public SessioneDiProva
{
protected:
    void SetUp() override
    {
        SessioneDiProva::SetUp();
        creaTabella(percorso("campi.db"), {{"Importo", FT::Money},
                                           {"Numero", FT::Long},
                                           {"Data", FT::Date},
                                           {"Nota", FT::Memo, 20},
                                           {"Breve", FT::Short}});
        ASSERT_EQ(db()->openTable(percorso("campi.db"), &cursore), 0);
        rec = cursore->makeRecord();
    }
    void TearDown() override
    {
        // The cursor was opened through the session's database, so it goes before the base class
        // tears down.
        cursore.reset();
        SessioneDiProva::TearDown();
    }
    std::unique_ptr<engine::Cursor> cursore;
    engine::Record rec;
};

TEST_F(CampiDB, AmountsRoundByTheRowsCurrency)
{
    struct Caso
    {
        double valore;
        const char* valuta;
        double numero;
        const char* testo;
    } casi[] = {
        {12.345, "E", 12.35, "12,35"},
        {12.345, "L", 12, "12"},
        {12.345, "", 12, "12"},
        {-0.005, "E", -0.01, "-0,01"},
        {1936.27, "E", 1936.27, "1936,27"},
        {150000.4, "L", 150000, "150000"},
    };
    for (const Caso& c : casi) {
        // The record takes the raw amount; rounding comes on reading. With "E" half a cent goes
        // away from zero, -0.005 to -0.01; "L" and the empty currency give whole units.
        ASSERT_EQ(rec.putDouble(1, c.valore), 0);
        EXPECT_DOUBLE_EQ(GetFloatField(rec, 1, c.valuta), c.numero) << c.valore << c.valuta;
        EXPECT_EQ(GetFloatFieldText(rec, 1, c.valuta), c.testo) << c.valore << c.valuta;
    }
}

TEST_F(CampiDB, BlankFieldsReadAsZero)
{
    ASSERT_EQ(rec.putBlank(1), engine::rc::Ok);
    ASSERT_EQ(rec.putBlank(2), engine::rc::Ok);
    ASSERT_EQ(rec.putBlank(5), engine::rc::Ok);
    EXPECT_EQ(GetFloatField(rec, 1, "E"), 0);
    EXPECT_EQ(GetFloatFieldText(rec, 1, "E"), "0,00");
    EXPECT_EQ(GetFloatFieldText(rec, 1, "L"), "0");
    EXPECT_EQ(GetMoneyField(rec, 1), 0);
    EXPECT_EQ(GetInt32Field(rec, 2), 0);
    EXPECT_EQ(GetShortField(rec, 5), 0);
    // Field 3 has had no value since makeRecord. A blank date returns false and leaves the
    // caller's text alone.
    std::string data = "invariata";
    EXPECT_FALSE(GetDateField(rec, 3, data));
    EXPECT_EQ(data, "invariata");
}

TEST_F(CampiDB, PutTakesTheDecimalComma)
{
    ASSERT_EQ(PutFloatField(rec, 1, "1234,5"), 0);
    EXPECT_DOUBLE_EQ(GetFloatField(rec, 1, "E"), 1234.5);
    // Cutting 99.996 directly would give 99.
    ASSERT_EQ(rec.putDouble(1, 99.996), 0);
    EXPECT_EQ(GetMoneyField(rec, 1), 100); // rounded to cents first, then cut
}

TEST_F(CampiDB, DatesGoThroughTheSessionOrder)
{
    ASSERT_TRUE(PutDateField(rec, 3, "05/03/2001"));
    std::string testo;
    ASSERT_TRUE(GetDateField(rec, 3, testo));
    EXPECT_EQ(testo, "05/03/2001");
    EXPECT_FALSE(PutDateField(rec, 3, "31/02/2001"));
    ASSERT_TRUE(GetDateField(rec, 3, testo));
    EXPECT_EQ(testo, "05/03/2001"); // a bad date leaves the field as it was
}

TEST_F(CampiDB, SaveBlobReplacesTheWholeMemo)
{
    ASSERT_EQ(rec.putInt(2, 1), 0);
    ASSERT_EQ(cursore->append(rec), 0);
    // SaveBlob gets no record, so the cursor must stand on the row first.
    ASSERT_EQ(cursore->first(&rec), 0);
    ASSERT_EQ(SaveBlob("una nota lunga abbastanza", 4, *cursore), 0);
    // Overwriting just the start of the first text would leave "breveota lunga abbastanza".
    ASSERT_EQ(SaveBlob("breve", 4, *cursore), 0);
    std::unique_ptr<engine::Blob> blob;
    ASSERT_EQ(cursore->openBlob(4, engine::BlobMode::ReadOnly, &blob), 0);
    std::int64_t size = 0;
    ASSERT_EQ(blob->size(&size), 0);
    std::string letto;
    ASSERT_EQ(blob->read(0, size, &letto), 0);
    EXPECT_EQ(letto, "breve");
}

} // namespace
} // namespace clinora::dbkit
