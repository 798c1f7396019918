/*
 * Exercises an in-memory table of typed fields: rows are written through append or edit, then set
 * and post, and read back as text, as values or by row index. The tests share one field layout and
 * a helper that posts a single movement, so a test can set up a known stored order in a few lines.
 * On that base they check values worked out on reading, sorts that keep the current row, the saved
 * file with its refusals, and the notices sent to subscribers. Each test builds its own tables, so
 * none depends on another.
 */
#include "platform/report/MemTable.h"

#include "tests/support/TempFolder.h"

#include <fstream>
#include <gtest/gtest.h>

using namespace clinora::report;
using std::chrono::day;
using std::chrono::month;
using std::chrono::year;

namespace {

Date d(int dd, int mm, int yyyy)
{
    return Date{year(yyyy), month(mm), day(dd)};
}

// Movements as a summary keeps them: date, description, amount, currency, paid.
std::vector<FieldDef> movimenti()
{
    // The order of the fields matters as well as their names: the damaged rows in the save test
    // are typed by hand, one column per field in this order. The 10 is the size at which a
    // description is cut.
    return {{"Data", FieldType::Date},
            {"Descrizione", FieldType::Text, 10},
            {"Importo", FieldType::Money, 0, "€ #,.00;-€ #,.00;€ 0"},
            {"Valuta", FieldType::Text, 1},
            {"Codice", FieldType::Integer},
            {"Pagata", FieldType::Logical}};
}

// Date, description, amount, currency and code are filled and posted in one go, while Pagata stays
// unset. Amounts are passed as text so that set converts them. Keep descriptions within ten
// characters, or the stored text will differ from the one passed.
void riga(MemTable& t, Date data, const char* descrizione, const char* importo, std::int64_t codice = 1)
{
    t.append();
    t.set("Data", data);
    t.set("Descrizione", std::string(descrizione));
    t.set("Importo", std::string(importo));
    t.set("Valuta", std::string("E"));
    t.set("Codice", codice);
    t.post();
}

// Reads by row index and so leaves the current row alone, which lets a test check the order first
// and the current row afterwards. The order is the one in force, sorted or not.
std::vector<std::string> descrizioni(const MemTable& t)
{
    std::vector<std::string> out;
    for (int i = 0; i < t.recordCount(); ++i)
        out.push_back(t.textAt(i, t.fieldIndex("Descrizione")));
    return out;
}

} // namespace

TEST(MemTable, RowsGoThroughTheBufferAndKeepTheirFieldsTypes)
{
    MemTable t(movimenti());
    t.append();
    // Field names match regardless of case, and a text is converted to its field's type, here day,
    // month, year.
    t.set("data", std::string("05/03/2026"));
    t.set("Descrizione", std::string("Otturazione composita"));
    t.set("Importo", std::string("80,50"));
    t.set("Pagata", std::int64_t{1});
    EXPECT_EQ(t.recordCount(), 0) << "nothing is stored before post";
    t.post();
    ASSERT_EQ(t.recordCount(), 1);
    EXPECT_EQ(t.text("Data"), "05/03/2026");
    EXPECT_EQ(t.text("Descrizione"), "Otturazion") << "a text keeps its field's size";
    EXPECT_EQ(t.text("Importo"), "€ 80,50");
    EXPECT_EQ(t.text("Pagata"), "Sì");
    EXPECT_EQ(t.text("Codice"), "");

    // The cancelled edit drops the -3, so the amount reads 80,50 again. The same steps ended by
    // post would have replaced it.
    t.edit();
    t.set("Importo", Money::whole(-3));
    t.cancel();
    EXPECT_EQ(t.money("Importo"), Money::parse("80,5"));
    t.edit();
    t.set("Importo", std::string(""));
    t.post();
    EXPECT_TRUE(std::holds_alternative<std::monostate>(t.value("Importo")));

    EXPECT_THROW(t.set("Importo", Money()), std::logic_error) << "outside insert and edit";
    t.append();
    // A refused value throws from set itself, not from post: February has no 31st, and a word is
    // no integer. The insert is still open after the three failures, so cancel has to close it,
    // and the count stays at 1.
    EXPECT_THROW(t.set("Data", std::string("31/02/2026")), std::invalid_argument);
    EXPECT_THROW(t.set("Codice", std::string("dodici")), std::invalid_argument);
    EXPECT_THROW(t.set("Nessuno", std::int64_t{1}), std::invalid_argument);
    t.cancel();
    EXPECT_EQ(t.recordCount(), 1);
    EXPECT_THROW(t.addField({"Altro"}), std::logic_error);

    // Removing the only row leaves no current row, which recNo reports as -1.
    t.remove();
    EXPECT_TRUE(t.isEmpty());
    EXPECT_EQ(t.recNo(), -1);
}

TEST(MemTable, CalculatedAndLookupFieldsAreWorkedOutWhenRead)
{
    MemTable conti({{"Codice", FieldType::Integer}, {"Nome", FieldType::Text}});
    // Class template deduction decays both names to const char*, so the pairs have one type and
    // the loop can take them as a braced list.
    for (auto [codice, nome] : {std::pair{1, "Cassa"}, std::pair{2, "Banca"}}) {
        conti.append();
        conti.set("Codice", std::int64_t{codice});
        conti.set("Nome", std::string(nome));
        conti.post();
    }
    MemTable t(movimenti());
    // The function gets a view of the row being read, not the current row of the table, and nobody
    // ever sets the field: 10,25 gives 20,50.
    t.addCalculated({"Doppio", FieldType::Money},
                    [](const RowView& r) -> Value { return r.money("Importo") + r.money("Importo"); });
    // The code in t is looked up among the codes of conti, and the name found there is the result.
    // The other table is passed by address, so it is declared first and outlives t. Code 2 finds
    // Banca; code 7 has no match.
    t.addLookup({"Conto", FieldType::Text}, {&conti, "Codice", "Codice", "Nome"});
    riga(t, d(1, 1, 2026), "a", "10,25", 2);
    riga(t, d(1, 1, 2026), "b", "1", 7);
    t.first();
    EXPECT_EQ(t.money("Doppio"), Money::parse("20,50"));
    EXPECT_EQ(t.text("Conto"), "Banca");
    t.next();
    EXPECT_EQ(t.text("Conto"), "") << "no row of the other table";
}

TEST(MemTable, SortsByAFieldListLocatesAndFindsItsBookmarksAgain)
{
    MemTable t(movimenti());
    riga(t, d(3, 2, 2026), "Visita", "50");
    riga(t, d(1, 2, 2026), "pulizia", "70");
    riga(t, d(3, 2, 2026), "Corona", "600");
    riga(t, d(1, 2, 2026), "Igiene", "70");
    riga(t, d(3, 2, 2026), "Visita", "45");
    // Corona is third in stored order. Its bookmark is taken before any sort and has to find the
    // same row after two sorts and an insertion.
    t.moveTo(2);
    const auto corona = t.bookmark();

    t.sortBy("Data;Descrizione");
    EXPECT_EQ(descrizioni(t), (std::vector<std::string>{"Igiene", "pulizia", "Corona", "Visita", "Visita"}));
    EXPECT_EQ(t.text("Descrizione"), "Corona") << "the current row stays current";
    // Both Visita rows share date and description, so the sort leaves them in stored order: the
    // one of 50 at index 3, the one of 45 at index 4.
    t.moveTo(3);
    EXPECT_EQ(t.text("Importo"), "€ 50,00") << "ties keep the order they had";
    t.sortBy("Importo", true);
    EXPECT_EQ(descrizioni(t).front(), "Corona");
    // a row posted into a sorted table takes its place
    riga(t, d(9, 9, 2026), "Impianto", "1200");
    EXPECT_EQ(t.recNo(), 0);
    EXPECT_EQ(t.text("Descrizione"), "Impianto");

    EXPECT_TRUE(t.gotoBookmark(corona));
    EXPECT_EQ(t.text("Descrizione"), "Corona");
    // Dropping the sort brings back the order of insertion: Visita, pulizia, Corona, Igiene,
    // Visita, Impianto. The row numbers expected below count in this order.
    t.clearSort();
    EXPECT_EQ(descrizioni(t).front(), "Visita");
    EXPECT_EQ(t.text("Descrizione"), "Corona");

    EXPECT_TRUE(t.locate("Descrizione", {std::string("PULIZIA")}, {.caseInsensitive = true}));
    EXPECT_EQ(t.recNo(), 1);
    EXPECT_FALSE(t.locate("Descrizione", {std::string("PULIZIA")}));
    EXPECT_EQ(t.recNo(), 1) << "a failed locate leaves the row";
    // Every listed field has to match. Rows 0, 2 and 4 share the date, and only row 4 also has the
    // amount 45. The texts are converted to each field's type before comparing.
    EXPECT_TRUE(t.locate("Data;Importo", {std::string("03/02/2026"), std::string("45")}));
    EXPECT_EQ(t.recNo(), 4);
    EXPECT_TRUE(t.locate("Descrizione", {std::string("imp")}, {.caseInsensitive = true, .partialKey = true}));
    EXPECT_EQ(t.text("Descrizione"), "Impianto");
    EXPECT_THROW(t.sortBy("Data;Manca"), std::invalid_argument);

    t.first();
    int walked = 0;
    // eof turns true only when next is called on the last row, so the body runs once for each of
    // the six rows.
    while (!t.eof()) {
        ++walked;
        t.next();
    }
    EXPECT_EQ(walked, t.recordCount());
}

TEST(MemTable, TheSavedFormReadsBackAndADamagedOneChangesNothing)
{
    clinora::test::TempFolder folder;
    MemTable t(movimenti());
    // The tab, the backslash and the line break in the next row are characters the saved form
    // itself uses, so they come back only if escaped. The amount fills all four decimals.
    riga(t, d(28, 2, 2024), "a\tb\\c", "1.234,5678");
    riga(t, d(1, 1, 2026), "riga\n2", "-0,01");
    t.append();
    t.set("Pagata", false);
    t.post();
    std::string error;
    ASSERT_TRUE(t.save(folder / "tab.txt", &error)) << error;

    MemTable back(movimenti());
    ASSERT_TRUE(back.load(folder / "tab.txt", &error)) << error;
    ASSERT_EQ(back.recordCount(), 3);
    for (int r = 0; r < 3; ++r)
        for (int f = 0; f < t.fieldCount(); ++f)
            EXPECT_EQ(MemTable::compare(back.valueAt(r, f), t.valueAt(r, f), false), 0) << r << "," << f;

    const std::string good = clinora::test::readFile(folder / "tab.txt");
    // The last four cases append one bad line to a good file, so the fault comes after three
    // readable rows. The short row has two columns of six. The amount 1,5 is refused although a
    // comma is accepted in typed amounts: the saved form is stricter.
    struct Case
    {
        const char* name;
        std::string content;
        const char* message;
    } cases[] = {
        {"not a table", "qualcosa\n", "non è una tabella salvata"},
        {"other fields", std::string("CLINORA-MEMTABLE 1\n1\nData\tD\t0\n"), "non sono quelli della tabella"},
        {"short row", good + "2026-01-01\tx\n", "non leggibile"},
        {"bad date", good + "2026-02-30\tx\t1\tE\t1\t1\n", "valore non valido nel campo Data"},
        {"bad money", good + "2026-02-03\tx\t1,5\tE\t1\t1\n", "valore non valido nel campo Importo"},
        {"bad escape", good + "2026-02-03\tx\\q\t1\tE\t1\t1\n", "valore non valido nel campo Descrizione"},
    };
    for (const auto& c : cases) {
        // The temporary stream is closed at the end of this statement, so the whole content is on
        // disk before load opens it. Binary mode keeps the line ends as written.
        std::ofstream(folder / "bad.txt", std::ios::binary | std::ios::trunc) << c.content;
        ASSERT_FALSE(back.load(folder / "bad.txt", &error)) << c.name;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.name << ": " << error;
        EXPECT_EQ(back.recordCount(), 3) << c.name;
    }
    EXPECT_FALSE(back.load(folder / "manca.txt", &error));
    EXPECT_NE(error.find("Impossibile leggere"), std::string::npos);
    EXPECT_FALSE(t.save(folder / "no" / "tab.txt", &error));
    EXPECT_NE(error.find("Impossibile scrivere"), std::string::npos);
}

TEST(MemTable, ViewsAreToldOfChangesOnceWhileControlsAreDisabled)
{
    MemTable t(movimenti());
    std::vector<TableChange::Kind> told;
    const int id = t.subscribe([&](const TableChange& c) { told.push_back(c.kind); });
    riga(t, d(1, 1, 2026), "a", "1");
    // The hundred rows posted from here are not announced one by one; EnableControls sends a
    // single Reset for all of them.
    t.DisableControls();
    for (int i = 0; i < 100; ++i)
        riga(t, d(1, 1, 2026), "b", "1");
    t.EnableControls();
    t.moveTo(0);
    t.remove();
    t.unsubscribe(id);
    riga(t, d(1, 1, 2026), "c", "1");
    // Only three notices are expected: moving to row 0 sends none, and the row posted after
    // unsubscribe is not heard.
    EXPECT_EQ(told, (std::vector{TableChange::Inserted, TableChange::Reset, TableChange::Removed}));
}
