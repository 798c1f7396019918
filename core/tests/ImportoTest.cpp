// The account's amounts: reading and rounding on entry, exact sums, explicit conversion between lire
// and euro, and the refusal to mix the two.
#include "core/Importo.h"

#include "dbkit/Money.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

namespace clinora::core::test {
namespace {

using V = Importo::Valuta;

class ImportoTest : public ::testing::Test
{
protected:
    void SetUp() override { dbkit::setEuroCvt(dbkit::kDefaultEuroCvt); }
    void TearDown() override { dbkit::setEuroCvt(dbkit::kDefaultEuroCvt); }
};

TEST_F(ImportoTest, TextsAndDoublesAreRoundedToTheirCurrencyOnEntry)
{
    struct Caso
    {
        std::string testo, valuta;
        std::int64_t unita;
        V attesa;
        std::string mostrato, campo;
    };
    for (const Caso& c : std::vector<Caso>{
             {"1234,567", "E", 123457, V::Euro, "1.234,57", "1234,57"},
             {"2,675", "E", 268, V::Euro, "2,68", "2,68"},   // as it reads, not as its binary value lies
             {"-0,005", "E", -1, V::Euro, "-0,01", "-0,01"}, // halves away from zero
             {"0,004", "E", 0, V::Euro, "0", "0,00"},
             {"1234,5", "L", 1235, V::Lire, "1.235", "1235"},
             {"1234,5", "", 1235, V::Lire, "1.235", "1235"},
             {"-1499,5", "L", -1500, V::Lire, "-1.500", "-1500"},
             {"  12,3", "EUR", 1230, V::Euro, "12,30", "12,30"},
             {"", "E", 0, V::Euro, "0", "0,00"},
             {"abc", "L", 0, V::Lire, "0", "0"},
             {"1.234,5", "E", 123, V::Euro, "1,23", "1,23"}, // the stored texts know no thousands points
         }) {
        SCOPED_TRACE("'" + c.testo + "' " + c.valuta);
        const Importo i = Importo::Leggi(c.testo, c.valuta);
        EXPECT_EQ(i.Unita(), c.unita);
        EXPECT_EQ(i.ValutaDi(), c.attesa);
        EXPECT_EQ(i.Testo(), c.mostrato);
        EXPECT_EQ(i.Campo(), c.campo);
        EXPECT_EQ(Importo::Leggi(i.Campo(), c.valuta), i); // what is written reads back the same
    }
    EXPECT_EQ(Importo::Da(0.1 + 0.2, "E"), Importo::Unita(30, V::Euro));
    EXPECT_EQ(Importo::Da(0.1 + 0.2, "E").Valore(), 0.3);
    EXPECT_EQ(Importo::Da(1.005, "E").Unita(), 101);
    EXPECT_EQ(Importo::Da(std::numeric_limits<double>::quiet_NaN(), "E"), Importo::Zero("E"));
    EXPECT_EQ(Importo::Da(std::numeric_limits<double>::infinity(), "L"), Importo::Zero("L"));
    EXPECT_EQ(Importo::Da(1e300, "L"), Importo::Zero("L"));
}

TEST_F(ImportoTest, SumsOfManyCentsAreExact)
{
    double doppio = 0;
    Importo somma = Importo::Zero("E");
    const Importo cent = Importo::Leggi("0,01", "E");
    for (int i = 0; i < 100000; ++i) {
        doppio += 0.01;
        somma += cent;
    }
    EXPECT_NE(doppio, 1000.0); // what doubles make of it
    EXPECT_EQ(somma, Importo::Unita(100000, V::Euro));
    EXPECT_EQ(somma.Valore(), 1000.0);
    somma -= Importo::Leggi("999,99", "E");
    EXPECT_EQ(somma, cent);
    EXPECT_EQ(-(cent + cent) + cent, -cent);
}

TEST_F(ImportoTest, ComparisonsAreExactAndWithinOneCurrency)
{
    const Importo a = Importo::Leggi("0,10", "E") + Importo::Leggi("0,20", "E");
    EXPECT_EQ(a, Importo::Leggi("0,30", "E"));
    EXPECT_LT(Importo::Leggi("0,29", "E"), a);
    EXPECT_GT(Importo::Leggi("0,31", "E"), a);
    EXPECT_LE(Importo::Zero("E"), Importo::Zero("E"));
    EXPECT_TRUE(Importo::Zero("E").IsZero());
    // The same figure in another currency is another amount, and mixing them is refused.
    const Importo lire = Importo::Leggi("30", "L");
    EXPECT_NE(Importo::Unita(30, V::Euro), lire);
    EXPECT_THROW((void)(a + lire), std::logic_error);
    EXPECT_THROW((void)(a - lire), std::logic_error);
    EXPECT_THROW((void)(a < lire), std::logic_error);
    Importo t = a;
    EXPECT_THROW(t += lire, std::logic_error);
    EXPECT_EQ(t, a);
}

TEST_F(ImportoTest, ConversionIsExplicitAndRoundedToTheTargetCurrency)
{
    struct Caso
    {
        Importo da;
        std::string verso;
        Importo atteso;
    };
    for (const Caso& c : std::vector<Caso>{
             {Importo::Unita(100000, V::Euro), "L", Importo::Unita(1936270, V::Lire)},
             {Importo::Unita(1936270, V::Lire), "E", Importo::Unita(100000, V::Euro)},
             {Importo::Unita(1000, V::Lire), "E", Importo::Unita(52, V::Euro)}, // 0,516...
             {Importo::Unita(1, V::Lire), "E", Importo::Unita(0, V::Euro)},
             {Importo::Unita(1, V::Euro), "L", Importo::Unita(19, V::Lire)}, // 19,3627
             {Importo::Unita(-1, V::Euro), "L", Importo::Unita(-19, V::Lire)},
             {Importo::Unita(1234, V::Euro), "EUR", Importo::Unita(1234, V::Euro)},
             {Importo::Unita(1234, V::Lire), "", Importo::Unita(1234, V::Lire)},
         }) {
        SCOPED_TRACE(c.da.Testo() + " " + c.da.Sigla() + " in '" + c.verso + "'");
        EXPECT_EQ(c.da.In(c.verso), c.atteso);
        // The same figure as the conversion at the edges gives.
        double v = c.da.Valore();
        EXPECT_EQ(c.da.In(c.verso).Valore(), dbkit::ConvertiPrezzo(v, c.verso, c.da.Sigla()));
    }
    // A total in lire of movements in euro converts each one, as the ledger's totals always have.
    Importo totale = Importo::Zero("L");
    for (int i = 0; i < 3; ++i)
        totale += Importo::Leggi("0,01", "E").In("L");
    EXPECT_EQ(totale, Importo::Unita(57, V::Lire));
}

} // namespace
} // namespace clinora::core::test
