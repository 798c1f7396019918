// Character formats of the RichEdit 2.0 editor (TRichEdit2): the record a caller fills to read or
// change the look of the selection, with the members and mask/effect numbers of the control's 2.0
// character-format record, so code written against that record keeps its meaning. The editor maps
// the record onto the Qt text formats of its document.
#pragma once

#include "platform/gdi/Colour.h"
#include "platform/gdi/LogFont.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace clinora::rtfedit {

class TRichEdit2;

// Mask bits: which members of the record are valid (on reading: the same over the whole selection).
namespace cfm {
inline constexpr std::uint32_t Bold = 0x00000001;
inline constexpr std::uint32_t Italic = 0x00000002;
inline constexpr std::uint32_t Underline = 0x00000004;
inline constexpr std::uint32_t StrikeOut = 0x00000008;
inline constexpr std::uint32_t Protected = 0x00000010;
inline constexpr std::uint32_t Link = 0x00000020;
inline constexpr std::uint32_t RevAuthor = 0x00008000;
inline constexpr std::uint32_t Subscript = 0x00030000; // subscript and superscript
inline constexpr std::uint32_t Animation = 0x00040000;
inline constexpr std::uint32_t Style = 0x00080000;
inline constexpr std::uint32_t Kerning = 0x00100000;
inline constexpr std::uint32_t Spacing = 0x00200000;
inline constexpr std::uint32_t Weight = 0x00400000;
inline constexpr std::uint32_t UnderlineType = 0x00800000;
inline constexpr std::uint32_t Lcid = 0x02000000;
inline constexpr std::uint32_t BackColor = 0x04000000;
inline constexpr std::uint32_t CharSet = 0x08000000;
inline constexpr std::uint32_t Offset = 0x10000000;
inline constexpr std::uint32_t Face = 0x20000000;
inline constexpr std::uint32_t Color = 0x40000000;
inline constexpr std::uint32_t Size = 0x80000000;
// Every bit of the 2.0 record: all but bit 24, which the record does not use.
inline constexpr std::uint32_t All2 = 0xFEFFFFFF;
} // namespace cfm

// Effect bits (meaningful where the mask has the matching bit).
namespace cfe {
inline constexpr std::uint32_t Bold = 0x00000001;
inline constexpr std::uint32_t Italic = 0x00000002;
inline constexpr std::uint32_t Underline = 0x00000004;
inline constexpr std::uint32_t StrikeOut = 0x00000008;
inline constexpr std::uint32_t Protected = 0x00000010;
inline constexpr std::uint32_t Link = 0x00000020;
inline constexpr std::uint32_t Subscript = 0x00010000;
inline constexpr std::uint32_t Superscript = 0x00020000;
inline constexpr std::uint32_t AutoBackColor = 0x04000000;
inline constexpr std::uint32_t AutoColor = 0x40000000;
} // namespace cfe

// Where SetCharFormat applies a format.
namespace scf {
inline constexpr unsigned Default = 0x0000; // the format of text typed where nothing else is set
inline constexpr unsigned Selection = 0x0001;
inline constexpr unsigned Word = 0x0002; // with Selection: an empty selection widens to its word
inline constexpr unsigned All = 0x0004;
} // namespace scf

// The value that stands for "no colour" (automatic), and the colour automatic text is shown in.
inline constexpr gdi::Colour kNoColour{0xFFFFFFFFu};
inline constexpr gdi::Colour kWindowTextColour = gdi::colours::Black;

// A range of character positions; cpMax -1 is the end of the text.
struct TChar2Range
{
    long cpMin = 0;
    long cpMax = 0;
    friend bool operator==(const TChar2Range&, const TChar2Range&) = default;
};

class TCharFormat2
{
public:
    static constexpr std::uint32_t kRecordSize = 84; // size of the control's 2.0 record
    static constexpr std::size_t kMaxFaceName = 31;

    // Cleared record of the 2.0 size with `mask` set and nothing else.
    explicit TCharFormat2(std::uint32_t mask = 0);
    // The record filled from the editor: the selection's format, or the editor's default format when
    // `selection` is false. The mask keeps only the bits asked for that are uniform over the selection.
    TCharFormat2(const TRichEdit2& edit, bool selection = true, std::uint32_t mask = cfm::All2);

    // Sets the attribute's mask bit and sets or clears its effect bit.
    void EnableBold(bool on = true) { enable(cfm::Bold, cfe::Bold, on); }
    void EnableItalic(bool on = true) { enable(cfm::Italic, cfe::Italic, on); }
    void EnableUnderline(bool on = true) { enable(cfm::Underline, cfe::Underline, on); }
    void EnableStrikeOut(bool on = true) { enable(cfm::StrikeOut, cfe::StrikeOut, on); }
    void EnableProtected(bool on = true) { enable(cfm::Protected, cfe::Protected, on); }

    // The window-text colour when the colour is not valid or automatic, else the text colour.
    gdi::Colour GetTextColor() const;
    // kNoColour makes the colour automatic; any other value clears automatic and is the colour.
    void SetTextColor(gdi::Colour colour);
    // The mask becomes the background-colour bit alone and the effects 0.
    void SetBackGroundColor(gdi::Colour colour);
    gdi::Colour GetBackGroundColor() const { return crBackColor; }

    // These store the value without setting a mask bit; the face is cut to 31 characters.
    void SetFaceName(std::string_view face);
    void SetCharSet(std::uint8_t charSet) { bCharSet = charSet; }
    void SetPitchAndFamily(std::uint8_t pitchAndFamily) { bPitchAndFamily = pitchAndFamily; }
    void SetHeight(long twips);
    void SetOffset(long twips);

    // The font record of the format: height = -height/20 (points, negative), weight 700/400, italic and
    // underline where valid, face with pitch and family where valid; strike-out is not copied.
    void SetFontInfo(gdi::LogFont& font) const;
    // Takes a font record (height in negative or positive points): the mask becomes size, face, offset,
    // bold, italic, underline and strike-out; effects already set stay set.
    void GetFontInfo(const gdi::LogFont& font);

    // The record's members.
    std::uint32_t cbSize = kRecordSize;
    std::uint32_t dwMask = 0;
    std::uint32_t dwEffects = 0;
    long yHeight = 0; // twips
    long yOffset = 0; // twips, positive up
    gdi::Colour crTextColor;
    std::uint8_t bCharSet = 0;
    std::uint8_t bPitchAndFamily = 0;
    std::string szFaceName; // UTF-8
    std::uint16_t wWeight = 0;
    std::int16_t sSpacing = 0; // twips
    gdi::Colour crBackColor;
    std::uint32_t lcid = 0;
    std::int16_t sStyle = 0;
    std::uint16_t wKerning = 0;
    std::uint8_t bUnderlineType = 0;
    std::uint8_t bAnimation = 0;
    std::uint8_t bRevAuthor = 0;

private:
    void enable(std::uint32_t mask, std::uint32_t effect, bool on);
};

} // namespace clinora::rtfedit
