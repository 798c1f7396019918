// Text as the program keeps it (UTF-8) and as the old workstations wrote it (Windows-1252).
#pragma once

#include <string>
#include <string_view>

namespace clinora::text {

enum class Encoding
{
    Utf8,
    Windows1252
};

// True when the bytes are well-formed UTF-8 (no overlongs, no surrogates, nothing past U+10FFFF).
bool isValidUtf8(std::string_view bytes);

// The encoding a reader should assume: UTF-8 when the bytes are valid UTF-8, else Windows-1252.
Encoding detect(std::string_view bytes);

// Windows-1252 bytes to UTF-8. The five bytes the code page leaves undefined map to U+0080..U+009F.
std::string fromWindows1252(std::string_view bytes);

// UTF-8 to Windows-1252. A character the code page lacks becomes `replacement`; `lossless`, when given,
// tells whether any did. Invalid UTF-8 bytes are treated as Windows-1252 bytes and kept.
std::string toWindows1252(std::string_view utf8, char replacement = '?', bool* lossless = nullptr);

// File bytes to UTF-8 by detect(); `found` receives the encoding, so a writer can keep it.
std::string decode(std::string_view bytes, Encoding* found = nullptr);

// UTF-8 to the bytes of a file in `encoding`.
std::string encode(std::string_view utf8, Encoding encoding);

// Upper and lower case of Latin-1 letters (the accented vowels of Italian names included); other
// characters are left as they are.
std::string toUpper(std::string_view utf8);
std::string toLower(std::string_view utf8);

// Case-insensitive comparison as the old system did it (Latin letters and their accented forms fold
// together with their own case only: "è" equals "È", not "e"). Result <0, 0, >0.
int compareNoCase(std::string_view a, std::string_view b);
bool equalsNoCase(std::string_view a, std::string_view b);
// True when the two texts agree without regard to case over the length of the shorter one (an empty
// text agrees with everything).
bool agreeNoCase(std::string_view a, std::string_view b);

// Blanks (space, tab, CR, LF) off both ends, as an ini reader trims keys and values.
std::string_view trim(std::string_view s);
std::string trimmed(std::string_view s);

// The euro sign as the program writes it.
inline constexpr std::string_view kEuroSign = "\xE2\x82\xAC";

} // namespace clinora::text
