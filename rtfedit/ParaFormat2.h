// Paragraph formats of the RichEdit 2.0 editor (TRichEdit2): the record of the control's 2.0
// paragraph format with its mask numbers, which the editor maps onto the block formats of its
// document. Indents are in twips; the start indent is the first line's, the offset that of the lines
// after it relative to the start.
#pragma once

#include <array>
#include <cstdint>

namespace clinora::rtfedit {

class TRichEdit2;

namespace pfm {
inline constexpr std::uint32_t StartIndent = 0x00000001;
inline constexpr std::uint32_t RightIndent = 0x00000002;
inline constexpr std::uint32_t Offset = 0x00000004;
inline constexpr std::uint32_t Alignment = 0x00000008;
inline constexpr std::uint32_t TabStops = 0x00000010;
inline constexpr std::uint32_t Numbering = 0x00000020;
inline constexpr std::uint32_t SpaceBefore = 0x00000040;
inline constexpr std::uint32_t SpaceAfter = 0x00000080;
inline constexpr std::uint32_t LineSpacing = 0x00000100;
inline constexpr std::uint32_t NumberingStart = 0x00008000;
inline constexpr std::uint32_t OffsetIndent = 0x80000000; // the start indent is relative to the current one
// The members of the 1.0 record, and every member the editor keeps.
inline constexpr std::uint32_t All = StartIndent | RightIndent | Offset | Alignment | TabStops | Numbering;
inline constexpr std::uint32_t All2 = All | SpaceBefore | SpaceAfter | LineSpacing | NumberingStart;
} // namespace pfm

namespace pfn {
inline constexpr std::uint16_t None = 0;
inline constexpr std::uint16_t Bullet = 1;
} // namespace pfn

namespace pfa {
inline constexpr std::uint16_t Left = 1;
inline constexpr std::uint16_t Right = 2;
inline constexpr std::uint16_t Center = 3;
inline constexpr std::uint16_t Justify = 4;
} // namespace pfa

class TParaFormat2
{
public:
    static constexpr std::uint32_t kRecordSize = 188;  // the 2.0 record
    static constexpr std::uint32_t kRecordSize1 = 156; // the 1.0 record, without the 2.0 members
    static constexpr int kMaxTabStops = 32;

    // A record of the 2.0 size with `mask` set, nothing else filled.
    explicit TParaFormat2(std::uint32_t mask = 0);
    // The record filled from the editor's selection, 2.0 members included (size of the 2.0 record).
    // The mask keeps the bits asked for that are the same over every paragraph of the selection.
    TParaFormat2(const TRichEdit2& edit, std::uint32_t mask);

    void ToggleMaskBit(std::uint32_t bits) { dwMask ^= bits; }
    void SetNumbering(std::uint16_t numbering);
    // With `relative`, the indent is added to the current start indent.
    void SetStartIndent(long twips, bool relative = false);
    void SetRightIndent(long twips);
    void SetOffset(long twips);
    void SetAlignment(std::uint16_t alignment);
    // Sets the first `count` stops from `tabs` (twips); more than 32 are cut to 32, fewer than 0 to 0.
    void SetTabCount(short count, const long* tabs);

    std::uint32_t cbSize = kRecordSize;
    std::uint32_t dwMask = 0;
    std::uint16_t wNumbering = 0;
    std::uint16_t wReserved = 0;
    long dxStartIndent = 0;
    long dxRightIndent = 0;
    long dxOffset = 0;
    std::uint16_t wAlignment = 0;
    short cTabCount = 0;
    std::array<long, kMaxTabStops> rgxTabs{};
    // The 2.0 members.
    long dySpaceBefore = 0; // twips
    long dySpaceAfter = 0;  // twips
    long dyLineSpacing = 0; // twips or twentieths of a line, by the rule
    std::int16_t sStyle = 0;
    std::uint8_t bLineSpacingRule =
        0; // 0 single, 1 one and a half, 2 double, 3 at least, 4 exactly, 5 multiple (dyLineSpacing/20 lines)
    std::uint8_t bOutlineLevel = 0;
    std::uint16_t wShadingWeight = 0;
    std::uint16_t wShadingStyle = 0;
    std::uint16_t wNumberingStart = 0;
    std::uint16_t wNumberingStyle = 0;
    std::uint16_t wNumberingTab = 0;
    std::uint16_t wBorderSpace = 0;
    std::uint16_t wBorderWidth = 0;
    std::uint16_t wBorders = 0;
};

} // namespace clinora::rtfedit
