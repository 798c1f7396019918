// Amount texts, rounding and lire/euro conversion.
#include "dbkit/Money.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

using namespace clinora::dbkit;

namespace {

// Every test starts from the default rate and leaves it so.
class Money : public ::testing::Test
{
protected:
    // The rate belongs to the free functions and not to a test object, so a value set by one test
    // would reach the next.
    void SetUp() override { setEuroCvt(kDefaultEuroCvt); }
    // Runs after a failed assertion as well, so a test that stops halfway at a rate of 2000 does
    // not spoil the others.
    void TearDown() override { setEuroCvt(kDefaultEuroCvt); }
};

// The text form works on digits alone. The sign and the part after the comma are set aside, and
// points go in every three digits from the right. Euro texts get ",00" only when no decimals are
// present, so "1234567,5" keeps its single decimal.
TEST_F(Money, GroupsNumberTexts)
{
    struct Case
    {
        const char* numero;
        const char* valuta;
        const char* expected;
    } cases[] = {
        {"1234567,5", "E", "1.234.567,5"}, // decimals kept as they stand, not padded
        {"1234567890", "", "1.234.567.890"},
        {"1234", "E", "1.234,00"},
        {"1234", "", "1.234"},
        {"1234", "L", "1.234"},
        {"123", "E", "123,00"},
        {"999", "", "999"},
        {"-123", "", "-123"}, // no point before the sign
        {"-123456", "E", "-123.456,00"},
        {"1234,50", "E", "1.234,50"},
        {"0,00", "E", "0,00"},
        {"1234,", "E", "1.234,00"}, // a trailing comma is completed for euro...
        {"1234,", "", "1.234"},     // ...and dropped for lire
        {",", "", "0"},
        {"", "E", "0,00"},
        {"", "", "0"},
        {"12345678901234567890", "", "12.345.678.901.234.567.890"}, // no limit on the groups
    };
    // Expectations rather than assertions, so one failing row does not hide the rest.
    for (const auto& c : cases)
        EXPECT_EQ(Punteggia(c.numero, c.valuta), c.expected) << c.numero << " [" << c.valuta << "]";
}

TEST_F(Money, GroupsWholeNumbersAndAmounts)
{
    EXPECT_EQ(Punteggia(std::int64_t{0}), "0");
    EXPECT_EQ(Punteggia(1234567), "1.234.567");
    EXPECT_EQ(Punteggia(-1234567), "-1.234.567");
    // This value has no exact double: a detour through floating point would end in 808 instead of
    // 807.
    EXPECT_EQ(Punteggia(std::numeric_limits<std::int64_t>::max()), "9.223.372.036.854.775.807");

    // The bare "0" is for an amount that is exactly zero. -0.001 is not, so it is rounded first
    // and shown with its decimals as "0,00", without the sign that rounding would leave on it.
    struct Case
    {
        double importo;
        const char* valuta;
        const char* expected;
    } cases[] = {
        {0.0, "E", "0"}, // zero shows as a bare 0 in both currencies
        {0.0, "", "0"},
        {1234.5, "E", "1.234,50"},
        {1234.5, "", "1.235"}, // lire are whole, halves away from zero
        {-1234.5, "L", "-1.235"},
        {2.675, "E", "2,68"},
        {-0.001, "E", "0,00"}, // never "-0,00"
        {1e12, "E", "1.000.000.000.000,00"},
        {3e9, "L", "3.000.000.000"}, // past a 32-bit integer
    };
    for (const auto& c : cases)
        EXPECT_EQ(Punteggia(c.importo, c.valuta), c.expected) << c.importo << " [" << c.valuta << "]";
}

// The plain form has no thousands points, and it differs from Punteggia at zero: 0.0 in euro gives
// "0,00" here and "0" there. Rounding carries through, so 99.995 becomes "100,00".
TEST_F(Money, PlainAmountTexts)
{
    struct Case
    {
        double importo;
        const char* valuta;
        const char* expected;
    } cases[] = {
        {1234.5, "E", "1234,50"},
        {1234.5, "L", "1235"},
        {-2.5, "", "-3"},
        {0.0, "E", "0,00"},
        {0.0, "", "0"},
        {12.345, "E", "12,35"},
        {1.005, "E", "1,01"},
        {5e9, "", "5000000000"},
        {-0.004, "E", "0,00"},
        {99.995, "E", "100,00"},
        {19.3627, "Euro", "19,36"}, // only the first letter counts
    };
    for (const auto& c : cases)
        EXPECT_EQ(ltoaE(c.importo, c.valuta), c.expected) << c.importo << " [" << c.valuta << "]";
}

// Reading takes the longest numeric start and ignores the rest. The first comma becomes a point,
// so "1.234,5" turns into "1.234.5" and stops at 1.234. Hexadecimal, "inf", "nan" and overflowing
// texts, which the C library's strtod would accept in its own way, all give 0.
TEST_F(Money, ReadsNumberTextsWithDecimalComma)
{
    struct Case
    {
        const char* testo;
        double expected;
    } cases[] = {
        {"1936,27", 1936.27}, {"1936.27", 1936.27}, {"  -12,5", -12.5}, {"+3", 3.0},    {",5", 0.5},
        {"12abc", 12.0},      {"1,2,3", 1.2}, // only the first comma is the decimal point
        {"1.234,5", 1.234},                   // thousands points are not understood
        {"12E", 12.0},        {"2e3", 2000.0},      {"", 0.0},          {"abc", 0.0},   {"-", 0.0},
        {"0x1A", 0.0},        {"inf", 0.0},         {"nan", 0.0},       {"1e999", 0.0},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(atolE(c.testo), c.expected) << '"' << c.testo << '"';

    std::string text = "12,5,0";
    // The text is changed in place and the same object is returned, so the caller's string does
    // not keep its comma. Only the first comma is replaced.
    EXPECT_EQ(&Virgole2Punti(text), &text);
    EXPECT_EQ(text, "12.5,0");
}

// Many decimal halves are stored slightly low: 2.675 is about 2.67499999999999982, and plain
// scaling and rounding could lose the cent. The large rows guard the range: 21474836.475 is
// 2147483647.5 cents, which rounds to one more than a signed 32-bit integer holds.
TEST_F(Money, RoundsHalvesAwayFromZero)
{
    struct Case
    {
        double value;
        double cents;
        double whole;
    } cases[] = {
        {-1.234, -1.23, -1.0},
        {-0.516, -0.52, -1.0},
        {2.346, 2.35, 2.0},
        {2.675, 2.68, 3.0}, // binary value just below the half: still rounds up
        {-2.675, -2.68, -3.0},
        {1.005, 1.01, 1.0},
        {0.125, 0.13, 0.0},
        {9.995, 10.0, 10.0},
        {0.5, 0.5, 1.0},
        {-0.5, -0.5, -1.0},
        {2.5, 2.5, 3.0}, // not to even
        {1936270.0000000002, 1936270.0, 1936270.0},
        {21474836.475, 21474836.48, 21474836.0},
        {10000000000.125, 10000000000.13, 10000000000.0}, // past 32-bit cents
        {3000000000.5, 3000000000.5, 3000000001.0},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(RoundTo(c.value), c.cents) << c.value;
        EXPECT_DOUBLE_EQ(RoundToWhole(c.value), c.whole) << c.value;
    }
    // Negative zero compares equal to zero, so only the sign bit can show that a small negative
    // amount came out as plain zero.
    EXPECT_FALSE(std::signbit(RoundTo(-0.004)));
    EXPECT_FALSE(std::signbit(RoundToWhole(-0.3)));
    EXPECT_TRUE(std::isnan(RoundTo(std::nan(""))));
    // Doubles of this size have no fractional part left, so the value must come back unchanged.
    EXPECT_EQ(RoundTo(1e300), 1e300);
}

// The destination comes before the origin in the argument list. Lire to euro divides by the rate
// and rounds to cents, 1000 / 1936.27 = 0.516 giving 0.52; euro to lire multiplies and rounds to
// whole lire. Equal currencies leave the amount as it is.
TEST_F(Money, ConvertsBetweenLireAndEuro)
{
    struct Case
    {
        double importo;
        const char* dest;
        const char* orig;
        double expected;
    } cases[] =
        {
            {1000, "E", "L", 0.52},   {1000, "L", "E", 1936270},   {1000, "L", "", 1000},
            {1000, "", "L", 1000},    {1000, "E", "E", 1000},      {1000, "Euro", "E", 1000},
            {1000, "L", "X", 1000}, // any other letter is lire
            {0, "L", "E", 0},         {193627, "E", "", 100},      {1.5, "L", "E", 2904}, // 2904,405 lire
            {-1000, "E", "L", -0.52}, {2e6, "L", "E", 3872540000}, // past a 32-bit integer
        };
    for (const auto& c : cases) {
        // The function writes the result into its argument as well as returning it, so each row
        // works on a copy and both results are checked.
        double importo = c.importo;
        EXPECT_DOUBLE_EQ(ConvertiPrezzo(importo, c.dest, c.orig), c.expected)
            << c.importo << " " << c.orig << " -> " << c.dest;
        EXPECT_DOUBLE_EQ(importo, c.expected);
    }

    EXPECT_EQ(ConvertiEuro(1936270), "1.000,00");
    EXPECT_EQ(ConvertiEuro(1000), "0,52");
    EXPECT_EQ(ConvertiEuro(-1936270), "-1.000,00");
    // Zero keeps its decimals here, unlike the bare "0" of Punteggia for a zero amount.
    EXPECT_EQ(ConvertiEuro(0), "0,00");
    EXPECT_EQ(ConvertiEuro(19362700000.0), "10.000.000,00"); // beyond single precision
    EXPECT_EQ(ConvertiLire(1000), "1.936.270");
    EXPECT_EQ(ConvertiLire(0.01), "19");
    EXPECT_EQ(ConvertiLire(0), "0");
    EXPECT_EQ(ConvertiLire(12345678.91), "23.904.567.703");
}

// The amount is converted to the currency of the total and rounded there before it is added. 1
// euro on a lire total of 1000 is therefore 1936 and not 1936.27, giving 2936, or -936 when
// subtracted.
TEST_F(Money, AddsAndSubtractsAcrossCurrencies)
{
    struct Case
    {
        double totale;
        const char* valutaTotale;
        double importo;
        const char* valutaImporto;
        double somma;
        double differenza;
    } cases[] = {
        {100, "L", 50, "", 150, 50}, // empty and "L" are the same currency
        {10, "E", 1936.27, "L", 11, 9},
        {1000, "", 1, "E", 2936, -936}, // 1 euro = 1936 lire, rounded whole
        {10.5, "E", 0.25, "E", 10.75, 10.25},
        {0, "E", 1000, "L", 0.52, -0.52},
    };
    for (const auto& c : cases) {
        double totale = c.totale;
        SommaPrezzo(totale, c.valutaTotale, c.importo, c.valutaImporto);
        EXPECT_DOUBLE_EQ(totale, c.somma)
            << c.totale << c.valutaTotale << " + " << c.importo << c.valutaImporto;
        // The sum has overwritten the total, so it is set back before the subtraction.
        totale = c.totale;
        SottraiPrezzo(totale, c.valutaTotale, c.importo, c.valutaImporto);
        EXPECT_DOUBLE_EQ(totale, c.differenza)
            << c.totale << c.valutaTotale << " - " << c.importo << c.valutaImporto;
    }

    // A lire total of many rows stays exact far past 32 bits.
    double totale = 0;
    // Each row adds 5000 x 1936.27 = 9681350 whole lire. Whole numbers of this size add without
    // error in a double, so even after 1000 rows, 9,681,350,000, no drift is allowed.
    for (int i = 0; i < 1000; ++i)
        SommaPrezzo(totale, "L", 5000, "E");
    EXPECT_DOUBLE_EQ(totale, 1000.0 * 9681350);
}

TEST_F(Money, RateComesFromTheSettingsAndRefusesNonsense)
{
    EXPECT_DOUBLE_EQ(EuroCvt(), 1936.27);
    // The same rate written with a decimal comma, passed through the text reader first.
    EXPECT_TRUE(setEuroCvt(atolE("1936,27")));
    EXPECT_DOUBLE_EQ(EuroCvt(), 1936.27);

    // A new rate applies to the very next conversion: 1 euro gives 2000 lire and 1000 lire give
    // 0.50 euro.
    EXPECT_TRUE(setEuroCvt(2000));
    EXPECT_EQ(ConvertiLire(1), "2.000");
    EXPECT_EQ(ConvertiEuro(1000), "0,50");

    for (double bad : {0.0, -5.0, std::nan(""), std::numeric_limits<double>::infinity()}) {
        // Starting from 2000 tells the two possible outcomes apart: a refused rate puts the
        // default back and does not keep the previous one.
        setEuroCvt(2000);
        EXPECT_FALSE(setEuroCvt(bad)) << bad;
        EXPECT_DOUBLE_EQ(EuroCvt(), kDefaultEuroCvt) << bad;
    }
}

// Only a capital "E" means euro; the empty mark and "L" are lire. The euro sign is three bytes in
// UTF-8, followed by a space. The style matters for lire only, "L " in a list and "L. " in a
// total.
TEST_F(Money, CurrencyMarks)
{
    EXPECT_TRUE(isEuro("E"));
    EXPECT_FALSE(isEuro(""));
    EXPECT_FALSE(isEuro("L"));
    EXPECT_FALSE(isEuro("e"));
    EXPECT_EQ(currencyMark("E", MarkStyle::List), "\xE2\x82\xAC ");
    EXPECT_EQ(currencyMark("E", MarkStyle::Total), "\xE2\x82\xAC ");
    EXPECT_EQ(currencyMark("", MarkStyle::List), "L ");
    EXPECT_EQ(currencyMark("L", MarkStyle::Total), "L. ");
}

} // namespace
