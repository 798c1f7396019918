// Money formatting, reading and lire/euro conversion. Rounding works on the shortest decimal form of a
// double (what std::to_chars gives back), so that an amount typed as 2,675 rounds like the decimal it
// stands for and not like its binary neighbour; printf's rounding of the binary value is never used.
#include "dbkit/Money.h"

#include "platform/text/Text.h"

#include <atomic>
#include <cctype>
#include <charconv>
#include <cmath>

namespace clinora::dbkit {

namespace {

std::atomic<double> gEuroCvt{kDefaultEuroCvt};

// 2^52: from here on a double holds no fraction at all.
constexpr double kNoFraction = 4503599627370496.0;

// `value` rounded to `decimals` places (0 or 2), halves away from zero, on its shortest decimal form.
double roundDecimal(double value, int decimals)
{
    if (!std::isfinite(value)) return value;
    const double scale = decimals == 0 ? 1.0 : 100.0;
    const double magnitude = std::fabs(value);
    if (magnitude * scale >= kNoFraction) return value;
    if (magnitude * scale < 0.4) return 0.0; // also turns -0 into 0

    // Below 2^52 / scale and above 0.004 the shortest fixed form has at most 17 significant digits.
    char digits[64];
    const auto written = std::to_chars(digits, digits + sizeof digits, magnitude, std::chars_format::fixed);
    std::string text(digits, written.ptr);
    const std::size_t point = text.find('.');
    if (point != std::string::npos && text.size() - point - 1 > static_cast<std::size_t>(decimals)) {
        const bool up = text[point + 1 + decimals] >= '5';
        text.resize(decimals == 0 ? point : point + 1 + decimals);
        if (up) {
            // Add one unit in the last kept place, carrying leftwards over the point.
            std::size_t i = text.size();
            while (i > 0) {
                --i;
                if (text[i] == '.') continue;
                if (text[i] == '9') {
                    text[i] = '0';
                    if (i == 0) text.insert(text.begin(), '1');
                    continue;
                }
                ++text[i];
                break;
            }
        }
    }
    double rounded = 0.0;
    std::from_chars(text.data(), text.data() + text.size(), rounded);
    if (rounded == 0.0) return 0.0;
    return value < 0 ? -rounded : rounded;
}

// Plain text of `value` rounded to `decimals` places, with a decimal point; "nan" and "inf" as they are.
std::string formatFixed(double value, int decimals)
{
    const double rounded = roundDecimal(value, decimals);
    // The largest double written in full has 309 digits.
    char digits[400];
    const auto written =
        std::to_chars(digits, digits + sizeof digits, rounded, std::chars_format::fixed, decimals);
    return std::string(digits, written.ptr);
}

std::string withComma(std::string text)
{
    const std::size_t point = text.find('.');
    if (point != std::string::npos) text[point] = ',';
    return text;
}

} // namespace

double EuroCvt()
{
    return gEuroCvt.load();
}

bool setEuroCvt(double lirePerEuro)
{
    const bool usable = std::isfinite(lirePerEuro) && lirePerEuro > 0;
    gEuroCvt.store(usable ? lirePerEuro : kDefaultEuroCvt);
    return usable;
}

bool isEuro(std::string_view valuta)
{
    return !valuta.empty() && valuta.front() == 'E';
}

std::string_view currencyMark(std::string_view valuta, MarkStyle style)
{
    static const std::string euroMark = std::string(text::kEuroSign) + " ";
    if (isEuro(valuta)) return euroMark;
    return style == MarkStyle::List ? "L " : "L. ";
}

double RoundTo(double value)
{
    return roundDecimal(value, 2);
}

double RoundToWhole(double value)
{
    return roundDecimal(value, 0);
}

double RoundToCurrency(double value, std::string_view valuta)
{
    return isEuro(valuta) ? RoundTo(value) : RoundToWhole(value);
}

std::string Punteggia(std::string_view numero, std::string_view valuta)
{
    const bool euro = isEuro(valuta);
    if (numero.empty()) return euro ? "0,00" : "0";

    std::string_view integer = numero;
    std::string tail;
    const std::size_t comma = numero.rfind(',');
    if (comma == std::string_view::npos) {
        if (euro) tail = ",00";
    } else {
        integer = numero.substr(0, comma);
        tail = numero.substr(comma);
        if (tail == ",") tail = euro ? ",00" : "";
    }

    // Right to left: a point goes before a digit once a multiple of three characters has been copied,
    // so a leading minus sign never gets one.
    std::string reversed;
    std::size_t copied = 0;
    for (auto it = integer.rbegin(); it != integer.rend(); ++it, ++copied) {
        if (copied > 0 && copied % 3 == 0 && std::isdigit(static_cast<unsigned char>(*it))) reversed += '.';
        reversed += *it;
    }
    std::string result(reversed.rbegin(), reversed.rend());
    result += tail;
    return result.empty() ? "0" : result;
}

std::string Punteggia(std::int64_t numero)
{
    if (numero == 0) return "0";
    return Punteggia(std::to_string(numero), "");
}

std::string Punteggia(double importo, std::string_view valuta)
{
    if (importo == 0) return "0";
    if (!std::isfinite(importo)) return formatFixed(importo, 0);
    return Punteggia(ltoaE(importo, valuta), valuta);
}

std::string ltoaE(double importo, std::string_view valuta)
{
    if (isEuro(valuta)) return withComma(formatFixed(importo, 2));
    return formatFixed(importo, 0);
}

double atolE(std::string_view testo)
{
    std::string copy(testo);
    Virgole2Punti(copy);
    const char* p = copy.data();
    const char* const end = copy.data() + copy.size();
    while (p != end && std::isspace(static_cast<unsigned char>(*p)))
        ++p;
    bool negative = false;
    if (p != end && (*p == '+' || *p == '-')) {
        negative = *p == '-';
        ++p;
    }
    // Only a plain decimal number: no "inf", "nan" or hexadecimal forms.
    const bool digitFirst = p != end && std::isdigit(static_cast<unsigned char>(*p));
    const bool pointFirst =
        p != end && *p == '.' && p + 1 != end && std::isdigit(static_cast<unsigned char>(p[1]));
    if (!digitFirst && !pointFirst) return 0.0;
    double value = 0.0;
    const auto read = std::from_chars(p, end, value, std::chars_format::general);
    if (read.ec != std::errc{} || !std::isfinite(value)) return 0.0;
    return negative && value != 0 ? -value : value;
}

std::string& Virgole2Punti(std::string& testo)
{
    const std::size_t comma = testo.find(',');
    if (comma != std::string::npos) testo[comma] = '.';
    return testo;
}

std::string ConvertiEuro(double lire)
{
    return Punteggia(ltoaE(RoundTo(lire / EuroCvt()), "E"), "E");
}

std::string ConvertiLire(double euro)
{
    return Punteggia(ltoaE(RoundToWhole(euro * EuroCvt()), ""), "");
}

double ConvertiPrezzo(double& importo, std::string_view valutaDest, std::string_view valutaOrig)
{
    if (importo == 0 || isEuro(valutaDest) == isEuro(valutaOrig)) return importo;
    if (isEuro(valutaOrig))
        importo = RoundToWhole(importo * EuroCvt());
    else
        importo = RoundTo(importo / EuroCvt());
    return importo;
}

void SommaPrezzo(double& totale, std::string_view valutaTotale, double importo,
                 std::string_view valutaImporto)
{
    totale += ConvertiPrezzo(importo, valutaTotale, valutaImporto);
}

void SottraiPrezzo(double& totale, std::string_view valutaTotale, double importo,
                   std::string_view valutaImporto)
{
    totale -= ConvertiPrezzo(importo, valutaTotale, valutaImporto);
}

} // namespace clinora::dbkit
