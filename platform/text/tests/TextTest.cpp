/*
 * Checks the conversions between UTF-8 and Windows-1252, the guess of the encoding and the
 * comparisons that ignore case. The two directions are tested against each other by a round trip,
 * while the other tests compare with results written out by hand. Non-ASCII text is spelled as
 * byte escapes, so the expected bytes do not depend on the encoding of the source.
 */
#include "platform/text/Text.h"

#include <gtest/gtest.h>

using namespace clinora::text;

TEST(Text, Windows1252RoundTripsEveryDefinedByte)
{
    std::string all;
    // Leaves out NUL and the five bytes the code page does not define.
    for (int b = 1; b < 256; ++b)
        if (b != 0x81 && b != 0x8D && b != 0x8F && b != 0x90 && b != 0x9D) all += static_cast<char>(b);
    const std::string utf8 = fromWindows1252(all);
    EXPECT_TRUE(isValidUtf8(utf8));
    // Starts as the opposite of the expected value, so the check below also proves that the call
    // set it.
    bool lossless = false;
    EXPECT_EQ(toWindows1252(utf8, '?', &lossless), all);
    EXPECT_TRUE(lossless);
}

TEST(Text, DetectAndDecode)
{
    struct Case
    {
        std::string bytes;
        Encoding enc;
        std::string utf8;
    } cases[] = {
        {"Rossi", Encoding::Utf8, "Rossi"},
        {"Citt\xC3\xA0", Encoding::Utf8, "Citt\xC3\xA0"},
        {"Citt\xE0", Encoding::Windows1252, "Citt\xC3\xA0"},
        {"\x80 10", Encoding::Windows1252, "\xE2\x82\xAC 10"},
        {"\xC0\x80", Encoding::Windows1252, "\xC3\x80\xE2\x82\xAC"},             // overlong NUL is not UTF-8
        {"\xED\xA0\x80", Encoding::Windows1252, "\xC3\xAD\xC2\xA0\xE2\x82\xAC"}, // surrogate
    };
    for (const auto& c : cases) {
        Encoding found;
        // decode must run before the next check, because it is what gives found a value.
        EXPECT_EQ(decode(c.bytes, &found), c.utf8) << c.bytes;
        EXPECT_EQ(found, c.enc) << c.bytes;
    }
}

TEST(Text, UnmappableCharacterIsReportedNotDropped)
{
    bool lossless = true;
    // The literal is split because b is a hex digit and would otherwise be read as part of the
    // \xAD escape.
    EXPECT_EQ(toWindows1252("a\xE4\xB8\xAD"
                            "b",
                            '?', &lossless),
              "a?b");
    EXPECT_FALSE(lossless);
}

TEST(Text, CaseInsensitiveCompare)
{
    EXPECT_TRUE(equalsNoCase("Avvio", "AVVIO"));
    EXPECT_TRUE(equalsNoCase("Citt\xC3\xA0", "CITT\xC3\x80"));
    EXPECT_FALSE(equalsNoCase("Citt\xC3\xA0", "CITTA"));
    EXPECT_LT(compareNoCase("abc", "ABD"), 0);
    EXPECT_GT(compareNoCase("abcd", "ABC"), 0);
    EXPECT_EQ(toUpper("nicol\xC3\xB2"), "NICOL\xC3\x92");
    EXPECT_EQ(toLower("ROSSI.DB"), "rossi.db");
}

// Each pair of symbols "@" and "`", "[" and "{" differs only in bit 0x20, as the two cases of a
// letter do, and must still not agree.
TEST(Text, AgreeNoCaseOverTheShorterText)
{
    struct Caso
    {
        const char *a, *b;
        bool agree;
    } casi[] = {
        {"Ros", "ROSSI", true},
        {"ROSSI", "ros", true},
        {"", "Rossi", true},
        {"Rus", "Rossi", false},
        {"@", "`", false},
        {"[", "{", false},
        {"Nicol\xC3\xB2", "NICOL\xC3\x92", true},
        {"Citt\xC3\xA0", "CITTA", false},
        {"O'b", "O'BRIEN", true},
        {"50%", "50%x", true},
        {"A_B", "A-B", false},
    };
    for (const Caso& c : casi)
        EXPECT_EQ(agreeNoCase(c.a, c.b), c.agree) << c.a << " / " << c.b;
}

TEST(Text, TrimLikeAnIniReader)
{
    EXPECT_EQ(trim("  key \t\r\n"), "key");
    EXPECT_EQ(trim(" \t "), "");
    EXPECT_EQ(trim("a b"), "a b");
}
