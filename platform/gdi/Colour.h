// Colours as the stored settings keep them: a COLORREF-like 0x00BBGGRR number, so an integer read from an
// ini file ("Terapie escluse" and the like) is a colour as it stands.
#pragma once

#include <cstdint>

namespace clinora::gdi {

class Colour
{
public:
    constexpr Colour() = default;
    // The stored number 0x00BBGGRR; the top byte is ignored when drawing.
    constexpr explicit Colour(std::uint32_t value) : value_(value) {}
    static constexpr Colour rgb(int r, int g, int b)
    {
        return Colour(static_cast<std::uint32_t>(clamp(r)) | (static_cast<std::uint32_t>(clamp(g)) << 8) |
                      (static_cast<std::uint32_t>(clamp(b)) << 16));
    }

    constexpr std::uint32_t value() const { return value_; }
    constexpr int red() const { return static_cast<int>(value_ & 0xFF); }
    constexpr int green() const { return static_cast<int>((value_ >> 8) & 0xFF); }
    constexpr int blue() const { return static_cast<int>((value_ >> 16) & 0xFF); }

    friend constexpr bool operator==(Colour, Colour) = default;

private:
    static constexpr int clamp(int v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }
    std::uint32_t value_ = 0;
};

namespace colours {
inline constexpr Colour Black = Colour::rgb(0, 0, 0);
inline constexpr Colour White = Colour::rgb(255, 255, 255);
inline constexpr Colour Gray = Colour::rgb(128, 128, 128);
inline constexpr Colour LightGray = Colour::rgb(192, 192, 192);
inline constexpr Colour Red = Colour::rgb(128, 0, 0);
inline constexpr Colour LightRed = Colour::rgb(255, 0, 0);
inline constexpr Colour Green = Colour::rgb(0, 128, 0);
inline constexpr Colour LightGreen = Colour::rgb(0, 255, 0);
inline constexpr Colour Blue = Colour::rgb(0, 0, 128);
inline constexpr Colour LightBlue = Colour::rgb(0, 0, 255);
inline constexpr Colour Yellow = Colour::rgb(128, 128, 0);
inline constexpr Colour LightYellow = Colour::rgb(255, 255, 0);
inline constexpr Colour Cyan = Colour::rgb(0, 128, 128);
inline constexpr Colour LightCyan = Colour::rgb(0, 255, 255);
inline constexpr Colour Magenta = Colour::rgb(128, 0, 128);
inline constexpr Colour LightMagenta = Colour::rgb(255, 0, 255);
} // namespace colours

} // namespace clinora::gdi
