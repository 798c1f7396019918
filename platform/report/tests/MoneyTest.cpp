/*
 * Checks amounts held as a whole number of ten-thousandths, from reading and rounding up to
 * display and currency conversion. Typed text or a double becomes such an amount, masks turn it
 * into text, and the converter combines both, using a row's currency code to choose between
 * multiplying, dividing and leaving the amount alone. Rounding half to even runs through all of
 * these, so many expected values are exact ties. The cases are mostly tables of input and result,
 * and a failure prints the input that caused it.
 */
#include "platform/report/Money.h"
#include "platform/report/EuroFieldCvt.h"
#include "platform/report/Mask.h"

#include <gtest/gtest.h>

using clinora::report::FormatMask;
using clinora::report::Money;
using clinora::report::TEuroFieldCvt;

namespace {

// A literal that does not parse makes value() throw, so a typing error in a test fails it instead
// of passing as zero.
Money m(const char* text)
{
    return Money::parse(text).value();
}

} // namespace

TEST(Money, RoundsHalfEvenAtTheFourthDecimalAndWhereAsked)
{
    // Ties go to the even unit: 0.00015 is 1.5 units and gives 2, and 0.00025 is 2.5 units and
    // gives 2 as well. Many of these decimals have no exact double, yet the result has to be that
    // of the decimal as written. A value too large for the 64-bit count, such as 1e300, becomes
    // zero.
    struct Case
    {
        double value;
        std::int64_t units;
    } cases[] = {
        {0.1, 1000},    {0.00005, 0},     {0.00015, 2},           {0.00025, 2},
        {-0.00015, -2}, {2.67455, 26746}, {1234.56785, 12345678}, {-1234.56775, -12345678},
        {1e300, 0},     {0.0, 0},         {1000000, 10000000000}, {-2.5e7, -250000000000},
        {1e-30, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Money::fromDouble(c.value).units(), c.units) << c.value;

    // The same rule at fewer decimals: 2,125 lies between 2,12 and 2,14's neighbour 2,13 and takes
    // the even 2,12, while 2,135 goes up to 2,14. The sign makes no difference.
    EXPECT_EQ(m("2,125").rounded(2), m("2,12"));
    EXPECT_EQ(m("2,135").rounded(2), m("2,14"));
    EXPECT_EQ(m("-2,125").rounded(2), m("-2,12"));
    EXPECT_EQ(m("2,5").rounded(0), m("2"));
    EXPECT_EQ(m("3,5").rounded(0), m("4"));
}

TEST(Money, ReadsTheAmountsAsTypedOrStored)
{
    // When both separators occur, the last one marks the decimals, so 1.234,56 and 1,234.56 are
    // the same amount. A lone dot is a decimal point, but repeated dots are grouping. Twenty nines
    // do not fit the 64-bit count and are refused, not clipped.
    struct Case
    {
        const char* text;
        std::optional<std::int64_t> units;
    } cases[] = {
        {"1.234,56", 12345600},
        {"1,234.56", 12345600},
        {"1234.5", 12345000},
        {" -80,50 ", -805000},
        {"1.000.000", 10000000000},
        {"0,00005", 0},
        {"0,00015", 2},
        {"", std::nullopt},
        {"12a", std::nullopt},
        {"1,2,3", std::nullopt},
        {"99999999999999999999", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto parsed = Money::parse(c.text);
        // Both sides must agree on having a value before either is read; the assertion stops the
        // test otherwise.
        ASSERT_EQ(parsed.has_value(), c.units.has_value()) << c.text;
        if (parsed) {
            EXPECT_EQ(parsed->units(), *c.units) << c.text;
        }
    }
}

TEST(Money, ProductsAndQuotientsRoundHalfEvenAndNeverDivideByZero)
{
    // Going there and back is not exact: the quotient is cut to four decimals, 516,4569, and
    // multiplying it by the same rate gives 1000000,0018.
    EXPECT_EQ(m("1000000").dividedBy(m("1936,27")).value(), m("516,4569"));
    EXPECT_EQ(m("516,4569").times(m("1936,27")), m("1000000,0018"));
    // A zero divisor gives an empty optional, so the caller has to test the result before using
    // it.
    EXPECT_FALSE(m("10").dividedBy(Money()).has_value());
    EXPECT_EQ(m("-10").dividedBy(m("4")).value(), m("-2,5"));
    EXPECT_EQ(m("1").dividedBy(m("3")).value(), m("0,3333"));
}

TEST(Mask, EachMaskOnAPositiveANegativeAndAZeroAmount)
{
    // A mask holds sections for positive, negative and zero, split by semicolons. With the
    // negative one missing or empty, the positive one is used with a minus in front, even before
    // its literal text. With no zero section, zero goes through the positive one, where # prints
    // no digit. Masks without decimals show 1234,5 as 1.234, the even neighbour.
    struct Case
    {
        const char* mask;
        const char* positive;
        const char* negative;
        const char* zero;
    } cases[] = {
        {"€ #,.00;-€ #,.00;€ 0", "€ 1.234,50", "-€ 1.234,50", "€ 0"},
        {"'L.' #,##", "L. 1.234", "-L. 1.234", "L. "},
        {"'L.' #,##;-'L.' #,##;'L.' 0", "L. 1.234", "-L. 1.234", "L. 0"},
        {"Totale #,##;;0", "Totale 1.234", "-Totale 1.234", "0"},
        {"Fatturato = #,.00;;Fatturato = 0", "Fatturato = 1.234,50", "-Fatturato = 1.234,50",
         "Fatturato = 0"},
        {"#,##0.00", "1.234,50", "-1.234,50", "0,00"},
        {"#.00;;0", "1234,50", "-1234,50", "0"},
        {"#;;0", "1234", "-1234", "0"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatMask(c.mask, m("1234,5")), c.positive) << c.mask;
        EXPECT_EQ(FormatMask(c.mask, m("-1234,5")), c.negative) << c.mask;
        EXPECT_EQ(FormatMask(c.mask, Money()), c.zero) << c.mask;
    }
    // the section is chosen by the amount as shown; the lire masks round half-even
    EXPECT_EQ(FormatMask("€ #,.00;-€ #,.00;€ 0", m("-0,004")), "€ 0");
    // The tie goes up here because 1.234.567 is odd. In the line below, # drops the leading zero
    // before the comma.
    EXPECT_EQ(FormatMask("'L.' #,##", m("1234567,5")), "L. 1.234.568");
    EXPECT_EQ(FormatMask("€ #,.00", m("0,5")), "€ ,50");
}

TEST(EuroFieldCvt, ConvertsEachAmountByItsRowsCurrencyIntoTheDisplayOne)
{
    TEuroFieldCvt cvt;
    EXPECT_EQ(cvt.GetSiglaCurFormat(), 'E');
    EXPECT_EQ(cvt.ConvertiSingolPrezzo(m("1000000"), "L"), m("516,46"));
    EXPECT_EQ(cvt.ConvertiSingolPrezzo(m("1000000"), ""), m("516,46"));
    EXPECT_EQ(cvt.ConvertiSingolPrezzo(m("80,50"), "E"), m("80,50"));
    EXPECT_EQ(cvt.Testo(m("1936270"), "L"), "€ 1.000,00");
    EXPECT_EQ(cvt.TestoEdit(m("80,5"), "E"), "80,50");
    // With four decimals the quotient is kept as 516,4569 instead of 516,46.
    cvt.SetDecimals(4);
    EXPECT_EQ(cvt.ConvertiSingolPrezzo(m("1000000"), "L"), m("516,4569"));

    cvt.SetCurrentFormat(TEuroFieldCvt::Valuta::Lire);
    EXPECT_EQ(cvt.GetSiglaCurFormat(), 'L');
    // Euro to lire multiplies: 1000 by 1936,27 is 1936270. An amount already in lire is passed
    // through unchanged.
    EXPECT_EQ(cvt.ConvertiSingolPrezzo(m("1000"), "E"), m("1936270"));
    EXPECT_EQ(cvt.Testo(m("1000"), "E"), "L. 1.936.270");
    EXPECT_EQ(cvt.ConvertiSingolPrezzo(m("155870"), "L"), m("155870"));

    // switched off, each amount stays in its own currency
    cvt.SetActive(false);
    // The display currency is still lire at this point, so the unchanged amount comes from the
    // switch alone, and the symbol follows the row's currency.
    EXPECT_EQ(cvt.ConvertiSingolPrezzo(m("1000"), "E"), m("1000"));
    EXPECT_EQ(cvt.Testo(m("1000"), "E"), "€ 1.000,00");
    EXPECT_EQ(cvt.Testo(m("1000"), "L"), "L. 1.000");
}

TEST(EuroFieldCvt, AZeroOrUnsetRateLeavesTheAmountAsStored)
{
    // A new converter for each rate starts from the default euro display. Lire to euro is tried
    // first, then euro to lire, so both directions are covered; the text keeps the symbol of the
    // stored currency, since nothing was converted.
    for (const Money rate : {Money(), m("-1")}) {
        TEuroFieldCvt cvt;
        cvt.SetRate(rate);
        EXPECT_EQ(cvt.ConvertiSingolPrezzo(m("1000000"), "L"), m("1000000"));
        EXPECT_EQ(cvt.Testo(m("1000000"), "L"), "L. 1.000.000");
        cvt.SetCurrentFormat(TEuroFieldCvt::Valuta::Lire);
        EXPECT_EQ(cvt.ConvertiSingolPrezzo(m("100"), "E"), m("100"));
        EXPECT_EQ(cvt.Testo(m("100"), "E"), "€ 100,00");
    }
}
