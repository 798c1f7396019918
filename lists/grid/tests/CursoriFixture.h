// A session on a test folder with a table of every field kind (an automatic number first), for the
// tests of the cursor lists and the temporary tables.
#pragma once

#include "tests/support/RecordingUi.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestSession.h"

#include "dbkit/Data.h"
#include "lists/grid/ListaRighe.h"
#include "platform/engine/Session.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace clinora::grid::test {

// Gives each test a fresh table on disk, open through a live engine session, and the means to fill
// it with predictable rows. SetUp starts the session, creates the table from the field list and
// opens the cursor on it; a fatal failure there keeps the test body from running, while TearDown
// still runs. Rows go in through that one cursor, which is rewound after a fill so that the test
// reads from the first row. Tests share the session, field list and cursor, and may add rows or
// tables of their own.
class CursoriFixture : public ::testing::Test
{
protected:
    enum Campo
    {
        // Records number their fields from 1 while `campi` counts from 0: Cognome is field 2 and
        // campi[1]. The order here must stay that of the list in SetUp.
        Auto = 1,
        Cognome,
        Data,
        Importo,
        Quota,
        Pezzi,
        Totale,
        Sms,
        Note,
        Foto,
        Ora
    };
    static constexpr int kCampi = 11;

    void SetUp() override
    {
        sessione = clinora::test::startTestSession(cartella / "lock", cartella / "privata");
        ASSERT_TRUE(sessione);
        using engine::FieldType;
        campi = {{0, "Auto", FieldType::Autoinc, 0, {}}, {0, "Cognome", FieldType::Alpha, 25, {}},
                 {0, "Data", FieldType::Date, 0, {}},    {0, "Importo", FieldType::Money, 0, {}},
                 {0, "Quota", FieldType::Number, 0, {}}, {0, "Pezzi", FieldType::Short, 0, {}},
                 {0, "Totale", FieldType::Long, 0, {}},  {0, "SMS", FieldType::Logical, 0, {}},
                 {0, "Note", FieldType::Memo, 10, {}},   {0, "Foto", FieldType::Graphic, 0, {}},
                 {0, "Ora", FieldType::Time, 0, {}}};
        tabella = (cartella / "ROSSI.db").string();
        ASSERT_EQ(sessione->createTable({tabella, campi, {}}, false), 0);
        ASSERT_EQ(sessione->openTable(tabella, &cursore, -1), 0);
    }
    void TearDown() override
    {
        // The cursor was opened on the session, so it goes before the session is stopped.
        cursore.reset();
        clinora::test::stopTestSession(sessione);
    }

    // Appends a full row; `i` makes its values differ.
    void riga(int i)
    {
        engine::Record r = cursore->makeRecord();
        r.clear();
        // Row 0 is "Rossi 0", dated 5 February, with a true logical; row 1 is "Rossi 1", dated 6
        // February, with a false one. The automatic number is not set here.
        ASSERT_EQ(r.putString(Cognome, "Rossi " + std::to_string(i)), 0);
        ASSERT_EQ(r.putDate(Data, dbkit::TData::fromDayMonthYear(5, 2, 2024).dayNumber() + i), 0);
        ASSERT_EQ(r.putDouble(Importo, 1234.56), 0);
        ASSERT_EQ(r.putDouble(Quota, 1234.6), 0);
        ASSERT_EQ(r.putInt(Pezzi, -3), 0);
        ASSERT_EQ(r.putInt(Totale, 70000), 0);
        ASSERT_EQ(r.putBool(Sms, i % 2 == 0), 0);
        ASSERT_EQ(r.putString(Note, "una nota piuttosto lunga"), 0);
        ASSERT_EQ(r.putBytes(Foto, "\x89PNG"), 0);
        ASSERT_EQ(r.putInt(Ora, 3600000), 0);
        ASSERT_EQ(cursore->append(r), 0);
    }
    void righe(int n)
    {
        for (int i = 0; i < n; ++i)
            riga(i);
        ASSERT_EQ(cursore->setToBegin(), 0);
    }

    clinora::test::RecordingUi ui;
    clinora::test::TempFolder cartella{"clinora-cursori"};
    std::unique_ptr<engine::Session> sessione;
    std::vector<engine::FieldDesc> campi;
    std::string tabella;
    std::unique_ptr<engine::Cursor> cursore;
};

// The lines and numbers a list received.
struct ListaFinta : ListaRighe
{
    void AggiungiRiga(const std::string& riga, std::int32_t dati) override
    {
        righe.push_back(riga);
        numeri.push_back(dati);
    }
    std::vector<std::string> righe;
    std::vector<std::int32_t> numeri;
};

// The tab-ended parts of a line.
inline std::vector<std::string> parti(const std::string& riga)
{
    std::vector<std::string> out;
    std::size_t da = 0;
    // A part counts once its tab is found: "a\tb\t" gives "a" and "b", "a\tb" only "a". Two tabs
    // in a row give an empty part.
    for (std::size_t tab; (tab = riga.find('\t', da)) != std::string::npos; da = tab + 1)
        out.push_back(riga.substr(da, tab - da));
    return out;
}

} // namespace clinora::grid::test
