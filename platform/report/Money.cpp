/*
 * Fixed-point money arithmetic: an amount is an integer count of ten-thousandths, and wherever
 * digits must be dropped the result is rounded half-even. Doubles and user text are both first
 * turned into plain decimal text, which one strict reader converts to units, so the two share its
 * rounding and range check. Products, quotients and scaling run in 128-bit integers and are
 * narrowed to 64 bits only after a range check. Text output rounds first, then splits the units
 * into whole part and fraction.
 */
#include "platform/report/Money.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace clinora::report {

namespace {

// 128 bits hold the product of two 64-bit unit counts; __extension__ keeps pedantic builds quiet
// about the non-standard type.
__extension__ typedef __int128 Wide;

// Half the 64-bit range, so adding two amounts within it cannot overflow. It allows about 461
// trillion either way.
constexpr std::int64_t kMaxUnits = std::numeric_limits<std::int64_t>::max() / 2;

// n / d rounded half-even, d > 0.
Wide divideHalfEven(Wide n, Wide d)
{
    Wide q = n / d;
    Wide r = n % d;
    // C++ division truncates toward zero; this turns it into a floor, so the remainder is never
    // negative and one tie test serves both signs. For -25 / 10, q goes from -2 to -3 with r = 5;
    // the tie finds q odd and returns to -2.
    if (r < 0) {
        r += d;
        --q;
    }
    const Wide twice = 2 * r;
    if (twice > d || (twice == d && (q % 2 != 0))) ++q;
    return q;
}

std::int64_t clampUnits(Wide value, bool* ok)
{
    // ok is written only on failure, so callers must set it to true beforehand.
    if (value > kMaxUnits || value < -kMaxUnits) {
        if (ok) *ok = false;
        return 0;
    }
    return static_cast<std::int64_t>(value);
}

constexpr std::int64_t pow10(int n)
{
    std::int64_t p = 1;
    for (int i = 0; i < n; ++i)
        p *= 10;
    return p;
}

// Digits with an optional decimal point, exponent allowed ("1.5e-3"), into units rounded half-even.
std::optional<Money> fromDecimalText(std::string_view text)
{
    bool negative = false;
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    Wide mantissa = 0;
    int scale = 0; // digits after the point
    bool digits = false, point = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            digits = true;
            // Checked before the multiplication: a mantissa up to 2^100 times ten, plus a digit,
            // still fits in Wide.
            if (mantissa > Wide(1) << 100) return std::nullopt;
            mantissa = mantissa * 10 + (c - '0');
            if (point) ++scale;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (!digits) return std::nullopt;
    int exponent = 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        const auto [end, ec] = std::from_chars(text.data() + i + 1, text.data() + text.size(), exponent);
        if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
        i = text.size();
    }
    if (i != text.size()) return std::nullopt;
    // value = mantissa * 10^(exponent - scale); units = value * 10^4
    int shift = exponent - scale + 4;
    Wide units;
    if (shift >= 0) {
        if (shift > 20) return std::nullopt;
        units = mantissa;
        for (int k = 0; k < shift; ++k) {
            units *= 10;
            // Tested at each step, so units stays far from overflowing Wide however large the
            // mantissa was.
            if (units > Wide(kMaxUnits)) return std::nullopt;
        }
    } else {
        // 10^36 still fits in Wide. Beyond it the divisor exceeds twice the largest mantissa, so
        // the quotient would round to zero.
        if (-shift > 36) return Money();
        Wide d = 1;
        for (int k = 0; k < -shift; ++k)
            d *= 10;
        units = divideHalfEven(mantissa, d);
    }
    bool ok = true;
    const std::int64_t u = clampUnits(negative ? -units : units, &ok);
    if (!ok) return std::nullopt;
    return Money::fromUnits(u);
}

} // namespace

Money Money::fromDouble(double value)
{
    if (!std::isfinite(value) || std::fabs(value) > 9.0e14) return Money();
    // fixed notation: the shortest form of 1000000 is "1e+06"; a value too small to write here
    // rounds to 0 anyway
    char buffer[64];
    // std::from_chars accepts no plus sign, so an exponent such as "e+06" would be refused by the
    // reader below.
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    if (ec != std::errc()) return Money();
    return fromDecimalText(std::string_view(buffer, end - buffer)).value_or(Money());
}

std::optional<Money> Money::parse(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    if (text.empty()) return std::nullopt;
    const auto count = [&](char c) { return std::count(text.begin(), text.end(), c); };
    const std::size_t lastComma = text.rfind(',');
    const std::size_t lastPoint = text.rfind('.');
    char decimal = 0;
    char grouping = 0;
    // With both separators present the later one is the decimal: "1.234,50" and "1,234.50" give
    // the same amount. A lone separator is decimal, so "1.234" is just over one, while a repeated
    // one can only be grouping, as in "1.234.567".
    if (lastComma != std::string_view::npos && lastPoint != std::string_view::npos) {
        decimal = lastComma > lastPoint ? ',' : '.';
        grouping = decimal == ',' ? '.' : ',';
    } else if (lastComma != std::string_view::npos) {
        (count(',') > 1 ? grouping : decimal) = ',';
    } else if (lastPoint != std::string_view::npos) {
        (count('.') > 1 ? grouping : decimal) = '.';
    }
    // Without a decimal separator this is the text's end, so grouping is accepted throughout.
    const std::size_t decimalAt = decimal == ',' ? lastComma : (decimal == '.' ? lastPoint : text.size());
    std::string plain;
    int groupDigits = -1; // digits since the last thousands separator; -1 before the first
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (grouping && c == grouping && i < decimalAt) {
            if (groupDigits == 0 || (groupDigits > 0 && groupDigits != 3) || plain.empty())
                return std::nullopt;
            groupDigits = 0;
            continue;
        }
        if (decimal && c == decimal && i == decimalAt) {
            if (groupDigits >= 0 && groupDigits != 3) return std::nullopt;
            groupDigits = -2; // no more grouping checks after the decimal separator
            plain += '.';
            continue;
        }
        if (c >= '0' && c <= '9') {
            if (groupDigits >= 0) ++groupDigits;
            plain += c;
            continue;
        }
        if ((c == '-' || c == '+') && i == 0) {
            plain += c;
            continue;
        }
        return std::nullopt;
    }
    // The last group of a number without decimals is checked here, as no later separator does it:
    // "1.234.56" is refused.
    if (groupDigits >= 0 && groupDigits != 3) return std::nullopt;
    return fromDecimalText(plain);
}

Money Money::rounded(int decimals) const
{
    if (decimals >= 4) return *this;
    if (decimals < 0) decimals = 0;
    // For two decimals step is 100: 12250 units (1.2250) is a tie at 122.5 and becomes 12200,
    // while 12350 becomes 12400.
    const std::int64_t step = pow10(4 - decimals);
    return fromUnits(static_cast<std::int64_t>(divideHalfEven(units_, step) * step));
}

Money Money::times(Money factor) const
{
    bool ok = true;
    // The raw product carries the scale twice, so one is divided out: 1.5 times 2.5 is 15000 *
    // 25000 / 10000 = 37500 units.
    const auto u = clampUnits(divideHalfEven(Wide(units_) * factor.units_, kScale), &ok);
    return fromUnits(u);
}

std::optional<Money> Money::dividedBy(Money divisor) const
{
    if (divisor.units_ == 0) return std::nullopt;
    // Scaling before dividing keeps four decimals in the quotient: 10 / 3 gives 33333 units.
    Wide n = Wide(units_) * kScale;
    Wide d = divisor.units_;
    // divideHalfEven needs a positive divisor, so the sign moves to the numerator.
    if (d < 0) {
        n = -n;
        d = -d;
    }
    bool ok = true;
    const auto u = clampUnits(divideHalfEven(n, d), &ok);
    if (!ok) return std::nullopt;
    return fromUnits(u);
}

std::string Money::toPlainText(int decimals) const
{
    if (decimals < 0) decimals = 0;
    if (decimals > 4) decimals = 4;
    // Rounding first means the digits cut below are all zeros, and the sign comes from the rounded
    // value: -0.004 at two decimals prints "0.00" without a minus.
    const std::int64_t units = rounded(decimals).units_;
    const std::uint64_t magnitude = units < 0 ? 0 - static_cast<std::uint64_t>(units) : units;
    const std::uint64_t whole = magnitude / kScale;
    std::string text = (units < 0 ? "-" : "") + std::to_string(whole);
    if (decimals > 0) {
        // Adding kScale keeps the leading zeros: a fraction of 50 becomes 10050, then "0050".
        std::string fraction = std::to_string(magnitude % kScale + kScale).substr(1); // 4 digits
        text += '.';
        text += fraction.substr(0, decimals);
    }
    return text;
}

} // namespace clinora::report
