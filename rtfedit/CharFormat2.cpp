// The character-format record and its helpers; filling it from an editor is the editor's job.
#include "rtfedit/CharFormat2.h"

#include "rtfedit/RichEdit2.h"

#include <QString>

namespace clinora::rtfedit {

TCharFormat2::TCharFormat2(std::uint32_t mask) : dwMask(mask) {}

TCharFormat2::TCharFormat2(const TRichEdit2& edit, bool selection, std::uint32_t mask) : dwMask(mask)
{
    // dwMask has to be set before this call, as it carries the request in and the valid bits out.
    edit.GetCharFormat(*this, selection);
}

// The mask bit is set even when switching off: that asks for the attribute to be removed, while a
// clear mask bit leaves it out of the format.
void TCharFormat2::enable(std::uint32_t mask, std::uint32_t effect, bool on)
{
    dwMask |= mask;
    if (on)
        dwEffects |= effect;
    else
        dwEffects &= ~effect;
}

gdi::Colour TCharFormat2::GetTextColor() const
{
    if (!(dwMask & cfm::Color) || (dwEffects & cfe::AutoColor)) return kWindowTextColour;
    return crTextColor;
}

void TCharFormat2::SetTextColor(gdi::Colour colour)
{
    dwMask |= cfm::Color;
    // Automatic leaves crTextColor as it was, but GetTextColor ignores it while the automatic bit
    // is set.
    if (colour == kNoColour) {
        dwEffects |= cfe::AutoColor;
    } else {
        dwEffects &= ~cfe::AutoColor;
        crTextColor = colour;
    }
}

// Mask and effects are replaced, not added to, so call this before the setters whose bits should
// be kept.
void TCharFormat2::SetBackGroundColor(gdi::Colour colour)
{
    dwMask = cfm::BackColor;
    dwEffects = 0;
    crBackColor = colour;
}

void TCharFormat2::SetFaceName(std::string_view face)
{
    // Cut at a character boundary: the record holds 31 characters, not 31 bytes of a broken letter.
    const QString name = QString::fromUtf8(face.data(), static_cast<qsizetype>(face.size()));
    QString cut = name.left(static_cast<qsizetype>(kMaxFaceName));
    // The cut counts UTF-16 units, so it can split a surrogate pair: 30 letters and an emoji make
    // 32 units, the cut leaves 31, and dropping the lone half leaves 30.
    if (!cut.isEmpty() && cut.back().isHighSurrogate()) cut.chop(1);
    szFaceName = cut.toStdString();
}

void TCharFormat2::SetHeight(long twips)
{
    dwMask |= cfm::Size;
    yHeight = twips;
}

void TCharFormat2::SetOffset(long twips)
{
    dwMask |= cfm::Offset;
    yOffset = twips;
}

void TCharFormat2::SetFontInfo(gdi::LogFont& font) const
{
    // Starting from a cleared record, attributes outside the mask keep LogFont's defaults.
    font = gdi::LogFont{};
    // 240 twips give -12; the division drops the fraction, so 250 gives -12 too.
    if (dwMask & cfm::Size) font.height = static_cast<std::int32_t>(yHeight / -20);
    if (dwMask & cfm::Bold) font.weight = (dwEffects & cfe::Bold) ? gdi::fw::Bold : gdi::fw::Normal;
    if (dwMask & cfm::Italic) font.italic = (dwEffects & cfe::Italic) ? 1 : 0;
    if (dwMask & cfm::Underline) font.underline = (dwEffects & cfe::Underline) ? 1 : 0;
    if (dwMask & cfm::Face) {
        font.pitchAndFamily = bPitchAndFamily;
        font.faceName = szFaceName;
    }
    font.charSet = gdi::charset::Default;
    font.quality = gdi::quality::Default;
}

void TCharFormat2::GetFontInfo(const gdi::LogFont& font)
{
    dwMask = cfm::Size | cfm::Face | cfm::Offset | cfm::Bold | cfm::Italic | cfm::Underline | cfm::StrikeOut;
    // The reverse of SetFontInfo: -12 gives 240 twips.
    yHeight = static_cast<long>(font.height) * -20;
    if (font.weight == gdi::fw::Bold) dwEffects |= cfe::Bold;
    if (font.italic) dwEffects |= cfe::Italic;
    if (font.strikeOut) dwEffects |= cfe::StrikeOut;
    if (font.underline) dwEffects |= cfe::Underline;
    bPitchAndFamily = font.pitchAndFamily;
    SetFaceName(font.faceName);
}

} // namespace clinora::rtfedit
