// The temporary table of a list: lines parsed back into fields (dates, amounts shown with thousands
// points, blank cells, leading blanks), rows appended from cursors with and without the acceptance test,
// shown in a list, and saved as a dBASE file (read back here by a small reader) and as a table file of
// the engine, replacing an existing file only once the new one is complete.
#include "lists/grid/MemCur.h"

#include "lists/grid/CurList.h"
#include "lists/grid/tests/CursoriFixture.h"

#include <map>

namespace clinora::grid::test {
namespace {

// The records of a dBASE III file: field name -> value with the padding blanks removed.
std::vector<std::map<std::string, std::string>> leggiDbf(const std::filesystem::path& file)
{
    // The file is read whole and decoded by offsets, without the engine, so the check does not
    // lean on the code that wrote it.
    const std::string b = clinora::test::readFile(file);
    const auto u16 = [&](std::size_t at) {
        // The bytes go through unsigned char because a plain char may be signed, and a byte such
        // as 0xE8 would then set the high bits of the result. The low byte comes first: 0x61 0x01
        // gives 0x161, which is 353.
        return static_cast<unsigned char>(b[at]) | (static_cast<unsigned char>(b[at + 1]) << 8);
    };
    // Less than 33 bytes cannot hold the 32-byte header and the mark that ends the field list. The
    // empty result then fails the caller's check on the number of records.
    if (b.size() < 33 || b[0] != 0x03) return {};
    const std::size_t conta = u16(4) | (static_cast<std::size_t>(u16(6)) << 16);
    const std::size_t intestazione = u16(8), lunghezza = u16(10);
    struct Campo
    {
        std::string nome;
        std::size_t lunghezza;
    };
    std::vector<Campo> campi;
    // Each field descriptor takes 32 bytes and the list ends at 0x0D. The name is padded with zero
    // bytes, so building it from a C string stops at its end; byte 16 holds the field's width.
    for (std::size_t at = 32; at < b.size() && b[at] != 0x0D; at += 32)
        campi.push_back({std::string(b.c_str() + at), static_cast<unsigned char>(b[at + 16])});
    std::vector<std::map<std::string, std::string>> out;
    for (std::size_t r = 0; r < conta; ++r) {
        // The added 1 skips the deletion flag that opens every record. With a header of 353 bytes
        // and records of 100, the fields of record 2 start at 353 + 200 + 1 = 554.
        std::size_t at = intestazione + r * lunghezza + 1;
        std::map<std::string, std::string> record;
        for (const Campo& c : campi) {
            std::string v = b.substr(at, c.lunghezza);
            // A value of blanks only has no first other character, so its whole size is erased.
            // The next line then gets npos, and npos + 1 wraps to 0, which is a valid start on an
            // empty string.
            v.erase(0, v.find_first_not_of(' ') == std::string::npos ? v.size() : v.find_first_not_of(' '));
            v.erase(v.find_last_not_of(' ') + 1);
            record[c.nome] = v;
            at += c.lunghezza;
        }
        out.push_back(record);
    }
    // The file must be exactly as long as its header announces and close with 0x1A. Otherwise no
    // records are returned, so a test on the count checks the framing too.
    if (b.back() != 0x1A || b.size() != intestazione + conta * lunghezza + 1) return {};
    return out;
}

class MemCurTest : public CursoriFixture
{
protected:
    // The rows of the temporary table.
    std::vector<engine::Record> tutte(MemCur& m)
    {
        std::vector<engine::Record> out;
        // Before CreateFrom there is no cursor, and the engine's calls return 0 on success, so a
        // failed rewind also gives no rows.
        if (!m.cursore() || m.cursore()->setToBegin()) return out;
        engine::Record r = m.cursore()->makeRecord();
        // The loop leaves the table's cursor behind the last row; a test that goes on with that
        // cursor must place it again first.
        while (m.cursore()->next(&r) == 0)
            out.push_back(r);
        return out;
    }
};

TEST_F(MemCurTest, ALineGoesBackIntoTheFields)
{
    // The lines are cut at tabs and start at Cognome, as the order listed below shows. The table's
    // own number is not part of them.
    MemCur m(*sessione);
    ASSERT_EQ(m.CreateFrom(*cursore), 0);
    EXPECT_TRUE(std::filesystem::exists(m.tabella()));
    // Cognome, Data, Importo, Quota, Pezzi, Totale, SMS, Note, Foto, Ora.
    ASSERT_EQ(m.AppendFrom(" Bianchi\t05/02/2024\t1.234,56\t \t 7\t1.234\tYes\t x\tfoto\t12\t"), 0);
    // This line has eight cells only. The fields after Note get nothing and must stay blank.
    ASSERT_EQ(m.AppendFrom("x\t\t1234.5\t1.234\t\t\tNo\t  due\t"), 0);
    const std::vector<engine::Record> r = tutte(m);
    ASSERT_EQ(r.size(), 2u);
    std::string s;
    std::int32_t giorno = 0;
    double v = 0;
    std::int32_t n = 0;
    ASSERT_EQ(r[0].getString(Cognome, &s), 0);
    EXPECT_EQ(s, "Bianchi"); // one leading blank goes
    ASSERT_EQ(r[0].getDate(Data, &giorno), 0);
    EXPECT_EQ(giorno, dbkit::TData::fromDayMonthYear(5, 2, 2024).dayNumber());
    ASSERT_EQ(r[0].getDouble(Importo, &v), 0);
    EXPECT_DOUBLE_EQ(v, 1234.56);
    EXPECT_TRUE(r[0].isBlank(Quota)); // an empty cell stays blank, not 0
    ASSERT_EQ(r[0].getInt(Pezzi, &n), 0);
    EXPECT_EQ(n, 7);
    ASSERT_EQ(r[0].getInt(Totale, &n), 0);
    EXPECT_EQ(n, 1234);
    bool b = false;
    ASSERT_EQ(r[0].getBool(Sms, &b), 0);
    EXPECT_TRUE(b);
    ASSERT_EQ(r[0].getString(Note, &s), 0);
    EXPECT_EQ(s, "x");
    // The first line did hold text in these two cells, "foto" and "12". Neither is taken into its
    // field, and the append still returns 0.
    EXPECT_TRUE(r[0].isBlank(Foto));
    EXPECT_TRUE(r[0].isBlank(Ora));

    ASSERT_EQ(r[1].getString(Cognome, &s), 0);
    EXPECT_EQ(s, "x"); // one character: kept as it is
    EXPECT_TRUE(r[1].isBlank(Data));
    // The point of 1234.5 is followed by one digit, so it is a decimal point. In the next cell,
    // 1.234, three digits follow and the point is read as a thousands separator.
    ASSERT_EQ(r[1].getDouble(Importo, &v), 0);
    EXPECT_DOUBLE_EQ(v, 1234.5);
    ASSERT_EQ(r[1].getDouble(Quota, &v), 0);
    EXPECT_DOUBLE_EQ(v, 1234); // thousands, not 1.234
    EXPECT_TRUE(r[1].isBlank(Pezzi));
    ASSERT_EQ(r[1].getString(Note, &s), 0);
    EXPECT_EQ(s, " due"); // only one blank goes
    EXPECT_TRUE(r[1].isBlank(Ora));

    // A line of a date in another order than the session's is no date.
    ASSERT_EQ(m.AppendFrom("y\t2024/02/05\t"), 0);
    // The append succeeds all the same: the row is there at index 2 and only its date is blank.
    EXPECT_TRUE(tutte(m)[2].isBlank(Data));
}

TEST_F(MemCurTest, ListLinesReachTheTableWithTheirRawValues)
{
    righe(3);
    MemCur m(*sessione);
    ASSERT_EQ(m.CreateFrom(*cursore), 0);
    ListaFinta lista;
    // Given the table, the list writer also appends each line it shows. That is why three rows are
    // found below without a call to AppendFrom.
    CurList elenco(&m);
    ASSERT_EQ(elenco.DisplayTable(*cursore, &lista), 0);
    EXPECT_EQ(parti(lista.righe[0])[2], "1.234,56");
    const std::vector<engine::Record> r = tutte(m);
    ASSERT_EQ(r.size(), 3u);
    double v = 0;
    ASSERT_EQ(r[2].getDouble(Importo, &v), 0);
    EXPECT_DOUBLE_EQ(v, 1234.56);
    ASSERT_EQ(r[2].getDouble(Quota, &v), 0);
    // The value here is the whole number 1235, while rows appended straight from the cursor keep
    // their decimals, as 1234.6000 in the dBASE test shows.
    EXPECT_DOUBLE_EQ(v, 1235);
    std::int32_t giorno = 0;
    ASSERT_EQ(r[2].getDate(Data, &giorno), 0);
    EXPECT_EQ(giorno, dbkit::TData::fromDayMonthYear(7, 2, 2024).dayNumber());

    // Shown again from the table: the same lines, with the table's own numbers.
    ListaFinta dopo;
    m.Display(dopo);
    EXPECT_EQ(dopo.righe.size(), 3u);
    EXPECT_EQ(dopo.numeri, (std::vector<std::int32_t>{1, 2, 3}));
    EXPECT_EQ(parti(dopo.righe[1])[0], "Rossi 1");
}

constexpr int CursoriFixture_Sms = 8; // the logical field of the fixture table

// Lets a test see the acceptance hook at work: it keeps the rows whose logical field is set and
// notes every call.
class SoloPari : public MemCur
{
public:
    using MemCur::MemCur;
    // One entry for each call with the filter it received, so both the number of calls and the
    // value passed on can be checked.
    std::vector<std::intptr_t> filtri;

protected:
    bool Accetta(const std::vector<std::string>& testi, std::intptr_t filtro) override
    {
        filtri.push_back(filtro);
        // Field numbers count from 1 and the texts from 0, so field 8 is found at index 7.
        return testi[CursoriFixture_Sms - 1] == "Yes";
    }
};

TEST_F(MemCurTest, CursorsAreAppendedWholeOrThroughTheAcceptanceTest)
{
    righe(5);
    SoloPari m(*sessione);
    ASSERT_EQ(m.CreateFrom(*cursore), 0);
    ASSERT_EQ(cursore->setToEnd(), 0); // from the first row whatever the position
    ASSERT_EQ(m.AppendFrom(*cursore), 0);
    EXPECT_TRUE(m.filtri.empty()); // no filter: every row, no test
    ASSERT_EQ(tutte(m).size(), 5u);
    // The record is copied because tutte returns its vector by value; a reference to the element
    // would dangle at the end of this statement.
    const engine::Record primo = tutte(m)[0];
    std::string s;
    ASSERT_EQ(primo.getString(Note, &s), 0);
    EXPECT_EQ(s, "una nota piuttosto lunga"); // memos and pictures whole
    EXPECT_FALSE(primo.isBlank(Foto));
    // tutte has run to the end of the table, and the picture is opened on the row where the cursor
    // stands.
    ASSERT_EQ(m.cursore()->first(), 0);
    std::unique_ptr<engine::Blob> foto;
    std::int64_t size = 0;
    ASSERT_EQ(m.cursore()->openBlob(Foto, engine::BlobMode::ReadOnly, &foto), 0);
    ASSERT_EQ(foto->size(&size), 0);
    ASSERT_EQ(foto->read(0, size, &s), 0);
    // The escape ends before the P, which is no hexadecimal digit, so four bytes are compared.
    EXPECT_EQ(s, "\x89PNG");
    foto.reset();

    ASSERT_EQ(m.AppendFrom(*cursore, 9), 0);
    // The parentheses matter: they build five entries of 9, where braces would build the two
    // entries 5 and 9.
    EXPECT_EQ(m.filtri, std::vector<std::intptr_t>(5, 9));
    EXPECT_EQ(tutte(m).size(), 8u); // rows 0, 2 and 4 again

    // A new table replaces the old one, which goes.
    const std::filesystem::path vecchia = m.tabella();
    ASSERT_EQ(m.CreateFrom(campi), 0);
    EXPECT_FALSE(std::filesystem::exists(vecchia));
    EXPECT_TRUE(tutte(m).empty());
    const std::filesystem::path ultima = m.tabella();
    {
        // Two tables alive at once need different files. The inner scope ends the second object
        // before the test goes on.
        MemCur via(*sessione);
        ASSERT_EQ(via.CreateFrom(campi), 0);
        EXPECT_NE(via.tabella(), ultima);
    }
}

TEST_F(MemCurTest, SavedAsDbaseTheValuesReadBack)
{
    righe(2);
    MemCur m(*sessione);
    ASSERT_EQ(m.CreateFrom(*cursore), 0);
    ASSERT_EQ(m.AppendFrom(*cursore), 0);
    ASSERT_EQ(m.AppendFrom("Verdi àè\t\t\t\t\t\t\t"), 0);
    const std::filesystem::path file = cartella / "elenco.dbf";
    ASSERT_EQ(m.SalvaCome(file, MemCur::Formato::Dbase), 0);
    const auto r = leggiDbf(file);
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[0].at("AUTO"), "1");
    EXPECT_EQ(r[0].at("COGNOME"), "Rossi 0");
    // dBASE stores dates as eight digits, year first, whatever order the session shows them in.
    EXPECT_EQ(r[1].at("DATA"), "20240206");
    EXPECT_EQ(r[0].at("IMPORTO"), "1234.56");
    EXPECT_EQ(r[0].at("QUOTA"), "1234.6000");
    EXPECT_EQ(r[0].at("PEZZI"), "-3");
    // 70000 does not fit in 16 bits; cut to them it would read back as 4464.
    EXPECT_EQ(r[0].at("TOTALE"), "70000");
    EXPECT_EQ(r[0].at("SMS"), "T");
    EXPECT_EQ(r[1].at("SMS"), "F");
    EXPECT_EQ(r[0].at("NOTE"), "una nota piuttosto lunga");
    EXPECT_FALSE(r[0].contains("FOTO"));             // pictures have no dBASE form
    EXPECT_EQ(r[2].at("COGNOME"), "Verdi \xE0\xE8"); // Windows-1252
    const std::string bytes = clinora::test::readFile(file);
    // ASSERT stops the test here if the file is too short, since the next line reads byte 29
    // directly.
    ASSERT_GT(bytes.size(), 32u);
    EXPECT_EQ(static_cast<unsigned char>(bytes[29]), 0x57) << "the header tells readers the code page";
    // A blank number is written as blanks, which the reader trims to nothing. A 0 here would mean
    // the blank had been lost.
    EXPECT_EQ(r[2].at("IMPORTO"), "");
    // The question mark is dBASE's sign for a logical value not set, kept apart from F.
    EXPECT_EQ(r[2].at("SMS"), "?");
}

TEST_F(MemCurTest, SavedAsATableItOpensThroughTheEngine)
{
    righe(4);
    MemCur m(*sessione);
    ASSERT_EQ(m.CreateFrom(*cursore), 0);
    ASSERT_EQ(m.AppendFrom(*cursore), 0);
    const std::filesystem::path file = cartella / "export" / "ELENCO.db";
    std::filesystem::create_directories(file.parent_path());
    ASSERT_EQ(m.SalvaCome(file, MemCur::Formato::Tabella), 0);
    std::unique_ptr<engine::Cursor> c;
    ASSERT_EQ(sessione->openTable(file.string(), &c, -1), 0);
    std::int64_t n = 0;
    ASSERT_EQ(c->recordCount(&n), 0);
    EXPECT_EQ(n, 4);
    // The table format keeps all fields, pictures included, unlike the dBASE file.
    EXPECT_EQ(c->fields().size(), campi.size());
    engine::Record r = c->makeRecord();
    ASSERT_EQ(c->next(&r), 0);
    EXPECT_EQ(TestoCampo(r, Cognome), "Rossi 0");
    EXPECT_EQ(TestoCampo(r, Importo), "1234.56");
}

TEST_F(MemCurTest, ASaveReplacesAnExistingFileOnlyWhenItSucceeds)
{
    righe(2);
    MemCur m(*sessione);
    ASSERT_EQ(m.CreateFrom(*cursore), 0);
    ASSERT_EQ(m.AppendFrom(*cursore), 0);
    for (const MemCur::Formato formato : {MemCur::Formato::Dbase, MemCur::Formato::Tabella}) {
        const std::filesystem::path file =
            cartella / (formato == MemCur::Formato::Dbase ? "vecchio.dbf" : "vecchio.db");
        clinora::test::writeFile(file, "contenuto di prima");
        // The new file cannot be written: the old one stays and the failure is told.
        std::filesystem::path nuovo = file;
        // The += joins the text to the file name, giving vecchio.dbf.nuovo beside the target; /=
        // would have made a path below it.
        nuovo += ".nuovo";
        // A folder with something in it now holds the name the save writes to first. It can
        // neither be opened as a file nor removed by a plain delete, so the save must fail.
        std::filesystem::create_directories(nuovo / "occupato");
        // The loop runs once for each format; a box left from the first round would satisfy the
        // check in the second.
        ui.boxes.clear();
        EXPECT_NE(m.SalvaCome(file, formato), 0);
        EXPECT_EQ(clinora::test::readFile(file), "contenuto di prima");
        EXPECT_FALSE(ui.boxes.empty());
        // Once it can: replaced.
        std::filesystem::remove_all(nuovo);
        ASSERT_EQ(m.SalvaCome(file, formato), 0);
        EXPECT_NE(clinora::test::readFile(file), "contenuto di prima");
        // The working file must not stay behind after the replacement.
        EXPECT_FALSE(std::filesystem::exists(nuovo));
    }
    EXPECT_EQ(leggiDbf(cartella / "vecchio.dbf").size(), 2u);
}

TEST_F(MemCurTest, SaveAsksForTheFileAndItsKind)
{
    righe(1);
    MemCur m(*sessione);
    EXPECT_FALSE(m.Save()); // no table yet: no dialog
    EXPECT_TRUE(ui.fileRequests.empty());
    ASSERT_EQ(m.CreateFrom(*cursore), 0);
    ASSERT_EQ(m.AppendFrom(*cursore), 0);
    EXPECT_FALSE(m.Save()); // cancelled
    ASSERT_EQ(ui.fileRequests.size(), 1u);
    // This refers into the recorded requests, so it is read before the later calls of Save add to
    // them.
    const ui::FileRequest& q = ui.fileRequests[0];
    ASSERT_EQ(q.filters.size(), 2u);
    EXPECT_EQ(q.filters[0].description, "File DBase");
    EXPECT_EQ(q.filters[0].patterns, std::vector<std::string>{"*.dbf"});
    EXPECT_EQ(q.filters[1].description, "File Paradox");
    EXPECT_EQ(q.filters[1].patterns, std::vector<std::string>{"*.db"});
    EXPECT_EQ(q.defaultSuffix, "dbf");
    EXPECT_TRUE(q.confirmOverwrite);

    // The answers are used in order, the first Save getting scelto.db. They name only a path, so
    // the ending decides which kind is written.
    ui.files.push_back(cartella / "scelto.db");
    ui.files.push_back(cartella / "scelto.dbf");
    EXPECT_TRUE(m.Save());
    EXPECT_TRUE(m.Save());
    std::unique_ptr<engine::Cursor> c;
    EXPECT_EQ(sessione->openTable((cartella / "scelto.db").string(), &c, -1), 0);
    EXPECT_EQ(leggiDbf(cartella / "scelto.dbf").size(), 1u);
}

TEST_F(MemCurTest, TheTemporaryTableGoesWithTheObject)
{
    // Declared outside the block so that the path outlives the object whose destructor removes the
    // file.
    std::filesystem::path tabella;
    {
        MemCur m(*sessione);
        ASSERT_EQ(m.CreateFrom(*cursore), 0);
        tabella = m.tabella();
        EXPECT_EQ(tabella.parent_path(), sessione->privateFolder());
        EXPECT_EQ(tabella.filename().string().substr(0, 8), "__temp##");
    }
    EXPECT_FALSE(std::filesystem::exists(tabella));
}

TEST(LeggiNumero, ReadsCellsWithAndWithoutThousandsPoints)
{
    struct Caso
    {
        const char* testo;
        bool ok;
        double valore;
    };
    // With a comma present the points are separators, so 1.234,56 is 1234.56. Without one, a point
    // followed by groups of three digits separates thousands, as in 1.234.567, and any other point
    // is decimal, as in 12.5.
    for (const Caso& c : std::vector<Caso>{{"1.234,56", true, 1234.56},
                                           {"1234,56", true, 1234.56},
                                           {"1234.56", true, 1234.56},
                                           {"1.234", true, 1234},
                                           {"1.234.567", true, 1234567},
                                           {"-1.234,5", true, -1234.5},
                                           {"12.5", true, 12.5},
                                           {" 42 ", true, 42},
                                           {"abc", false, 0},
                                           {"", false, 0}}) {
        double v = 0;
        EXPECT_EQ(LeggiNumero(c.testo, &v), c.ok) << c.testo;
        // When no number is read the value left in v is not checked; callers can rely on the
        // returned flag alone.
        if (c.ok) {
            EXPECT_DOUBLE_EQ(v, c.valore) << c.testo;
        }
    }
}

} // namespace
} // namespace clinora::grid::test
