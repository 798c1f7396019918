// The RichEdit 2.0 editor over a QTextDocument. Formats go between the control's records and Qt's
// text formats (members Qt has no place for ride along as format properties, so a record set is the
// record read back); printing lays a copy of the document out at the printer's resolution and cuts it
// into pages between lines.
#include "rtfedit/RichEdit2.h"

#include "rtfedit/RichEditModule2.h"
#include "rtfedit/RtfReader.h"

#include "platform/gdi/Canvas.h"
#include "platform/gdi/PainterCanvas.h"
#include "platform/ui/Ui.h"

#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextDocumentFragment>
#include <QTextLayout>
#include <QTextList>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <istream>
#include <ostream>
#include <system_error>

namespace clinora::rtfedit {

namespace {

// Members of the character record without a Qt text property of their own.
constexpr int kProtectedProperty = QTextFormat::UserProperty + 0x2001;
// Holds the raise in twips as the record gives it. Qt's own baseline offset is a percentage, from
// which recordOf could not get the twips back.
constexpr int kOffsetProperty = QTextFormat::UserProperty + 0x2002;
constexpr int kCharSetProperty = QTextFormat::UserProperty + 0x2003;
constexpr int kPitchProperty = QTextFormat::UserProperty + 0x2004;
constexpr int kSpacingProperty = QTextFormat::UserProperty + 0x2005;
constexpr int kKerningProperty = QTextFormat::UserProperty + 0x2006;
// Keeps the exact type number, because modifierOf turns every type except 0 and 4 into the same Qt
// single underline.
constexpr int kUnderlineTypeProperty = QTextFormat::UserProperty + 0x2007;
constexpr int kLcidProperty = QTextFormat::UserProperty + 0x2008;
constexpr int kStyleProperty = QTextFormat::UserProperty + 0x2009;
constexpr int kAnimationProperty = QTextFormat::UserProperty + 0x200A;
constexpr int kRevAuthorProperty = QTextFormat::UserProperty + 0x200B;

// The document keeps lengths in pixels of a 96-dpi screen: 15 twips each.
constexpr double kTwipsPerPixel = 15.0;
constexpr long kDefaultLimit = 32767;
// The limit LimitText stores when it is given zero or a negative number.
constexpr long kZeroLimit = 65536;
// Size of the buffer handed to a stream callback. StreamIn treats a returned count above this as a
// fault, since the callback would have written past the buffer.
constexpr long kStreamPiece = 4096;

// Rounds to the nearest twip, so a whole number of twips stored through toPixels comes back
// unchanged: 250 twips are 16.667 pixels and read as 250 again.
long toTwips(double pixels)
{
    return std::lround(pixels * kTwipsPerPixel);
}
// Keeps the fraction. The divisor is a double, so 20 twips give 1.333 pixels and not 1.
double toPixels(long twips)
{
    return twips / kTwipsPerPixel;
}

// Tells an unset property from one set to 0, which intProperty alone does not; callers need that
// where the fallback is not 0, as with the underline type or a list's start number.
int intProperty(const QTextFormat& f, int property, int fallback = 0)
{
    return f.hasProperty(property) ? f.intProperty(property) : fallback;
}

// The record's colours have no alpha, so a translucent colour comes back from toQColor as an
// opaque one.
gdi::Colour toColour(const QColor& c)
{
    return gdi::Colour::rgb(c.red(), c.green(), c.blue());
}
QColor toQColor(gdi::Colour c)
{
    return QColor(c.red(), c.green(), c.blue());
}

// Takes the bytes as UTF-8. The result is counted in UTF-16 units, the same units as document
// positions, so its size can be smaller than that of `s`.
QString toQString(std::string_view s)
{
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// The full record of one run of text.
TCharFormat2 recordOf(const QTextCharFormat& f, const QFont& def)
{
    // The mask starts complete because each member gets a value below: from the run itself, else
    // from the default font, an automatic-colour flag or zero. Callers then drop the bits they
    // don't want.
    TCharFormat2 r(cfm::All2);
    // A property the run does not set is taken from the default font, so the record tells what the
    // reader sees and not just what the run overrides.
    const int weight = f.hasProperty(QTextFormat::FontWeight) ? f.fontWeight() : def.weight();
    const bool italic = f.hasProperty(QTextFormat::FontItalic) ? f.fontItalic() : def.italic();
    const bool underline =
        f.hasProperty(QTextFormat::FontUnderline) || f.hasProperty(QTextFormat::TextUnderlineStyle)
            ? f.fontUnderline()
            : def.underline();
    const bool strike = f.hasProperty(QTextFormat::FontStrikeOut) ? f.fontStrikeOut() : def.strikeOut();
    // The Bold effect is a threshold while wWeight keeps the number: a run of weight 600 reports
    // no Bold effect but still carries 600.
    if (weight >= QFont::Bold) r.dwEffects |= cfe::Bold;
    if (italic) r.dwEffects |= cfe::Italic;
    if (underline) r.dwEffects |= cfe::Underline;
    if (strike) r.dwEffects |= cfe::StrikeOut;
    if (f.boolProperty(kProtectedProperty)) r.dwEffects |= cfe::Protected;
    if (f.isAnchor()) r.dwEffects |= cfe::Link;
    if (f.verticalAlignment() == QTextCharFormat::AlignSuperScript) r.dwEffects |= cfe::Superscript;
    if (f.verticalAlignment() == QTextCharFormat::AlignSubScript) r.dwEffects |= cfe::Subscript;
    const double points = f.hasProperty(QTextFormat::FontPointSize) && f.fontPointSize() > 0
                              ? f.fontPointSize()
                              : def.pointSizeF();
    // Twentieths of a point, rounded: 10.5 points become 210. modifierOf divides by 20 on the way
    // back.
    r.yHeight = std::lround(points * 20);
    r.yOffset = intProperty(f, kOffsetProperty);
    // A brush without a style counts as no colour. That is what modifierOf stores for an automatic
    // colour, so a run never coloured and one set back to automatic read alike.
    if (f.hasProperty(QTextFormat::ForegroundBrush) && f.foreground().style() != Qt::NoBrush)
        r.crTextColor = toColour(f.foreground().color());
    else
        r.dwEffects |= cfe::AutoColor;
    if (f.hasProperty(QTextFormat::BackgroundBrush) && f.background().style() != Qt::NoBrush)
        r.crBackColor = toColour(f.background().color());
    else
        r.dwEffects |= cfe::AutoBackColor;
    r.bCharSet = static_cast<std::uint8_t>(intProperty(f, kCharSetProperty));
    r.bPitchAndFamily = static_cast<std::uint8_t>(intProperty(f, kPitchProperty));
    // A Qt format may list several families but the record has room for one name, so the first
    // stands for the run.
    const QStringList families = f.fontFamilies().toStringList();
    r.SetFaceName((families.isEmpty() ? def.family() : families.first()).toStdString());
    r.wWeight = static_cast<std::uint16_t>(weight);
    r.sSpacing = static_cast<std::int16_t>(intProperty(f, kSpacingProperty));
    r.wKerning = static_cast<std::uint16_t>(intProperty(f, kKerningProperty));
    // A run without a stored type reports 1 when it is underlined and 0 when it is not.
    r.bUnderlineType = static_cast<std::uint8_t>(intProperty(f, kUnderlineTypeProperty, underline ? 1 : 0));
    r.lcid = static_cast<std::uint32_t>(intProperty(f, kLcidProperty));
    r.sStyle = static_cast<std::int16_t>(intProperty(f, kStyleProperty));
    r.bAnimation = static_cast<std::uint8_t>(intProperty(f, kAnimationProperty));
    r.bRevAuthor = static_cast<std::uint8_t>(intProperty(f, kRevAuthorProperty));
    return r;
}

// Clears in `into` the mask bits whose values differ in `other`.
void narrow(TCharFormat2& into, const TCharFormat2& other)
{
    // `into` keeps its own values and loses mask bits only. Nothing here sets a bit again, so
    // calling this for run after run leaves exactly the bits on which all of them agree with the
    // first.
    auto effect = [&](std::uint32_t mask, std::uint32_t bits) {
        if ((into.dwEffects & bits) != (other.dwEffects & bits)) into.dwMask &= ~mask;
    };
    auto value = [&](std::uint32_t mask, bool same) {
        if (!same) into.dwMask &= ~mask;
    };
    effect(cfm::Bold, cfe::Bold);
    effect(cfm::Italic, cfe::Italic);
    effect(cfm::Underline, cfe::Underline);
    effect(cfm::StrikeOut, cfe::StrikeOut);
    effect(cfm::Protected, cfe::Protected);
    effect(cfm::Link, cfe::Link);
    // One mask bit covers both effects, so both are compared together: a superscript run next to a
    // subscript one clears it, just as either next to plain text does.
    effect(cfm::Subscript, cfe::Subscript | cfe::Superscript);
    value(cfm::Size, into.yHeight == other.yHeight);
    value(cfm::Offset, into.yOffset == other.yOffset);
    // Two automatic colours agree whatever crTextColor happens to hold. Otherwise the flags must
    // match and the colours too, so black chosen by hand differs from automatic.
    value(cfm::Color, (into.dwEffects & cfe::AutoColor) == (other.dwEffects & cfe::AutoColor) &&
                          ((into.dwEffects & cfe::AutoColor) || into.crTextColor == other.crTextColor));
    value(cfm::BackColor,
          (into.dwEffects & cfe::AutoBackColor) == (other.dwEffects & cfe::AutoBackColor) &&
              ((into.dwEffects & cfe::AutoBackColor) || into.crBackColor == other.crBackColor));
    value(cfm::CharSet, into.bCharSet == other.bCharSet);
    // Face name and pitch share a mask bit. Two runs in the same font but with different pitch
    // bytes therefore count as different faces.
    value(cfm::Face, into.szFaceName == other.szFaceName && into.bPitchAndFamily == other.bPitchAndFamily);
    value(cfm::Weight, into.wWeight == other.wWeight);
    value(cfm::Spacing, into.sSpacing == other.sSpacing);
    value(cfm::Kerning, into.wKerning == other.wKerning);
    value(cfm::UnderlineType, into.bUnderlineType == other.bUnderlineType);
    value(cfm::Lcid, into.lcid == other.lcid);
    value(cfm::Style, into.sStyle == other.sStyle);
    value(cfm::Animation, into.bAnimation == other.bAnimation);
    value(cfm::RevAuthor, into.bRevAuthor == other.bRevAuthor);
}

// The Qt format that sets what the record's mask names.
QTextCharFormat modifierOf(const TCharFormat2& r)
{
    // Holds just the properties the mask names, because setCharFormatOn merges it into the text
    // and whatever is absent here keeps its value there.
    QTextCharFormat f;
    const std::uint32_t m = r.dwMask;
    // A weight of 0 means none given and is passed over. The Bold bit comes after it and wins when
    // the mask names both: weight 900 with the Bold effect ends as QFont::Bold.
    if (m & cfm::Weight && r.wWeight > 0) f.setFontWeight(std::clamp<int>(r.wWeight, 1, 1000));
    if (m & cfm::Bold) f.setFontWeight((r.dwEffects & cfe::Bold) ? QFont::Bold : QFont::Normal);
    if (m & cfm::Italic) f.setFontItalic(r.dwEffects & cfe::Italic);
    if (m & cfm::UnderlineType) {
        f.setProperty(kUnderlineTypeProperty, r.bUnderlineType);
        // Qt gets a near likeness: nothing for 0, dots for 4, a single line for the rest. The
        // property set above is what keeps, say, type 3 apart from type 1.
        f.setUnderlineStyle(r.bUnderlineType == 0   ? QTextCharFormat::NoUnderline
                            : r.bUnderlineType == 4 ? QTextCharFormat::DotLine
                                                    : QTextCharFormat::SingleUnderline);
    }
    if (m & cfm::Underline) {
        const bool on = r.dwEffects & cfe::Underline;
        // With a type named as well, switching on must not call setFontUnderline, which would
        // replace the dotted style chosen above by a single line. Switching off removes the line
        // in both cases.
        if (!(m & cfm::UnderlineType) || !on) f.setFontUnderline(on);
        // When the record speaks of the underline alone, the stored type has to follow, or a type
        // left from an earlier format would be read back with the new state.
        if (!(m & cfm::UnderlineType)) f.setProperty(kUnderlineTypeProperty, on ? 1 : 0);
    }
    if (m & cfm::StrikeOut) f.setFontStrikeOut(r.dwEffects & cfe::StrikeOut);
    if (m & cfm::Protected) f.setProperty(kProtectedProperty, bool(r.dwEffects & cfe::Protected));
    if (m & cfm::Link) f.setAnchor(r.dwEffects & cfe::Link);
    if (m & cfm::Subscript) {
        // Qt has one vertical alignment for both effects, so superscript is tested first and wins
        // if a record carries both. With neither bit the text returns to the normal line.
        f.setVerticalAlignment((r.dwEffects & cfe::Superscript) ? QTextCharFormat::AlignSuperScript
                               : (r.dwEffects & cfe::Subscript) ? QTextCharFormat::AlignSubScript
                                                                : QTextCharFormat::AlignNormal);
    }
    // A height of zero or less is no size, and the text keeps the one it has.
    if (m & cfm::Size && r.yHeight > 0) f.setFontPointSize(r.yHeight / 20.0);
    if (m & cfm::Offset) {
        f.setProperty(kOffsetProperty, static_cast<int>(r.yOffset));
        // The raise is a share of the font's height for Qt.
        const long height = (m & cfm::Size) && r.yHeight > 0 ? r.yHeight : 200;
        // With a raise of 60 twips and a height of 240 the share is 25 percent. A record that
        // names no height is reckoned on 200 twips, that is 10 points, as the text's own size is
        // not known here.
        f.setBaselineOffset(r.yOffset * 100.0 / static_cast<double>(height));
    }
    // Automatic is written as an empty brush and not left out: a merge can overwrite a property
    // but not remove it, so leaving it out would keep the old colour.
    if (m & cfm::Color) {
        if (r.dwEffects & cfe::AutoColor)
            f.setForeground(QBrush());
        else
            f.setForeground(toQColor(r.crTextColor));
    }
    if (m & cfm::BackColor) {
        if (r.dwEffects & cfe::AutoBackColor)
            f.setBackground(QBrush());
        else
            f.setBackground(toQColor(r.crBackColor));
    }
    if (m & cfm::CharSet) f.setProperty(kCharSetProperty, r.bCharSet);
    if (m & cfm::Face && !r.szFaceName.empty()) {
        // Name and pitch are written together because one mask bit stands for both; with an empty
        // name neither is touched.
        f.setFontFamilies(QStringList{QString::fromStdString(r.szFaceName)});
        f.setProperty(kPitchProperty, r.bPitchAndFamily);
    }
    if (m & cfm::Spacing) {
        f.setProperty(kSpacingProperty, r.sSpacing);
        // Absolute spacing adds a length after each letter, 30 twips being 2 pixels. The other
        // spacing type would take the number as a percentage of the letter's width.
        f.setFontLetterSpacingType(QFont::AbsoluteSpacing);
        f.setFontLetterSpacing(toPixels(r.sSpacing));
    }
    if (m & cfm::Kerning) {
        f.setProperty(kKerningProperty, r.wKerning);
        // Qt can only switch kerning on or off, so any value above 0 switches it on and the number
        // itself survives in the property.
        f.setFontKerning(r.wKerning > 0);
    }
    if (m & cfm::Lcid) f.setProperty(kLcidProperty, static_cast<int>(r.lcid));
    if (m & cfm::Style) f.setProperty(kStyleProperty, r.sStyle);
    if (m & cfm::Animation) f.setProperty(kAnimationProperty, r.bAnimation);
    if (m & cfm::RevAuthor) f.setProperty(kRevAuthorProperty, r.bRevAuthor);
    return f;
}

// ---- Paragraphs ----

std::uint16_t numberingOf(const QTextList* list)
{
    // A paragraph outside any list has a null list. Bullets of other shapes, such as circles and
    // squares, all come out as pfn::Bullet below.
    if (!list) return pfn::None;
    switch (list->format().style()) {
    case QTextListFormat::ListDecimal:
        return 2;
    case QTextListFormat::ListLowerAlpha:
        return 3;
    case QTextListFormat::ListUpperAlpha:
        return 4;
    case QTextListFormat::ListLowerRoman:
        return 5;
    case QTextListFormat::ListUpperRoman:
        return 6;
    default:
        return pfn::Bullet;
    }
}

// Undoes numberingOf for the numbers 2 to 6; everything else becomes a disc. That includes
// pfn::None, so SetParaFormat deals with None before it asks here.
QTextListFormat::Style listStyleOf(std::uint16_t numbering)
{
    switch (numbering) {
    case 2:
        return QTextListFormat::ListDecimal;
    case 3:
        return QTextListFormat::ListLowerAlpha;
    case 4:
        return QTextListFormat::ListUpperAlpha;
    case 5:
        return QTextListFormat::ListLowerRoman;
    case 6:
        return QTextListFormat::ListUpperRoman;
    default:
        return QTextListFormat::ListDisc;
    }
}

// The first line's indent and the offset of the other lines, in twips, as the RTF writer sees them.
void indentsOf(const QTextBlock& block, const QTextDocument& doc, long& start, long& offset)
{
    const QTextBlockFormat bf = block.blockFormat();
    // Qt splits the left indent between a margin and indent levels of the document's indent width.
    // The record knows a single length, so they are added up.
    double leftPixels = bf.leftMargin() + bf.indent() * doc.indentWidth();
    if (const QTextList* list = block.textList()) {
        // A list brings an indent of its own on top of the paragraph's; SetParaFormat takes the
        // same amount off again when it writes a margin.
        leftPixels += list->format().indent() * doc.indentWidth();
        const long left = toTwips(leftPixels);
        // In a list the first line's indent lives in a property. A paragraph without it hangs its
        // number or bullet 250 twips to the left of the text.
        const long first = bf.hasProperty(rtf::kListFirstIndentProperty)
                               ? bf.intProperty(rtf::kListFirstIndentProperty)
                               : -250;
        // `start` is where the first line begins and `offset` how far the other lines lie to the
        // right of it. With left 720 and first -360, start is 360 and offset 360.
        start = left + first;
        offset = -first;
        return;
    }
    const long left = toTwips(leftPixels);
    // Outside a list Qt's text indent plays the same part: negative for a hanging first line,
    // positive for an indented one, which makes `offset` negative.
    const long first = toTwips(bf.textIndent());
    start = left + first;
    offset = -first;
}

// Describes one paragraph in full. GetParaFormat calls it for each selected paragraph and narrows
// the results to what they share.
TParaFormat2 paraRecordOf(const QTextBlock& block, const QTextDocument& doc)
{
    TParaFormat2 p(pfm::All2);
    const QTextBlockFormat bf = block.blockFormat();
    indentsOf(block, doc, p.dxStartIndent, p.dxOffset);
    p.dxRightIndent = toTwips(bf.rightMargin());
    const Qt::Alignment a = bf.alignment();
    // Tested in this order because the flags can be combined. The absolute flag that SetParaFormat
    // adds to left and right is not looked at, so both read back as they were set.
    p.wAlignment = (a & Qt::AlignJustify)                                                 ? pfa::Justify
                   : (a & Qt::AlignHCenter)                                               ? pfa::Center
                   : ((a & (Qt::AlignRight | Qt::AlignTrailing)) && !(a & Qt::AlignLeft)) ? pfa::Right
                                                                                          : pfa::Left;
    p.wNumbering = numberingOf(block.textList());
    const QList<QTextOption::Tab> tabs = bf.tabPositions();
    // Stops past the record's room are dropped. The count also bounds the comparison of tab arrays
    // in narrow, so it must not exceed the array.
    p.cTabCount = static_cast<short>(std::min<qsizetype>(tabs.size(), TParaFormat2::kMaxTabStops));
    for (int i = 0; i < p.cTabCount; ++i)
        p.rgxTabs[static_cast<std::size_t>(i)] = toTwips(tabs[i].position);
    p.dySpaceBefore = toTwips(bf.topMargin());
    p.dySpaceAfter = toTwips(bf.bottomMargin());
    const double h = bf.lineHeight();
    switch (bf.lineHeightType()) {
    case QTextBlockFormat::ProportionalHeight:
        // Percentages with a rule of their own: 150 is rule 1 and 200 is rule 2. At 100 the record
        // keeps its initial rule.
        if (std::lround(h) == 150)
            p.bLineSpacingRule = 1;
        else if (std::lround(h) == 200)
            p.bLineSpacingRule = 2;
        else if (std::lround(h) != 100) {
            // Other percentages go into twentieths of a line: 120 percent gives 24, and
            // SetParaFormat turns 24 back into 120.
            p.bLineSpacingRule = 5;
            p.dyLineSpacing = std::lround(h * 20 / 100);
        }
        break;
    case QTextBlockFormat::MinimumHeight:
        // Rules 3 and 4 carry a length in twips, unlike rule 5, whose number is a share of a line.
        // The rule decides how dyLineSpacing is to be read.
        p.bLineSpacingRule = 3;
        p.dyLineSpacing = toTwips(h);
        break;
    case QTextBlockFormat::FixedHeight:
        p.bLineSpacingRule = 4;
        p.dyLineSpacing = toTwips(h);
        break;
    default:
        break;
    }
    if (const QTextList* list = block.textList())
        p.wNumberingStart =
            static_cast<std::uint16_t>(intProperty(list->format(), rtf::kListStartProperty, 1));
    return p;
}

// Works as the overload for characters does: the first paragraph's values stay and the mask loses
// the bits on which another paragraph differs.
void narrow(TParaFormat2& into, const TParaFormat2& other)
{
    auto value = [&](std::uint32_t mask, bool same) {
        if (!same) into.dwMask &= ~mask;
    };
    value(pfm::StartIndent, into.dxStartIndent == other.dxStartIndent);
    value(pfm::RightIndent, into.dxRightIndent == other.dxRightIndent);
    value(pfm::Offset, into.dxOffset == other.dxOffset);
    value(pfm::Alignment, into.wAlignment == other.wAlignment);
    value(pfm::Numbering, into.wNumbering == other.wNumbering);
    // The counts are compared first, so the arrays are walked only when both have the same number
    // of stops. Entries past the count do not matter.
    value(pfm::TabStops,
          into.cTabCount == other.cTabCount &&
              std::equal(into.rgxTabs.begin(), into.rgxTabs.begin() + into.cTabCount, other.rgxTabs.begin()));
    value(pfm::SpaceBefore, into.dySpaceBefore == other.dySpaceBefore);
    value(pfm::SpaceAfter, into.dySpaceAfter == other.dySpaceAfter);
    // The spacing is judged together with its rule, since the same number means twips under one
    // rule and twentieths of a line under another.
    value(pfm::LineSpacing,
          into.bLineSpacingRule == other.bLineSpacingRule && into.dyLineSpacing == other.dyLineSpacing);
    value(pfm::NumberingStart, into.wNumberingStart == other.wNumberingStart);
}

// The blocks the cursor's selection touches (the cursor's block when nothing is selected).
std::vector<QTextBlock> blocksOf(const QTextCursor& cursor)
{
    std::vector<QTextBlock> blocks;
    const QTextDocument* doc = cursor.document();
    QTextBlock b = doc->findBlock(cursor.selectionStart());
    // A selection that ends right at the start of a paragraph finds that paragraph as its last
    // one, so it is formatted too although none of its text is selected.
    const QTextBlock last = doc->findBlock(cursor.selectionEnd());
    // Stops at the last touched paragraph, or at the end of the document. The blocks are gathered
    // before the caller changes any format.
    for (; b.isValid(); b = b.next()) {
        blocks.push_back(b);
        if (b == last) break;
    }
    return blocks;
}

// Non-breaking spaces count as blanks as well, because QChar::isSpace includes them.
bool isBlank(QChar c)
{
    return c.isSpace() || c == QChar::ParagraphSeparator || c == QChar::LineSeparator;
}

// The document's text with one character per position (paragraph ends as U+2029).
QString positionsText(const QTextDocument& doc)
{
    // A cursor wants a document it could change, hence the cast; this one only selects and reads.
    QTextCursor all(const_cast<QTextDocument*>(&doc));
    all.select(QTextCursor::Document);
    return all.selectedText();
}

} // namespace

// A margin of 0 means none was chosen and becomes 20 mm: 2000 * 1440 / 2540 is 1133 twips.
// Multiplying first keeps the precision, and the division drops the fraction.
long marginTwips(long hundredthsOfMm)
{
    const long margin = hundredthsOfMm == 0 ? 2000 : hundredthsOfMm;
    return margin * 1440 / 2540;
}

// A copy of the document laid out for one device and width, with its lines in document order.
struct TRichEdit2::DeviceLayout
{
    // Both resolutions, the width in twips and the revision are the key by which layoutFor tells
    // whether a layout can be used again.
    int dpiX = 0;
    int dpiY = 0;
    int widthTwips = 0;
    // The revision of the edited document at the time of copying, not that of the copy. An edit
    // raises it and so makes the layout stale.
    int revision = -1;
    // This width, the height and the lines' tops and bottoms are in pixels of the layout device,
    // not of the screen.
    double widthPixels = 0;
    double height = 0;
    // A single pixel that exists for its resolution. The layout keeps a pointer to it, so it
    // stands before `doc`: members are destroyed in reverse order and the document goes first.
    QImage device;
    std::unique_ptr<QTextDocument> doc;
    // Sorted by position, as lineOf searches it by halves; layoutFor fills it block by block and
    // line by line.
    std::vector<Line> lines;

    // Index of the line holding the position (the last line starting at or before it).
    std::size_t lineOf(long position) const
    {
        // With lines starting at 0, 40 and 85, position 60 finds 85 as the first later start and
        // steps back to index 1. Position 40 gives 1 as well. Without lines the answer is 0, so
        // callers check for that first.
        auto it = std::upper_bound(lines.begin(), lines.end(), position,
                                   [](long p, const Line& l) { return p < l.position; });
        return it == lines.begin() ? 0 : static_cast<std::size_t>(it - lines.begin() - 1);
    }
    double topOf(long position, long textLength) const
    {
        if (lines.empty()) return 0;
        // The end of the text is not the top of a line but the bottom of the document; otherwise a
        // band reaching the end would lose its last line.
        if (position >= textLength) return height;
        return lines[lineOf(position)].top;
    }
};

TRichEdit2::TRichEdit2(std::string_view text, std::filesystem::path fileName, bool wrapToPrinter,
                       bool wordWrap)
    : fileName_(std::move(fileName)), wrapToPrinter_(wrapToPrinter), wordWrap_(wordWrap)
{
    // Checked before anything is built, so a missing library leaves no half-made editor behind.
    if (!RichEdit2Available())
        throw CommonControlError("Impossibile creare il controllo di testo formattato: libreria " +
                                 std::string(TRichEditModule2::kLibraryName) + " non disponibile");
    doc_ = std::make_unique<QTextDocument>();
    rtf::resetDocument(*doc_);
    cursor_ = QTextCursor(doc_.get());
    if (!text.empty()) {
        cursor_.insertText(toQString(text));
        // The initial text is the starting point and not an edit: Undo must not take it away and
        // the document must not count as modified.
        doc_->clearUndoRedoStacks();
        doc_->setModified(false);
        cursor_.setPosition(0);
    }
    buildCommands();
}

// Defined here, where DeviceLayout is a complete type, so that the pointer holding it can destroy
// it.
TRichEdit2::~TRichEdit2() = default;

// Pairs each command with its action and with a test for whether it can run now. The lambdas hold
// `this`, so the commands are usable only while this object stays where it is.
void TRichEdit2::buildCommands()
{
    auto state = [](bool on) { return CommandState{on, Check::None}; };
    commands_.add(
        CmEditUndo, [this] { Undo(); }, [this, state] { return state(CeEditUndo()); });
    commands_.add(
        CmEditCut, [this] { Cut(); }, [this, state] { return state(CeHasSelect()); });
    commands_.add(
        CmEditCopy, [this] { Copy(); }, [this, state] { return state(CeHasSelect()); });
    commands_.add(
        CmEditPaste, [this] { Paste(); }, [this, state] { return state(CeEditPaste()); });
    commands_.add(
        CmEditDelete, [this] { DeleteSelection(); }, [this, state] { return state(CeHasSelect()); });
    commands_.add(
        CmEditClear, [this] { Clear(); }, [this, state] { return state(CeEditClear()); });
}

// Takes over the caret or selection a view has changed. A cursor on another document is ignored,
// since its positions mean nothing here, and no notice goes back to the view that called.
void TRichEdit2::syncCursor(const QTextCursor& cursor)
{
    if (cursor.document() == doc_.get()) cursor_ = cursor;
}

// Called once cursor_ has its new place, so a handler may ask for the selection at once.
void TRichEdit2::notifySelection()
{
    if (onSelectionChanged) onSelectionChanged();
}

void TRichEdit2::notifyLayout()
{
    if (onLayoutChanged) onLayoutChanged();
}

void TRichEdit2::setScreenDpi(int dpiX, int dpiY)
{
    // A resolution of zero or less is refused, and the earlier one stays in use.
    if (dpiX <= 0 || dpiY <= 0) return;
    screenDpiX_ = dpiX;
    screenDpiY_ = dpiY;
    // The formatting rectangle follows the screen only when wrapping to the printer. It is worked
    // out again from the twips, not from its old pixels, so repeated changes add no rounding: 1134
    // twips at 96 dpi are 75 pixels.
    if (wrapToPrinter_) {
        formatRect_ = {textRect_.left * dpiX / 1440, textRect_.top * dpiY / 1440,
                       textRect_.right * dpiX / 1440, textRect_.bottom * dpiY / 1440};
        notifyLayout();
    }
}

// ---- Word wrap ----

void TRichEdit2::SetupWindow()
{
    // Without this FindUrls, and with it UrlAt, finds nothing.
    autoUrl_ = true;
    if (wrapToPrinter_) {
        // The printer is asked for once and then remembered. When there is none, the wrapping is
        // left as it stands.
        if (!printSetup_ && printerSource_) printSetup_ = printerSource_();
        if (!printSetup_) return;
    }
    // Forced, because the flags were already stored by the constructor and an unforced call could
    // return before working out the page.
    SetWordWrap(wrapToPrinter_, true, true);
}

void TRichEdit2::SetWordWrap(bool wrapToPrinter, bool wordWrap, bool force)
{
    if (!force && wrapToPrinter == wrapToPrinter_ && wordWrap == wordWrap_) return;
    std::optional<PrinterPage> device;
    int lineWidth = 0;
    if (wrapToPrinter) {
        // The rectangles and the wrap flags are untouched until the printer has given usable
        // sizes, so a failure here leaves the earlier wrapping in force.
        if (!printSetup_) {
            if (printerSource_) printSetup_ = printerSource_();
            if (!printSetup_) return;
        }
        device = printSetup_;
        const gdi::DeviceCaps& caps = device->caps;
        // The full sheet is preferred because margins are measured from its edges; the printable
        // area serves when the sheet's size is not given.
        const int width = caps.physicalWidth > 0 ? caps.physicalWidth : caps.horzRes;
        const int height = caps.physicalHeight > 0 ? caps.physicalHeight : caps.vertRes;
        if (caps.logPixelsX <= 0 || caps.logPixelsY <= 0 || width <= 0 || height <= 0) return;
        const PageMargins& m = device->margins;
        // Device pixels to twips: 4960 pixels at 600 dpi are 11904 twips. The product is taken in
        // 64 bits so that a large sheet at a high resolution cannot overflow.
        pageRect_ = {0, 0, static_cast<int>(width * 1440LL / caps.logPixelsX),
                     static_cast<int>(height * 1440LL / caps.logPixelsY)};
        textRect_ = {pageRect_.left + static_cast<int>(marginTwips(m.left)),
                     pageRect_.top + static_cast<int>(marginTwips(m.top)),
                     pageRect_.right - static_cast<int>(marginTwips(m.right)),
                     pageRect_.bottom - static_cast<int>(marginTwips(m.bottom))};
        // Margins wider than the sheet would turn the rectangle inside out; one twip of width and
        // of height is kept instead.
        if (textRect_.right <= textRect_.left) textRect_.right = textRect_.left + 1;
        if (textRect_.bottom <= textRect_.top) textRect_.bottom = textRect_.top + 1;
        formatRect_ = {textRect_.left * screenDpiX_ / 1440, textRect_.top * screenDpiY_ / 1440,
                       textRect_.right * screenDpiX_ / 1440, textRect_.bottom * screenDpiY_ / 1440};
        // At least 2, because 0 and 1 are taken as signals in the branch below: 0 for wrapping
        // without a printer and 1 for no wrapping.
        lineWidth = std::max(2, textRect_.width());
    } else {
        lineWidth = wordWrap ? 0 : 1;
    }
    wrapToPrinter_ = wrapToPrinter;
    wordWrap_ = wordWrap;
    printerDevice_ = device;
    SetTargetDevice(device ? std::optional<gdi::DeviceCaps>(device->caps) : std::nullopt, lineWidth);
}

bool TRichEdit2::SetTargetDevice(const std::optional<gdi::DeviceCaps>& device, int lineWidth)
{
    targetDevice_ = device;
    // Stores the choice and tells the view. The copies laid out for printing do not depend on it,
    // as FormatRange takes device and width from its own argument.
    lineWidth_ = std::max(0, lineWidth);
    notifyLayout();
    return true;
}

std::optional<std::pair<int, int>> TRichEdit2::pageGuide() const
{
    if (!wrapToPrinter_) return std::nullopt;
    return std::make_pair(pageRect_.right * screenDpiX_ / 1440, pageRect_.width() * screenDpiY_ / 1440);
}

// ---- Formats ----

void TRichEdit2::GetCharFormat(TCharFormat2& format, bool selection) const
{
    // Remembered now because `format` is overwritten as a whole at the end. The answer's mask
    // holds the bits that were asked for and on which the selected text agrees.
    const std::uint32_t asked = format.dwMask;
    const QFont def = doc_->defaultFont();
    TCharFormat2 result(cfm::All2);
    if (!selection) {
        // An empty format falls back on the default font throughout, which makes this the record
        // of the default format.
        result = recordOf(QTextCharFormat(), def);
    } else if (!cursor_.hasSelection()) {
        // With a bare caret this is the format the next typed character would get.
        result = recordOf(cursor_.charFormat(), def);
    } else {
        const int start = cursor_.selectionStart();
        const int end = cursor_.selectionEnd();
        bool first = true;
        for (const QTextBlock& block : blocksOf(cursor_)) {
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QTextFragment frag = it.fragment();
                // Keeps the fragments that overlap the selection. For a selection from 5 to 10, a
                // fragment covering 0 to 5 ends where the selection starts and is passed over.
                if (!frag.isValid() || frag.position() >= end || frag.position() + frag.length() <= start)
                    continue;
                const TCharFormat2 r = recordOf(frag.charFormat(), def);
                if (first) {
                    result = r;
                    first = false;
                } else {
                    narrow(result, r);
                }
            }
        }
        // A selection made of paragraph ends alone has no fragments, so the caret's format answers
        // for it.
        if (first) result = recordOf(cursor_.charFormat(), def);
    }
    // A member whose bit is cleared still holds the first run's value; callers have to look at the
    // mask before trusting it to hold for the whole selection.
    result.dwMask &= asked;
    result.cbSize = format.cbSize;
    format = result;
}

// Merging leaves alone whatever the mask does not name, so making mixed text bold keeps its
// various fonts. Without a selection it changes the format of the next insertion and no existing
// text.
void TRichEdit2::setCharFormatOn(QTextCursor& cursor, const TCharFormat2& format)
{
    cursor.mergeCharFormat(modifierOf(format));
}

bool TRichEdit2::SetCharFormat(const TCharFormat2& format, unsigned flags)
{
    // The flags are tried in order: the whole text, then the selection, and with neither the
    // default format.
    if (flags & scf::All) {
        QTextCursor all(doc_.get());
        all.select(QTextCursor::Document);
        setCharFormatOn(all, format);
        return true;
    }
    if (flags & scf::Selection) {
        // The word under the caret is formatted through a copy, so the user's caret does not move.
        // Away from a word the call goes on to set the typing format.
        if (!cursor_.hasSelection() && (flags & scf::Word)) {
            QTextCursor word = cursor_;
            word.select(QTextCursor::WordUnderCursor);
            if (word.hasSelection()) {
                setCharFormatOn(word, format);
                return true;
            }
        }
        setCharFormatOn(cursor_, format);
        if (!cursor_.hasSelection()) notifySelection(); // the window types in the new format
        return true;
    }
    // The default format: the document's font.
    QFont font = doc_->defaultFont();
    // Only what a QFont can hold is taken over; colours, offsets and the other members have no
    // place in a default format here.
    const std::uint32_t m = format.dwMask;
    if (m & cfm::Face && !format.szFaceName.empty())
        font.setFamilies(QStringList{QString::fromStdString(format.szFaceName)});
    if (m & cfm::Size && format.yHeight > 0) font.setPointSizeF(format.yHeight / 20.0);
    if (m & cfm::Bold) font.setWeight((format.dwEffects & cfe::Bold) ? QFont::Bold : QFont::Normal);
    if (m & cfm::Italic) font.setItalic(format.dwEffects & cfe::Italic);
    if (m & cfm::Underline) font.setUnderline(format.dwEffects & cfe::Underline);
    if (m & cfm::StrikeOut) font.setStrikeOut(format.dwEffects & cfe::StrikeOut);
    // Text that sets none of these itself follows at once, and recordOf reads its missing
    // properties from here.
    doc_->setDefaultFont(font);
    return true;
}

void TRichEdit2::GetParaFormat(TParaFormat2& format) const
{
    const std::uint32_t asked = format.dwMask;
    // The record's size tells its version: a shorter one comes from a caller that knows the 1.0
    // members only.
    const bool full = format.cbSize >= TParaFormat2::kRecordSize;
    TParaFormat2 result(pfm::All2);
    bool first = true;
    for (const QTextBlock& block : blocksOf(cursor_)) {
        const TParaFormat2 r = paraRecordOf(block, *doc_);
        if (first) {
            result = r;
            first = false;
        } else {
            narrow(result, r);
        }
    }
    result.cbSize = format.cbSize;
    result.dwMask &= asked;
    if (!full) {
        // A 1.0 record has no room for the 2.0 members.
        result.dwMask &= pfm::All | pfm::OffsetIndent;
        // The values go back to their defaults along with the mask bits, so a caller that reads
        // them without checking the mask finds no leftovers from the paragraph.
        const TParaFormat2 blank;
        result.dySpaceBefore = blank.dySpaceBefore;
        result.dySpaceAfter = blank.dySpaceAfter;
        result.dyLineSpacing = blank.dyLineSpacing;
        result.bLineSpacingRule = blank.bLineSpacingRule;
        result.wNumberingStart = blank.wNumberingStart;
    }
    format = result;
}

bool TRichEdit2::SetParaFormat(const TParaFormat2& format)
{
    const std::uint32_t m = format.dwMask;
    const bool full = format.cbSize >= TParaFormat2::kRecordSize;
    // A copy of the cursor brackets the changes, so that one Undo takes back the format of all the
    // paragraphs together.
    QTextCursor edit = cursor_;
    edit.beginEditBlock();
    // The list made for the first paragraph that needs one. Later paragraphs join it, so they
    // count 1, 2, 3 instead of each starting a list at 1.
    QTextList* made = nullptr;
    for (const QTextBlock& block : blocksOf(cursor_)) {
        QTextCursor c(block);
        QTextBlockFormat bf = block.blockFormat();
        if (m & (pfm::StartIndent | pfm::Offset)) {
            long start = 0, offset = 0;
            // Both values are read even if the record names one, because Qt's left margin is their
            // sum. With start 360 and offset 360, a new start of 720 gives a margin of 1080 and
            // the hang stays 360.
            indentsOf(block, *doc_, start, offset);
            // With OffsetIndent the number moves each paragraph from where it is, so paragraphs at
            // different indents keep their distance.
            if (m & pfm::StartIndent)
                start = (m & pfm::OffsetIndent) ? start + format.dxStartIndent : format.dxStartIndent;
            if (m & pfm::Offset) offset = format.dxOffset;
            start = std::max(0L, start);
            if (block.textList()) {
                // indentsOf will add the list's indent and the paragraph's levels again, so both
                // are taken off here; otherwise the paragraph would drift right with each reading
                // and writing.
                const long listIndent = toTwips(block.textList()->format().indent() * doc_->indentWidth());
                bf.setLeftMargin(toPixels(std::max(0L, start + offset - listIndent)) -
                                 bf.indent() * doc_->indentWidth());
                // The list paragraph keeps its first indent in the property indentsOf reads, with
                // the sign turned: an offset of 360 is stored as -360.
                bf.setProperty(rtf::kListFirstIndentProperty, static_cast<int>(-offset));
            } else {
                bf.setLeftMargin(toPixels(std::max(0L, start + offset)) - bf.indent() * doc_->indentWidth());
                bf.setTextIndent(toPixels(-offset));
            }
        }
        if (m & pfm::RightIndent) bf.setRightMargin(toPixels(std::max(0L, format.dxRightIndent)));
        if (m & pfm::Alignment) {
            switch (format.wAlignment) {
            case pfa::Right:
                // The absolute flag keeps right on the right and left on the left in right-to-left
                // paragraphs too, where Qt would otherwise swap them.
                bf.setAlignment(Qt::AlignRight | Qt::AlignAbsolute);
                break;
            case pfa::Center:
                bf.setAlignment(Qt::AlignHCenter);
                break;
            case pfa::Justify:
                bf.setAlignment(Qt::AlignJustify);
                break;
            default:
                bf.setAlignment(Qt::AlignLeft | Qt::AlignAbsolute);
                break;
            }
        }
        if (m & pfm::TabStops) {
            QList<QTextOption::Tab> tabs;
            // The count comes from the caller and is held within the array. The stops replace the
            // old ones as a whole, so a count of 0 removes them all.
            const int n = std::clamp<int>(format.cTabCount, 0, TParaFormat2::kMaxTabStops);
            for (int i = 0; i < n; ++i)
                tabs.append(QTextOption::Tab(toPixels(format.rgxTabs[static_cast<std::size_t>(i)]),
                                             QTextOption::LeftTab));
            bf.setTabPositions(tabs);
        }
        // The members from here on exist in the longer record only, so a 1.0 record does not
        // change them even if its mask names them.
        if (full && (m & pfm::SpaceBefore)) bf.setTopMargin(toPixels(std::max(0L, format.dySpaceBefore)));
        if (full && (m & pfm::SpaceAfter)) bf.setBottomMargin(toPixels(std::max(0L, format.dySpaceAfter)));
        if (full && (m & pfm::LineSpacing)) {
            switch (format.bLineSpacingRule) {
            case 1:
                bf.setLineHeight(150, QTextBlockFormat::ProportionalHeight);
                break;
            case 2:
                bf.setLineHeight(200, QTextBlockFormat::ProportionalHeight);
                break;
            case 3:
                // Rules 3 and 4 give twips, so 240 becomes 16 pixels: at least that high for rule
                // 3, exactly that high for rule 4.
                bf.setLineHeight(toPixels(format.dyLineSpacing), QTextBlockFormat::MinimumHeight);
                break;
            case 4:
                bf.setLineHeight(toPixels(format.dyLineSpacing), QTextBlockFormat::FixedHeight);
                break;
            case 5:
                // Twentieths of a line to a percentage, 24 giving 120. At least one twentieth is
                // kept, as a height of zero would lay the lines on top of each other.
                bf.setLineHeight(std::max(1L, format.dyLineSpacing) * 100.0 / 20,
                                 QTextBlockFormat::ProportionalHeight);
                break;
            default:
                bf.setLineHeight(100, QTextBlockFormat::SingleHeight);
                break;
            }
        }
        // Written before the numbering is handled, because the steps below read the block's format
        // again and must find the new indents in it.
        c.setBlockFormat(bf);
        if (m & pfm::Numbering) {
            QTextList* list = block.textList();
            if (format.wNumbering == pfn::None) {
                if (list) {
                    list->remove(block);
                    // Leaving a list changes the block's format, so it is read afresh; writing
                    // back `bf` would restore what remove() has just changed. The indent levels
                    // are then cleared.
                    QTextBlockFormat plain = block.blockFormat();
                    plain.setIndent(0);
                    c.setBlockFormat(plain);
                }
            } else if (!list || list->format().style() != listStyleOf(format.wNumbering)) {
                // Reached only by a paragraph without a list or with a list of another style. One
                // already numbered as asked keeps its list, and so its place in the count.
                if (list) list->remove(block);
                if (made) {
                    made->add(block);
                } else {
                    QTextListFormat lf;
                    lf.setStyle(listStyleOf(format.wNumbering));
                    // The list adds no indent, so the whole left indent stays in the paragraph's
                    // margin.
                    lf.setIndent(0);
                    // The start number belongs to a list being made. A start of 1 is not stored,
                    // as paraRecordOf assumes 1 when the property is missing.
                    if (full && (m & pfm::NumberingStart) && format.wNumberingStart > 1)
                        lf.setProperty(rtf::kListStartProperty, format.wNumberingStart);
                    made = c.createList(lf);
                }
                // The bullet hangs in the left indent; give it room when the paragraph has none.
                QTextBlockFormat hang = block.blockFormat();
                // The format has been read again above because joining a list changes it. This is
                // the same 250 twips that indentsOf assumes for a list paragraph without a first
                // indent.
                const long room = 250;
                if (toTwips(hang.leftMargin()) < room) hang.setLeftMargin(toPixels(room));
                if (!hang.hasProperty(rtf::kListFirstIndentProperty))
                    hang.setProperty(rtf::kListFirstIndentProperty, static_cast<int>(-room));
                // In a list the first line is placed by the property, and indentsOf does not read
                // the text indent there; an old value would shift the line unseen.
                hang.setTextIndent(0);
                c.setBlockFormat(hang);
            }
        }
    }
    edit.endEditBlock();
    return true;
}

// Answers 1 when the whole selection has the effect, 0 when none of it has and 2 when it is mixed,
// which shows as a cleared mask bit.
int TRichEdit2::HasCharAttribute(std::uint32_t mask, std::uint32_t effects) const
{
    TCharFormat2 format(cfm::All2);
    GetCharFormat(format, true);
    if (!(format.dwMask & mask)) return 2;
    return (format.dwEffects & effects) ? 1 : 0;
}

void TRichEdit2::ToggleCharAttribute(std::uint32_t mask, std::uint32_t effects)
{
    TCharFormat2 format(cfm::All2);
    GetCharFormat(format, true);
    // On a mixed selection GetCharFormat has already cleared the bit, so the mask ends empty and
    // nothing changes. On an even one the effect is flipped and the rest of the record is ignored.
    format.dwMask &= mask;
    format.dwEffects ^= effects;
    SetCharFormat(format, scf::Selection);
}

bool TRichEdit2::ChangeCharPointSize(int points)
{
    TCharFormat2 format(cfm::All2);
    GetCharFormat(format, true);
    // Points to twips: 12 points plus 2 is 240 + 40 = 280. In text of mixed sizes the height is
    // that of the first run, and all of the selection gets the result.
    const long height = format.yHeight + static_cast<long>(points) * 20;
    // A size outside the range is refused and not brought to the nearest bound, so the text keeps
    // its size.
    if (height < kMinHeight || height > kMaxHeight) return false;
    TCharFormat2 change;
    change.SetHeight(height);
    return SetCharFormat(change, scf::Selection);
}

// ---- Selection ----

long TRichEdit2::clampPosition(long position) const
{
    // Negative positions become 0 and later ones the text's length, the place behind the last
    // character.
    return std::clamp<long>(position, 0, GetTextLength());
}

void TRichEdit2::GetSelection(unsigned& start, unsigned& end) const
{
    // Returned in text order, whichever end the caret is at.
    start = static_cast<unsigned>(cursor_.selectionStart());
    end = static_cast<unsigned>(cursor_.selectionEnd());
}

void TRichEdit2::GetSelRange(TChar2Range& range) const
{
    range = {cursor_.selectionStart(), cursor_.selectionEnd()};
}

bool TRichEdit2::SetSelection(unsigned start, unsigned end)
{
    const long length = GetTextLength();
    // Compared as unsigned, so -1 arrives as the largest number and means the end of the text.
    const long s = start > static_cast<unsigned>(length) ? length : static_cast<long>(start);
    const long e = end > static_cast<unsigned>(length) ? length : static_cast<long>(end);
    // The first position is the anchor and the second the caret, so a start after the end selects
    // backwards; Search relies on that.
    cursor_.setPosition(static_cast<int>(s));
    cursor_.setPosition(static_cast<int>(e), QTextCursor::KeepAnchor);
    notifySelection();
    // True when both positions lay within the text, with -1 accepted as an end. The selection is
    // made in either case, cut to the text.
    return s == static_cast<long>(start) && (e == static_cast<long>(end) || end == static_cast<unsigned>(-1));
}

bool TRichEdit2::SetSelRange(const TChar2Range& range)
{
    // As the control: (0, -1) selects everything, a negative start only places the caret at the end.
    if (range.cpMin < 0)
        return SetSelection(static_cast<unsigned>(GetTextLength()), static_cast<unsigned>(GetTextLength()));
    return SetSelection(static_cast<unsigned>(range.cpMin),
                        range.cpMax < 0 ? static_cast<unsigned>(-1) : static_cast<unsigned>(range.cpMax));
}

void TRichEdit2::HideSelection(bool hide, bool /*changeStyle*/)
{
    // The selection itself stays and commands still act on it; what changes is how the view is
    // asked to show it.
    selectionHidden_ = hide;
    notifyLayout();
}

unsigned TRichEdit2::GetSelectionType() const
{
    if (!cursor_.hasSelection()) return sel::Empty;
    const QString text = cursor_.selectedText();
    // A picture takes one position, filled by the object replacement character. Two letters and a
    // picture give Text, MultiChar and Object, but not MultiObject.
    const qsizetype objects = text.count(QChar::ObjectReplacementCharacter);
    const qsizetype chars = text.size() - objects;
    unsigned type = 0;
    if (chars > 0) type |= sel::Text;
    if (chars > 1) type |= sel::MultiChar;
    if (objects > 0) type |= sel::Object;
    if (objects > 1) type |= sel::MultiObject;
    return type;
}

// ---- Text ----

long TRichEdit2::GetTextLength() const
{
    // Qt counts the end of the last paragraph as a character, so an empty document has 1 and its
    // length here is 0.
    return std::max(0, doc_->characterCount() - 1);
}

std::string TRichEdit2::GetText() const
{
    return doc_->toPlainText().toStdString();
}

std::string TRichEdit2::GetTextRange(const TChar2Range& range) const
{
    // Positions outside the text are cut to it and a negative end means up to the last character.
    // A range that is empty or turned round gives an empty string.
    const long s = clampPosition(range.cpMin);
    const long e = range.cpMax < 0 ? GetTextLength() : clampPosition(range.cpMax);
    if (e <= s) return {};
    QTextCursor c(const_cast<QTextDocument*>(doc_.get()));
    c.setPosition(static_cast<int>(s));
    c.setPosition(static_cast<int>(e), QTextCursor::KeepAnchor);
    QString text = c.selectedText();
    // Qt marks paragraph ends and line breaks by characters of their own; both become a newline,
    // one character for one, so the offsets in the range do not shift.
    text.replace(QChar::ParagraphSeparator, u'\n');
    text.replace(QChar::LineSeparator, u'\n');
    return text.toStdString();
}

std::string TRichEdit2::GetSubText(unsigned start, unsigned end) const
{
    // Capped to what a 32-bit long can hold. An end of -1 thus becomes a very large position,
    // which GetTextRange cuts to the end of the text.
    return GetTextRange({static_cast<long>(std::min<unsigned>(start, 0x7FFFFFFF)),
                         static_cast<long>(std::min<unsigned>(end, 0x7FFFFFFF))});
}

std::string TRichEdit2::GetSelectedText() const
{
    return GetTextRange({cursor_.selectionStart(), cursor_.selectionEnd()});
}

void TRichEdit2::LimitText(long maxChars)
{
    // PasteSpecial measures against this limit how much may still be pasted.
    limit_ = maxChars <= 0 ? kZeroLimit : maxChars;
}

long TRichEdit2::FindWordBreak(unsigned code, long start) const
{
    // One character per position, so an index into this text is a document position and can be
    // returned as it is.
    const QString text = positionsText(*doc_);
    const long length = text.size();
    const long p = std::clamp<long>(start, 0, length);
    // Positions off either end are not blank, which lets the position behind the last character be
    // asked about as well.
    auto blank = [&](long i) { return i >= 0 && i < length && isBlank(text[static_cast<qsizetype>(i)]); };
    switch (code) {
    case wb::IsDelimiter:
        return blank(p) ? 1 : 0;
    case wb::Classify:
        return blank(p) ? 0x10 : 0; // a blank, else a letter
    // Goes back over blanks first and then over the word: in "ab cd" position 5 gives 3, and
    // position 3 gives 0.
    case wb::Left:
    case wb::MoveWordLeft:
    case wb::LeftBreak: {
        long i = p;
        while (i > 0 && blank(i - 1))
            --i;
        while (i > 0 && !blank(i - 1))
            --i;
        return i;
    }
    // The mirror order, the rest of the word and then the blanks behind it, ends at the start of
    // the next word: in "ab cd" position 0 gives 3.
    case wb::Right:
    case wb::MoveWordRight:
    case wb::RightBreak: {
        long i = p;
        while (i < length && !blank(i))
            ++i;
        while (i < length && blank(i))
            ++i;
        return i;
    }
    default:
        return p;
    }
}

int TRichEdit2::GetLineFromPos(unsigned position) const
{
    // An oversized position, -1 among them, is brought to the end of the text and so gives the
    // last line.
    const long p =
        std::min<long>(static_cast<long>(std::min<unsigned>(position, 0x7FFFFFFF)), GetTextLength());
    const QTextBlock target = doc_->findBlock(static_cast<int>(p));
    int line = 0;
    // Adds up the lines of the paragraphs before the target. The count follows the current layout
    // and changes with the wrapping; a paragraph not laid out yet counts as one line.
    for (QTextBlock b = doc_->begin(); b.isValid() && b != target; b = b.next())
        line += b.layout() && b.layout()->lineCount() > 0 ? b.layout()->lineCount() : 1;
    if (target.isValid() && target.layout() && target.layout()->lineCount() > 0) {
        // A layout counts from the start of its own paragraph, hence the subtraction. The line
        // numbers begin at 0.
        const QTextLine l = target.layout()->lineForTextPosition(static_cast<int>(p - target.position()));
        if (l.isValid()) line += l.lineNumber();
    }
    return line;
}

// ---- Search ----

long TRichEdit2::FindText(unsigned flags, const TChar2Range& range, std::string_view text) const
{
    if (text.empty()) return -1;
    const QString needle = toQString(text);
    QTextDocument::FindFlags options;
    if (flags & fr::MatchCase) options |= QTextDocument::FindCaseSensitively;
    if (flags & fr::WholeWord) options |= QTextDocument::FindWholeWords;
    const long length = GetTextLength();
    if (flags & fr::Down) {
        const long from = clampPosition(range.cpMin);
        const long to = range.cpMax < 0 ? length : clampPosition(range.cpMax);
        const QTextCursor hit = doc_->find(needle, static_cast<int>(from), options);
        // Looking at the first hit is enough: a later one would end further on, so if this one
        // passes the end of the range none fits.
        if (hit.isNull() || hit.selectionEnd() > to) return -1;
        return hit.selectionStart();
    }
    // Backwards: a hit that starts before cpMin and not before cpMax.
    const long from = range.cpMin < 0 ? length : clampPosition(range.cpMin);
    // Searching upwards, cpMin is the upper bound and cpMax the lower one; a negative cpMax leaves
    // the search open to the start of the text.
    const long lowest = range.cpMax < 0 ? 0 : clampPosition(range.cpMax);
    const QTextCursor hit = doc_->find(needle, static_cast<int>(from), options | QTextDocument::FindBackward);
    if (hit.isNull() || hit.selectionStart() < lowest) return -1;
    return hit.selectionStart();
}

long TRichEdit2::Search(long start, std::string_view text, bool caseSensitive, bool wholeWord, bool up)
{
    if (text.empty()) return -1;
    // Starts past the current selection in the direction of the search, so repeating the call goes
    // on to the next hit instead of finding the same one.
    if (start == -1) start = up ? cursor_.selectionStart() : cursor_.selectionEnd();
    unsigned flags = 0;
    if (caseSensitive) flags |= fr::MatchCase;
    if (wholeWord) flags |= fr::WholeWord;
    const long found = up ? FindText(flags, {start, 0}, text) : FindText(flags | fr::Down, {start, -1}, text);
    if (found < 0) return -1;
    // The needle is measured in UTF-16 units and not in bytes: an accented letter takes two bytes
    // in UTF-8 but one position.
    const long end = found + toQString(text).size();
    // Anchor at the end and caret at the start, so the caret stands before the found text.
    SetSelection(static_cast<unsigned>(end), static_cast<unsigned>(found));
    return found;
}

// ---- Clipboard ----

namespace {
constexpr const char* kRtfMime = "text/rtf";
}

bool TRichEdit2::CanPaste(unsigned format) const
{
    const ui::Ui& u = ui::current();
    // Unless plain text is asked for, RTF is enough. Plain text is accepted for the other formats
    // too, since PasteSpecial falls back on it.
    if (format != static_cast<unsigned>(rtf::Format::PlainText) && u.clipboardHas(kRtfMime)) return true;
    const auto text = u.clipboardText();
    return text.has_value();
}

bool TRichEdit2::CeEditPaste() const
{
    return ui::current().clipboardText().has_value();
}

bool TRichEdit2::CeEditClear() const
{
    return GetTextLength() > 0;
}

void TRichEdit2::PasteSpecial(unsigned format)
{
    const ui::Ui& u = ui::current();
    // The selection is going to be replaced, so its length counts as free: with a limit of 100, 95
    // characters of text and 10 selected there is room for 15.
    const long room = limit_ - (GetTextLength() - (cursor_.selectionEnd() - cursor_.selectionStart()));
    if (room <= 0) return;
    if (format != static_cast<unsigned>(rtf::Format::PlainText)) {
        if (const auto bytes = u.clipboardData(kRtfMime)) {
            // The RTF is read aside first, so data that fails halfway leaves the text and the
            // selection alone.
            QTextDocument piece;
            rtf::resetDocument(piece);
            const std::string data(bytes->begin(), bytes->end());
            // Formatted text is taken whole or not at all. When it is damaged or too long the
            // plain text below is used, which can be cut.
            if (rtf::looksLikeRtf(data) && rtf::read(data, piece) && piece.characterCount() - 1 <= room) {
                cursor_.insertFragment(QTextDocumentFragment(&piece));
                notifySelection();
                return;
            }
        }
    }
    const auto text = u.clipboardText();
    if (!text) return;
    QString plain = toQString(*text);
    // Pairs are replaced before single returns; the other way round each pair would become two
    // line ends.
    plain.replace(u"\r\n"_qs, u"\n"_qs);
    plain.replace(u'\r', u'\n');
    if (plain.size() > room) plain.truncate(static_cast<qsizetype>(room));
    // The cut may fall between the two halves of a character outside the basic plane; the lone
    // first half is dropped, as it is no valid text.
    if (!plain.isEmpty() && plain.back().isHighSurrogate()) plain.chop(1);
    cursor_.insertText(plain);
    notifySelection();
}

void TRichEdit2::Copy() const
{
    if (!cursor_.hasSelection()) return;
    ui::ClipboardContent content;
    content.text = GetSelectedText();
    QTextDocument piece;
    rtf::resetDocument(piece);
    // The writer takes a whole document, so the selection is copied into one of its own. Both
    // forms then go to the clipboard in a single call, and a program without RTF can use the text.
    QTextCursor(&piece).insertFragment(QTextDocumentFragment(cursor_));
    const std::string bytes = rtf::write(piece);
    content.items.push_back({kRtfMime, ui::Bytes(bytes.begin(), bytes.end())});
    ui::current().setClipboard(content);
}

void TRichEdit2::Cut()
{
    if (!cursor_.hasSelection()) return;
    Copy();
    DeleteSelection();
}

void TRichEdit2::Undo()
{
    if (!doc_->isUndoAvailable()) return;
    // Passing the cursor moves it to where the text was changed, so the user sees what came back.
    doc_->undo(&cursor_);
    notifySelection();
}

void TRichEdit2::DeleteSelection()
{
    if (!cursor_.hasSelection()) return;
    cursor_.removeSelectedText();
    notifySelection();
}

void TRichEdit2::Clear()
{
    // Goes through the cursor as an ordinary edit, so Undo can bring the text back.
    cursor_.select(QTextCursor::Document);
    cursor_.removeSelectedText();
    notifySelection();
}

// ---- Web addresses ----

std::vector<TChar2Range> TRichEdit2::FindUrls() const
{
    std::vector<TChar2Range> found;
    if (!autoUrl_) return found;
    static const QRegularExpression address(
        QStringLiteral(
            R"((?<![\w@.])(?:(?:https?|ftp|file|mailto|news|nntp|telnet|gopher|wais|prospero):[^\s<>"]+|www\.[^\s<>"]+))"),
        QRegularExpression::CaseInsensitiveOption);
    // Searched paragraph by paragraph, so an address cannot run across a paragraph end and the
    // match offsets need just the paragraph's position added.
    for (QTextBlock b = doc_->begin(); b.isValid(); b = b.next()) {
        const QString text = b.text();
        auto it = address.globalMatch(text);
        while (it.hasNext()) {
            const QRegularExpressionMatch m = it.next();
            qsizetype length = m.capturedLength();
            // Punctuation that ends a sentence is not part of the address.
            while (length > 0 && QStringLiteral(".,;:!?)'").contains(text[m.capturedStart() + length - 1]))
                --length;
            if (length <= 4) continue;
            found.push_back({static_cast<long>(b.position() + m.capturedStart()),
                             static_cast<long>(b.position() + m.capturedStart() + length)});
        }
    }
    return found;
}

std::string TRichEdit2::UrlAt(long position) const
{
    // The end is exclusive, so a position right behind an address is not on it. The text is
    // searched anew on each call.
    for (const TChar2Range& r : FindUrls())
        if (position >= r.cpMin && position < r.cpMax) return GetTextRange(r);
    return {};
}

// ---- Streams and files ----

std::string TRichEdit2::streamBytes(rtf::Format format) const
{
    return format == rtf::Format::PlainText ? rtf::writePlainText(*doc_) : rtf::write(*doc_);
}

bool TRichEdit2::loadBytes(const std::string& bytes, rtf::Format format)
{
    // Read into a fresh document first, so that a fault leaves the text as it was.
    auto fresh = std::make_unique<QTextDocument>();
    rtf::resetDocument(*fresh);
    if (format == rtf::Format::PlainText)
        rtf::readPlainText(bytes, *fresh);
    else
        rtf::load(bytes, *fresh);
    QTextCursor all(doc_.get());
    // The contents are replaced within the same document, not the document itself, so views and
    // cursors tied to it stay valid.
    all.beginEditBlock();
    all.select(QTextCursor::Document);
    all.removeSelectedText();
    all.insertFragment(QTextDocumentFragment(fresh.get()));
    all.endEditBlock();
    // Pictures are resources of the document they were read into.
    for (QTextBlock b = doc_->begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            if (!f.isImageFormat()) continue;
            const QString name = f.toImageFormat().name();
            // The inserted text carries the picture by name only. Without the resource under the
            // same name here, the picture could not be drawn once `fresh` is gone.
            const QVariant image = fresh->resource(QTextDocument::ImageResource, QUrl(name));
            if (image.isValid()) doc_->addResource(QTextDocument::ImageResource, QUrl(name), image);
        }
    // Loading is not something to undo, and steps recorded for the old text are dropped with it.
    doc_->clearUndoRedoStacks();
    cursor_ = QTextCursor(doc_.get());
    // Drops the layout made for printing, which still shows the old text.
    FormatRange();
    notifySelection();
    return true;
}

bool TRichEdit2::StreamIn(rtf::Format format, TEditStream2& stream)
{
    stream.error = 0;
    if (!stream.callback) {
        stream.error = -1;
        return false;
    }
    std::string bytes;
    std::string piece(static_cast<std::size_t>(kStreamPiece), '\0');
    for (;;) {
        const long n = stream.callback(piece.data(), kStreamPiece);
        // A negative count is the callback's own failure and one above the piece size cannot be
        // right. Either way the document is untouched, because it is replaced after the whole
        // stream has been read.
        if (n < 0 || n > kStreamPiece) {
            stream.error = -1;
            return false;
        }
        // Zero bytes mean the end. A short piece does not: reading goes on until the callback
        // returns 0.
        if (n == 0) break;
        bytes.append(piece.data(), static_cast<std::size_t>(n));
    }
    return loadBytes(bytes, format);
}

bool TRichEdit2::StreamOut(rtf::Format format, TEditStream2& stream) const
{
    stream.error = 0;
    if (!stream.callback) {
        stream.error = -1;
        return false;
    }
    std::string bytes = streamBytes(format);
    for (std::size_t at = 0; at < bytes.size();) {
        const long size = static_cast<long>(std::min<std::size_t>(bytes.size() - at, kStreamPiece));
        const long taken = stream.callback(bytes.data() + at, size);
        // The callback must take the whole piece; a smaller count is a failure, not a request to
        // send the rest. Empty contents make no call and succeed.
        if (taken != size) {
            stream.error = -1;
            return false;
        }
        at += static_cast<std::size_t>(size);
    }
    return true;
}

bool TRichEdit2::ReadFromStream(std::istream& in, rtf::Format format)
{
    TEditStream2 stream;
    stream.callback = [&in](char* buffer, long size) -> long {
        // The last short read sets the end-of-file state, and this turns the following call into
        // the 0 that StreamIn waits for. Any other bad state is an error.
        if (!in.good()) return in.eof() ? 0 : -1;
        in.read(buffer, size);
        if (in.bad()) return -1;
        // At the end of the input this is less than `size`, and those last bytes still have to be
        // handed on.
        return static_cast<long>(in.gcount());
    };
    return StreamIn(format, stream);
}

bool TRichEdit2::WriteToStream(std::ostream& out, rtf::Format format) const
{
    TEditStream2 stream;
    stream.callback = [&out](char* buffer, long size) -> long {
        out.write(buffer, size);
        return out.good() ? size : -1;
    };
    // Flushed so that an error held back in the stream's buffer shows in the result.
    return StreamOut(format, stream) && out.flush().good();
}

bool TRichEdit2::Read(const std::filesystem::path& fileName)
{
    const std::filesystem::path name = fileName.empty() ? fileName_ : fileName;
    if (name.empty()) return false;
    std::error_code ec;
    // Some systems let a directory be opened like a file, so it is turned away before the stream
    // is tried.
    if (std::filesystem::is_directory(name, ec)) return false;
    std::ifstream in(name, std::ios::binary);
    if (!in) return false;
    if (!ReadFromStream(in, streamFormat_)) return false;
    // Replacing the text marks the document as modified, so the mark is taken off after the load.
    ClearModify();
    return true;
}

bool TRichEdit2::Write(const std::filesystem::path& fileName)
{
    const std::filesystem::path name = fileName.empty() ? fileName_ : fileName;
    if (name.empty()) return false;
    std::error_code ec;
    if (std::filesystem::is_directory(name, ec)) return false;
    // Written beside the file and put in its place only when complete, so a failed write keeps the
    // old file.
    std::filesystem::path temp = name;
    // In the same directory as the target, so the rename stays on one volume and need not copy.
    temp += ".tmp~";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out || !WriteToStream(out, streamFormat_)) {
            // Closed before it is removed, since Windows does not delete an open file.
            out.close();
            std::filesystem::remove(temp, ec);
            return false;
        }
        out.close();
        // Closing writes out what is still buffered, so a full disk may show only here.
        if (out.fail()) {
            std::filesystem::remove(temp, ec);
            return false;
        }
    }
    // Replaces an existing file of that name in one step. If it fails, the temporary file goes and
    // the text stays marked as modified.
    std::filesystem::rename(temp, name, ec);
    if (ec) {
        std::filesystem::remove(temp, ec);
        return false;
    }
    ClearModify();
    return true;
}

// ---- Laying out for a device ----

TRichEdit2::DeviceLayout& TRichEdit2::layoutFor(const gdi::DeviceCaps& caps, int widthTwips)
{
    // Printing asks again for page after page. As long as device, width and text are the same, the
    // layout of the first page serves them all.
    if (layout_ && layout_->dpiX == caps.logPixelsX && layout_->dpiY == caps.logPixelsY &&
        layout_->widthTwips == widthTwips && layout_->revision == doc_->revision())
        return *layout_;
    auto l = std::make_unique<DeviceLayout>();
    l->dpiX = caps.logPixelsX;
    l->dpiY = caps.logPixelsY;
    l->widthTwips = widthTwips;
    l->revision = doc_->revision();
    l->device = QImage(1, 1, QImage::Format_RGB32);
    // Qt keeps an image's resolution in dots per metre: 600 per inch become 23622.
    l->device.setDotsPerMeterX(static_cast<int>(std::lround(caps.logPixelsX / 0.0254)));
    l->device.setDotsPerMeterY(static_cast<int>(std::lround(caps.logPixelsY / 0.0254)));
    // A copy, because laying out for a printer would otherwise change the line breaks on the
    // screen.
    l->doc.reset(doc_->clone());
    l->doc->documentLayout()->setPaintDevice(&l->device);
    // The caller's rectangle is already the area for text; Qt's own document margin would narrow
    // it again.
    l->doc->setDocumentMargin(0);
    // 9000 twips at 600 dpi are 3750 pixels.
    l->widthPixels = widthTwips * static_cast<double>(caps.logPixelsX) / 1440.0;
    l->doc->setTextWidth(l->widthPixels);
    QAbstractTextDocumentLayout* layout = l->doc->documentLayout();
    l->height = layout->documentSize().height();
    for (QTextBlock b = l->doc->begin(); b.isValid(); b = b.next()) {
        const QTextLayout* tl = b.layout();
        const QRectF box = layout->blockBoundingRect(b);
        if (!tl || tl->lineCount() == 0) {
            // A block without laid-out lines still gets an entry covering its box, so its position
            // can be found and a page can end before it.
            l->lines.push_back({b.position(), box.top(), box.bottom()});
            continue;
        }
        // Lines are placed relative to their own block's layout. This brings them to document
        // coordinates, which page breaks compare across blocks.
        const double base = box.top() - tl->boundingRect().top();
        for (int i = 0; i < tl->lineCount(); ++i) {
            const QTextLine line = tl->lineAt(i);
            l->lines.push_back(
                {b.position() + line.textStart(), base + line.y(), base + line.y() + line.height()});
        }
    }
    // Stored when complete. The reference returned holds until another layout is made or
    // FormatRange() drops this one.
    layout_ = std::move(l);
    return *layout_;
}

long TRichEdit2::FormatRange(const TFormatRange2& range, bool render)
{
    // Measured on the target device if there is one, else on the drawing one. A preview on the
    // screen thus breaks lines and pages as the printer does.
    const gdi::Canvas* measure = range.hdcTarget ? range.hdcTarget : range.hdc;
    const long length = GetTextLength();
    const long start = clampPosition(range.chrg.cpMin);
    // Returning the start means that no text was placed; a caller looping over pages has to stop
    // when the position does not advance.
    if (!measure || range.rc.width() <= 0 || range.rc.height() <= 0) return start;
    const gdi::DeviceCaps& caps = measure->caps();
    if (caps.logPixelsX <= 0 || caps.logPixelsY <= 0) return start;
    const long end = range.chrg.cpMax < 0 ? length : clampPosition(range.chrg.cpMax);
    const DeviceLayout& l = layoutFor(caps, range.rc.width());
    // Assumes that all the text fits until a line is found that does not.
    long next = end;
    if (start < end && !l.lines.empty()) {
        const double limitHeight = range.rc.height() * static_cast<double>(caps.logPixelsY) / 1440.0;
        std::size_t i = l.lineOf(start);
        const double top = l.lines[i].top;
        // The small allowance keeps a line that ends exactly at the page's bottom from being
        // pushed over by rounding.
        const double limit = top + limitHeight + 0.01;
        double lowest = l.lines[i].bottom;
        std::optional<long> lastCut;
        bool overflow = false;
        for (++i; i < l.lines.size() && l.lines[i].position < end; ++i) {
            const Line& line = l.lines[i];
            // A page may end only where nothing above reaches lower (not inside a table row).
            if (line.top + 0.01 >= lowest) {
                if (lowest > limit) {
                    next = lastCut ? *lastCut : line.position;
                    overflow = true;
                    break;
                }
                lastCut = line.position;
            }
            lowest = std::max(lowest, line.bottom);
        }
        // The loop judges what lies above a line, so the last lines are checked here. If they pass
        // the limit, the page ends at the last cut; without one they stay on this page.
        if (!overflow && lowest > limit && lastCut) next = *lastCut;
    }
    // Kept for DisplayBand, which draws the range just measured without measuring it again.
    lastRange_ = range;
    lastEnd_ = next;
    if (render && range.hdc) renderBand(range, next);
    return next;
}

void TRichEdit2::FormatRange()
{
    // Frees the copy of the document and forgets the last range; DisplayBand draws nothing until a
    // range is formatted again.
    layout_.reset();
    lastRange_.reset();
}

bool TRichEdit2::hasDeviceLayout() const
{
    return layout_ != nullptr;
}

bool TRichEdit2::DisplayBand(const gdi::Rect& rect)
{
    // Needs a measured range, its layout and a canvas to draw on. The text and the canvas are
    // those of the last FormatRange; only the rectangle is new.
    if (!lastRange_ || !layout_ || !lastRange_->hdc) return false;
    TFormatRange2 band = *lastRange_;
    band.rc = rect;
    renderBand(band, lastEnd_);
    return true;
}

void TRichEdit2::renderBand(const TFormatRange2& range, long end)
{
    // Qt draws a document through a QPainter, so the canvas must be one that has a painter at
    // work; any other kind raises an error instead of leaving a blank page.
    auto* canvas = dynamic_cast<gdi::PainterCanvas*>(range.hdc);
    if (!canvas || !canvas->painter())
        throw gdi::GdiError("Il testo formattato si disegna solo su una superficie di disegno attiva");
    if (!layout_) return;
    const DeviceLayout& l = *layout_;
    const long length = GetTextLength();
    const long start = clampPosition(range.chrg.cpMin);
    const double top = l.topOf(start, length);
    const double bottom = end >= length ? l.height : l.topOf(end, length);
    // No lower than the start of the next page and no lower than the rectangle, so lines of the
    // following page do not show at the foot of this one.
    const double bandHeight =
        std::min(bottom - top, range.rc.height() * static_cast<double>(l.dpiY) / 1440.0);
    if (bandHeight <= 0) return;
    const gdi::DeviceCaps& draw = canvas->caps();
    // The layout is in pixels of the device it was measured for and is scaled to the one drawn on:
    // from 600 to 96 dpi the factor is 0.16.
    const double sx = draw.logPixelsX > 0 ? double(draw.logPixelsX) / l.dpiX : 1.0;
    const double sy = draw.logPixelsY > 0 ? double(draw.logPixelsY) / l.dpiY : 1.0;
    QPainter* p = canvas->painter();
    p->save();
    // Moved before scaling, because the rectangle's corner is in the drawing device's own pixels.
    p->translate(range.rc.left * double(draw.logPixelsX) / 1440.0,
                 range.rc.top * double(draw.logPixelsY) / 1440.0);
    p->scale(sx, sy);
    // A line may run a little past the width (a word longer than a line); it is not cut off.
    const QRectF band(0, 0, l.widthPixels + l.dpiX / 4.0, bandHeight);
    p->setClipRect(band, Qt::IntersectClip);
    // Lifts the document so that the first line of the range lies at the top of the band. The clip
    // is set before this and so stays on the band.
    p->translate(0, -top);
    QAbstractTextDocumentLayout::PaintContext context;
    // The same band in document coordinates, which lets the layout skip what lies outside it.
    context.clip = band.translated(0, top);
    // Text of automatic colour takes the palette's, and a light screen colour would not show on
    // paper.
    context.palette.setColor(QPalette::Text, Qt::black);
    l.doc->documentLayout()->draw(p, context);
    p->restore();
}

void TRichEdit2::RequestResize()
{
    if (!onRequestResize) return;
    const QSizeF size = doc_->documentLayout()->documentSize();
    // Rounded up, so that a document 100.2 pixels high asks for 101 and its last row is not cut.
    onRequestResize(static_cast<int>(std::ceil(size.width())), static_cast<int>(std::ceil(size.height())));
}

// Gives back the earlier mask, so a caller can change it for a while and then restore it.
unsigned long TRichEdit2::SetEventMask(unsigned long mask)
{
    const unsigned long previous = eventMask_;
    eventMask_ = mask;
    return previous;
}

} // namespace clinora::rtfedit
