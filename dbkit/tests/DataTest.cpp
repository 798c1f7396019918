// Dates: the calendar of TData, the texts typed by the user and the text forms of engine date fields.
#include "dbkit/Data.h"

#include "platform/ui/scripted/ScriptedUi.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace clinora::dbkit;
using clinora::ui::BoxExpectation;
using clinora::ui::Buttons;
using clinora::ui::Icon;
using clinora::ui::ScriptedUi;

namespace {

TData dmy(unsigned d, unsigned m, unsigned y)
{
    return TData::fromDayMonthYear(d, m, y);
}

// 29 February tells the leap rule: 2000 and 2004 have it, 1900 and 2001 do not. Years run from 1
// to 9999.
TEST(Data, CalendarKnowsRealDays)
{
    struct Case
    {
        unsigned d, m, y;
        bool valid;
    } cases[] = {
        {5, 3, 2001, true},   {29, 2, 2000, true},  {29, 2, 2004, true},  {29, 2, 1900, false},
        {29, 2, 2001, false}, {31, 4, 2001, false}, {31, 12, 2001, true}, {0, 1, 2001, false},
        {32, 1, 2001, false}, {1, 0, 2001, false},  {1, 13, 2001, false}, {1, 1, 0, false},
        {1, 1, 1, true},      {31, 12, 9999, true}, {1, 1, 10000, false},
    };
    for (const auto& c : cases) {
        const TData d = dmy(c.d, c.m, c.y);
        EXPECT_EQ(d.isValid(), c.valid) << c.d << "/" << c.m << "/" << c.y;
        if (c.valid) {
            EXPECT_EQ(d.day(), c.d);
            EXPECT_EQ(d.month(), c.m);
            EXPECT_EQ(d.year(), c.y);
        } else {
            // A day that does not exist becomes the null date, number 0. It does not roll over to
            // a neighbour, such as 1 March for 29/02/2001.
            EXPECT_EQ(d.dayNumber(), 0);
        }
    }
}

TEST(Data, DayNumbersRunDayByDay)
{
    // Every day from 1 January 1896 to the end of 2104 (leap centuries and non-leap 1900 and 2100 inside):
    // each day number is the next calendar day of the one before, and converts back to itself.
    TData d = dmy(1, 1, 1896);
    ASSERT_TRUE(d.isValid());
    // A second calendar counted by hand beside d. It borrows only daysInMonth from TData, so a
    // wrong conversion between day number and date shows as a difference.
    unsigned year = 1896, month = 1, day = 1;
    while (year < 2105) {
        ASSERT_EQ(d.day(), day);
        ASSERT_EQ(d.month(), month);
        ASSERT_EQ(d.year(), year);
        ASSERT_EQ(TData::fromEngineDate(d.toEngineDate()), d);
        ASSERT_EQ(dmy(day, month, year), d);
        // After 31/12/1999 day becomes 32, past the 31 of December, so it restarts at 1; month
        // becomes 13 and restarts at 1 in 2000, while d just moves by one.
        if (++day > TData::daysInMonth(month, year)) {
            day = 1;
            if (++month > 12) month = 1, ++year;
        }
        d += 1;
    }

    // Day 1 is 1 January of year 1, which leaves 0 for the null date. Fixed points like these
    // catch a constant shift of all numbers, which the loop above would not notice.
    EXPECT_EQ(dmy(1, 1, 1).dayNumber(), 1);
    EXPECT_EQ(dmy(1, 1, 1970).dayNumber(), 719163);
    // Week days run from 1 for Monday to 7 for Sunday; 0 is the answer of the null date.
    EXPECT_EQ(dmy(5, 3, 2001).weekDay(), 1u);  // a Monday
    EXPECT_EQ(dmy(1, 1, 2000).weekDay(), 6u);  // a Saturday
    EXPECT_EQ(dmy(29, 2, 2004).weekDay(), 7u); // a Sunday
    // 31 + 28 + 1 = 60, and the leap day makes it 61 in 2000.
    EXPECT_EQ(dmy(1, 3, 2001).dayOfYear(), 60u);
    EXPECT_EQ(dmy(1, 3, 2000).dayOfYear(), 61u);
    EXPECT_EQ(dmy(31, 12, 2000).dayOfYear(), 366u);
}

TEST(Data, MovesStayInsideTheCalendar)
{
    EXPECT_EQ(dmy(28, 2, 2000) + 1, dmy(29, 2, 2000));
    EXPECT_EQ(dmy(28, 2, 2001) + 1, dmy(1, 3, 2001));
    EXPECT_EQ(dmy(1, 3, 2000) - 1, dmy(29, 2, 2000));
    EXPECT_EQ(dmy(31, 12, 2001) - dmy(1, 1, 2001), 364);
    // A move past either end of the calendar gives the null date, and a move from the null date
    // stays null: TData() + 5 is not 5 January of year 1.
    EXPECT_FALSE((dmy(31, 12, 9999) + 1).isValid());
    EXPECT_FALSE((dmy(1, 1, 1) - 1).isValid());
    EXPECT_FALSE((TData() + 5).isValid());
    EXPECT_FALSE(TData::fromEngineDate(0).isValid());
    EXPECT_FALSE(TData::fromEngineDate(-3).isValid());
    EXPECT_FALSE(TData::fromEngineDate(dmy(31, 12, 9999).dayNumber() + 1).isValid());

    // The null date sorts before the first real day, so an unset date comes first in an ordering.
    EXPECT_LT(TData(), dmy(1, 1, 1));
    EXPECT_LT(dmy(31, 12, 2000), dmy(1, 1, 2001));
    EXPECT_EQ(TData().day(), 0u);
    EXPECT_EQ(TData().dayOfYear(), 0u);
    EXPECT_EQ(TData().weekDay(), 0u);
}

TEST(Data, ReadsTypedDates)
{
    // The third character picks the separator for the whole text: "-" if it is one, otherwise "/".
    // So 05-03-2001 is read and 5-3-2001 is not, and 05-03/2001 fails because "-" is expected
    // again after 03.
    const TData march5 = dmy(5, 3, 2001);
    struct Case
    {
        const char* text;
        TData expected; // the null date for a bad text
    } cases[] = {
        {"05-03-2001", march5},
        {"05/03/2001", march5},
        {"5/3/2001", march5},
        {" 5/ 3/2001", march5},       // blanks before a number
        {"05/03/2001 10:30", march5}, // what follows the year is not read
        {"29/02/2000", dmy(29, 2, 2000)},
        {"29-02-2004", dmy(29, 2, 2004)},
        {"01/01/0100", dmy(1, 1, 100)},
        {"2001/03/05", TData()}, // read as day 2001
        {"5-3-2001", TData()},   // third character not "-": "/" is the separator
        {"05-03/2001", TData()},
        {"05/03", TData()}, // fewer than three numbers
        {"05", TData()},
        {"05/03/", TData()},
        {"abc", TData()},
        {" ", TData()},
        {"05/03/01", TData()}, // two-digit year
        {"29/02/2001", TData()},
        {"29/02/1900", TData()},
        {"31/04/2001", TData()},
        {"00/01/2001", TData()},
        {"05/03/-2001", TData()},
        {"+5/03/2001", TData()},
        {"99999999999999/03/2001", TData()},
        {"05/03/99999999999999", TData()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TData::fromText(c.text), c.expected) << '"' << c.text << '"';
}

TEST(Data, BadTextShowsItsBoxAndGivesTheNullDate)
{
    ScriptedUi ui;
    BoxExpectation box;
    // This expectation also fixes the icon and the button; the shorter form used below names just
    // the caption and the text, which is the refused input itself.
    box.caption = "Data non valida";
    box.text = "2001/03/05";
    box.icon = Icon::None;
    box.buttons = Buttons::Ok;
    ui.expect(box);
    EXPECT_FALSE(TData("2001/03/05").isValid());

    ui.expect("Data non valida", "05/03");
    EXPECT_EQ(TData("05/03").dayNumber(), 0);

    // Good texts and the empty text show nothing (an unexpected box fails the test).
    EXPECT_EQ(TData("05-03-2001"), dmy(5, 3, 2001));
    // The empty text stands for today. Today is taken before and after, since midnight may pass
    // between the calls.
    const TData before = TData::today();
    const TData empty("");
    const TData after = TData::today();
    EXPECT_TRUE(empty == before || empty == after);
    EXPECT_TRUE(empty.isValid());
    EXPECT_EQ(ui.boxes().size(), 2u);
}

TEST(Data, ControllaDataAcceptsEmptyOrRealDates)
{
    ScriptedUi ui;
    // An empty text is accepted here without a box, so a field may be left blank.
    EXPECT_TRUE(ControllaData(""));
    EXPECT_TRUE(ControllaData("29/02/2000"));
    EXPECT_TRUE(ui.boxes().empty());

    ui.expect("Data non valida", "31/02/2001");
    EXPECT_FALSE(ControllaData("31/02/2001"));
    ui.expect("Data non valida", "05/03/01");
    EXPECT_FALSE(ControllaData("05/03/01"));
}

TEST(Data, StreamFormIsDayMonthYear)
{
    struct Case
    {
        TData date;
        const char* text;
    } cases[] = {
        {dmy(5, 3, 2001), "05/03/2001"},
        {dmy(31, 12, 9999), "31/12/9999"},
        {dmy(1, 1, 1), "01/01/0001"},
        {TData(), "00/00/0000"},
    };
    for (const auto& c : cases) {
        std::ostringstream out;
        out << c.date;
        EXPECT_EQ(out.str(), c.text);
        EXPECT_EQ(c.date.text(), c.text);
        // The null date prints as zeros and is left out of the way back. 01/01/0001 does read
        // back, though a two-digit year is refused: what counts is how many digits are written,
        // not the value of the year.
        if (c.date.isValid()) {
            EXPECT_EQ(TData::fromText(out.str()), c.date);
        }
    }
}

TEST(Data, EngineDateTextsFollowTheSessionOrder)
{
    const EngineDate march5 = dmy(5, 3, 2001).toEngineDate();
    // The old text makes it visible that a good date replaces it and, further down, that a bad one
    // empties it.
    std::string text = "old";
    EXPECT_EQ(FormatDate(march5, text, DateOrder::DayMonthYear), 0);
    EXPECT_EQ(text, "05/03/2001");
    EXPECT_EQ(FormatDate(march5, DateOrder::MonthDayYear), "03/05/2001");
    EXPECT_EQ(FormatDate(march5, DateOrder::YearMonthDay), "2001/03/05");
    EXPECT_EQ(FormatDate(dmy(1, 1, 1).toEngineDate(), DateOrder::DayMonthYear), "01/01/0001");

    // Two numbers below the first day and one just past 31/12/9999, so both ends of the range are
    // covered.
    for (EngineDate bad : {0, -1, dmy(31, 12, 9999).toEngineDate() + 1}) {
        text = "old";
        EXPECT_EQ(FormatDate(bad, text, DateOrder::DayMonthYear), kInvalidDateResult) << bad;
        EXPECT_EQ(text, "");
    }

    // The calls without an order use the session's, day-month-year unless the session says otherwise.
    EXPECT_EQ(sessionDateOrder(), DateOrder::DayMonthYear);
    EXPECT_EQ(FormatDate(march5), "05/03/2001");
    setSessionDateOrder(DateOrder::YearMonthDay);
    EXPECT_EQ(FormatDate(march5), "2001/03/05");
    EngineDate read = 0;
    EXPECT_EQ(FormatPutDate(read, "2001/03/05"), 0);
    EXPECT_EQ(read, march5);
    // The session's order outlives this test, so it goes back to day-month-year; tests run later
    // in the same process would otherwise see the year first. The checks above are all EXPECT, so
    // a failed one still reaches this line.
    setSessionDateOrder(DateOrder::DayMonthYear);
}

TEST(Data, FormatPutDateReadsByFieldOrder)
{
    const EngineDate march5 = dmy(5, 3, 2001).toEngineDate();
    // None of the dates expected below has this number, so finding it afterwards shows that a
    // refused text did not write to the date.
    constexpr EngineDate untouched = 12345;
    using O = DateOrder;
    struct Case
    {
        O order;
        const char* text;
        EngineDate expected; // `untouched` when the text is refused
    } cases[] = {
        {O::DayMonthYear, "05/03/2001", march5},
        {O::DayMonthYear, "5/3/2001", march5},
        {O::MonthDayYear, "03/05/2001", march5},
        {O::YearMonthDay, "2001/03/05", march5},
        {O::YearMonthDay, "2001/3/5", march5},
        {O::DayMonthYear, "05/03/20015", march5}, // the year takes four digits at most
        {O::DayMonthYear, "29/02/2000", dmy(29, 2, 2000).toEngineDate()},
        {O::DayMonthYear, "2001/03/05", untouched},
        {O::MonthDayYear, "05/03/2001 ", dmy(3, 5, 2001).toEngineDate()},
        {O::DayMonthYear, "05/03", untouched}, // fewer than three numbers
        {O::DayMonthYear, "05", untouched},
        {O::DayMonthYear, "", untouched},
        {O::DayMonthYear, "05-03-2001", untouched},
        {O::DayMonthYear, "05/03/01", untouched}, // two-digit year
        {O::YearMonthDay, "01/03/05", untouched},
        {O::DayMonthYear, "29/02/2001", untouched},
        {O::DayMonthYear, "31/04/2001", untouched},
        {O::MonthDayYear, "13/01/2001", untouched},
        {O::DayMonthYear, "123/03/2001", untouched},
    };
    // Dashes are refused here, unlike in fromText. The year stops after four digits, so 20015
    // reads as 2001, while 123 as a day is refused rather than shortened. The order decides which
    // number is the month: 13/01/2001 fails as month-day-year, because there is no month 13.
    for (const auto& c : cases) {
        EngineDate date = untouched;
        const std::uint16_t result = FormatPutDate(date, c.text, c.order);
        EXPECT_EQ(result, c.expected == untouched ? kInvalidDateResult : 0) << '"' << c.text << '"';
        EXPECT_EQ(date, c.expected) << '"' << c.text << '"';
    }
}

} // namespace
