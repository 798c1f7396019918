// Writing notes as RTF that reads back the same and that other programs open.
#include "TestSupport.h"

#include "rtfedit/Rtf.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>

#include <gtest/gtest.h>

using namespace clinora::rtf;
using namespace clinora::rtf::test;

namespace {

// Body of what the writer gives for a document of one paragraph of plain text.
std::string writtenText(const QString& text)
{
    QTextDocument doc;
    resetDocument(doc);
    QTextCursor(&doc).insertText(text);
    const std::string rtf = write(doc);
    const std::string start = "\\pard\\f0\\fs20";
    auto at = rtf.find(start);
    EXPECT_NE(at, std::string::npos) << rtf;
    at += start.size();
    // One space ends \fs20 and is no part of the text. It can be missing when the text starts with
    // an escape, since a backslash ends the control word too.
    if (rtf[at] == ' ') ++at;
    // The search runs from the end, so line breaks in the body do not cut it short. The last
    // paragraph has no \par to strip.
    const auto end = rtf.rfind("\r\n}");
    return rtf.substr(at, end - at);
}

} // namespace

TEST(RtfWriter, WritesRichEditStyleHeader)
{
    QTextDocument doc;
    resetDocument(doc);
    QTextCursor c(&doc);
    QTextCharFormat red;
    red.setForeground(QColor(255, 0, 0));
    c.insertText("rosso", red);
    const std::string rtf = write(doc);
    // rfind with position 0 matches just at the start, which makes this a prefix test. The empty
    // first entry of the colour table is the automatic colour, so red becomes \cf1.
    EXPECT_EQ(
        rtf.rfind(
            "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1040{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}}\r\n"
            "{\\colortbl ;\\red255\\green0\\blue0;}\r\n\\viewkind4\\uc1\\pard\\f0\\fs20\\cf1 rosso",
            0),
        0u)
        << rtf;
    EXPECT_EQ(rtf.substr(rtf.size() - 3), "}\r\n");
}

TEST(RtfWriter, EscapesText)
{
    struct Case
    {
        const char* text; // UTF-8
        const char* rtf;
    };
    const Case cases[] = {
        {"a\\b", "a\\\\b"},     {"{x}", "\\{x\\}"},        {"Città perché", "Citt\\'e0 perch\\'e9"},
        {"120 €", "120 \\'80"}, {"Ω", "\\u937?"},          {"😀", "\\u-10179?\\u-8704?"},
        {"a\tb", "a\\tab b"},   {"a\u2028b", "a\\line b"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(writtenText(QString::fromUtf8(c.text)), c.rtf) << c.text;
}

TEST(RtfWriter, BulletsAreWrittenAsRichEditWritesThem)
{
    QTextDocument doc;
    ASSERT_EQ(load(fixture("nota_richedit.rtf"), doc), Format::Rtf);
    const std::string rtf = write(doc);
    EXPECT_NE(rtf.find("{\\f1\\ftech\\fcharset2 Symbol;}"), std::string::npos) << rtf;
    // The first bullet carries both forms: \pntext for programs that do not know \pn, and the \pn
    // group that describes the list. \fi-360 with \li360 hangs the bullet in the indent.
    EXPECT_NE(rtf.find("\\pard{\\pntext\\f1\\'b7\\tab}{\\*\\pn\\pnlvlblt\\pnf1\\pnindent0{\\pntxtb\\'b7}}"
                       "\\fi-360\\li360"),
              std::string::npos)
        << rtf;
    // The second bullet paragraph has the same properties: only its bullet text is repeated.
    EXPECT_NE(
        rtf.find(
            "\\par\r\n{\\pntext\\f1\\'b7\\tab}Ablazione del tartaro\\par\r\n\\pard\\tx1440\\tx2880 Data"),
        std::string::npos)
        << rtf;
    // Paragraph properties last until \pard, so this change of layout starts with it; \fs28 counts
    // half points and means 14 points.
    EXPECT_NE(rtf.find("\\pard\\qc\\fs28"), std::string::npos) << rtf;
}

// A long run of bullets, read in lists of a bounded size so that reading stays linear, is still a
// bullet on every paragraph and is written back as one run: each paragraph after the first repeats
// only its bullet text. A numbered list of the same length stays one list, counting on.
TEST(RtfWriter, LongListsKeepEveryItemAndTheirNumbers)
{
    std::string bullets = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}{\\f1\\ftech\\fcharset2 Symbol;}}";
    std::string numbers = bullets;
    for (int i = 0; i < 300; ++i) {
        bullets +=
            "{\\pntext\\f1\\'B7\\tab}{\\*\\pn\\pnlvlblt\\pnf1\\pnindent0{\\pntxtb\\'B7}}\\fi-360\\li360 v" +
            std::to_string(i) + "\\par ";
        numbers += "{\\*\\pn\\pnlvlbody\\pnf0\\pnindent0\\pnstart1\\pndec{\\pntxta.}}\\fi-360\\li360 n" +
                   std::to_string(i) + "\\par ";
    }
    QTextDocument doc;
    ASSERT_TRUE(read(bullets + "}", doc));
    int items = 0;
    // The list's style is checked and not its identity, since the run may be split over several
    // lists. The v filter passes over an empty block left after the final \par.
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        if (b.text().startsWith('v')) {
            ASSERT_NE(b.textList(), nullptr) << b.text().toStdString();
            EXPECT_EQ(b.textList()->format().style(), QTextListFormat::ListDisc);
            ++items;
        }
    EXPECT_EQ(items, 300);
    const std::string rtf = write(doc);
    // Counts just the short form, where the item text follows the bullet text directly. The first
    // of the 300 items has the full \pn group, which leaves 299.
    std::size_t repeated = 0;
    for (std::size_t at = rtf.find("\\par\r\n{\\pntext\\f1\\'b7\\tab}v"); at != std::string::npos;
         at = rtf.find("\\par\r\n{\\pntext\\f1\\'b7\\tab}v", at + 1))
        ++repeated;
    EXPECT_EQ(repeated, 299u) << rtf.substr(0, 2000);

    QTextDocument numbered;
    ASSERT_TRUE(read(numbers + "}", numbered));
    // Block 299, counted from zero, is the item n299. It is numbered 300 only if all items share
    // one list and the repeated \pnstart1 does not restart the count.
    const QTextBlock last = numbered.findBlockByNumber(299);
    ASSERT_NE(last.textList(), nullptr);
    EXPECT_EQ(last.textList()->itemText(last), "300.");
}

// Formats are compared through describe, which gives pictures by size alone, so their pixels need
// the separate comparison at the end.
TEST(RtfWriter, RoundTripKeepsTextFormatsAndLayout)
{
    for (const char* name : {"nota_richedit.rtf", "nota_immagini.rtf", "nota_oggetto.rtf"}) {
        QTextDocument first;
        ASSERT_EQ(load(fixture(name), first), Format::Rtf) << name;
        const std::string written = write(first);
        QTextDocument second;
        std::string error;
        ASSERT_TRUE(read(written, second, &error)) << error;
        EXPECT_EQ(describe(second), describe(first)) << name << "\n" << written;
        // What we write, written again, is the same text.
        EXPECT_EQ(write(second), written) << name;

        const auto before = images(first);
        const auto after = images(second);
        ASSERT_EQ(after.size(), before.size()) << name;
        for (std::size_t i = 0; i < before.size(); ++i) {
            // Both sides are converted to RGB32 so that a difference in stored pixel format does
            // not count as a difference in colour.
            EXPECT_EQ(after[i].image.convertToFormat(QImage::Format_RGB32),
                      before[i].image.convertToFormat(QImage::Format_RGB32))
                << name << " picture " << i;
            EXPECT_DOUBLE_EQ(after[i].width, before[i].width);
            EXPECT_DOUBLE_EQ(after[i].height, before[i].height);
        }
    }
}

TEST(RtfWriter, RoundTripOfADocumentMadeInTheEditor)
{
    QTextDocument doc;
    resetDocument(doc);
    QTextCursor c(&doc);
    QTextCharFormat big;
    big.setFontPointSize(16);
    big.setFontFamilies(QStringList{"Times New Roman"});
    big.setFontUnderline(true);
    big.setBackground(QColor(255, 255, 0));
    c.insertText("Titolo", big);
    QTextBlockFormat right;
    right.setAlignment(Qt::AlignRight);
    right.setRightMargin(10);
    c.insertBlock(right);
    QTextCharFormat sub;
    sub.setVerticalAlignment(QTextCharFormat::AlignSubScript);
    c.insertText("H");
    c.insertText("2", sub);
    // The empty format is needed: text inserted without one takes on the format before the cursor,
    // here the subscript.
    c.insertText("O", QTextCharFormat());
    QTextBlockFormat plain;
    c.insertBlock(plain);
    QTextListFormat numbers;
    numbers.setStyle(QTextListFormat::ListUpperRoman);
    // createList makes the current block the first item. insertBlock without a format then keeps
    // the block format and with it the list, while passing plain leaves the list.
    c.createList(numbers);
    c.insertText("primo");
    c.insertBlock();
    c.insertText("secondo");
    c.insertBlock(plain);
    QImage image(5, 4, QImage::Format_RGB32);
    image.fill(qRgb(10, 200, 30));
    QTextImageFormat picture;
    picture.setName(addImageResource(doc, image));
    // With only a width set, the height follows from the 5 by 4 image: 50 * 4 / 5 = 40.
    picture.setWidth(50);
    c.insertImage(picture);

    QTextDocument back;
    ASSERT_TRUE(read(write(doc), back));
    EXPECT_EQ(back.toPlainText(), doc.toPlainText());
    EXPECT_EQ(formatOf(back, "Titolo").fontFamilies().toStringList(), QStringList{"Times New Roman"});
    EXPECT_DOUBLE_EQ(formatOf(back, "Titolo").fontPointSize(), 16.0);
    EXPECT_TRUE(formatOf(back, "Titolo").fontUnderline());
    EXPECT_EQ(formatOf(back, "Titolo").background().color(), QColor(255, 255, 0));
    EXPECT_EQ(back.findBlockByNumber(1).blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    // 10 pixels are 150 twips, a whole number, so the margin survives exactly.
    EXPECT_DOUBLE_EQ(back.findBlockByNumber(1).blockFormat().rightMargin(), 10.0);
    EXPECT_EQ(formatOf(back, "2").verticalAlignment(), QTextCharFormat::AlignSubScript);
    EXPECT_EQ(formatOf(back, "O").verticalAlignment(), QTextCharFormat::AlignNormal);
    const QTextList* list = back.findBlockByNumber(2).textList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->format().style(), QTextListFormat::ListUpperRoman);
    EXPECT_EQ(back.findBlockByNumber(3).textList(), list);
    const auto shown = images(back);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].image.pixel(4, 3), qRgb(10, 200, 30));
    EXPECT_DOUBLE_EQ(shown[0].width, 50.0);
    EXPECT_DOUBLE_EQ(shown[0].height, 40.0); // height kept in proportion
}

TEST(RtfWriter, EmptyDocumentReadsBackEmpty)
{
    QTextDocument doc;
    resetDocument(doc);
    QTextDocument back;
    ASSERT_TRUE(read(write(doc), back));
    // A QTextDocument has one block even when empty, so a second one would mean that writing or
    // reading added a paragraph.
    EXPECT_EQ(back.blockCount(), 1);
    EXPECT_TRUE(back.toPlainText().isEmpty());
}

TEST(RtfWriter, PlainTextIsWindows1252WithCrLf)
{
    QTextDocument doc;
    readPlainText("Citt\xC3\xA0\nsecondo\xE2\x82\xAC", doc);
    // The UTF-8 pair C3 A0 becomes the single byte E0, and E2 82 AC becomes 80. Line ends stand
    // between blocks, so none follows the last.
    EXPECT_EQ(writePlainText(doc), "Citt\xE0\r\nsecondo\x80");
}

// A name is the key under which the document keeps a picture, so a repeated name would replace the
// earlier one. Adding the same image twice still gives two names.
TEST(RtfWriter, ImageResourceNamesAreUnique)
{
    QTextDocument doc;
    QImage image(1, 1, QImage::Format_RGB32);
    const QString a = addImageResource(doc, image);
    const QString b = addImageResource(doc, image);
    EXPECT_NE(a, b);
    doc.setProperty("clinoraImageCounter", 0); // a counter lost does not reuse a taken name
    EXPECT_NE(addImageResource(doc, image), a);
}
