// The format records of the RichEdit 2.0 editor on their own: the helpers that set mask and effect
// bits, colours, faces, and the conversions to and from font records.
#include "rtfedit/CharFormat2.h"
#include "rtfedit/ParaFormat2.h"
#include "rtfedit/RichEdit2.h"

#include <gtest/gtest.h>

using namespace clinora;
using namespace clinora::rtfedit;

// The mask says which attributes the record speaks about, the effects say whether they are on. The
// two must be read together, since a cleared effect means "off" only when its mask bit is set.
TEST(RichEdit2CharFormat, EnableSetsTheMaskAndSetsOrClearsTheEffect)
{
    struct Case
    {
        // A pointer to member function lets one loop run the five helpers; c.bit serves for mask
        // and effect alike, as the two use the same value for these attributes.
        void (TCharFormat2::*enable)(bool);
        std::uint32_t bit;
    };
    const Case cases[] = {{&TCharFormat2::EnableBold, cfm::Bold},
                          {&TCharFormat2::EnableItalic, cfm::Italic},
                          {&TCharFormat2::EnableUnderline, cfm::Underline},
                          {&TCharFormat2::EnableStrikeOut, cfm::StrikeOut},
                          {&TCharFormat2::EnableProtected, cfm::Protected}};
    for (const Case& c : cases) {
        // A fresh record for each case starts with mask and effects at zero, so the equalities
        // below also prove that no other bit is touched.
        TCharFormat2 f;
        EXPECT_EQ(f.cbSize, 84u);
        (f.*c.enable)(true);
        EXPECT_EQ(f.dwMask, c.bit);
        EXPECT_EQ(f.dwEffects, c.bit);
        (f.*c.enable)(false);
        EXPECT_EQ(f.dwMask, c.bit) << "the mask bit stays: the attribute is now known to be off";
        EXPECT_EQ(f.dwEffects, 0u);
    }
}

TEST(RichEdit2CharFormat, TextColourIsAutomaticUntilOneIsGiven)
{
    TCharFormat2 f;
    // The field is written directly, past SetTextColor, so the mask stays empty and GetTextColor
    // must ignore the stored colour.
    f.crTextColor = gdi::colours::LightRed;
    EXPECT_EQ(f.GetTextColor(), kWindowTextColour) << "no colour bit in the mask";
    f.SetTextColor(gdi::colours::Blue);
    EXPECT_TRUE(f.dwMask & cfm::Color);
    EXPECT_FALSE(f.dwEffects & cfe::AutoColor);
    EXPECT_EQ(f.GetTextColor(), gdi::colours::Blue);
    // kNoColour is a request for the automatic colour: it sets the AutoColor effect, which then
    // wins over the blue given before.
    f.SetTextColor(kNoColour);
    EXPECT_TRUE(f.dwEffects & cfe::AutoColor);
    EXPECT_EQ(f.GetTextColor(), kWindowTextColour);
}

TEST(RichEdit2CharFormat, BackgroundColourReplacesMaskAndEffects)
{
    TCharFormat2 f;
    // Bold and a height are set first so that there is something to lose: SetBackGroundColor
    // assigns the mask and clears the effects instead of adding to them. A caller who wants other
    // attributes in the same record has to set them afterwards.
    f.EnableBold();
    f.SetHeight(240);
    f.SetBackGroundColor(gdi::colours::LightYellow);
    EXPECT_EQ(f.dwMask, cfm::BackColor);
    EXPECT_EQ(f.dwEffects, 0u);
    EXPECT_EQ(f.GetBackGroundColor(), gdi::colours::LightYellow);
}

TEST(RichEdit2CharFormat, FaceNameKeepsAtMostThirtyOneCharacters)
{
    TCharFormat2 f;
    f.SetFaceName(std::string(40, 'a'));
    EXPECT_EQ(f.szFaceName.size(), 31u);
    std::string accented;
    // "è" takes two bytes in UTF-8, so 31 of them make 62 bytes. A cut at 31 bytes would keep 15
    // letters and half of another.
    for (int i = 0; i < 40; ++i)
        accented += "è";
    f.SetFaceName(accented);
    EXPECT_EQ(QString::fromStdString(f.szFaceName).size(), 31) << "characters, not bytes";
    EXPECT_EQ(f.dwMask, 0u) << "the face is stored without its mask bit";
}

TEST(RichEdit2CharFormat, FontInfoBothWays)
{
    TCharFormat2 f;
    f.SetHeight(240);
    f.EnableBold();
    f.EnableItalic();
    f.EnableStrikeOut();
    // SetFaceName leaves the mask alone, so the Face bit is added by hand.
    f.dwMask |= cfm::Face;
    f.SetFaceName("Times New Roman");
    f.SetPitchAndFamily(0x12);
    gdi::LogFont font;
    // A value that must disappear: SetFontInfo resets the font record before filling it.
    font.strikeOut = 1;
    f.SetFontInfo(font);
    // Heights go from twips to points with the sign turned: 240 / 20 = 12, stored as -12.
    // GetFontInfo goes the other way, from -10 to 200.
    EXPECT_EQ(font.height, -12);
    EXPECT_EQ(font.weight, 700);
    EXPECT_EQ(font.italic, 1);
    EXPECT_EQ(font.underline, 0);
    EXPECT_EQ(font.strikeOut, 0) << "strike-out is not copied, and the record starts cleared";
    EXPECT_EQ(font.faceName, "Times New Roman");
    EXPECT_EQ(font.pitchAndFamily, 0x12);
    EXPECT_EQ(font.charSet, gdi::charset::Default);

    struct Case
    {
        int weight;
        bool bold;
    };
    // Bold is recognised at a weight of exactly 700; 600 and even the heavier 800 do not count.
    for (const Case c : {Case{700, true}, Case{600, false}, Case{800, false}, Case{400, false}}) {
        gdi::LogFont in;
        in.height = -10;
        in.weight = c.weight;
        in.underline = 1;
        TCharFormat2 g;
        g.dwEffects = cfe::Italic; // effects already set stay set
        g.GetFontInfo(in);
        EXPECT_EQ(g.yHeight, 200);
        EXPECT_EQ(bool(g.dwEffects & cfe::Bold), c.bold) << c.weight;
        EXPECT_TRUE(g.dwEffects & cfe::Italic);
        EXPECT_TRUE(g.dwEffects & cfe::Underline);
        // The mask is compared whole: it names the same attributes whatever the font holds, so
        // those that are off are reported as known to be off.
        EXPECT_EQ(g.dwMask, cfm::Size | cfm::Face | cfm::Offset | cfm::Bold | cfm::Italic | cfm::Underline |
                                cfm::StrikeOut);
    }
}

TEST(RichEdit2ParaFormat, HelpersSetTheirBits)
{
    TParaFormat2 p;
    EXPECT_EQ(p.cbSize, 188u);
    // The second argument makes the indent relative, which the record marks with OffsetIndent
    // beside StartIndent.
    p.SetStartIndent(720, true);
    EXPECT_EQ(p.dwMask, pfm::StartIndent | pfm::OffsetIndent);
    p.SetStartIndent(360);
    EXPECT_EQ(p.dwMask, pfm::StartIndent) << "an absolute indent clears the relative bit";
    EXPECT_EQ(p.dxStartIndent, 360);
    // Each bit given is flipped separately: StartIndent was set and goes, Alignment was not and
    // comes.
    p.ToggleMaskBit(pfm::StartIndent | pfm::Alignment);
    EXPECT_EQ(p.dwMask, pfm::Alignment);

    // The array has 40 entries, the first three given and the rest zero, so a count of 40 stays
    // within it. The record has room for 32 stops and the count is cut to that.
    const long stops[40] = {100, 200, 300};
    TParaFormat2 t;
    t.SetTabCount(40, stops);
    EXPECT_EQ(t.cTabCount, 32);
    EXPECT_EQ(t.rgxTabs[2], 300);
    t.SetTabCount(-3, stops);
    EXPECT_EQ(t.cTabCount, 0);
    // A null array gives no stops whatever the count. The TabStops bit stays set, so the record
    // then says "no tabs" rather than nothing about tabs.
    t.SetTabCount(2, nullptr);
    EXPECT_EQ(t.cTabCount, 0);
    EXPECT_TRUE(t.dwMask & pfm::TabStops);
}

TEST(RichEdit2Margins, AZeroMarginCountsAsTwentyMillimetres)
{
    struct Case
    {
        long hundredths;
        long twips;
    };
    // Margins are in hundredths of a millimetre and the division drops the fraction: 2000 * 1440 /
    // 2540 = 1133.8 gives 1133. Zero is replaced by 20 mm before converting, so a margin of 1,
    // which converts to 0 twips, is not replaced.
    for (const Case c : {Case{0, 1133}, Case{2000, 1133}, Case{2540, 1440}, Case{1000, 566}, Case{1, 0}})
        EXPECT_EQ(marginTwips(c.hundredths), c.twips) << c.hundredths;
}
