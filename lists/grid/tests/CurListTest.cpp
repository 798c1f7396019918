// Cursor rows as list lines: the text of each field kind, the line without the automatic number (kept
// as the line's number), empty fields as blank cells, amounts with thousands points, block reads up to
// a maximum, long lines, and the columns a cursor's fields give a grid list.
#include "lists/grid/CurList.h"

#include "lists/grid/CalcolaTabs.h"
#include "lists/grid/DrawTabbedLine.h"
#include "lists/grid/tests/CursoriFixture.h"
#include "lists/grid/views/GridListBox.h"

namespace clinora::grid::test {
namespace {

class CurListTest : public CursoriFixture
{
};

TEST_F(CurListTest, EachFieldKindHasItsText)
{
    righe(1);
    engine::Record r = cursore->makeRecord();
    ASSERT_EQ(cursore->next(&r), 0);
    struct Caso
    {
        int campo;
        std::string testo;
    };
    const std::vector<Caso> casi{{Auto, "1"},
                                 {Cognome, "Rossi 0"},
                                 {Data, "05/02/2024"},
                                 {Importo, "1234.56"}, // money: two decimals
                                 {Quota, "1235"},      // other numbers: whole
                                 {Pezzi, "-3"},
                                 {Totale, "70000"},
                                 {Sms, "Yes"},
                                 {Note, "una nota p"}, // a memo shows its heading's width
                                 {Foto, "Can't Display"},
                                 {Ora, "Can't Display"}};
    for (const Caso& c : casi)
        EXPECT_EQ(TestoCampo(r, c.campo), c.testo) << c.campo;

    // A blank field has no text; a false logical is "No".
    engine::Record vuoto = cursore->makeRecord();
    for (int i = 1; i <= kCampi; ++i)
        ASSERT_EQ(vuoto.putBlank(i), 0);
    for (int i = 1; i <= kCampi; ++i)
        EXPECT_EQ(TestoCampo(vuoto, i), "") << i;
    ASSERT_EQ(vuoto.putBool(Sms, false), 0);
    EXPECT_EQ(TestoCampo(vuoto, Sms), "No");
}

TEST_F(CurListTest, LinesLeaveTheAutomaticNumberToTheItemData)
{
    righe(3);
    ListaFinta lista;
    CurList elenco;
    EXPECT_EQ(elenco.DisplayTable(*cursore, &lista), 0);
    ASSERT_EQ(lista.righe.size(), 3u);
    EXPECT_EQ(lista.numeri, (std::vector<std::int32_t>{1, 2, 3}));
    const std::vector<std::string> p = parti(lista.righe[1]);
    ASSERT_EQ(p.size(), static_cast<std::size_t>(kCampi - 1));
    EXPECT_EQ(p[0], "Rossi 1");
    EXPECT_EQ(p[2], "1.234,56"); // amounts with thousands points and a decimal comma
    EXPECT_EQ(p[3], "1.235");
    EXPECT_EQ(p[6], "No");

    // Empty fields are blank cells.
    engine::Record r = cursore->makeRecord();
    r.clear();
    ASSERT_EQ(cursore->append(r), 0);
    ASSERT_EQ(cursore->setToBegin(), 0);
    ListaFinta tutte;
    EXPECT_EQ(elenco.DisplayTable(*cursore, &tutte), 0);
    ASSERT_EQ(tutte.righe.size(), 4u);
    EXPECT_EQ(tutte.righe[3], " \t \t \t \t \t \t \t \t \t \t");
    EXPECT_EQ(tutte.numeri[3], 4);

    // Texts handed in by a caller: an automatic number that is no number gives 0.
    std::int32_t numero = -1;
    EXPECT_EQ(CurList::RigaMostrata({"x", "a"}, {campi[0], campi[1]}, &numero), "a\t");
    EXPECT_EQ(numero, 0);
}

TEST_F(CurListTest, BlocksOfThirtyStopAtTheMaximum)
{
    righe(100);
    struct Caso
    {
        int massimo;
        std::vector<int> blocchi;
        std::size_t righe;
    };
    for (const Caso& c : std::vector<Caso>{{45, {30, 15}, 45}, {0, {30, 30, 30, 30}, 100}, {30, {30}, 30}}) {
        ASSERT_EQ(cursore->setToBegin(), 0);
        ListaFinta lista;
        CurList elenco;
        EXPECT_EQ(elenco.DisplayTable(*cursore, &lista, 0, c.massimo), 0);
        EXPECT_EQ(elenco.blocchi(), c.blocchi) << c.massimo;
        EXPECT_EQ(lista.righe.size(), c.righe) << c.massimo;
    }
    // From the current position: what is left after the first 45.
    ListaFinta resto;
    CurList elenco;
    ASSERT_EQ(cursore->setToBegin(), 0);
    ASSERT_EQ(elenco.DisplayTable(*cursore, nullptr, 0, 45), 0);
    EXPECT_EQ(elenco.DisplayTable(*cursore, &resto), 0);
    EXPECT_EQ(resto.righe.size(), 55u);
    EXPECT_EQ(resto.righe.front().substr(0, 9), "Rossi 45\t");
}

TEST_F(CurListTest, LongLinesAreNotCut)
{
    using engine::FieldType;
    std::vector<engine::FieldDesc> larghi;
    for (int i = 0; i < 10; ++i)
        larghi.push_back({0, "Testo" + std::to_string(i), FieldType::Alpha, 200, {}});
    const std::string file = (cartella / "LARGHI.db").string();
    ASSERT_EQ(sessione->createTable({file, larghi, {}}, false), 0);
    std::unique_ptr<engine::Cursor> c;
    ASSERT_EQ(sessione->openTable(file, &c, -1), 0);
    engine::Record r = c->makeRecord();
    for (int i = 1; i <= 10; ++i)
        ASSERT_EQ(r.putString(i, std::string(200, static_cast<char>('a' + i))), 0);
    ASSERT_EQ(c->append(r), 0);
    ASSERT_EQ(c->setToBegin(), 0);
    ListaFinta lista;
    CurList elenco;
    ASSERT_EQ(elenco.DisplayTable(*c, &lista), 0);
    ASSERT_EQ(lista.righe.size(), 1u);
    EXPECT_EQ(lista.righe[0].size(), 10u * 201u);
}

TEST_F(CurListTest, ACursorsFieldsGiveTheColumns)
{
    const ColonneCursore c = ColonneDaCampi(cursore->fields(), 6);
    EXPECT_EQ(c.testata, "Auto\tCognome\tData\tImporto\tQuota\tPezzi\tTotale\tSMS\tNote\tFoto\tOra\t");
    // Widths in characters: 15 (capped), 15 (25 capped), 8, 15, 15, 5, 15, 15, 10, 15, 15; 4 pixels each.
    EXPECT_EQ(c.posizioni, (std::vector<int>{60, 120, 152, 212, 272, 292, 352, 412, 452, 512, 572}));
    EXPECT_EQ(c.allineamenti, (std::vector<int>{2, 0, 0, 2, 2, 0, 2, 2, 0, 0, 0}));

    TGridListBox lista;
    lista.AggiungiRiga("vecchia\t");
    CalcolaTabs(lista, *cursore);
    EXPECT_EQ(lista.ContaRighe(), 0); // the list is emptied
    EXPECT_EQ(lista.Colonne().colonne(), kCampi);
    EXPECT_EQ(lista.Colonne().testata(), c.testata);
    EXPECT_EQ(lista.Colonne().allineamenti(), c.allineamenti);

    righe(2);
    CurList elenco;
    ASSERT_EQ(elenco.DisplayTable(*cursore, &lista), 0);
    EXPECT_EQ(lista.ContaRighe(), 2);
    EXPECT_EQ(lista.ItemData(1), 2);
}

} // namespace
} // namespace clinora::grid::test
