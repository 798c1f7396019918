// Amounts of the summaries: fixed point with four decimals, so that sums over thousands of rows and the
// lire/euro conversions give the same figure on every run and every machine. Every rounding here is
// half-even (banker's rounding), at the fourth decimal or at the places a caller asks for.
#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace clinora::report {

class Money
{
public:
    static constexpr std::int64_t kScale = 10000; // units per whole amount

    constexpr Money() = default;
    static constexpr Money fromUnits(std::int64_t units)
    {
        Money m;
        m.units_ = units;
        return m;
    }
    static constexpr Money whole(std::int64_t amount) { return fromUnits(amount * kScale); }
    // The double as its shortest decimal form reads, rounded half-even at the fourth decimal (so 0,1
    // is one thousand units, not a hair less). NaN, infinities and values beyond about 9e14 give 0.
    static Money fromDouble(double value);
    // A number as typed or stored: an optional sign, digits, and one decimal separator, either a comma or
    // a point; with both, the last one is the decimal separator and the others group thousands
    // ("1.234,56", "1,234.56", "1234.5"). Blanks around it are ignored. nullopt for anything else,
    // for an empty text and for values out of range.
    static std::optional<Money> parse(std::string_view text);

    constexpr std::int64_t units() const { return units_; }
    double toDouble() const { return static_cast<double>(units_) / kScale; }
    constexpr bool isZero() const { return units_ == 0; }
    constexpr bool isNegative() const { return units_ < 0; }

    // Rounded half-even to `decimals` places (0 to 4).
    Money rounded(int decimals) const;
    // Product and quotient, rounded half-even at the fourth decimal; the quotient by zero is nullopt.
    Money times(Money factor) const;
    std::optional<Money> dividedBy(Money divisor) const;

    // Plain text with a point and `decimals` places ("-1234.50"), after rounding.
    std::string toPlainText(int decimals = 4) const;

    constexpr Money operator-() const { return fromUnits(-units_); }
    constexpr Money& operator+=(Money o)
    {
        units_ += o.units_;
        return *this;
    }
    constexpr Money& operator-=(Money o)
    {
        units_ -= o.units_;
        return *this;
    }
    friend constexpr Money operator+(Money a, Money b) { return a += b; }
    friend constexpr Money operator-(Money a, Money b) { return a -= b; }
    friend constexpr auto operator<=>(Money, Money) = default;

private:
    std::int64_t units_ = 0;
};

} // namespace clinora::report
