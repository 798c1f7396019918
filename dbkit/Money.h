// Amounts in lire and in euro: display text with a decimal comma and thousands points, reading such
// text back, rounding, and conversion at the fixed lire-per-euro rate.
//
// An amount's currency is a short text whose first letter decides: "E" is euro (two decimals); an empty
// text, "L" and anything else are lire (no decimals). Every rounding here is the same one: to the
// nearest, halves away from zero, on the amount as its shortest decimal form reads (so 2,675 euro rounds
// to 2,68 although its binary value lies a hair below). Amounts are doubles throughout, so lire totals
// never overflow a 32-bit integer and a conversion keeps full precision until it is rounded.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace clinora::dbkit {

// Lire per euro when the settings name no rate of their own.
inline constexpr double kDefaultEuroCvt = 1936.27;

// The process-wide rate `EuroCvt` (lire per euro). The settings object sets it from [Valuta] "Convert"
// at every load and the currency options page when the user changes it; until then it is 1936,27.
double EuroCvt();
// Sets the rate. A rate that is not a finite number above 0 (an unreadable "Convert" reads as 0) would
// make every conversion meaningless, so it sets the default instead and returns false.
bool setEuroCvt(double lirePerEuro);

// True for a euro currency text (first letter "E").
bool isEuro(std::string_view valuta);

// The mark written before an amount: "€ " for euro; for lire "L " in lists and "L. " in totals.
enum class MarkStyle
{
    List,
    Total
};
std::string_view currencyMark(std::string_view valuta, MarkStyle style);

// Rounded to cents, halves away from zero: -1,234 -> -1,23; -0,516 -> -0,52; 2,346 -> 2,35.
// Values too large to carry cents in a double, infinities and NaN come back unchanged; -0 becomes 0.
double RoundTo(double value);
// Rounded to a whole number by the same rule (the rounding of lire amounts).
double RoundToWhole(double value);
// Rounded as the currency keeps amounts: to cents in euro, to whole lire.
double RoundToCurrency(double value, std::string_view valuta);

// Display text of a number text: the part before the last comma gets a point before every third digit
// from the right, the comma and what follows it are kept as they stand; a euro text without a comma gets
// ",00". A trailing comma is completed to ",00" for euro and dropped for lire. An empty text gives "0"
// ("0,00" for euro). Examples: ("1234567,5", "E") -> "1.234.567,5"; ("1234", "E") -> "1.234,00".
std::string Punteggia(std::string_view numero, std::string_view valuta);
// Display text of a whole number of lire: 1234567 -> "1.234.567".
std::string Punteggia(std::int64_t numero);
// Display text of an amount: "0" for 0 in either currency; euro with two decimals, lire rounded to a
// whole number, both grouped.
std::string Punteggia(double importo, std::string_view valuta);

// Plain text of an amount, without thousands points, as the edit fields take it: euro with two decimals
// and a decimal comma ("1234,50"); lire rounded to a whole number ("1235").
std::string ltoaE(double importo, std::string_view valuta);

// The number at the start of a text whose decimal separator may be a comma (the first comma counts as the
// decimal point; thousands points are not understood: "1.234,5" reads as one point two three four).
// Leading blanks are skipped.
// A text that does not start with a number, or whose number is out of range, reads as 0.
double atolE(std::string_view testo);

// Turns the first comma of the text into a point, in place, and returns the text.
std::string& Virgole2Punti(std::string& testo);

// Display text in euro of an amount in lire: 1936270 -> "1.000,00".
std::string ConvertiEuro(double lire);
// Display text in lire of an amount in euro: 1000 -> "1.936.270".
std::string ConvertiLire(double euro);

// Converts `importo` in place from currency `valutaOrig` into `valutaDest` and returns it: unchanged when
// it is 0 or both currencies are of the same kind; euro into lire is rounded to a whole number, lire into
// euro to cents.
double ConvertiPrezzo(double& importo, std::string_view valutaDest, std::string_view valutaOrig);

// Adds (subtracts) `importo`, in currency `valutaImporto`, to `totale`, in currency `valutaTotale`,
// converting the amount first when the kinds differ (rounded as in ConvertiPrezzo).
void SommaPrezzo(double& totale, std::string_view valutaTotale, double importo,
                 std::string_view valutaImporto);
void SottraiPrezzo(double& totale, std::string_view valutaTotale, double importo,
                   std::string_view valutaImporto);

} // namespace clinora::dbkit
