// The paragraph-format record and its helpers; filling it from an editor is the editor's job.
#include "rtfedit/ParaFormat2.h"

#include "rtfedit/RichEdit2.h"

#include <algorithm>

namespace clinora::rtfedit {

TParaFormat2::TParaFormat2(std::uint32_t mask) : dwMask(mask) {}

TParaFormat2::TParaFormat2(const TRichEdit2& edit, std::uint32_t mask) : dwMask(mask)
{
    // The 2.0 size, so that the 2.0 members the editor fills are not taken for an older record.
    edit.GetParaFormat(*this);
}

void TParaFormat2::SetNumbering(std::uint16_t numbering)
{
    dwMask |= pfm::Numbering;
    wNumbering = numbering;
}

void TParaFormat2::SetStartIndent(long twips, bool relative)
{
    dwMask |= pfm::StartIndent;
    if (relative)
        dwMask |= pfm::OffsetIndent;
    else
        dwMask &= ~pfm::OffsetIndent;
    dxStartIndent = twips;
}

void TParaFormat2::SetRightIndent(long twips)
{
    dwMask |= pfm::RightIndent;
    dxRightIndent = twips;
}

void TParaFormat2::SetOffset(long twips)
{
    dwMask |= pfm::Offset;
    dxOffset = twips;
}

void TParaFormat2::SetAlignment(std::uint16_t alignment)
{
    dwMask |= pfm::Alignment;
    wAlignment = alignment;
}

void TParaFormat2::SetTabCount(short count, const long* tabs)
{
    dwMask |= pfm::TabStops;
    const int n = tabs ? std::clamp<int>(count, 0, kMaxTabStops) : 0;
    cTabCount = static_cast<short>(n);
    for (int i = 0; i < n; ++i)
        rgxTabs[static_cast<std::size_t>(i)] = tabs[i];
}

} // namespace clinora::rtfedit
