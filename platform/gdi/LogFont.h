// A logical font as the settings files store it: the thirteen numbers of the old LOGFONT record and a face
// name, written as "8,0,0,0,400,0,0,0,0,0,0,0,34,MS Sans Serif". The record round-trips those numbers
// exactly, whatever the font machinery makes of them when drawing.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace clinora::gdi {

// Values of the fields, with the numbers the stored texts use.
namespace fw {
inline constexpr int DontCare = 0;
inline constexpr int Thin = 100;
inline constexpr int Light = 300;
inline constexpr int Normal = 400;
inline constexpr int Medium = 500;
inline constexpr int SemiBold = 600;
inline constexpr int Bold = 700;
inline constexpr int Heavy = 900;
} // namespace fw

namespace charset {
inline constexpr std::uint8_t Ansi = 0;
inline constexpr std::uint8_t Default = 1;
inline constexpr std::uint8_t Symbol = 2;
inline constexpr std::uint8_t Greek = 161;
inline constexpr std::uint8_t EastEurope = 238;
} // namespace charset

namespace quality {
inline constexpr std::uint8_t Default = 0;
inline constexpr std::uint8_t Draft = 1;
inline constexpr std::uint8_t Proof = 2;
inline constexpr std::uint8_t NonAntialiased = 3;
inline constexpr std::uint8_t Antialiased = 4;
inline constexpr std::uint8_t ClearType = 5;
} // namespace quality

// Pitch in the low two bits, family in the high four.
namespace pitch {
inline constexpr std::uint8_t Default = 0;
inline constexpr std::uint8_t Fixed = 1;
inline constexpr std::uint8_t Variable = 2;
} // namespace pitch
namespace family {
inline constexpr std::uint8_t DontCare = 0x00;
inline constexpr std::uint8_t Roman = 0x10;
inline constexpr std::uint8_t Swiss = 0x20;
inline constexpr std::uint8_t Modern = 0x30;
inline constexpr std::uint8_t Script = 0x40;
inline constexpr std::uint8_t Decorative = 0x50;
} // namespace family

// Longest face name the stored form keeps (the old record's 32-byte field less its terminator).
inline constexpr std::size_t kMaxFaceName = 31;

struct LogFont
{
    // Negative: character height (em) in logical units; positive: cell height; 0: the device's default.
    std::int32_t height = 0;
    std::int32_t width = 0;       // average character width, 0 = as the height implies
    std::int32_t escapement = 0;  // tenths of a degree, counter-clockwise
    std::int32_t orientation = 0; // tenths of a degree (kept; drawing uses the escapement)
    std::int32_t weight = 0;      // 0 or 100..900
    std::uint8_t italic = 0;
    std::uint8_t underline = 0;
    std::uint8_t strikeOut = 0;
    std::uint8_t charSet = 0;
    std::uint8_t outPrecision = 0;
    std::uint8_t clipPrecision = 0;
    std::uint8_t quality = 0;
    std::uint8_t pitchAndFamily = 0;
    std::string faceName; // UTF-8, at most kMaxFaceName characters in the stored form

    friend bool operator==(const LogFont&, const LogFont&) = default;

    // The font the old code made by name and size: the face at `points` for a device of `dpiY` pixels per
    // inch (height = -MulDiv(points, dpiY, 72)), normal weight, variable pitch, Swiss family.
    static LogFont fromPoints(std::string_view face, int points, int dpiY);

    // The stored text: thirteen decimal numbers each followed by a comma, then the face name (cut to
    // kMaxFaceName characters). Bytes are written unsigned.
    std::string toText() const;

    // Strict reading of toText()'s form. Returns nothing, with the reason (Italian) in `error` when given,
    // for a text that is not thirteen decimal numbers in range each followed by a comma, then a face name of
    // at most kMaxFaceName characters without control characters. The face name is the rest of the text, so
    // it may hold commas and blanks.
    static std::optional<LogFont> parse(std::string_view text, std::string* error = nullptr);

    // Reading as the old programs did: every field zero, then numbers in order while they can be read
    // (each followed by one skipped character), then the rest as the face name; whatever cannot be read is
    // left at zero (face name empty). Never fails.
    static LogFont parseLenient(std::string_view text);
};

// Windows' MulDiv: a*b/c with a 64-bit product, rounded half away from zero; -1 when c is 0 or the result
// does not fit an int.
int mulDiv(int a, int b, int c);

// Point size of a font height for a device of `dpiY` pixels per inch: MulDiv(|height|, 72, dpiY).
// A 12-point font is 12 at any resolution of 72 dpi or more.
int heightToPoints(int height, int dpiY);
// Height (negative, character height) of a point size for a device: -MulDiv(points, dpiY, 72).
int pointsToHeight(int points, int dpiY);

// The same font with its height in points (positive), as the "[Font]" settings store it.
LogFont toPointsForm(const LogFont& font, int dpiY);
// A font whose height is in points (the "[Font]" form) sized for a device.
LogFont fromPointsForm(const LogFont& font, int dpiY);

} // namespace clinora::gdi
