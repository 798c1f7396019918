// Day numbers and the date texts of dialogs and engine fields. The calendar arithmetic is the usual
// conversion between civil dates and a day count (months counted from March so that the leap day falls
// at the end of the year); the readers are strict about numbers but, like the old format readers,
// accept blanks before a number and ignore what follows the last one.
#include "dbkit/Data.h"

#include <atomic>
#include <cctype>
#include <ctime>
#include <ostream>

namespace clinora::dbkit {

namespace {

std::atomic<DateOrder> gSessionOrder{DateOrder::DayMonthYear};

constexpr unsigned kMaxYear = 9999;

// Day number of a civil date (valid or not: the caller checks), 1 January of year 1 being day 1.
std::int64_t dayNumberOf(unsigned year, unsigned month, unsigned day)
{
    const std::int64_t y = static_cast<std::int64_t>(year) - (month <= 2 ? 1 : 0);
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yoe = y - era * 400;
    const std::int64_t mp = (static_cast<std::int64_t>(month) + 9) % 12; // March = 0
    const std::int64_t doy = (153 * mp + 2) / 5 + day - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 305; // 1 January of year 1 becomes day 1
}

struct Civil
{
    unsigned year = 0, month = 0, day = 0;
};

Civil civilOf(std::int64_t number)
{
    const std::int64_t z = number + 305;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t doe = z - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    Civil c;
    c.day = static_cast<unsigned>(doy - (153 * mp + 2) / 5 + 1);
    c.month = static_cast<unsigned>(mp < 10 ? mp + 3 : mp - 9);
    c.year = static_cast<unsigned>(yoe + era * 400 + (c.month <= 2 ? 1 : 0));
    return c;
}

const std::int64_t kLastDay = dayNumberOf(kMaxYear, 12, 31);

bool isDay(unsigned day, unsigned month, unsigned year)
{
    return year >= 1 && year <= kMaxYear && day >= 1 && day <= TData::daysInMonth(month, year);
}

// One number of a date text: blanks first, then 1 to `width` digits (no sign). `digits` receives how
// many were read. False when no digit is there.
bool readNumber(std::string_view text, std::size_t& pos, std::size_t width, unsigned& value,
                std::size_t& digits)
{
    while (pos < text.size() && std::isspace(static_cast<unsigned char>(text[pos])))
        ++pos;
    value = 0;
    digits = 0;
    while (pos < text.size() && digits < width && std::isdigit(static_cast<unsigned char>(text[pos]))) {
        // Past 99999 no part of a date can be right; stop growing so nothing overflows.
        if (value <= 99999) value = value * 10 + static_cast<unsigned>(text[pos] - '0');
        ++pos;
        ++digits;
    }
    return digits > 0;
}

struct ThreeNumbers
{
    unsigned n[3] = {0, 0, 0};
    std::size_t digits[3] = {0, 0, 0};
};

// Three numbers with `separator` between them and at most `widths[i]` digits each; false when the text
// holds fewer than three.
bool readThree(std::string_view text, char separator, const std::size_t (&widths)[3], ThreeNumbers& out)
{
    std::size_t pos = 0;
    for (int i = 0; i < 3; ++i) {
        if (i > 0) {
            if (pos >= text.size() || text[pos] != separator) return false;
            ++pos;
        }
        if (!readNumber(text, pos, widths[i], out.n[i], out.digits[i])) return false;
    }
    return true;
}

TData dateOfText(std::string_view testo)
{
    const char separator = testo.size() >= 3 && testo[2] == '-' ? '-' : '/';
    constexpr std::size_t unlimited = std::string_view::npos;
    ThreeNumbers parts;
    if (!readThree(testo, separator, {unlimited, unlimited, unlimited}, parts)) return {};
    if (parts.digits[2] < 3) return {}; // "05/03/01": which century is meant cannot be told
    return TData::fromDayMonthYear(parts.n[0], parts.n[1], parts.n[2]);
}

// The date's text with its parts in `order`, from one conversion and with no temporaries: a list of
// appointments formats a date for each line. Years go up to 9999, so four digits always hold them.
void writeDate(std::int64_t number, DateOrder order, std::string& out)
{
    const Civil c = civilOf(number);
    char buf[10];
    auto two = [](char* p, unsigned v) {
        p[0] = static_cast<char>('0' + v / 10 % 10);
        p[1] = static_cast<char>('0' + v % 10);
    };
    auto four = [&](char* p, unsigned v) {
        two(p, v / 100);
        two(p + 2, v % 100);
    };
    switch (order) {
    case DateOrder::MonthDayYear:
        two(buf, c.month), two(buf + 3, c.day), four(buf + 6, c.year);
        buf[2] = buf[5] = '/';
        break;
    case DateOrder::DayMonthYear:
        two(buf, c.day), two(buf + 3, c.month), four(buf + 6, c.year);
        buf[2] = buf[5] = '/';
        break;
    case DateOrder::YearMonthDay:
        four(buf, c.year), two(buf + 5, c.month), two(buf + 8, c.day);
        buf[4] = buf[7] = '/';
        break;
    }
    out.assign(buf, sizeof buf);
}

} // namespace

DateOrder sessionDateOrder()
{
    return gSessionOrder.load();
}

void setSessionDateOrder(DateOrder order)
{
    gSessionOrder.store(order);
}

TData::TData(std::string_view testo, ui::Owner owner)
{
    *this = testo.empty() ? today() : dateOfText(testo);
    if (!isValid()) ui::messageBox(testo, "Data non valida", ui::Icon::None, ui::Buttons::Ok, owner);
}

TData TData::fromText(std::string_view testo)
{
    return testo.empty() ? today() : dateOfText(testo);
}

TData TData::fromDayMonthYear(unsigned day, unsigned month, unsigned year)
{
    if (!isDay(day, month, year)) return {};
    return TData(static_cast<EngineDate>(dayNumberOf(year, month, day)));
}

TData TData::fromEngineDate(EngineDate value)
{
    if (value < 1 || value > kLastDay) return {};
    return TData(value);
}

TData TData::today()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return fromDayMonthYear(static_cast<unsigned>(local.tm_mday), static_cast<unsigned>(local.tm_mon + 1),
                            static_cast<unsigned>(local.tm_year + 1900));
}

unsigned TData::day() const
{
    return isValid() ? civilOf(number_).day : 0;
}

unsigned TData::month() const
{
    return isValid() ? civilOf(number_).month : 0;
}

unsigned TData::year() const
{
    return isValid() ? civilOf(number_).year : 0;
}

unsigned TData::dayOfYear() const
{
    if (!isValid()) return 0;
    return static_cast<unsigned>(number_ - dayNumberOf(civilOf(number_).year, 1, 1) + 1);
}

unsigned TData::weekDay() const
{
    // Day 1, 1 January of year 1, was a Monday.
    return isValid() ? static_cast<unsigned>((number_ - 1) % 7 + 1) : 0;
}

bool TData::isLeapYear(unsigned year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

unsigned TData::daysInMonth(unsigned month, unsigned year)
{
    static constexpr unsigned lengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) return 0;
    return month == 2 && isLeapYear(year) ? 29 : lengths[month - 1];
}

TData TData::operator+(int days) const
{
    if (!isValid()) return {};
    const std::int64_t moved = static_cast<std::int64_t>(number_) + days;
    if (moved < 1 || moved > kLastDay) return {};
    return TData(static_cast<EngineDate>(moved));
}

std::string TData::text() const
{
    if (!isValid()) return "00/00/0000";
    std::string t;
    writeDate(number_, DateOrder::DayMonthYear, t);
    return t;
}

std::ostream& operator<<(std::ostream& out, const TData& data)
{
    return out << data.text();
}

bool ControllaData(std::string_view testo, ui::Owner owner)
{
    return testo.empty() || TData(testo, owner).isValid();
}

std::uint16_t FormatDate(EngineDate date, std::string& testo, DateOrder order)
{
    const TData d = TData::fromEngineDate(date);
    if (!d.isValid()) {
        testo.clear();
        return kInvalidDateResult;
    }
    writeDate(date, order, testo);
    return 0;
}

std::string FormatDate(EngineDate date, DateOrder order)
{
    std::string testo;
    FormatDate(date, testo, order);
    return testo;
}

std::uint16_t FormatPutDate(EngineDate& date, std::string_view testo, DateOrder order)
{
    ThreeNumbers parts;
    const bool yearFirst = order == DateOrder::YearMonthDay;
    const std::size_t widths[3] = {yearFirst ? 4u : 2u, 2, yearFirst ? 2u : 4u};
    if (!readThree(testo, '/', widths, parts)) return kInvalidDateResult;
    unsigned day = 0, month = 0, year = 0;
    std::size_t yearDigits = 0;
    switch (order) {
    case DateOrder::MonthDayYear:
        month = parts.n[0], day = parts.n[1], year = parts.n[2], yearDigits = parts.digits[2];
        break;
    case DateOrder::DayMonthYear:
        day = parts.n[0], month = parts.n[1], year = parts.n[2], yearDigits = parts.digits[2];
        break;
    case DateOrder::YearMonthDay:
        year = parts.n[0], month = parts.n[1], day = parts.n[2], yearDigits = parts.digits[0];
        break;
    }
    if (yearDigits < 3) return kInvalidDateResult;
    const TData d = TData::fromDayMonthYear(day, month, year);
    if (!d.isValid()) return kInvalidDateResult;
    date = d.toEngineDate();
    return 0;
}

} // namespace clinora::dbkit
