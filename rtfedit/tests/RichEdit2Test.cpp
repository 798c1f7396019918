// The RichEdit 2.0 editor's logic: formats of the selection, point sizes, search, paragraph formats,
// word wrap to the printer, the edit commands, web addresses, streams and files.
#include "rtfedit/RichEdit2.h"

#include "platform/ui/scripted/ScriptedUi.h"
#include "tests/support/TempFolder.h"

#include <QTextBlock>
#include <QTextList>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

using namespace clinora;
using namespace clinora::rtfedit;

namespace {

// SetSelection returns false when it has to cut the range to the text, so a wrong offset in a test
// is caught here. The ASSERT ends this helper, not the test that called it.
void select(TRichEdit2& e, unsigned start, unsigned end)
{
    ASSERT_TRUE(e.SetSelection(start, end));
}

// The range stays selected afterwards, and some tests rely on that for the command they run next.
void makeBold(TRichEdit2& e, unsigned start, unsigned end)
{
    select(e, start, end);
    TCharFormat2 f;
    f.EnableBold();
    e.SetCharFormat(f);
}

// Builds a record from the selection, asking for the size alone, and returns it in twips, 20 to
// the point.
long selectionHeight(const TRichEdit2& e)
{
    TCharFormat2 f(e, true, cfm::Size);
    return f.yHeight;
}

// An A4 printer of 600 dpi with the given margins.
PrinterPage a4(PageMargins margins)
{
    PrinterPage p;
    // The pixel size of A4 at 600 dpi, which converts to 11906 by 16838 twips.
    p.caps = gdi::DeviceCaps::forPixels(4961, 7016, 600, 600, gdi::Technology::RasterPrinter);
    p.margins = margins;
    return p;
}

} // namespace

TEST(RichEdit2, ChangeCharPointSizeStaysWithinItsBounds)
{
    struct Case
    {
        long height; // twips before
        int points;
        bool changed;
        long after;
    };
    // A point is 20 twips and the allowed range is 36 to 2560. A step that would leave it is
    // refused whole, not shortened: 40 - 20 = 20 is below 36, so the text stays at 40, while 56 -
    // 20 = 36 just fits.
    const Case cases[] = {
        {2560, +1, false, 2560}, // 128 points cannot grow
        {40, -1, false, 40},     // 2 points cannot shrink by a point
        {2540, +1, true, 2560},  // up to 128 points exactly
        {56, -1, true, 36},      // down to 1.8 points exactly
        {36, -1, false, 36},     {200, +2, true, 240}, {240, -3, true, 180},
    };
    for (const Case& c : cases) {
        TRichEdit2 e("Testo della nota");
        select(e, 0, 5);
        TCharFormat2 f;
        f.SetHeight(c.height);
        e.SetCharFormat(f);
        EXPECT_EQ(e.ChangeCharPointSize(c.points), c.changed) << c.height << " " << c.points;
        EXPECT_EQ(selectionHeight(e), c.after) << c.height << " " << c.points;
        // "del", outside the formatted "Testo", must still have the 200 twips of the default font.
        select(e, 6, 9);
        EXPECT_EQ(selectionHeight(e), 200) << "text outside the selection keeps its size";
    }
}

// The answer is 1 when the whole selection has the attribute, 0 when none of it has and 2 when it
// is mixed. Code that treats the result as a bool would take mixed for on.
TEST(RichEdit2, HasCharAttributeIsTriState)
{
    TRichEdit2 e("uno due tre");
    makeBold(e, 0, 3);
    struct Case
    {
        unsigned start, end;
        std::uint32_t mask;
        int expected;
    };
    const Case cases[] = {
        {0, 3, cfm::Bold, 1},   {4, 11, cfm::Bold, 0}, {0, 7, cfm::Bold, 2}, // partly bold
        {0, 7, cfm::Italic, 0}, {1, 1, cfm::Bold, 1}, // caret inside bold text: what is typed there
    };
    for (const Case& c : cases) {
        select(e, c.start, c.end);
        // The mask value is passed as the effect too, which works because bold and italic use the
        // same bit in both words.
        EXPECT_EQ(e.HasCharAttribute(c.mask, c.mask), c.expected) << c.start << "-" << c.end;
    }
}

TEST(RichEdit2, ToggleFlipsUniformAttributesAndLeavesMixedOnes)
{
    TRichEdit2 e("uno due tre");
    makeBold(e, 0, 3);
    select(e, 0, 3);
    // "uno" is wholly bold, so the toggle turns bold off; the next call finds both bold and italic
    // off and turns the two on together.
    e.ToggleCharAttribute(cfm::Bold, cfe::Bold);
    EXPECT_EQ(e.HasCharAttribute(cfm::Bold, cfe::Bold), 0);
    e.ToggleCharAttribute(cfm::Bold | cfm::Italic, cfe::Bold | cfe::Italic);
    EXPECT_EQ(e.HasCharAttribute(cfm::Bold, cfe::Bold), 1);
    EXPECT_EQ(e.HasCharAttribute(cfm::Italic, cfe::Italic), 1);
    // The range now covers "uno", bold, and " due", plain. The toggle has no single state to turn
    // round, so it leaves both parts as they are.
    select(e, 0, 7);
    e.ToggleCharAttribute(cfm::Bold, cfe::Bold);
    EXPECT_EQ(e.HasCharAttribute(cfm::Bold, cfe::Bold), 2) << "a mixed attribute is not applied";
}

TEST(RichEdit2, CharFormatRoundTripsTheRecord)
{
    TRichEdit2 e("parola");
    select(e, 0, 6);
    TCharFormat2 f;
    f.SetHeight(280);
    f.SetTextColor(gdi::colours::LightBlue);
    // SetHeight and SetTextColor add their own mask bits, but these attributes are written
    // straight into the record and SetCharFormat would pass over them without the bits given here.
    f.dwMask |= cfm::Face | cfm::Underline | cfm::Protected | cfm::Subscript | cfm::Lcid | cfm::RevAuthor;
    f.SetFaceName("Courier New");
    // Superscript travels under the Subscript mask bit: one bit asks about the position, the
    // effects say which it is.
    f.dwEffects |= cfe::Underline | cfe::Protected | cfe::Superscript;
    f.lcid = 1040;
    f.bRevAuthor = 3;
    ASSERT_TRUE(e.SetCharFormat(f));
    TCharFormat2 g(e, true);
    // Bold is asked for although it was never set: a selection that is uniformly not bold must
    // report the mask bit with the effect clear.
    const std::uint32_t asked = cfm::Size | cfm::Color | cfm::Face | cfm::Underline | cfm::Protected |
                                cfm::Subscript | cfm::Lcid | cfm::RevAuthor | cfm::Bold;
    EXPECT_EQ(g.dwMask & asked, asked);
    EXPECT_EQ(g.yHeight, 280);
    EXPECT_EQ(g.GetTextColor(), gdi::colours::LightBlue);
    EXPECT_EQ(g.szFaceName, "Courier New");
    EXPECT_EQ(g.dwEffects & (cfe::Underline | cfe::Protected | cfe::Superscript | cfe::Bold),
              cfe::Underline | cfe::Protected | cfe::Superscript);
    EXPECT_EQ(g.lcid, 1040u);
    EXPECT_EQ(g.bRevAuthor, 3);

    // Colour back to automatic; the default format is the document's font.
    TCharFormat2 automatic;
    automatic.SetTextColor(kNoColour);
    e.SetCharFormat(automatic);
    EXPECT_EQ(TCharFormat2(e, true).GetTextColor(), kWindowTextColour);
    // With false as second argument the record is filled from the document's default format
    // instead of the selection, so the red-tape of the changes above must not show in it.
    TCharFormat2 def(e, false);
    EXPECT_EQ(def.szFaceName, rtf::kDefaultFace);
    EXPECT_EQ(def.yHeight, rtf::kDefaultPointSize * 20);
}

TEST(RichEdit2, EmptySelectionFormatsWhatIsTypedNext)
{
    TRichEdit2 e("ab");
    // A caret at the end of the text, with nothing selected: the format has no characters to
    // change and is kept for the next ones.
    select(e, 2, 2);
    TCharFormat2 f;
    f.EnableItalic();
    e.SetCharFormat(f);
    // The cursor taken from the editor carries the pending format, so text inserted through it
    // stands for typing.
    QTextCursor c = e.textCursor();
    c.insertText("cd");
    select(e, 2, 4);
    EXPECT_EQ(e.HasCharAttribute(cfm::Italic, cfe::Italic), 1);
    select(e, 0, 2);
    EXPECT_EQ(e.HasCharAttribute(cfm::Italic, cfe::Italic), 0);
}

TEST(RichEdit2, SearchFindsAndSelects)
{
    //                 0    5    10   15   20   25
    const char* text = "Alfa beta ALFA alfabeto beta";
    struct Case
    {
        long start;
        const char* what;
        bool caseSensitive, wholeWord, up;
        long found;
    };
    // Downwards the first hit starting at or after the start counts; upwards the hit has to end at
    // or before it. So "beta" up from 28 gives 24, and up from 24 gives 5.
    const Case cases[] = {
        {0, "alfa", false, false, false, 0},   {1, "alfa", false, false, false, 10},
        {1, "alfa", true, false, false, 15},   {11, "alfa", false, true, false, -1},
        {0, "beta", false, false, false, 5},   {28, "beta", false, false, true, 24}, // up from the end
        {24, "beta", false, false, true, 5},   {24, "alfa", false, true, true, 10},
        {5, "alfa", false, false, true, 0},    {0, "beta", false, false, true, -1}, // nothing above
        {0, "gamma", false, false, false, -1},
    };
    for (const Case& c : cases) {
        TRichEdit2 e(text);
        // The caret is put at 3, where none of the hits begins, so a search that finds nothing can
        // be seen to leave it alone.
        select(e, 3, 3);
        EXPECT_EQ(e.Search(c.start, c.what, c.caseSensitive, c.wholeWord, c.up), c.found)
            << c.start << " " << c.what << (c.up ? " up" : " down");
        unsigned s = 0, t = 0;
        e.GetSelection(s, t);
        if (c.found >= 0) {
            EXPECT_EQ(s, static_cast<unsigned>(c.found));
            EXPECT_EQ(t, static_cast<unsigned>(c.found + static_cast<long>(std::strlen(c.what))));
            // The hit is selected backwards: the anchor is at its end and the caret at its start.
            EXPECT_EQ(e.textCursor().position(), c.found) << "the caret at the hit's start";
        } else {
            EXPECT_EQ(s, 3u);
            EXPECT_EQ(t, 3u);
        }
    }
}

TEST(RichEdit2, SearchFromTheSelectionAndWithAnEmptyText)
{
    TRichEdit2 e("uno due uno due uno");
    select(e, 4, 7); // "due"
    // A start of -1 means from the selection. An empty text is never found, in either direction.
    EXPECT_EQ(e.Search(-1, "", false, false, false), -1);
    EXPECT_EQ(e.Search(-1, "", false, false, true), -1);
    unsigned s = 0, t = 0;
    e.GetSelection(s, t);
    EXPECT_EQ(s, 4u);
    EXPECT_EQ(t, 7u) << "an empty text leaves the selection";
    // Each hit becomes the new selection and the next search starts from it, so the order of these
    // calls matters: 8, back up to 0, then down through 8 and 16 until nothing is left.
    EXPECT_EQ(e.Search(-1, "uno", false, false, false), 8) << "down from the selection's end";
    EXPECT_EQ(e.Search(-1, "uno", false, false, true), 0) << "up from the selection's start";
    EXPECT_EQ(e.Search(-1, "uno", false, false, false), 8);
    EXPECT_EQ(e.Search(-1, "uno", false, false, false), 16);
    EXPECT_EQ(e.Search(-1, "uno", false, false, false), -1);
}

TEST(RichEdit2, NumberingTurnsBulletsOnAndKeepsTheAlignment)
{
    TRichEdit2 e("primo\nsecondo\nterzo");
    // "primo" and its line break take 6 characters and "secondo" 7, so the range ends with the
    // second paragraph and leaves out "terzo".
    select(e, 0, 13);
    TParaFormat2 centre;
    centre.SetAlignment(pfa::Center);
    ASSERT_TRUE(e.SetParaFormat(centre));
    // The record for the bullets has no alignment bit in its mask, so applying it must leave the
    // centring in place.
    TParaFormat2 bullets;
    bullets.SetNumbering(pfn::Bullet);
    ASSERT_TRUE(e.SetParaFormat(bullets));
    const QTextBlock first = e.document().begin();
    ASSERT_NE(first.textList(), nullptr);
    EXPECT_EQ(first.textList(), first.next().textList()) << "the selected paragraphs make one list";
    EXPECT_EQ(first.next().next().textList(), nullptr);
    TParaFormat2 read(e, pfm::All2);
    EXPECT_TRUE(read.dwMask & pfm::Numbering);
    EXPECT_EQ(read.wNumbering, pfn::Bullet);
    EXPECT_EQ(read.wAlignment, pfa::Center);
    // Numbering set to None still carries the mask bit, and that is what tells the editor to
    // remove the list rather than to leave it alone.
    TParaFormat2 none;
    none.SetNumbering(pfn::None);
    e.SetParaFormat(none);
    EXPECT_EQ(e.document().begin().textList(), nullptr);
}

TEST(RichEdit2, ParagraphFormatRoundTripsWithThe20Members)
{
    TRichEdit2 e("paragrafo");
    TParaFormat2 p;
    p.SetStartIndent(720);
    p.SetOffset(360);
    p.SetRightIndent(300);
    p.SetAlignment(pfa::Right);
    const long tabs[] = {1440, 2880};
    p.SetTabCount(2, tabs);
    // These members have no helper call here, so their mask bits are set by hand; SetParaFormat
    // would otherwise ignore the values.
    p.dwMask |= pfm::SpaceBefore | pfm::SpaceAfter | pfm::LineSpacing;
    p.dySpaceBefore = 120;
    p.dySpaceAfter = 240;
    p.bLineSpacingRule = 2;
    ASSERT_TRUE(e.SetParaFormat(p));

    TParaFormat2 read(e, pfm::All2);
    EXPECT_EQ(read.cbSize, TParaFormat2::kRecordSize) << "filled from the editor, it is a 2.0 record";
    // The mask is compared whole: one paragraph is uniform in every attribute, so none of the bits
    // asked for may be missing.
    EXPECT_EQ(read.dwMask, pfm::All2);
    EXPECT_EQ(read.dxStartIndent, 720);
    EXPECT_EQ(read.dxOffset, 360);
    EXPECT_EQ(read.dxRightIndent, 300);
    EXPECT_EQ(read.wAlignment, pfa::Right);
    ASSERT_EQ(read.cTabCount, 2);
    EXPECT_EQ(read.rgxTabs[1], 2880);
    EXPECT_EQ(read.dySpaceBefore, 120);
    EXPECT_EQ(read.dySpaceAfter, 240);
    EXPECT_EQ(read.bLineSpacingRule, 2);

    // A caller's 1.0-sized record gets no 2.0 members.
    TParaFormat2 old(pfm::All2);
    // GetParaFormat goes by the size in the record. With the smaller 1.0 size it must not write
    // the later members, and it cuts the mask from All2 to All so that the caller does not take
    // them for filled.
    old.cbSize = TParaFormat2::kRecordSize1;
    e.GetParaFormat(old);
    EXPECT_EQ(old.dwMask, pfm::All);
    EXPECT_EQ(old.dySpaceAfter, 0);

    // A relative start indent adds to the current one.
    TParaFormat2 more;
    more.SetStartIndent(360, true);
    e.SetParaFormat(more);
    // 720 from before plus 360 gives 1080; an absolute indent would have given 360.
    EXPECT_EQ(TParaFormat2(e, pfm::StartIndent).dxStartIndent, 1080);
}

TEST(RichEdit2, WordWrapToThePrinter)
{
    // The arguments of SetWordWrap are wrap to the printer, wrap at all, and force. A call that
    // would change nothing is skipped unless it is forced, and onLayoutChanged counts the calls
    // that did something.
    TRichEdit2 e("testo", {}, false, false);
    int notices = 0;
    e.onLayoutChanged = [&] { ++notices; };
    e.SetWordWrap(false, false, false);
    EXPECT_EQ(notices, 0) << "already without wrap: nothing happens";
    e.SetWordWrap(false, false, true);
    EXPECT_EQ(notices, 1) << "forced: no wrap is set again";
    // The target width is a line width with two special values: 1 stands for no wrap and 0 for
    // wrap to the window. A wrap to the printer gives a real width in twips.
    EXPECT_EQ(e.targetLineWidth(), 1);
    e.SetWordWrap(false, true);
    EXPECT_EQ(e.targetLineWidth(), 0) << "wrap to the window";

    // No default printer: the text stays wrapped as it was.
    e.SetWordWrap(true, true);
    EXPECT_FALSE(e.wrapsToPrinter());
    EXPECT_EQ(e.targetLineWidth(), 0);
    EXPECT_FALSE(e.pageGuide());

    int asked = 0;
    // The source counts its calls for the check further down, and returns margins of 25.4, 10, 0
    // and 10 mm for left, top, right and bottom.
    e.setPrinterSource([&] {
        ++asked;
        return std::optional<PrinterPage>(a4({2540, 1000, 0, 1000}));
    });
    e.SetWordWrap(true, true);
    ASSERT_TRUE(e.wrapsToPrinter());
    EXPECT_TRUE(e.hasPrinterDevice());
    EXPECT_EQ(e.pageRect(), (gdi::Rect{0, 0, 4961 * 1440 / 600, 7016 * 1440 / 600}));
    // In twips the margins are 1440, 566, 1133 and 566, taken from a page of 11906 by 16838.
    EXPECT_EQ(e.textRect(), (gdi::Rect{1440, 566, 11906 - 1133, 16838 - 566}))
        << "right margin 0 counts as 20 mm";
    EXPECT_EQ(e.targetLineWidth(), e.textRect().width());
    // The text rectangle at 96 pixels per inch, fractions dropped: 1440 gives 96, 566 gives 37,
    // 10773 gives 718 and 16272 gives 1084.
    EXPECT_EQ(e.formatRect(),
              (gdi::Rect{96, 566 * 96 / 1440, (11906 - 1133) * 96 / 1440, (16838 - 566) * 96 / 1440}));
    ASSERT_TRUE(e.pageGuide());
    // The guide stands at the page's right edge, 11906 * 96 / 1440 = 793 pixels, not at the
    // text's.
    EXPECT_EQ(e.pageGuide()->first, 11906 * 96 / 1440);

    // Leaving the printer wrap drops the device, but the page the source gave is kept, so coming
    // back does not ask again.
    e.SetWordWrap(false, true);
    e.SetWordWrap(true, true);
    EXPECT_EQ(asked, 1) << "the print set-up is filled once";
    e.SetWordWrap(false, true);
    EXPECT_FALSE(e.hasPrinterDevice());
    EXPECT_FALSE(e.pageGuide());
}

TEST(RichEdit2, SetupWindowRecognisesAddressesAndWrapsWhenAsked)
{
    TRichEdit2 plain("vedi www.esempio.it");
    EXPECT_TRUE(plain.FindUrls().empty()) << "recognition starts with the window";
    plain.SetupWindow();
    EXPECT_TRUE(plain.autoUrlDetect());
    EXPECT_FALSE(plain.wrapsToPrinter());

    // The third argument asks for wrapping to the printer. The source is set before SetupWindow,
    // because that is where the wrap is put in force.
    TRichEdit2 wrapped("x", {}, true, false);
    wrapped.setPrinterSource([] { return std::optional<PrinterPage>(a4({})); });
    wrapped.SetupWindow();
    EXPECT_TRUE(wrapped.wrapsToPrinter());
    EXPECT_TRUE(wrapped.wordWrap());

    TRichEdit2 noPrinter("x", {}, true, false);
    // Without a printer the wrap is not made, but the rest of the set-up must still be done,
    // address recognition included.
    noPrinter.SetupWindow();
    EXPECT_FALSE(noPrinter.hasPrinterDevice());
    EXPECT_TRUE(noPrinter.autoUrlDetect());
}

TEST(RichEdit2, WebAddresses)
{
    TRichEdit2 e(
        "Vedi www.esempio.it, poi http://clinica.example/a?b=1. E mailto:studio@example.com\nfinto.www.x no");
    e.SetAutoUrlDetect(true);
    const std::vector<TChar2Range> urls = e.FindUrls();
    std::vector<std::string> texts;
    for (const TChar2Range& r : urls)
        texts.push_back(e.GetTextRange(r));
    EXPECT_EQ(texts, (std::vector<std::string>{"www.esempio.it", "http://clinica.example/a?b=1",
                                               "mailto:studio@example.com"}));
    // The first address begins at 5, so offset 8 lies within it; offset 2 is in "Vedi".
    EXPECT_EQ(e.UrlAt(8), "www.esempio.it");
    EXPECT_EQ(e.UrlAt(2), "");
}

TEST(RichEdit2, CommandsFollowTheirEnablers)
{
    // The scripted user interface is in place before the editor is made, and supplies the
    // clipboard the commands look at.
    ui::ScriptedUi scripted;
    TRichEdit2 e;
    // The state is asked for afresh at each call, so a change of text, selection or clipboard
    // shows at once.
    auto enabled = [&](int id) { return e.commands().state(id)->enabled; };
    EXPECT_FALSE(enabled(TRichEdit2::CmEditUndo));
    EXPECT_FALSE(enabled(TRichEdit2::CmEditCut));
    EXPECT_FALSE(enabled(TRichEdit2::CmEditCopy));
    EXPECT_FALSE(enabled(TRichEdit2::CmEditDelete));
    EXPECT_FALSE(enabled(TRichEdit2::CmEditClear)) << "one empty line";
    EXPECT_FALSE(enabled(TRichEdit2::CmEditPaste)) << "the clipboard is empty";

    ui::ClipboardContent content;
    content.text = "incollato";
    scripted.setClipboard(content);
    EXPECT_TRUE(enabled(TRichEdit2::CmEditPaste));
    EXPECT_TRUE(e.commands().execute(TRichEdit2::CmEditPaste));
    EXPECT_EQ(e.GetText(), "incollato");
    EXPECT_TRUE(enabled(TRichEdit2::CmEditUndo));
    EXPECT_TRUE(enabled(TRichEdit2::CmEditClear));

    // Copy keeps the formats (RTF beside the text); paste takes them back.
    makeBold(e, 0, 4);
    EXPECT_TRUE(enabled(TRichEdit2::CmEditCopy));
    // makeBold has left "inco" selected, and that is what the cut takes.
    EXPECT_TRUE(e.commands().execute(TRichEdit2::CmEditCut));
    EXPECT_EQ(e.GetText(), "llato");
    EXPECT_EQ(scripted.clipboardText(), "inco");
    ASSERT_TRUE(scripted.clipboardHas("text/rtf"));
    select(e, 5, 5);
    e.Paste();
    // The caret was put at the end of "llato", so the pasted characters are at 5 to 9, where the
    // bold is looked for.
    EXPECT_EQ(e.GetText(), "llatoinco");
    select(e, 5, 9);
    EXPECT_EQ(e.HasCharAttribute(cfm::Bold, cfe::Bold), 1);

    // One undo takes back the whole paste, text and format together.
    e.commands().execute(TRichEdit2::CmEditUndo);
    EXPECT_EQ(e.GetText(), "llato");
    select(e, 0, 2);
    // Delete removes the selected "ll"; Clear needs no selection and empties the text.
    e.commands().execute(TRichEdit2::CmEditDelete);
    EXPECT_EQ(e.GetText(), "ato");
    e.commands().execute(TRichEdit2::CmEditClear);
    EXPECT_EQ(e.GetText(), "");
    EXPECT_FALSE(enabled(TRichEdit2::CmEditClear));
}

TEST(RichEdit2, PasteKeepsToTheTextLimit)
{
    ui::ScriptedUi scripted;
    ui::ClipboardContent content;
    content.text = "0123456789";
    scripted.setClipboard(content);
    TRichEdit2 e("abc");
    // Three characters are there and the limit is 8, so the first five of the ten on the clipboard
    // go in and the rest is dropped. The paste is shortened, not refused.
    e.LimitText(8);
    select(e, 3, 3);
    e.Paste();
    EXPECT_EQ(e.GetText(), "abc01234");
    e.Paste();
    EXPECT_EQ(e.GetText(), "abc01234") << "full: nothing more is pasted";
    // Zero does not mean unlimited: it sets the limit to 65536 characters.
    e.LimitText(0);
    EXPECT_EQ(e.textLimit(), 65536);
}

TEST(RichEdit2, SelectionAndText)
{
    TRichEdit2 e("riga uno\nriga due");
    // 8 characters, one for the line break and 8 more: a break counts as one position in offsets.
    EXPECT_EQ(e.GetTextLength(), 17);
    EXPECT_FALSE(e.SetSelection(5, 100)) << "an end past the text is cut to it";
    EXPECT_EQ(e.GetSelectedText(), "uno\nriga due");
    // A range given backwards is accepted as it is: the text from 5 to 8 is selected with the
    // caret at the lower end.
    EXPECT_TRUE(e.SetSelection(8, 5));
    EXPECT_EQ(e.textCursor().position(), 5);
    EXPECT_EQ(e.GetSelectionType(), sel::Text | sel::MultiChar);
    // An end of -1 stands for the end of the text, a start of -1 for no selection at all.
    EXPECT_TRUE(e.SetSelRange({0, -1}));
    EXPECT_EQ(e.GetSelectedText(), "riga uno\nriga due");
    e.SetSelRange({-1, 0});
    EXPECT_FALSE(e.HasSelection());
    EXPECT_EQ(e.GetSelectionType(), sel::Empty);
    EXPECT_EQ(e.GetSubText(9, 13), "riga");
    EXPECT_EQ(e.GetTextRange({13, 5}), "") << "a range turned over is empty";
    // Moving right stops at the start of the next word, past the space; moving left stops at the
    // start of the word the position is in. IsDelimiter answers 1 or 0, not a position.
    EXPECT_EQ(e.FindWordBreak(wb::Right, 0), 5);
    EXPECT_EQ(e.FindWordBreak(wb::Left, 7), 5);
    EXPECT_EQ(e.FindWordBreak(wb::IsDelimiter, 4), 1);
    // Lines count from 0, and the second starts at offset 9.
    EXPECT_EQ(e.GetLineFromPos(12), 1);
}

TEST(RichEdit2, FilesRoundTripAndFailuresKeepTheModifiedMark)
{
    const clinora::test::TempFolder folder("clinora-re2");
    const auto file = folder.path() / "nota.rtf";
    TRichEdit2 e("nota in grassetto", file);
    makeBold(e, 8, 17);
    // The mark is set by hand so that its disappearance can be credited to the successful Write.
    e.document().setModified(true);
    ASSERT_TRUE(e.Write());
    EXPECT_FALSE(e.IsModified());
    std::ifstream in(file, std::ios::binary);
    std::string head(5, '\0');
    in.read(head.data(), 5);
    EXPECT_EQ(head, "{\\rtf");

    TRichEdit2 back;
    back.document().setModified(true);
    EXPECT_FALSE(back.Read()) << "no name anywhere";
    // A failed read must not clear the mark, or unsaved changes would be closed without a
    // question.
    EXPECT_TRUE(back.IsModified());
    EXPECT_FALSE(back.Read(folder.path() / "manca.rtf"));
    EXPECT_FALSE(back.Read(folder.path())) << "a folder is not a file";
    EXPECT_TRUE(back.IsModified());
    ASSERT_TRUE(back.Read(file));
    EXPECT_FALSE(back.IsModified());
    EXPECT_EQ(back.GetText(), "nota in grassetto");
    // "grassetto" was bold at 8 to 17 before saving, and its format has to come back with the
    // text.
    back.SetSelection(8, 17);
    EXPECT_EQ(back.HasCharAttribute(cfm::Bold, cfe::Bold), 1);
    EXPECT_FALSE(back.CanUndo()) << "a file read is not undone";

    e.document().setModified(true);
    // The folder "manca" does not exist, so the file cannot be created.
    EXPECT_FALSE(e.Write(folder.path() / "manca" / "nota.rtf"));
    EXPECT_TRUE(e.IsModified());

    // Plain text is written as the old notes were: Windows-1252, CR LF.
    TRichEdit2 text("è\nfine");
    text.setStreamFormat(rtf::Format::PlainText);
    const auto txt = folder.path() / "nota.txt";
    ASSERT_TRUE(text.Write(txt));
    // Opened as binary so that the line ends arrive as they are on disk, without translation.
    std::ifstream t(txt, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(t)), std::istreambuf_iterator<char>());
    // "è" is two bytes in the source text and the single byte E8 in the file; the line break
    // becomes CR LF.
    EXPECT_EQ(bytes, "\xE8\r\nfine");
}

TEST(RichEdit2, StreamsInPiecesAndAFailedStreamKeepsTheText)
{
    TRichEdit2 e("testo originale");
    std::string big;
    for (int i = 0; i < 2000; ++i)
        big += "riga " + std::to_string(i) + "\n";
    std::istringstream in(big);
    ASSERT_TRUE(e.ReadFromStream(in, rtf::Format::PlainText));
    // Each of the 2000 lines ends with a break, so an empty paragraph follows the last and makes
    // 2001.
    EXPECT_EQ(e.document().blockCount(), 2001);

    std::ostringstream out;
    ASSERT_TRUE(e.WriteToStream(out, rtf::Format::Rtf));
    EXPECT_EQ(out.str().rfind("{\\rtf", 0), 0u);

    TEditStream2 broken;
    int calls = 0;
    // The callback returns the number of bytes it delivered, and a negative number for a failure.
    // Here three bytes arrive first, so the failure comes when part of the text has already been
    // read.
    broken.callback = [&](char* buffer, long size) -> long {
        if (++calls > 1) return -1;
        const long n = std::min<long>(size, 3);
        std::memcpy(buffer, "abc", static_cast<std::size_t>(n));
        return n;
    };
    TRichEdit2 kept("testo originale");
    EXPECT_FALSE(kept.StreamIn(rtf::Format::PlainText, broken));
    EXPECT_NE(broken.error, 0);
    // The "abc" that did arrive must not show: the old text is replaced after the stream has been
    // read to its end.
    EXPECT_EQ(kept.GetText(), "testo originale");

    TEditStream2 full;
    full.callback = [](char*, long size) -> long { return size / 2; };
    EXPECT_FALSE(kept.StreamOut(rtf::Format::Rtf, full)) << "a stream that takes less is an error";

    // RTF format with bytes that are not RTF: taken as plain text, as the control did.
    std::istringstream plain("solo testo");
    // The bytes lack the "{\rtf" opening, so the format asked for is given up and the read still
    // succeeds.
    ASSERT_TRUE(kept.ReadFromStream(plain, rtf::Format::Rtf));
    EXPECT_EQ(kept.GetText(), "solo testo");
}
