// The ledger accessor: appending and reading movements with their descriptions, amounts by currency,
// the transfer bank and the suffix, deleting by number, kind and period, copying a folder and the
// conversion of lire movements to euro.
#include "core/tests/ArchivioFixture.h"

#include "core/DatabaseContab.h"
#include "dbkit/Money.h"

namespace clinora::core::test {
namespace {

namespace ct = campoContab;

// Each test starts from one fresh archive, ROSSI, at position 0, with `db` bound to its ledger
// cursor and buffer for patient 1, folder 0. Rows are built by `movimento`, stored by `Salva` and
// read back through `leggi`. Tests that need a row `Salva` would not write put it in with `riga`
// on the same cursor.
class ContabTest : public ArchivioFixture
{
protected:
    void SetUp() override
    {
        // The archive must be open before `SetDB`, which is given the addresses of its cursor and
        // buffer.
        ArchivioFixture::SetUp();
        creaEApri("ROSSI");
        db.SetDB(&a(0).CursoreContab, &a(0).BufferContab, 1, 0);
    }
    engine::Cursor& c() { return *a(0).CursoreContab; }
    TContabRec movimento(std::int16_t tipo, const std::string& importo, const std::string& valuta,
                         const std::string& data = "10/01/2002")
    {
        TContabRec m;
        m.Tipo = tipo;
        m.Importo = importo;
        m.ImportoTasse = "0";
        m.Valuta = valuta;
        m.Data = data;
        m.Descrizione = "Acconto";
        m.Numero = "12";
        // -1 stands for no transfer bank: it is stored as a blank field and read back as 0.
        m.BancaDiGiro = -1;
        return m;
    }
    // Starts the selection again with `Cerca` on each call, so it can follow a delete or another
    // read. `an` is overwritten row by row and ends up holding the payer of the last movement. The
    // check is an EXPECT because an ASSERT cannot be used in a function that returns a value.
    std::vector<TContabRec> leggi(TContabRecAn* an = nullptr)
    {
        std::vector<TContabRec> out;
        EXPECT_TRUE(db.Cerca());
        TContabRec m;
        while (db.IsCliente(&m, an))
            out.push_back(m);
        return out;
    }
    DatabaseContab db;
};

TEST_F(ContabTest, AppendsAMovementAndReadsItBack)
{
    // One decimal goes in on purpose: a euro amount comes back with two, "1234,50", while the lire
    // amount of the second movement comes back as "150000" without decimals.
    TContabRec m = movimento(DatabaseContab::Pagamento, "1234,5", "E");
    m.Suffisso = "AB";
    m.ImportoIva = 12.345;
    m.Pagato = 1;
    m.QuoteOperatori = 1;
    TContabRecAn an{"Rossi", "Mario", "Via Roma 1", "Torino", "10100", "TO", "RSSMRA80A01L219X", "padre"};
    ASSERT_TRUE(db.Salva(&m, true, nullptr, &an));
    // `Salva` writes the number given by the engine back into the record, and later lookups depend
    // on it.
    EXPECT_GT(m.Auto, 0u);
    TContabRec secondo = movimento(DatabaseContab::Fattura, "150000", "");
    // Sixty characters exceed the 40 that the record holds, so the whole text has to travel
    // through the separate string argument.
    const std::string lunga(60, 'd');
    ASSERT_TRUE(db.Salva(&secondo, true, &lunga));

    TContabRecAn letto;
    const std::vector<TContabRec> righe = leggi(&letto);
    ASSERT_EQ(righe.size(), 2u);
    EXPECT_EQ(righe[0].Auto, m.Auto);
    EXPECT_EQ(righe[0].Importo, "1234,50");
    EXPECT_EQ(righe[0].ImportoTasse, "0,00");
    EXPECT_EQ(righe[0].Descrizione, "Acconto");
    EXPECT_EQ(righe[0].Data, "10/01/2002");
    EXPECT_EQ(righe[0].Suffisso, "AB");
    // The tax amount is rounded to two decimals: 12.345 becomes 12.35.
    EXPECT_DOUBLE_EQ(righe[0].ImportoIva, 12.35);
    EXPECT_EQ(righe[0].Pagato, 1);
    EXPECT_EQ(righe[0].BancaDiGiro, 0);
    EXPECT_EQ(righe[0].QuoteOperatori, 0); // not stored
    EXPECT_EQ(righe[1].Importo, "150000");
    EXPECT_EQ(righe[1].Descrizione, std::string(40, 'd')); // the record holds the heading
    EXPECT_EQ(letto.Cognome, "");                          // the last one read had no payer

    std::string tutta;
    TContabRec p;
    TContabRecAn pagante;
    ASSERT_TRUE(db.Posiziona(secondo.Auto, &p, &tutta));
    EXPECT_EQ(tutta, lunga);
    ASSERT_TRUE(db.Posiziona(m.Auto, &p, nullptr, &pagante));
    EXPECT_EQ(pagante, an);
    // The last `Posiziona` left the shared cursor on the first movement, so the raw row can be
    // read into the buffer and its blank field seen directly.
    ASSERT_TRUE(c().getRecord(&a(0).BufferContab) == 0);
    EXPECT_TRUE(a(0).BufferContab.isBlank(ct::BancaDiGiro)); // -1 is stored as blank

    // Rewriting keeps the number and replaces the description.
    p.Importo = "99,9";
    p.Descrizione = "Saldo";
    // With false the row is rewritten instead of appended. `p` was filled by `Posiziona`, so it
    // carries the number of the row it replaces.
    ASSERT_TRUE(db.Salva(&p, false));
    ASSERT_TRUE(db.Posiziona(m.Auto, &p));
    EXPECT_EQ(p.Importo, "99,90");
    EXPECT_EQ(p.Descrizione, "Saldo");
    EXPECT_FALSE(db.Posiziona(999999, &p));
}

TEST_F(ContabTest, AStoredSuffixKeepsItsThreeCharacters)
{
    // Written straight into the table, without `Salva`. No currency is set, which makes it a lire
    // row, hence the amount "0" and not "0,00".
    riga(c(), {{ct::Codice, std::int64_t{1}},
               {ct::Cartella, std::int64_t{0}},
               {ct::Suffisso, std::string("XYZ")},
               {ct::BancaDiGiro, std::int64_t{3}}});
    const std::vector<TContabRec> righe = leggi();
    ASSERT_EQ(righe.size(), 1u);
    EXPECT_EQ(righe[0].Suffisso, "XYZ");
    EXPECT_EQ(righe[0].BancaDiGiro, 3);
    EXPECT_EQ(righe[0].Importo, "0"); // blank amount of a lire row
}

TEST_F(ContabTest, DeletesByKindByPeriodAndByNumber)
{
    std::vector<TContabRec> m = {movimento(DatabaseContab::Pagamento, "10", "E", "01/01/2002"),
                                 movimento(DatabaseContab::Scadenza, "20", "E", "01/02/2002"),
                                 movimento(DatabaseContab::Fattura, "30", "E", "01/03/2002"),
                                 movimento(DatabaseContab::Scadenza, "40", "E", "01/04/2002"),
                                 movimento(DatabaseContab::Pagamento, "50", "E", "")};
    // Taken by reference because `Salva` fills in `Auto`, which the deletion by number needs
    // further down.
    for (TContabRec& x : m)
        ASSERT_TRUE(db.Salva(&x, true));
    ASSERT_TRUE(db.Cerca());
    ASSERT_TRUE(db.CancellaTipoMov(DatabaseContab::Scadenza));
    std::vector<std::string> restano;
    for (const TContabRec& x : leggi())
        restano.push_back(x.Importo);
    EXPECT_EQ(restano, (std::vector<std::string>{"10,00", "30,00", "50,00"}));

    // The period includes its first day: the movement of 01/01 goes, while that of 01/03 lies past
    // the end.
    ASSERT_TRUE(db.CancellaPeriodo(dbkit::TData::fromDayMonthYear(1, 1, 2002),
                                   dbkit::TData::fromDayMonthYear(28, 2, 2002)));
    restano.clear();
    for (const TContabRec& x : leggi())
        restano.push_back(x.Importo);
    EXPECT_EQ(restano, (std::vector<std::string>{"30,00", "50,00"})); // a blank date stays

    // m[2] is the movement of 30,00. Deleting the same number twice fails the second time, and
    // only the undated 50,00 is left.
    ASSERT_TRUE(db.CancellaProgressivo(m[2].Auto));
    EXPECT_FALSE(db.CancellaProgressivo(m[2].Auto));
    EXPECT_EQ(leggi().size(), 1u);
}

TEST_F(ContabTest, DuplicatesAFolderWithTheDescriptionOfEachMovement)
{
    // The three movements differ only in their description, so a text copied to the wrong row
    // would show.
    for (const char* d : {"prima", "seconda", "terza"}) {
        TContabRec x = movimento(DatabaseContab::Pagamento, "10", "E");
        x.Descrizione = d;
        ASSERT_TRUE(db.Salva(&x, true));
    }
    DatabaseContab altro;
    // This second accessor works on the same cursor and buffer for patient 2. Its movement must
    // survive what is done to patient 1.
    altro.SetDB(&a(0).CursoreContab, &a(0).BufferContab, 2, 0);
    TContabRec y = movimento(DatabaseContab::Fattura, "5", "");
    ASSERT_TRUE(altro.Salva(&y, true));

    ASSERT_TRUE(db.DuplicaCartella(0, 3));
    DatabaseContab copia;
    copia.SetDB(&a(0).CursoreContab, &a(0).BufferContab, 1, 3);
    ASSERT_TRUE(copia.Cerca());
    TContabRec x;
    std::vector<std::string> descrizioni;
    while (copia.IsCliente(&x))
        descrizioni.push_back(x.Descrizione);
    EXPECT_EQ(descrizioni, (std::vector<std::string>{"prima", "seconda", "terza"}));
    EXPECT_EQ(leggi().size(), 3u); // the source stays
    // Copying a folder onto itself is refused.
    EXPECT_FALSE(db.DuplicaCartella(0, 0));

    // Takes patient and folder; `Cancella` below takes only the patient and removes what is left
    // in the other folders.
    ASSERT_TRUE(copia.CancellaCartella(1, 3));
    EXPECT_EQ(conta(c(), 1, 1, 3), 0);
    ASSERT_TRUE(copia.Cancella(1));
    EXPECT_EQ(conta(c(), 1), 0);
    EXPECT_EQ(conta(c(), 2), 1);
}

TEST_F(ContabTest, ConvertsOnlyTheLireMovementsToEuro)
{
    // The rate must be set before converting. At 1936.27 lire to the euro, 100000 gives 51,65,
    // 3872,54 gives 2,00 and 19362.7 gives 10.
    dbkit::setEuroCvt(1936.27);
    TContabRec lire = movimento(DatabaseContab::Pagamento, "100000", "");
    lire.ImportoTasse = "3872,54";
    lire.ImportoIva = 19362.7;
    TContabRec euro = movimento(DatabaseContab::Pagamento, "20", "E");
    ASSERT_TRUE(db.Salva(&lire, true));
    ASSERT_TRUE(db.Salva(&euro, true));
    ASSERT_TRUE(db.Conv2Euro());
    const std::vector<TContabRec> righe = leggi();
    ASSERT_EQ(righe.size(), 2u);
    EXPECT_EQ(righe[0].Valuta, "E");
    EXPECT_EQ(righe[0].Importo, "51,65");
    EXPECT_EQ(righe[0].ImportoTasse, "2,00");
    EXPECT_DOUBLE_EQ(righe[0].ImportoIva, 10);
    // Had the euro row been converted as well, its 20,00 would have shrunk to about a cent.
    EXPECT_EQ(righe[1].Importo, "20,00");
}

} // namespace
} // namespace clinora::core::test
