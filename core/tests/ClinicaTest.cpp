// The clinical entries accessor: reading a folder's rows, new rows from a cleared record, rewriting,
// deleting, copying a folder, and the age on a date.
#include "core/tests/ArchivioFixture.h"

#include "core/Database.h"

namespace clinora::core::test {
namespace {

namespace cl = campoClinica;

// Fixture that opens one archive and binds the accessor db to its clinical cursor and buffer. The
// tests work on the same state from two sides: db adds, finds and reads entries, while c() and
// BufferClinica let a test plant raw rows or look at the fields of the row last found.
class ClinicaTest : public ArchivioFixture
{
protected:
    void SetUp() override
    {
        // The order matters: the base set-up comes first, creaEApri then opens the archive that
        // a(0) refers to, and its cursor and buffer must exist before SetDB takes their addresses.
        ArchivioFixture::SetUp();
        creaEApri("ROSSI");
        db.SetDB(&a(0).CursoreClinica, &a(0).BufferClinica);
    }
    engine::Cursor& c() { return *a(0).CursoreClinica; }
    // The entry carries no patient or folder, so a test calls db.Cerca before it adds one. The
    // price has three decimals, which lets the read-back show the rounding.
    TClinicaRec voce(const std::string& dente, const std::string& data = "05/03/2001")
    {
        TClinicaRec r;
        r.Dente = dente;
        r.Terapia = "OTT";
        r.Descrizione = "Otturazione " + dente;
        r.Data = data;
        r.Dottore = "AB";
        r.Prezzo = 80.456;
        r.Valuta = "E";
        r.Colore = 0x00FF00;
        return r;
    }
    // Searches, then pulls rows from IsCliente until it returns false. A folder of -1 reads the
    // patient's rows from all folders, and a search that finds no rows must still return true. The
    // search runs on the shared db, so it replaces the one a test made before.
    std::vector<TClinicaRec> leggi(short codice, short cartella, std::string_view tipo = {})
    {
        std::vector<TClinicaRec> out;
        EXPECT_TRUE(db.Cerca(codice, cartella));
        TClinicaRec r;
        while (db.IsCliente(&r, tipo))
            out.push_back(r);
        return out;
    }
    Database db;
};

TEST_F(ClinicaTest, NewEntriesStartClearedAndComeBackWithTheirNumber)
{
    // Run on an empty archive for its side effect: patient 1 and folder 0 become the place where
    // NuovoRecord puts the next entries.
    db.Cerca(1, 0);
    TClinicaRec prima = voce("11");
    prima.DataFatto = "06/03/2001";
    ASSERT_TRUE(db.NuovoRecord(&prima, EtaSesso(42, true)));
    // NuovoRecord writes the new number back into the caller's record; CercaRecord, ModificaRecord
    // and CancellaRecord later find the row through it.
    EXPECT_GT(prima.Auto, 0u);
    // The second entry has no dates: it must not take the first one's from the buffer.
    TClinicaRec seconda = voce("12", "");
    ASSERT_TRUE(db.NuovoRecord(&seconda, EtaSesso(42, false)));
    EXPECT_NE(seconda.Auto, prima.Auto);

    const std::vector<TClinicaRec> righe = leggi(1, 0);
    ASSERT_EQ(righe.size(), 2u);
    EXPECT_EQ(righe[0].Data, "05/03/2001");
    EXPECT_EQ(righe[0].DataFatto, "06/03/2001");
    EXPECT_EQ(righe[0].Auto, prima.Auto);
    // 80.456 in currency "E" comes back with two decimals, as 80.46.
    EXPECT_DOUBLE_EQ(righe[0].Prezzo, 80.46);
    EXPECT_EQ(righe[0].Colore, 0x00FF00);
    EXPECT_EQ(righe[1].Data, "");
    EXPECT_EQ(righe[1].DataFatto, "");
    // CercaRecord brings the stored row into the shared buffer, so the two field checks below it
    // read that row. The true given to EtaSesso is stored as "F", the false of the second entry as
    // "M".
    ASSERT_TRUE(db.CercaRecord(&prima));
    EXPECT_EQ(GetShortField(a(0).BufferClinica, cl::Eta), 42);
    EXPECT_EQ(GetTextField(a(0).BufferClinica, cl::Sesso), "F");
    ASSERT_TRUE(db.CercaRecord(&seconda));
    EXPECT_EQ(GetTextField(a(0).BufferClinica, cl::Sesso), "M");
}

TEST_F(ClinicaTest, ReadsKindDefaultsPricesByCurrencyAndAllFolders)
{
    // Rows planted by field number, past the accessor, so that fields can be left out: this one
    // has a currency and a kind, the next has neither.
    riga(c(), {{1, std::int64_t{1}},
               {2, std::int64_t{0}},
               {3, std::string("11")},
               {4, std::string("A")},
               {9, 1234.567},
               {21, std::string("E")},
               {17, std::string("PR")}});
    riga(c(), {{1, std::int64_t{1}},
               {2, std::int64_t{1}},
               {3, std::string("21")},
               {4, std::string("B")},
               {9, 1234.567}});
    // Another patient's row, which the search for patient 1 must leave out.
    riga(c(), {{1, std::int64_t{2}}, {2, std::int64_t{0}}, {3, std::string("31")}, {4, std::string("C")}});
    const std::vector<TClinicaRec> tutte = leggi(1, -1, "CO");
    ASSERT_EQ(tutte.size(), 2u);
    EXPECT_EQ(tutte[0].Tipo, "PR");
    EXPECT_DOUBLE_EQ(tutte[0].Prezzo, 1234.57);
    EXPECT_EQ(tutte[1].Tipo, "CO"); // a blank kind takes the one asked for
    // Without a currency the price is rounded to a whole number, 1234.567 to 1235, while the "E"
    // row above keeps two decimals.
    EXPECT_DOUBLE_EQ(tutte[1].Prezzo, 1235);
    EXPECT_EQ(tutte[1].Convenzione, 0);
    EXPECT_EQ(leggi(1, 1).size(), 1u);
    // A patient with no rows: the search succeeds and the first IsCliente ends the loop.
    EXPECT_EQ(leggi(3, -1).size(), 0u);
}

TEST_F(ClinicaTest, RewritingBlanksAnEmptyDateDoneAndKeepsAnUnreadableDate)
{
    db.Cerca(1, 0);
    TClinicaRec r = voce("11");
    r.DataFatto = "06/03/2001";
    ASSERT_TRUE(db.NuovoRecord(&r, EtaSesso(30, false)));
    // The two dates are treated differently on rewriting: the empty date done clears the stored
    // one, while the impossible 31/02 leaves the stored 05/03/2001 in place.
    r.DataFatto = "";
    r.Data = "31/02/2001"; // no such day
    r.Descrizione = "Devitalizzazione";
    r.Fatto = 1;
    ASSERT_TRUE(db.ModificaRecord(&r));
    const std::vector<TClinicaRec> righe = leggi(1, 0);
    ASSERT_EQ(righe.size(), 1u);
    EXPECT_EQ(righe[0].Data, "05/03/2001");
    EXPECT_EQ(righe[0].DataFatto, "");
    EXPECT_EQ(righe[0].Descrizione, "Devitalizzazione");
    EXPECT_EQ(righe[0].Fatto, 1);

    // Same contents with a number that no row has, so the refusal can come from the number alone.
    TClinicaRec assente = r;
    assente.Auto = 9999;
    EXPECT_FALSE(db.ModificaRecord(&assente));
    // The failed rewrite shows one message, with the entry's description as its caption.
    ASSERT_EQ(ui_.boxes.size(), 1u);
    EXPECT_EQ(ui_.boxes[0].text, "Impossibile individuare record clinico");
    EXPECT_EQ(ui_.boxes[0].caption, "Devitalizzazione");
    EXPECT_FALSE(db.CancellaRecord(&assente));
    EXPECT_TRUE(db.CancellaRecord(&r));
    EXPECT_TRUE(leggi(1, 0).empty());
}

TEST_F(ClinicaTest, AgeAndSexAreRewrittenFromTheBirthDate)
{
    db.Cerca(1, 0);
    TClinicaRec r = voce("11", "15/06/2010");
    ASSERT_TRUE(db.NuovoRecord(&r, EtaSesso(0, false)));
    // The entry was stored with age 0 and "M"; the age is now worked out on the entry's own date,
    // 15/06/2010, against the birth date, which gives 30.
    ASSERT_TRUE(db.ModificaEtaSesso(&r, "F", "15/06/1980"));
    ASSERT_TRUE(db.CercaRecord(&r));
    EXPECT_EQ(GetShortField(a(0).BufferClinica, cl::Eta), 30); // thirty on the day
    EXPECT_EQ(GetTextField(a(0).BufferClinica, cl::Sesso), "F");
}

// The age is the difference of the years, less one while the day and month of the birthday are
// still to come: 14/06/2010 against 15/06/1980 gives 30 - 1 = 29. A missing or unreadable date
// gives 0.
TEST(EtaAllaData, CountsWholeYearsByCalendarDate)
{
    struct Caso
    {
        const char* data;
        const char* nascita;
        int eta;
    };
    const Caso casi[] = {
        {"15/06/2010", "15/06/1980", 30}, // the birthday itself, a leap year of birth notwithstanding
        {"14/06/2010", "15/06/1980", 29},
        {"16/06/2010", "15/06/1980", 30},
        {"14/06/2010", "15/06/1981", 28},
        {"15/06/2010", "15/06/1981", 29},
        {"01/03/2001", "01/03/1980", 21}, // day 60 of a common year against day 61 of a leap year
        {"28/02/2001", "01/03/1980", 20},
        {"28/02/2001", "29/02/2000", 0}, // born on 29 February: a common year counts from 1 March
        {"01/03/2001", "29/02/2000", 1},
        {"29/02/2004", "29/02/2000", 4},
        {"01/01/2000", "31/12/1999", 0},
        {"15/06/2010", "", 0},           // no birth date
        {"", "15/06/1980", 0},           // no date
        {"15/06/2010", "99/99/1980", 0}, // not a date
    };
    for (const Caso& c : casi)
        EXPECT_EQ(EtaAllaData(c.data, c.nascita), c.eta) << c.data << " " << c.nascita;
}

TEST_F(ClinicaTest, DuplicatesAFolderWithNewNumbersAndDeletesByFolderOrPatient)
{
    db.Cerca(1, 0);
    TClinicaRec r1 = voce("11"), r2 = voce("12");
    ASSERT_TRUE(db.NuovoRecord(&r1, EtaSesso(40, false)));
    ASSERT_TRUE(db.NuovoRecord(&r2, EtaSesso(40, false)));
    // Copies folder 0 of patient 1 into folder 1. The originals stay, and the copies get numbers
    // of their own.
    ASSERT_TRUE(db.DuplicaCartella(1, 0, 1));
    const std::vector<TClinicaRec> copie = leggi(1, 1);
    ASSERT_EQ(copie.size(), 2u);
    EXPECT_EQ(copie[0].Descrizione, "Otturazione 11");
    EXPECT_NE(copie[0].Auto, r1.Auto);
    EXPECT_TRUE(db.DuplicaCartella(1, 5, 6)); // an empty folder copies nothing
    EXPECT_TRUE(leggi(1, 6).empty());
    // A folder cannot be copied onto itself.
    EXPECT_FALSE(db.DuplicaCartella(1, 0, 0));

    // Patient 2 has a row in the same folder number, so both deletions below must also go by
    // patient.
    riga(c(), {{1, std::int64_t{2}}, {2, std::int64_t{0}}, {3, std::string("21")}});
    ASSERT_TRUE(db.CancellaCartella(1, 0));
    // The two originals are gone and the two copies in folder 1 remain.
    EXPECT_EQ(leggi(1, -1).size(), 2u);
    ASSERT_TRUE(db.Cancella(1));
    EXPECT_TRUE(leggi(1, -1).empty());
    EXPECT_EQ(leggi(2, -1).size(), 1u);
}

} // namespace
} // namespace clinora::core::test
