// Dates: the value type `TData` with which dialogs check and show the dates the user types, and the
// text forms of the engine's date fields (`FormatDate`, `FormatPutDate`) in the session's field order.
//
// A date is a day number on the Gregorian calendar carried back to year 1: 1 January of year 1 is day 1,
// and 0 is the null date that stands for "no date" or "not a date". The engine stores its date fields
// as this same number, so a `TData` and an engine date convert without any calendar work.
#pragma once

#include "platform/ui/Ui.h"

#include <compare>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>

namespace clinora::dbkit {

// An engine date field's value: the day number described above (0 = no date).
using EngineDate = std::int32_t;

// The result code with which the engine refuses a date that is not a real day of years 1 to 9999
// (its "invalid parameter"); 0 is success.
inline constexpr std::uint16_t kInvalidDateResult = 9986;

// Field order of the engine session's date texts; the separator is always "/". The session is opened
// with day-month-year, and `ApriMotoreDB` sets the order it settles on here.
enum class DateOrder
{
    MonthDayYear,
    DayMonthYear,
    YearMonthDay
};
DateOrder sessionDateOrder();
void setSessionDateOrder(DateOrder order);

class TData
{
public:
    // The null date.
    TData() = default;

    // The date typed by the user: an empty text gives today; otherwise three numbers day, month and year
    // separated by "-" when the third character is "-", by "/" otherwise (blanks before a number are
    // allowed, text after the year is ignored). A text with fewer than three numbers, a year written with
    // fewer than three digits (ambiguous), or numbers that make no real day give the null date after a
    // box owned by `owner` that shows the text itself, caption "Data non valida", OK, no icon.
    explicit TData(std::string_view testo, ui::Owner owner = {});

    // The same reading without the box: the null date for a text that makes no date.
    static TData fromText(std::string_view testo);
    // The date of a day, month (1-12) and year (1-9999); the null date when they make no real day.
    static TData fromDayMonthYear(unsigned day, unsigned month, unsigned year);
    // The date of an engine date value; the null date for 0 or a value outside years 1 to 9999.
    static TData fromEngineDate(EngineDate value);
    // Today on the local calendar.
    static TData today();

    bool isValid() const { return number_ != 0; }
    // The day number (0 for the null date); also the engine's date value.
    EngineDate dayNumber() const { return number_; }
    EngineDate toEngineDate() const { return number_; }

    // Parts of the date; 0 for the null date.
    unsigned day() const;
    unsigned month() const;
    unsigned year() const;
    // 1 to 366; 0 for the null date.
    unsigned dayOfYear() const;
    // 1 Monday to 7 Sunday; 0 for the null date.
    unsigned weekDay() const;
    static bool isLeapYear(unsigned year);
    // Days of a month (1-12) of a year; 0 for a month out of range.
    static unsigned daysInMonth(unsigned month, unsigned year);

    // Moves by whole days; the null date stays null, and a move past years 1 to 9999 gives the null date.
    TData operator+(int days) const;
    TData operator-(int days) const { return *this + (-days); }
    TData& operator+=(int days) { return *this = *this + days; }
    TData& operator-=(int days) { return *this = *this - days; }
    // Days from `other` to this date (both must be valid for a meaningful result).
    std::int32_t operator-(const TData& other) const { return number_ - other.number_; }

    // Dates compare by day number, so the null date comes before every date.
    friend auto operator<=>(const TData&, const TData&) = default;

    // "dd/mm/yyyy" (the stream form); "00/00/0000" for the null date.
    std::string text() const;

private:
    explicit TData(EngineDate number) : number_(number) {}
    EngineDate number_ = 0;
};

// Writes the date as dd/mm/yyyy, zero-filled.
std::ostream& operator<<(std::ostream& out, const TData& data);

// True when the text is empty or makes a date; false after the box of `TData` otherwise.
bool ControllaData(std::string_view testo, ui::Owner owner = {});

// The text of an engine date in the given field order, day and month of two digits and the year of four,
// separated by "/" (5 March 2001: "05/03/2001" day-month-year, "03/05/2001" month-day-year,
// "2001/03/05" year-month-day). Returns 0, or kInvalidDateResult for a value that is no date (`testo`
// is then emptied).
std::uint16_t FormatDate(EngineDate date, std::string& testo, DateOrder order = sessionDateOrder());
std::string FormatDate(EngineDate date, DateOrder order = sessionDateOrder());

// Reads a date text in the given field order into an engine date: day-month-year and month-day-year
// take numbers of at most 2, 2 and 4 digits, year-month-day of 4, 2 and 2, separated by "/" (blanks
// before a number are allowed, text after the last is ignored). Returns 0 and sets `date`, or
// kInvalidDateResult and leaves `date` as it was when the text has fewer than three numbers, a year of
// fewer than three digits, or makes no real day (an empty text is refused too).
std::uint16_t FormatPutDate(EngineDate& date, std::string_view testo, DateOrder order = sessionDateOrder());

} // namespace clinora::dbkit
