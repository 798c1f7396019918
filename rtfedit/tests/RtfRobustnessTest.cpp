// Damaged, truncated and hostile RTF: the reader ends, answers, and keeps what it could read.
#include "TestSupport.h"

#include "rtfedit/Rtf.h"
#include "rtfedit/RtfReader.h"

#include <QTextBlock>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <random>

using namespace clinora::rtf;
using namespace clinora::rtf::test;

// read must succeed exactly when looksLikeRtf accepts the same prefix, from the empty one to the
// whole file: a cut alone is no reason to fail, but a piece too short to be recognised is refused.
TEST(RtfRobustness, EveryTruncationOfTheFixturesReads)
{
    for (const char* name : {"nota_richedit.rtf", "nota_immagini.rtf", "nota_oggetto.rtf"}) {
        const std::string full = fixture(name);
        ASSERT_FALSE(full.empty()) << name;
        for (std::size_t n = 0; n <= full.size(); ++n) {
            QTextDocument doc;
            std::string error;
            const bool ok = read(std::string_view(full).substr(0, n), doc, &error);
            EXPECT_EQ(ok, looksLikeRtf(full.substr(0, n))) << name << " cut at " << n << ": " << error;
        }
    }
    // A note cut inside a word keeps the text before the cut.
    const std::string full = fixture("nota_richedit.rtf");
    // With cut + 3 the input ends while groups are still open, so pending text must reach the
    // document at end of input and not only at a closing brace.
    const auto cut = full.find("igiene");
    QTextDocument doc;
    ASSERT_TRUE(read(std::string_view(full).substr(0, cut + 3), doc));
    EXPECT_EQ(doc.toPlainText(), "Paziente in buona salute, igi");
}

TEST(RtfRobustness, RandomAndMutatedInputEnds)
{
    // Tokens that steer the reader into each of its states, mixed with random bytes.
    const std::vector<std::string> tokens = {
        "{",
        "}",
        "\\",
        "\\par ",
        "\\pard",
        "\\u",
        "-",
        "8364",
        "?",
        "\\uc",
        "\\'",
        "e0",
        "\\bin",
        "12 ",
        "\\pict",
        "\\pngblip",
        "\\dibitmap0",
        "\\wmetafile8",
        "\\wbitmap0\\picw9\\pich9\\wbmbitspixel24",
        "\\object",
        "{\\result",
        "{\\*\\objdata",
        "\\fonttbl",
        "{\\f0 Arial;}",
        "\\colortbl",
        "\\red255;",
        "\\*",
        "\\pn",
        "\\pnlvlblt",
        "{\\pntext",
        "\\f",
        "\\fs",
        "\\li",
        "\\tx",
        "99999999999999",
        "ab",
        "0123456789abcdef",
        "\\b",
        "\\field",
        "{\\fldrslt",
        ";",
        "\r\n",
        std::string(1, '\0'),
        "\\cf1",
    };
    // A fixed seed with plain modulo, instead of a library distribution, gives the same inputs on
    // each run, so a failing round can be repeated.
    std::mt19937 random(20240611u);
    const std::string seed = fixture("nota_richedit.rtf") + fixture("nota_oggetto.rtf");
    for (int round = 0; round < 400; ++round) {
        std::string rtf = "{\\rtf1";
        const int tokenCount = static_cast<int>(random() % 300);
        for (int i = 0; i < tokenCount; ++i) {
            if (random() % 4 == 0)
                rtf.push_back(static_cast<char>(random() % 256));
            else
                rtf += tokens[random() % tokens.size()];
        }
        QTextDocument doc;
        std::string error;
        // The result is ignored because garbage may be refused; what counts is that read returns
        // and leaves at least one block.
        read(rtf, doc, &error);
        EXPECT_GE(doc.blockCount(), 1);

        std::string mutated = seed;
        for (int i = 0; i < 20; ++i)
            mutated[random() % mutated.size()] = static_cast<char>(random() % 256);
        QTextDocument other;
        read(mutated, other, &error);
        EXPECT_GE(other.blockCount(), 1);
    }
}

TEST(RtfRobustness, DeepNestingIsRefusedButSkippedNestingIsNot)
{
    QTextDocument doc;
    std::string error;
    // Passing the depth limit makes read return false with a message, yet the text met before it
    // stays in the document.
    EXPECT_FALSE(read("{\\rtf1 prima" + std::string(200000, '{') + "x", doc, &error));
    EXPECT_NE(error.find("annidati"), std::string::npos) << error;
    EXPECT_TRUE(doc.toPlainText().startsWith("prima"));

    // \* lets an unknown destination be skipped. Its 200000 inner groups do not count against the
    // limit, but their braces must still be matched: one miscounted brace would lose the b.
    const std::string hidden = "{\\*\\nascosto" + std::string(200000, '{') + std::string(200000, '}') + "}";
    ASSERT_TRUE(read("{\\rtf1 a" + hidden + "b}", doc, &error)) << error;
    EXPECT_EQ(doc.toPlainText(), "ab");

    std::string nested = "{\\rtf1 ";
    // The outer group and kMaxDepth - 2 inner ones make kMaxDepth - 1 open at once, just within
    // the limit. One brace closes the innermost; the rest stay open at end of input, which is
    // accepted.
    for (int i = 0; i < RtfReader::kMaxDepth - 2; ++i)
        nested += "{";
    nested += "fondo}";
    EXPECT_TRUE(read(nested, doc, &error)) << error;
    EXPECT_EQ(doc.toPlainText(), "fondo");
}

TEST(RtfRobustness, HugeNumbersAreBounded)
{
    struct Case
    {
        const char* rtf;
        const char* text;
    };
    const Case cases[] = {
        {"{\\rtf1\\fs99999999999999999999999 x}", "x"},
        {"{\\rtf1\\fs-5 x}", "x"},
        {"{\\rtf1\\li-99999999999\\fi99999999999\\tx99999999999 x}", "x"},
        {"{\\rtf1\\uc99999999 \\u8364 abc}", "€"},
        {"{\\rtf1\\u99999999999?x}", "x"},
        {"{\\rtf1 a\\bin99999999999999 bcd}", "a"},
        {"{\\rtf1 a\\bin-5 b}", "ab"},
        {"{\\rtf1{\\colortbl;\\red9999\\green-3\\blue99999999999;}\\cf99999 x\\cf-4 y}", "xy"},
        {"{\\rtf1\\f99999999999 x\\deff-7 y}", "xy"},
        {"{\\rtf1{\\pict\\wbitmap0\\picw2000000000\\pich2000000000\\wbmwidthbytes99999999 00ff}x}", "x"},
        {"{\\rtf1{\\pict\\dibitmap0 28000000ffffff7fffffff7f01001800}x}", "x"},
        {"{\\rtf1\\averyveryveryverylongcontrolwordthatgoesonandonandon123 x}", "x"},
    };
    for (const Case& c : cases) {
        QTextDocument doc;
        std::string error;
        ASSERT_TRUE(read(c.rtf, doc, &error)) << c.rtf << ": " << error;
        EXPECT_EQ(doc.toPlainText(), QString::fromUtf8(c.text)) << c.rtf;
        // formatOf reports a failure for absent text, so rows without an x skip the size check.
        if (doc.toPlainText().contains('x')) {
            const QTextCharFormat f = formatOf(doc, "x");
            EXPECT_GT(f.fontPointSize(), 0.0) << c.rtf;
            EXPECT_LE(f.fontPointSize(), 1638.0) << c.rtf;
        }
        // 31680 twips at 15 per pixel are 2112 pixels; abs covers the negative \li.
        EXPECT_LE(std::abs(doc.begin().blockFormat().leftMargin()), 31680 / 15.0) << c.rtf;
    }
}

// The letter a is a hex digit, so the run is well-formed data but no PNG. Neither its digits nor a
// placeholder character may end up between the two words.
TEST(RtfRobustness, LongHexRunOfAPictureDoesNotBecomeText)
{
    // Five megabytes of picture data that decode to nothing: the text around them stays.
    const std::string rtf = "{\\rtf1 prima{\\pict\\pngblip " + std::string(5 * 1024 * 1024, 'a') + "}dopo}";
    QTextDocument doc;
    ASSERT_TRUE(read(rtf, doc));
    EXPECT_EQ(doc.toPlainText(), "primadopo");
}

TEST(RtfRobustness, UnbalancedBraces)
{
    struct Case
    {
        const char* rtf;
        const char* text;
    };
    const Case cases[] = {
        {"{\\rtf1 a}} b", "a"},
        {"{\\rtf1 a}{\\b c}", "a"},
        {"{\\rtf1 a{\\b b", "ab"},
        {"{\\rtf1 a{\\pict\\pngblip 89504e", "a"},
        {"{\\rtf1 a{\\*\\objdata 0105", "a"},
        {"{\\rtf1 a\\", "a"},
        {"{\\rtf1 a\\'", "a"},
        {"{\\rtf1 a\\'e", "a"},
        {"{\\rtf1 a\\u", "a"},
        {"{\\rtf1 a\\u-", "a-"},
        {"{\\rtf1\\stylesheet a}", "a"},
    };
    for (const Case& c : cases) {
        QTextDocument doc;
        std::string error;
        ASSERT_TRUE(read(c.rtf, doc, &error)) << c.rtf << ": " << error;
        EXPECT_EQ(doc.toPlainText(), QString::fromUtf8(c.text)) << c.rtf;
    }
}
