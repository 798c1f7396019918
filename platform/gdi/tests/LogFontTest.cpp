// The stored text of fonts and the points arithmetic of the font settings.
#include "platform/gdi/LogFont.h"

#include <gtest/gtest.h>

using namespace clinora::gdi;

TEST(LogFontText, RoundTripsTheStoredNumbers)
{
    const std::string texts[] = {
        "8,0,0,0,400,0,0,0,0,0,0,0,34,MS Sans Serif",
        "-12,0,0,0,0,0,0,0,0,0,0,0,0,Arial",
        "-100,7,900,900,700,1,1,1,161,3,2,4,49,Times New Roman",
        "12,0,0,0,400,0,0,0,238,0,0,0,0,",                 // empty face name
        "10,0,0,0,400,0,0,0,0,0,0,0,0,Face, with, commas", // the face is the rest of the text
        "10,0,0,0,400,0,0,0,0,0,0,0,0,Caratteri Però",
    };
    for (const std::string& t : texts) {
        SCOPED_TRACE(t);
        std::string error;
        const auto f = LogFont::parse(t, &error);
        ASSERT_TRUE(f.has_value()) << error;
        EXPECT_EQ(f->toText(), t);
        EXPECT_EQ(LogFont::parseLenient(t), *f);
    }
    const LogFont f = *LogFont::parse("8,0,0,0,400,0,0,0,0,0,0,0,34,MS Sans Serif");
    EXPECT_EQ(f.height, 8);
    EXPECT_EQ(f.weight, 400);
    EXPECT_EQ(f.pitchAndFamily, 34);
    EXPECT_EQ(f.faceName, "MS Sans Serif");
}

TEST(LogFontText, BytesAbove127AreWrittenUnsigned)
{
    LogFont f;
    f.charSet = charset::Greek;
    f.quality = 255;
    f.faceName = "Arial";
    EXPECT_EQ(f.toText(), "0,0,0,0,0,0,0,0,161,0,0,255,0,Arial");
}

TEST(LogFontText, FaceNameIsCutTo31Characters)
{
    LogFont f;
    f.faceName = std::string(40, 'x');
    EXPECT_EQ(f.toText(), "0,0,0,0,0,0,0,0,0,0,0,0,0," + std::string(31, 'x'));
    // Cut by characters, not bytes: an accented letter is kept whole.
    f.faceName = std::string(30, 'a') + "èèè";
    EXPECT_EQ(LogFont::parseLenient(f.toText()).faceName, std::string(30, 'a') + "è");
}

TEST(LogFontText, StrictReadingRejectsMalformedText)
{
    const char* bad[] = {
        "",
        "Arial",
        "8,0,0,0,400,0,0,0,0,0,0,0",          // twelve numbers, no face
        "8,0,0,0,400,0,0,0,0,0,0,0,34",       // no comma before the face
        "8;0;0;0;400;0;0;0;0;0;0;0;34;Arial", // not the stored separator
        "8,0,0,0,4x0,0,0,0,0,0,0,0,34,Arial",
        "8,0,0,0,400,0,0,0,256,0,0,0,34,Arial", // a byte out of range
        "8,0,0,0,400,-1,0,0,0,0,0,0,34,Arial",
        "99999999999,0,0,0,400,0,0,0,0,0,0,0,34,Arial",
        "99999999999999999999999999,0,0,0,400,0,0,0,0,0,0,0,34,Arial",
        " 8,0,0,0,400,0,0,0,0,0,0,0,34,Arial",
        "8,0,0,0,400,0,0,0,0,0,0,0,34,Ari\nal",
        "8,0,0,0,400,0,0,0,0,0,0,0,34,\xff\xfe",
    };
    for (const char* t : bad) {
        SCOPED_TRACE(t);
        std::string error;
        EXPECT_FALSE(LogFont::parse(t, &error).has_value());
        EXPECT_FALSE(error.empty());
    }
    const std::string longFace = "8,0,0,0,400,0,0,0,0,0,0,0,34," + std::string(32, 'y');
    EXPECT_FALSE(LogFont::parse(longFace).has_value());
}

TEST(LogFontText, LenientReadingKeepsWhatCouldBeRead)
{
    // A text that stops early leaves the rest at zero, the face empty.
    LogFont f = LogFont::parseLenient("-12,3,0,0,700");
    EXPECT_EQ(f.height, -12);
    EXPECT_EQ(f.width, 3);
    EXPECT_EQ(f.weight, 700);
    EXPECT_EQ(f.italic, 0);
    EXPECT_EQ(f.faceName, "");

    f = LogFont::parseLenient("-12,0,0,0,400,zz,1,1,0,0,0,0,0,Arial");
    EXPECT_EQ(f.weight, 400);
    EXPECT_EQ(f.underline, 0);
    EXPECT_EQ(f.faceName, "");

    // Any one character separates; bytes keep their low byte; the face keeps its blanks.
    f = LogFont::parseLenient("10;0;0;0;400;0;0;0;417;0;0;0;34;Courier New");
    EXPECT_EQ(f.charSet, 417 & 0xFF);
    EXPECT_EQ(f.faceName, "Courier New");

    EXPECT_EQ(LogFont::parseLenient("garbage"), LogFont{});
    EXPECT_EQ(LogFont::parseLenient(""), LogFont{});
    EXPECT_EQ(LogFont::parseLenient("99999999999999999999999999999,").height, INT32_MAX);
}

TEST(LogFontPoints, TwelvePointsIsStoredAsTwelveAtAnyResolution)
{
    for (int dpi : {72, 96, 120, 144, 300, 600, 1200}) {
        SCOPED_TRACE(dpi);
        const LogFont screen = LogFont::fromPoints("Arial", 12, dpi);
        EXPECT_EQ(screen.height, -mulDiv(12, dpi, 72));
        const LogFont stored = toPointsForm(screen, dpi);
        EXPECT_EQ(stored.height, 12);
        EXPECT_EQ(stored.toText().substr(0, 3), "12,");
        EXPECT_EQ(fromPointsForm(stored, dpi).height, screen.height);
    }
    EXPECT_EQ(LogFont::fromPoints("Arial", 12, 96).height, -16);
    EXPECT_EQ(LogFont::fromPoints("Arial", 12, 600).height, -100);
    // Every size from 1 to 72 points comes back whole at the resolutions in use.
    for (int dpi : {96, 120, 300, 600})
        for (int pt = 1; pt <= 72; ++pt)
            EXPECT_EQ(heightToPoints(pointsToHeight(pt, dpi), dpi), pt) << pt << " pt at " << dpi;
}

TEST(LogFontPoints, MulDivRoundsHalfAwayFromZero)
{
    struct Case
    {
        int a, b, c, expected;
    } cases[] = {
        {11, 600, 72, 92}, // 91.67
        {5, 1, 2, 3},      // 2.5
        {-5, 1, 2, -3},        {5, -1, 2, -3},
        {7, 3, 0, -1}, // division by zero
        {INT32_MAX, 2, 1, -1}, {INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX},
    };
    for (const Case& c : cases)
        EXPECT_EQ(mulDiv(c.a, c.b, c.c), c.expected) << c.a << "*" << c.b << "/" << c.c;
}
