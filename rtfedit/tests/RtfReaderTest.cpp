// Reading the notes as RichEdit controls wrote them.
#include "TestSupport.h"

#include "rtfedit/Rtf.h"
#include "rtfedit/RtfReader.h"

#include <QBuffer>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>

#include <gtest/gtest.h>

using namespace clinora::rtf;
using namespace clinora::rtf::test;

namespace {

// The text as the blocks hold it (line breaks and no-break spaces as they are), blocks joined by \n.
QString textOf(const std::string& rtf)
{
    QTextDocument doc;
    std::string error;
    EXPECT_TRUE(read(rtf, doc, &error)) << error;
    QStringList blocks;
    // The blocks are walked by hand because toPlainText turns line separators into newlines and
    // no-break spaces into spaces, which would make \line look like \par.
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        blocks.append(b.text());
    return blocks.join('\n');
}

// Numbers start at 0. A number past the end gives an invalid block, whose text is empty, so
// callers check the block count where that could hide a failure.
QTextBlock block(const QTextDocument& doc, int n)
{
    return doc.findBlockByNumber(n);
}

} // namespace

TEST(RtfReader, RichEditNoteOpensWithItsTextAndFormats)
{
    QTextDocument doc;
    ASSERT_EQ(load(fixture("nota_richedit.rtf"), doc), Format::Rtf);
    // The checks below go by paragraph number, so a wrong count stops the test. The tenth
    // paragraph is the empty one after the last text.
    ASSERT_EQ(doc.blockCount(), 10);
    const QStringList expected = {
        "Paziente in buona salute, igiene orale buona.",
        "Dolore al dente 4.6: carie distale, da controllare, urgente.",
        "Allergia alla penicillina",
        "Piano di cura",
        "Otturazione 3.6",
        "Ablazione del tartaro",
        "Data\tPrestazione\tImporto",
        QString::fromUtf8("Città, perchè, però: 120 €"),
        "annullato",
        "",
    };
    for (int i = 0; i < expected.size(); ++i)
        EXPECT_EQ(block(doc, i).text(), expected[i]) << "paragraph " << i;

    // One phrase with the full set of properties expected on it, so an effect that spills over
    // from a neighbour fails as clearly as one that is missing.
    struct Case
    {
        const char* phrase;
        bool bold, italic, underline, strike;
        QColor colour; // invalid: automatic
        double points;
    };
    // ", da" lies between the bold and the italic words, and is there to show that the bold ends
    // before the italic starts.
    const Case cases[] = {
        {"Paziente", false, false, false, false, {}, 10},
        {"carie distale", true, false, false, false, {}, 10},
        {", da", false, false, false, false, {}, 10},
        {"da controllare", false, true, false, false, {}, 10},
        {"urgente", false, false, true, false, {}, 10},
        {"Allergia", false, false, false, false, QColor(255, 0, 0), 10},
        {"Piano di cura", false, false, false, false, {}, 14},
        {"annullato", false, false, false, true, {}, 10},
    };
    for (const Case& c : cases) {
        const QTextCharFormat f = formatOf(doc, QString::fromUtf8(c.phrase));
        EXPECT_EQ(f.fontWeight() > QFont::Medium, c.bold) << c.phrase;
        EXPECT_EQ(f.fontItalic(), c.italic) << c.phrase;
        EXPECT_EQ(f.fontUnderline(), c.underline) << c.phrase;
        EXPECT_EQ(f.fontStrikeOut(), c.strike) << c.phrase;
        // Text in the automatic colour has no foreground brush at all, as opposed to a black one;
        // the colour itself is compared only when one is expected.
        EXPECT_EQ(f.foreground().style() != Qt::NoBrush, c.colour.isValid()) << c.phrase;
        if (c.colour.isValid()) {
            EXPECT_EQ(f.foreground().color(), c.colour) << c.phrase;
        }
        EXPECT_DOUBLE_EQ(f.fontPointSize(), c.points) << c.phrase;
        EXPECT_EQ(f.fontFamilies().toStringList(), QStringList{"Arial"}) << c.phrase;
    }
}

TEST(RtfReader, RichEditNoteKeepsParagraphLayout)
{
    QTextDocument doc;
    ASSERT_EQ(load(fixture("nota_richedit.rtf"), doc), Format::Rtf);
    // The mask leaves the horizontal part of the alignment, so vertical flags do not matter.
    EXPECT_EQ(block(doc, 0).blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
    EXPECT_EQ(block(doc, 3).blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);

    // The two bullet paragraphs form one list, indented by 360 twips (24 pixels), with the hanging
    // first line kept for writing; the bullet text of \pntext is not part of the text.
    const QTextBlock first = block(doc, 4);
    const QTextBlock second = block(doc, 5);
    ASSERT_NE(first.textList(), nullptr);
    // The same list object, not two equal ones: two lists of one item each would look right for
    // bullets but would break numbering.
    EXPECT_EQ(first.textList(), second.textList());
    EXPECT_EQ(first.textList()->format().style(), QTextListFormat::ListDisc);
    EXPECT_EQ(first.textList()->count(), 2);
    EXPECT_DOUBLE_EQ(first.blockFormat().leftMargin(), 24.0);
    // Kept in twips under a property of our own, and negative because the first line hangs to the
    // left of the rest.
    EXPECT_EQ(first.blockFormat().intProperty(kListFirstIndentProperty), -360);
    EXPECT_EQ(block(doc, 6).textList(), nullptr);
    EXPECT_DOUBLE_EQ(block(doc, 6).blockFormat().leftMargin(), 0.0);

    const auto tabs = block(doc, 6).blockFormat().tabPositions();
    ASSERT_EQ(tabs.size(), 2);
    // At 15 twips to the pixel, 96 pixels are 1440 twips and 192 are 2880.
    EXPECT_DOUBLE_EQ(tabs[0].position, 96.0);
    EXPECT_DOUBLE_EQ(tabs[1].position, 192.0);
    // \pard of the tab paragraph ended the list; the next paragraph keeps the tab stops.
    EXPECT_EQ(block(doc, 7).blockFormat().tabPositions().size(), 2);
}

TEST(RtfReader, DocumentHasTheEditorsDefaultFont)
{
    QTextDocument doc;
    // The input names no font and no size, so what is found below is supplied by the reader. RTF's
    // own default would be 12 points, not 10.
    ASSERT_TRUE(read("{\\rtf1 testo}", doc));
    EXPECT_EQ(doc.defaultFont().family(), "Arial");
    EXPECT_EQ(doc.defaultFont().pointSize(), 10);
    // The size is also written on the text itself, so it does not depend on the document's default
    // font alone.
    EXPECT_DOUBLE_EQ(formatOf(doc, "testo").fontPointSize(), 10.0);
}

TEST(RtfReader, CharactersAndEscapes)
{
    const std::string head = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}"
                             "{\\f1\\fnil\\fcharset2 Symbol;}}\\uc1\\pard\\f0 ";
    struct Case
    {
        const char* body;
        const char* text; // UTF-8
    };
    const Case cases[] = {
        {"\\u8364?", "€"},
        {"\\u8364\\'80 euro", "€ euro"},
        {"{\\uc2\\u8364xy}z", "€z"},
        {"{\\uc0\\u8364 ab}", "€ab"},
        {"\\u-3913?", "\xEF\x82\xB7"},
        {"\\u55357?\\u56832?", "😀"},
        {"\\uc1\\u233\\'e9", "é"},
        {"\\'e0\\'e8\\'ec\\'f2\\'f9 \\'c8", "àèìòù È"},
        {"\\'80 \\'93x\\'94", "€ “x”"},
        {"{\\f1\\'b7 \\'61\\'62}", "• αβ"},
        {"a\\tab b\\line c", "a\tb\u2028c"},
        {"\\{x\\} \\\\", "{x} \\"},
        {"a\\~b\\emdash c\\endash d", "a\u00A0b—c–d"},
        {"\\lquote x\\rquote  \\ldblquote y\\rdblquote", "‘x’ “y”"},
        {"\\bullet  punto", "• punto"},
        {"opzio\\-nale", "opzionale"},
        {"riga\r\nunica", "rigaunica"},
        {"uno\\\r\ndue", "uno\ndue"},
        {"\\u12?\\u8233?x", "\nx"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(textOf(head + c.body + "}"), QString::fromUtf8(c.text)) << c.body;
}

TEST(RtfReader, DestinationsThatAreNotTextAreNotShown)
{
    // Skipping must run to the brace that closes the group, through nested groups, and a \par
    // inside must not start a paragraph. The three bytes after \bin3 are raw data, so their braces
    // do not open or close anything. A group marked \* is dropped even when the word after it is
    // an ordinary one such as \b.
    const char* groups[] = {
        "{\\*\\generator Msftedit 5.41.21.2510;}",
        "{\\stylesheet{\\s0\\f0 Normal;}{\\s1 heading 1;}}",
        "{\\info{\\title Cartella}{\\author Dott. Rossi}{\\creatim\\yr2004\\mo3}}",
        "{\\*\\listtable{\\list\\listtemplateid1{\\listlevel\\levelnfc23{\\leveltext\\'01\\u-3913 ?;}}}}",
        "{\\*\\listoverridetable{\\listoverride\\ls1}}",
        "{\\pntext\\f0 1.\\tab}",
        "{\\*\\unknowndestination con testo {annidato} \\par}",
        "{\\*\\objdata 01050000020000000b000000}",
        "{\\header intestazione}{\\footer pie di pagina}",
        "{\\*\\bkmkstart segno}{\\*\\bkmkend segno}",
        "{\\field{\\*\\fldinst HYPERLINK \"http://x\"}}",
        "{\\nonshppict{\\pict\\wmetafile8 0100}}",
        "{\\*\\shpinst{\\sp{\\sn fillColor}{\\sv 255}}}",
        "{\\*\\pn\\pnlvlblt{\\pntxtb\\'B7}}",
        "{\\*\\b grassetto che non si vede}",
        "{\\*\\themedata 504b0304}{\\*\\datastore 0105}",
        "{\\*\\bin3 {}x}",
    };
    for (const char* g : groups) {
        // The group sits between two words, so text that leaks out shows up in the middle. Text
        // lost after it shows as well, if the skipping goes on too far. The font and colour tables
        // in front must stay hidden too.
        const std::string rtf =
            std::string("{\\rtf1\\ansi{\\fonttbl{\\f0\\fswiss{\\*\\panose 020b0604020202020204}Arial;}}"
                        "{\\colortbl ;\\red1\\green2\\blue3;}prima ") +
            g + "dopo}";
        EXPECT_EQ(textOf(rtf), "prima dopo") << g;
    }
}

TEST(RtfReader, FieldResultIsShown)
{
    // A field holds an instruction and a result; the address is dropped and the result "sito" is
    // read as normal text, between the words around the field.
    EXPECT_EQ(textOf("{\\rtf1 vedi {\\field{\\*\\fldinst HYPERLINK \"http://x\"}{\\fldrslt{\\ul sito}}}.}"),
              "vedi sito.");
}

TEST(RtfReader, PicturesOpenWithTheirSizes)
{
    QTextDocument doc;
    ASSERT_EQ(load(fixture("nota_immagini.rtf"), doc), Format::Rtf);
    const std::vector<ShownImage> shown = images(doc);
    ASSERT_EQ(shown.size(), 2u);
    // The size in pixels and the size on the page are separate: this image has 4 by 3 pixels and
    // is shown at 40 by 30.
    EXPECT_EQ(shown[0].image.size(), QSize(4, 3));
    EXPECT_EQ(shown[0].image.pixel(0, 0), qRgb(255, 0, 0));
    // The opposite corner is checked too, so a flipped or shifted image cannot pass on its first
    // pixel alone.
    EXPECT_EQ(shown[0].image.pixel(3, 2), qRgb(255, 255, 255));
    EXPECT_DOUBLE_EQ(shown[0].width, 40.0); // 600 twips
    EXPECT_DOUBLE_EQ(shown[0].height, 30.0);
    // The DIB is stored bottom-up; the image is top-down.
    EXPECT_EQ(shown[1].image.size(), QSize(2, 2));
    EXPECT_EQ(shown[1].image.pixel(0, 0), qRgb(0, 0, 255));
    EXPECT_EQ(shown[1].image.pixel(1, 1), qRgb(0, 255, 0));
    EXPECT_DOUBLE_EQ(shown[1].width, 20.0);
    // Each picture takes one object replacement character in the text, which fixes its place
    // between the words. The final newline comes from the empty last paragraph.
    EXPECT_EQ(doc.toPlainText(), QString("Radiografia:\n") + QChar::ObjectReplacementCharacter +
                                     "\nBitmap: " + QChar::ObjectReplacementCharacter + " fine.\n");
}

TEST(RtfReader, EmbeddedObjectShowsItsResultPicture)
{
    QTextDocument doc;
    ASSERT_EQ(load(fixture("nota_oggetto.rtf"), doc), Format::Rtf);
    const std::vector<ShownImage> shown = images(doc);
    // One image and not two: the object's data adds no picture of its own beside the result.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].image.size(), QSize(3, 2));
    EXPECT_EQ(shown[0].image.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(shown[0].image.pixel(2, 1), qRgb(255, 255, 255));
    EXPECT_DOUBLE_EQ(shown[0].width, 60.0);
    EXPECT_DOUBLE_EQ(shown[0].height, 40.0);
    EXPECT_EQ(doc.toPlainText(),
              QString("Foto del sorriso: ") + QChar::ObjectReplacementCharacter + "\nfine nota\n");
}

TEST(RtfReader, PicturesWeCannotShowAreLeftOut)
{
    // A bitmap of a single pixel, the smallest that can be shown, reused below in different
    // wrappings.
    const QByteArray dib = makeDib(1, 1, {qRgb(1, 2, 3)});
    struct Case
    {
        std::string body;
        std::size_t images;
    };
    // Each case gives a picture group and the number of images it should leave. For the \shppict
    // pair the answer is 1, because showing both copies would double the picture. The length after
    // \bin has to match the raw bytes exactly, since they may contain braces or zeros that must
    // not be read as RTF.
    const Case cases[] = {
        // A metafile that draws lines only, an EMF without bitmap, a Mac picture: nothing shown.
        {"{\\pict\\wmetafile8\\picw10\\pich10 010009000003120000000000030000000000}", 0},
        {"{\\pict\\emfblip 0100000008000000}", 0},
        {"{\\pict\\macpict 00ff00ff}", 0},
        // An object whose data cannot be shown falls back on its result picture.
        {"{\\object\\objemb{\\*\\objdata 0105}{\\result{\\pict\\dibitmap0 " + hex(dib) + "}}}", 1},
        // Word's pair: the PNG of \shppict is shown, the metafile copy is not.
        {"{\\*\\shppict{\\pict\\dibitmap0 " + hex(dib) + "}}{\\nonshppict{\\pict\\dibitmap0 " + hex(dib) +
             "}}",
         1},
        {"{\\pict\\emfblip " + hex(makeEmf(dib)) + "}", 1},
        {"{\\pict\\wmetafile8 " + hex(makeWmf(dib, 0x0B41, true)) + "}", 1},
        // Binary picture data.
        {"{\\pict\\dibitmap0\\bin" + std::to_string(dib.size()) + " " + dib.toStdString() + "}", 1},
        // Damaged data.
        {"{\\pict\\pngblip 89504e470d0a1a0a0000}", 0},
        {"{\\pict\\dibitmap0 " + hex(dib.left(30)) + "}", 0},
    };
    for (const Case& c : cases) {
        QTextDocument doc;
        // Reading succeeds even when the picture is damaged: a bad picture costs the note that
        // picture, not its text.
        ASSERT_TRUE(read("{\\rtf1 a" + c.body + "b}", doc)) << c.body;
        EXPECT_EQ(images(doc).size(), c.images) << c.body;
        QString text = doc.toPlainText();
        // The placeholder is removed so that one comparison serves both outcomes; "ab" then shows
        // that no picture data spilled into the text and that reading resumed after the group.
        text.remove(QChar::ObjectReplacementCharacter);
        EXPECT_EQ(text, "ab") << c.body;
    }
}

TEST(RtfReader, ScopedPropertiesEndWithTheirGroup)
{
    QTextDocument doc;
    // The properties are set inside a group for "b" and must be gone at "c". \fs counts half
    // points, so \fs40 is 20 points. The colour table starts with an empty entry, the automatic
    // colour, so index 1 is the blue one.
    ASSERT_TRUE(read(
        "{\\rtf1{\\colortbl;\\red0\\green0\\blue255;}a{\\b\\i\\cf1\\fs40 b}c\\plain\\super d\\nosupersub e"
        "\\highlight1 f}",
        doc));
    EXPECT_FALSE(formatOf(doc, "a").fontWeight() > QFont::Medium);
    const QTextCharFormat b = formatOf(doc, "b");
    EXPECT_TRUE(b.fontWeight() > QFont::Medium);
    EXPECT_TRUE(b.fontItalic());
    EXPECT_EQ(b.foreground().color(), QColor(0, 0, 255));
    EXPECT_DOUBLE_EQ(b.fontPointSize(), 20.0);
    const QTextCharFormat c = formatOf(doc, "c");
    EXPECT_FALSE(c.fontWeight() > QFont::Medium);
    // Not just another colour but no brush at all, as before the group.
    EXPECT_EQ(c.foreground().style(), Qt::NoBrush);
    EXPECT_EQ(formatOf(doc, "d").verticalAlignment(), QTextCharFormat::AlignSuperScript);
    EXPECT_EQ(formatOf(doc, "e").verticalAlignment(), QTextCharFormat::AlignNormal);
    // \highlight uses the same colour table as \cf, so index 1 gives the same blue as a
    // background.
    EXPECT_EQ(formatOf(doc, "f").background().color(), QColor(0, 0, 255));
}

TEST(RtfReader, ParagraphPropertiesApplyAtTheParagraphEnd)
{
    QTextDocument doc;
    // The first paragraph's properties come after its text but before its \par, and still apply to
    // all of it. "quattro" follows without a \pard, so it stays in the list of "tre".
    ASSERT_TRUE(read("{\\rtf1\\pard uno\\qr\\li720\\ri360\\sb120\\sa240\\par\\pard\\qj due\\par "
                     "\\pard{\\*\\pn\\pnlvlbody\\pnstart3\\pndec{\\pntxta.}}\\fi-360\\li720 tre\\par "
                     "{\\pntext 4.\\tab}quattro\\par\\pard\\tqr\\tx2000\\tqc\\tx3000 cinque}",
                     doc));
    const QTextBlockFormat one = block(doc, 0).blockFormat();
    EXPECT_EQ(one.alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    // 15 twips make a pixel: 720 gives 48, 360 gives 24, 120 gives 8 and 240 gives 16.
    EXPECT_DOUBLE_EQ(one.leftMargin(), 48.0);
    EXPECT_DOUBLE_EQ(one.rightMargin(), 24.0);
    EXPECT_DOUBLE_EQ(one.topMargin(), 8.0);
    EXPECT_DOUBLE_EQ(one.bottomMargin(), 16.0);
    EXPECT_EQ(block(doc, 1).blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignJustify);
    const QTextList* list = block(doc, 2).textList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->format().style(), QTextListFormat::ListDecimal);
    // The starting number is kept as a property on the list format, so it is there when the note
    // is written again.
    EXPECT_EQ(list->format().intProperty(kListStartProperty), 3);
    EXPECT_EQ(block(doc, 3).textList(), list);
    // The "4." and the tab in \pntext are a ready-made number for readers without list support;
    // keeping them would show the number twice.
    EXPECT_EQ(block(doc, 3).text(), "quattro");
    const auto tabs = block(doc, 4).blockFormat().tabPositions();
    ASSERT_EQ(tabs.size(), 2);
    // \tqr and \tqc set the kind of the next \tx, so the stop at 2000 is right-aligned and the one
    // at 3000 centred.
    EXPECT_EQ(tabs[0].type, QTextOption::RightTab);
    EXPECT_EQ(tabs[1].type, QTextOption::CenterTab);
    // The \pard before the tab stops ends the list, although the text goes straight on.
    EXPECT_EQ(block(doc, 4).textList(), nullptr);
}

TEST(RtfReader, PlainTextFallback)
{
    struct Case
    {
        std::string bytes;
        QStringList paragraphs;
    };
    // CR LF, LF and a lone CR all end a paragraph. Bytes that are not valid UTF-8 are read as
    // Windows-1252, where E0 is à and 80 is €. Text stops at a zero byte; the length 18 is given
    // because a string built from the literal alone would end there by itself. An opening that
    // merely resembles RTF is shown as it stands, and empty input gives one empty paragraph.
    const Case cases[] = {
        {"Riga uno\r\nRiga due", {"Riga uno", "Riga due"}},
        {"Citt\xE0 \x80\n", {QString::fromUtf8("Città €"), ""}},
        {"UTF-8: però\rfine", {QString::fromUtf8("UTF-8: però"), "fine"}},
        {std::string("testo\0dopo lo zero", 18), {"testo"}},
        {"{\\rtx non è rtf}", {QString::fromUtf8("{\\rtx non è rtf}")}},
        {"", {""}},
    };
    for (const Case& c : cases) {
        QTextDocument doc;
        // Filled beforehand, so the check below shows that load clears an old message and does not
        // just leave it alone.
        std::string error = "x";
        EXPECT_EQ(load(c.bytes, doc, &error), Format::PlainText);
        EXPECT_TRUE(error.empty());
        EXPECT_EQ(doc.toPlainText().split('\n'), c.paragraphs);
        EXPECT_EQ(doc.defaultFont().family(), "Arial");
    }
    QTextDocument doc;
    std::string error;
    // Unlike load, read does not fall back to plain text: input that is not RTF is an error, and
    // the message says so.
    EXPECT_FALSE(read("solo testo", doc, &error));
    EXPECT_FALSE(error.empty());
}

TEST(RtfReader, LooksLikeRtf)
{
    EXPECT_TRUE(looksLikeRtf("{\\rtf1\\ansi x}"));
    // White space before the opening brace is allowed, but other text is not, as the "x" below
    // shows.
    EXPECT_TRUE(looksLikeRtf(" \r\n{\\rtf1}"));
    // Input shorter than the signature must give false without reading past its end.
    EXPECT_FALSE(looksLikeRtf("{\\rt"));
    EXPECT_FALSE(looksLikeRtf("x{\\rtf1}"));
    EXPECT_FALSE(looksLikeRtf(""));
}

TEST(RtfReader, EveryBitmapKindOpens)
{
    // Width and height differ, so an image with its sides swapped would fail the size check.
    QImage source(3, 2, QImage::Format_RGB32);
    source.fill(qRgb(200, 40, 40));
    auto encoded = [&](const char* format) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        EXPECT_TRUE(source.save(&buffer, format)) << format;
        return bytes;
    };
    // The same pixels as a device-dependent bitmap: 24 bits, rows of 10 bytes.
    QByteArray ddb;
    // Each row has three pixels in the order blue, green, red: 28 28 c8 is 40, 40, 200. That makes
    // 9 bytes, and one zero fills the row up to the 10 declared by \wbmwidthbytes10.
    for (int y = 0; y < 2; ++y)
        ddb.append(QByteArray::fromHex("2828c82828c82828c800"));
    // Six pixels for 3 by 2, in the same colour as `source`, so one set of checks fits every kind.
    const std::vector<QRgb> pixels(6, qRgb(200, 40, 40));
    struct Case
    {
        const char* kind;
        QByteArray data;
    };
    const Case cases[] = {
        {"\\pngblip", encoded("PNG")},
        {"\\jpegblip", encoded("JPEG")},
        {"\\dibitmap0", makeDib(3, 2, pixels)},
        {"\\wbitmap0\\picw3\\pich2\\wbmbitspixel24\\wbmplanes1\\wbmwidthbytes10", ddb},
        {"\\wmetafile8", makeWmf(makeDib(3, 2, pixels), 0x0F43)},
        {"\\emfblip", makeEmf(makeDib(3, 2, pixels))},
    };
    for (const Case& c : cases) {
        QTextDocument doc;
        // The data follows in hexadecimal after a space that ends the last control word; without
        // it the first digits could be read as part of that word.
        ASSERT_TRUE(read(std::string("{\\rtf1{\\pict") + c.kind + " " + hex(c.data) + "}}", doc)) << c.kind;
        const auto shown = images(doc);
        ASSERT_EQ(shown.size(), 1u) << c.kind;
        EXPECT_EQ(shown[0].image.size(), QSize(3, 2)) << c.kind;
        // The middle pixel of the second row, so reaching it requires the row length and padding
        // to be right.
        const QColor centre = shown[0].image.pixelColor(1, 1);
        // JPEG is lossy: near enough is the same picture.
        EXPECT_NEAR(centre.red(), 200, 12) << c.kind;
        EXPECT_NEAR(centre.green(), 40, 12) << c.kind;
    }
}
