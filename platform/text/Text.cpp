// Windows-1252 and UTF-8 conversion and the case rules of the old system.
#include "platform/text/Text.h"

#include <array>
#include <cstdint>

namespace clinora::text {
namespace {

// Code points of bytes 0x80..0x9F in Windows-1252; 0 marks the five undefined bytes.
constexpr std::array<char32_t, 32> kHigh = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                            0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                            0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                            0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Writes c in the shortest UTF-8 form: the lead byte marks the length and holds the top bits, and
// each following byte holds six more. The euro sign U+20AC gives E2 82 AC. The range of c is not
// checked; callers pass a byte value, a kHigh entry or a code point decodeOne accepted, sometimes
// case-folded.
void appendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Decodes one UTF-8 sequence at s[i]; returns its length, or 0 when it is not well formed.
size_t decodeOne(std::string_view s, size_t i, char32_t& cp)
{
    // Reads s[i] without a bounds check, so i must be below s.size(); the loops that call this
    // ensure it.
    const auto b0 = static_cast<unsigned char>(s[i]);
    if (b0 < 0x80) {
        cp = b0;
        return 1;
    }
    size_t len;
    // The smallest code point that needs this length. A smaller result is an overlong form: C0 80
    // decodes to 0, below 0x80, and is refused at the end.
    char32_t min;
    if ((b0 & 0xE0) == 0xC0) {
        len = 2, cp = b0 & 0x1F, min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        len = 3, cp = b0 & 0x0F, min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        len = 4, cp = b0 & 0x07, min = 0x10000;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text fails here, before the loop could read past it.
    if (i + len > s.size()) return 0;
    for (size_t k = 1; k < len; ++k) {
        const auto b = static_cast<unsigned char>(s[i + k]);
        if ((b & 0xC0) != 0x80) return 0;
        // For E2 82 AC, cp goes from 2 to 0x82 to 0x20AC. On failure cp may hold such a partial
        // value, so callers must use it only when the result is not 0.
        cp = (cp << 6) | (b & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return len;
}

// Upper case by fixed rules, independent of the locale. Latin-1 pairs lie 32 apart, but 0xF7 is
// the division sign and has no pair. The last four lie outside that pattern: ÿ (0xFF) has its
// capital at U+0178. ß (0xDF) is below the range and stays as it is.
char32_t foldUpper(char32_t c)
{
    if (c >= 'a' && c <= 'z') return c - 32;
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 32;
    if (c == 0xFF) return 0x178;
    if (c == 0x153) return 0x152;
    if (c == 0x161) return 0x160;
    if (c == 0x17E) return 0x17D;
    return c;
}

// The reverse of foldUpper over the same pairs; here the sign to leave out is 0xD7, the
// multiplication sign.
char32_t foldLower(char32_t c)
{
    if (c >= 'A' && c <= 'Z') return c + 32;
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;
    if (c == 0x178) return 0xFF;
    if (c == 0x152) return 0x153;
    if (c == 0x160) return 0x161;
    if (c == 0x17D) return 0x17E;
    return c;
}

// Next code point of possibly invalid UTF-8: a stray byte stands for its Windows-1252 character.
char32_t next(std::string_view s, size_t& i)
{
    char32_t cp = 0;
    size_t n = decodeOne(s, i, cp);
    if (n == 0) {
        const auto b = static_cast<unsigned char>(s[i]);
        cp = (b >= 0x80 && b < 0xA0 && kHigh[b - 0x80]) ? kHigh[b - 0x80] : b;
        // One byte is consumed even when nothing decodes, so loops over next() always move on.
        n = 1;
    }
    i += n;
    return cp;
}

// Applies fold to each code point and encodes it again, so the result is valid UTF-8 even when s
// is not: a lone E0 byte passed through foldUpper comes out as C3 80. Such bytes grow, so the
// reserved size is only a first guess.
template <typename Fold> std::string mapCase(std::string_view s, Fold fold)
{
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();)
        appendUtf8(out, fold(next(s, i)));
    return out;
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

} // namespace

bool isValidUtf8(std::string_view bytes)
{
    for (size_t i = 0; i < bytes.size();) {
        char32_t cp;
        const size_t n = decodeOne(bytes, i, cp);
        if (n == 0) return false;
        i += n;
    }
    return true;
}

Encoding detect(std::string_view bytes)
{
    // Plain ASCII and empty input are valid UTF-8, so both are reported as Utf8.
    return isValidUtf8(bytes) ? Encoding::Utf8 : Encoding::Windows1252;
}

std::string fromWindows1252(std::string_view bytes)
{
    std::string out;
    // An accented letter takes two bytes in UTF-8, so an eighth is added for them; the string
    // still grows if that is too little.
    out.reserve(bytes.size() + bytes.size() / 8);
    for (const char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        if (b < 0x80)
            out += ch;
        else if (b < 0xA0)
            appendUtf8(out, kHigh[b - 0x80] ? kHigh[b - 0x80] : char32_t(b));
        else
            appendUtf8(out, b);
    }
    return out;
}

std::string toWindows1252(std::string_view utf8, char replacement, bool* lossless)
{
    std::string out;
    out.reserve(utf8.size());
    bool ok = true;
    for (size_t i = 0; i < utf8.size();) {
        char32_t cp = 0;
        const size_t n = decodeOne(utf8, i, cp);
        if (n == 0) { // not UTF-8: already a code-page byte
            out += utf8[i++];
            continue;
        }
        i += n;
        // These code points have the same number as their Windows-1252 byte; what is left is 0x80
        // to 0x9F and all above 0xFF, which go through kHigh.
        if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
            out += static_cast<char>(cp);
            continue;
        }
        // 0 can mean "not found" because a match is at least 0x80.
        char found = 0;
        for (size_t k = 0; k < kHigh.size(); ++k) {
            // The second test undoes fromWindows1252 for the undefined bytes: U+0081 goes back to
            // byte 0x81.
            if (kHigh[k] == cp || (kHigh[k] == 0 && cp == 0x80 + k)) {
                found = static_cast<char>(0x80 + k);
                break;
            }
        }
        if (found) {
            out += found;
        } else {
            out += replacement;
            ok = false;
        }
    }
    if (lossless) *lossless = ok;
    return out;
}

std::string decode(std::string_view bytes, Encoding* found)
{
    const Encoding e = detect(bytes);
    if (found) *found = e;
    return e == Encoding::Utf8 ? std::string(bytes) : fromWindows1252(bytes);
}

std::string encode(std::string_view utf8, Encoding encoding)
{
    // Characters the code page lacks are replaced without notice here; a caller that must know
    // calls toWindows1252 with lossless.
    return encoding == Encoding::Utf8 ? std::string(utf8) : toWindows1252(utf8);
}

std::string toUpper(std::string_view utf8)
{
    return mapCase(utf8, foldUpper);
}
std::string toLower(std::string_view utf8)
{
    return mapCase(utf8, foldLower);
}

// Orders by the number of the upper-cased code point, not by dictionary rules: È (0xC8) comes
// after Z (0x5A). When one text is the start of the other, the shorter comes first.
int compareNoCase(std::string_view a, std::string_view b)
{
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        const char32_t ca = foldUpper(next(a, i));
        const char32_t cb = foldUpper(next(b, j));
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    if (i < a.size()) return 1;
    if (j < b.size()) return -1;
    return 0;
}

bool equalsNoCase(std::string_view a, std::string_view b)
{
    return compareNoCase(a, b) == 0;
}

bool agreeNoCase(std::string_view a, std::string_view b)
{
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        const unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[j]);
        if (x < 0x80 && y < 0x80) { // the common case of plain letters, without decoding
            // Setting bit 0x20 makes ASCII letters lower case, but it also joins other pairs, such
            // as @ (0x40) and ` (0x60). The range test on lx lets only letters match that way.
            const unsigned char lx = x | 0x20;
            if (x != y && !(lx == (y | 0x20) && lx >= 'a' && lx <= 'z')) return false;
            ++i;
            // i and j move separately below, since the same letter can take one byte in a text and
            // two in the other: a stray E0 against C3 A0.
            ++j;
        } else if (foldUpper(next(a, i)) != foldUpper(next(b, j)))
            return false;
    }
    return true;
}

// The result is a view into the caller's text and lives no longer than it; trimmed() gives a copy.
// All blanks give an empty view, as the second loop stops at b.
std::string_view trim(std::string_view s)
{
    size_t b = 0, e = s.size();
    while (b < e && isBlank(s[b]))
        ++b;
    while (e > b && isBlank(s[e - 1]))
        --e;
    return s.substr(b, e - b);
}

std::string trimmed(std::string_view s)
{
    return std::string(trim(s));
}

} // namespace clinora::text
