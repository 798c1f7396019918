// The stored text form of a logical font and the points/height arithmetic of the font settings.
#include "platform/gdi/LogFont.h"

#include "platform/text/Text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdlib>
#include <limits>

namespace clinora::gdi {

namespace {

// Byte length of the first `count` characters of UTF-8 text (a stray byte counts as one character).
std::size_t prefixOfCharacters(std::string_view s, std::size_t count)
{
    // Each pass takes one byte and then its continuation bytes (10xxxxxx), so a cut never splits a
    // multi-byte character: for "àb" and a count of 1 the result is 2. Text shorter than the count
    // gives its whole length.
    std::size_t i = 0;
    std::size_t chars = 0;
    while (i < s.size() && chars < count) {
        ++i;
        while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80)
            ++i;
        ++chars;
    }
    return i;
}

// Counts the bytes that are not UTF-8 continuation bytes, which equals the number of characters
// only in valid text; parse therefore checks validity before it calls this.
std::size_t characterCount(std::string_view s)
{
    std::size_t chars = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++chars;
    return chars;
}

// The index is the field's position in the stored text, so these cases must keep the order of
// toText and kFieldNames. Both narrowed forms are made up front and each case picks one.
void setField(LogFont& f, int index, long long v)
{
    // Only the low eight bits survive: 400 becomes 144. parse rejects such a value beforehand,
    // while parseLenient lets it wrap here.
    const auto byte = static_cast<std::uint8_t>(static_cast<unsigned long long>(v) & 0xFF);
    const auto word = static_cast<std::int32_t>(v);
    switch (index) {
    case 0:
        f.height = word;
        break;
    case 1:
        f.width = word;
        break;
    case 2:
        f.escapement = word;
        break;
    case 3:
        f.orientation = word;
        break;
    case 4:
        f.weight = word;
        break;
    case 5:
        f.italic = byte;
        break;
    case 6:
        f.underline = byte;
        break;
    case 7:
        f.strikeOut = byte;
        break;
    case 8:
        f.charSet = byte;
        break;
    case 9:
        f.outPrecision = byte;
        break;
    case 10:
        f.clipPrecision = byte;
        break;
    case 11:
        f.quality = byte;
        break;
    default:
        f.pitchAndFamily = byte;
        break;
    }
}

constexpr std::array<const char*, 13> kFieldNames = {"altezza",
                                                     "larghezza",
                                                     "inclinazione",
                                                     "orientamento",
                                                     "spessore",
                                                     "corsivo",
                                                     "sottolineato",
                                                     "barrato",
                                                     "set di caratteri",
                                                     "precisione di uscita",
                                                     "precisione di ritaglio",
                                                     "qualità",
                                                     "passo e famiglia"};

// A null `error` means the caller wants no message.
bool fail(std::string* error, std::string message)
{
    if (error) *error = std::move(message);
    return false;
}

} // namespace

// The height comes out negative, meaning character height: 12 points at 96 pixels per inch give
// -16. A face name that is too long is cut at a character boundary.
LogFont LogFont::fromPoints(std::string_view face, int points, int dpiY)
{
    LogFont f;
    f.height = pointsToHeight(points, dpiY);
    f.weight = fw::Normal;
    f.pitchAndFamily = pitch::Variable | family::Swiss;
    f.faceName = std::string(face.substr(0, prefixOfCharacters(face, kMaxFaceName)));
    return f;
}

// Each number is followed by a comma, the last one too, so the face name is everything after the
// thirteenth comma and may contain commas itself.
std::string LogFont::toText() const
{
    std::string out;
    const long long fields[13] = {height,        width,     escapement,    orientation, weight,
                                  italic,        underline, strikeOut,     charSet,     outPrecision,
                                  clipPrecision, quality,   pitchAndFamily};
    for (long long v : fields) {
        out += std::to_string(v);
        out += ',';
    }
    out.append(faceName, 0, prefixOfCharacters(faceName, kMaxFaceName));
    return out;
}

// The strict reader: any departure from the form toText writes gives no font at all, and `error`
// is written only then.
std::optional<LogFont> LogFont::parse(std::string_view text, std::string* error)
{
    LogFont f;
    std::size_t pos = 0;
    for (int i = 0; i < 13; ++i) {
        const std::string field = kFieldNames[static_cast<std::size_t>(i)];
        // The first five fields are 32-bit numbers, the remaining eight are single bytes limited
        // to 0..255.
        const bool isByte = i >= 5;
        const char* begin = text.data() + pos;
        const char* end = text.data() + text.size();
        long long v = 0;
        // from_chars skips no blanks and takes no plus sign, so " 12" and "+12" are refused here
        // although parseLenient reads both.
        const auto [stop, ec] = std::from_chars(begin, end, v);
        if (ec == std::errc::result_out_of_range) {
            fail(error, "Carattere non valido: il campo " + field + " è fuori dai limiti");
            return std::nullopt;
        }
        if (ec != std::errc() || stop == begin) {
            // Text that ends right after a comma, such as "-16,", reports the next field as
            // missing; anything else unreadable is reported as not a number.
            fail(error, pos >= text.size() ? "Carattere non valido: manca il campo " + field
                                           : "Carattere non valido: il campo " + field + " non è un numero");
            return std::nullopt;
        }
        const long long lo = isByte ? 0 : std::numeric_limits<std::int32_t>::min();
        const long long hi = isByte ? 255 : std::numeric_limits<std::int32_t>::max();
        if (v < lo || v > hi) {
            fail(error, "Carattere non valido: il campo " + field + " è fuori dai limiti");
            return std::nullopt;
        }
        pos = static_cast<std::size_t>(stop - text.data());
        if (pos >= text.size() || text[pos] != ',') {
            fail(error, "Carattere non valido: manca la virgola dopo il campo " + field);
            return std::nullopt;
        }
        ++pos;
        setField(f, i, v);
    }
    const std::string_view face = text.substr(pos);
    if (!text::isValidUtf8(face)) {
        fail(error, "Carattere non valido: il nome del carattere non è un testo valido");
        return std::nullopt;
    }
    for (unsigned char c : face)
        if (c < 0x20 || c == 0x7F) {
            fail(error, "Carattere non valido: il nome del carattere contiene caratteri di controllo");
            return std::nullopt;
        }
    if (characterCount(face) > kMaxFaceName) {
        fail(error, "Carattere non valido: il nome del carattere supera i 31 caratteri");
        return std::nullopt;
    }
    f.faceName = std::string(face);
    return f;
}

// Never fails: reading stops at the first field without digits, and the fields not reached keep
// their LogFont defaults. In "-16,,400" only the height is taken.
LogFont LogFont::parseLenient(std::string_view text)
{
    LogFont f;
    std::size_t pos = 0;
    for (int i = 0; i < 13; ++i) {
        // As a "%ld" conversion: blanks skipped, an optional sign, digits; no digits ends the reading.
        while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t' || text[pos] == '\n' ||
                                     text[pos] == '\r' || text[pos] == '\v' || text[pos] == '\f'))
            ++pos;
        bool negative = false;
        std::size_t p = pos;
        if (p < text.size() && (text[p] == '-' || text[p] == '+')) {
            negative = text[p] == '-';
            ++p;
        }
        if (p >= text.size() || text[p] < '0' || text[p] > '9') return f;
        long long v = 0;
        constexpr long long cap = 1LL << 40; // beyond any field; keeps the sum from overflowing
        while (p < text.size() && text[p] >= '0' && text[p] <= '9') {
            // Digits past the cap are dropped but still stepped over, so the separator is found
            // after the whole number.
            if (v < cap) v = v * 10 + (text[p] - '0');
            ++p;
        }
        if (negative) v = -v;
        // Only the 32-bit fields are clamped: 3000000000 becomes 2147483647.
        if (i < 5) {
            v = std::max<long long>(std::numeric_limits<std::int32_t>::min(),
                                    std::min<long long>(std::numeric_limits<std::int32_t>::max(), v));
        }
        setField(f, i, v);
        pos = p;
        if (pos >= text.size()) return f;
        // Exactly one character is skipped, so "-16;0" reads two fields, but in "-16 ,0" the blank
        // is the separator and the comma then ends the reading.
        ++pos; // the separator, whatever it is
    }
    const std::string_view face = text.substr(pos);
    f.faceName = std::string(face.substr(0, prefixOfCharacters(face, kMaxFaceName)));
    return f;
}

// a * b / c, rounded to nearest: 11 * 96 / 72 is 14 remainder 48, giving 15. -1 reports a zero
// divisor or a result outside int, and can also be a genuine result.
int mulDiv(int a, int b, int c)
{
    if (c == 0) return -1;
    // Widened before multiplying, as the product of two ints can exceed an int.
    const long long num = static_cast<long long>(a) * b;
    long long q = num / c;
    const long long r = num % c;
    // Round half away from zero.
    if (2 * std::llabs(r) >= std::llabs(static_cast<long long>(c))) q += ((num < 0) != (c < 0)) ? -1 : 1;
    if (q < std::numeric_limits<int>::min() || q > std::numeric_limits<int>::max()) return -1;
    return static_cast<int>(q);
}

// The sign is dropped, so character and cell heights convert alike: -16 and 16 both give 12 points
// at 96 pixels per inch.
int heightToPoints(int height, int dpiY)
{
    if (dpiY <= 0) return 0;
    return mulDiv(height < 0 ? -height : height, 72, dpiY);
}

int pointsToHeight(int points, int dpiY)
{
    return -mulDiv(points, dpiY, 72);
}

// In the returned copy `height` holds points, not logical units; it must go through fromPointsForm
// before use as a font height.
LogFont toPointsForm(const LogFont& font, int dpiY)
{
    LogFont f = font;
    f.height = heightToPoints(font.height, dpiY);
    return f;
}

// Rounding makes the round trip inexact: at 96 pixels per inch -14 becomes 11 points and returns
// as -15. A positive height returns negative.
LogFont fromPointsForm(const LogFont& font, int dpiY)
{
    LogFont f = font;
    f.height = pointsToHeight(font.height, dpiY);
    return f;
}

} // namespace clinora::gdi
