// The rich-text window's commands, enablers, pop-up menu, default font, bullets, dialogs, clipboard
// and pictures, driven without widgets.
#include "TestSupport.h"

#include "platform/ui/scripted/ScriptedUi.h"
#include "rtfedit/RichEditOle.h"
#include "tests/support/ExpectedBox.h"
#include "tests/support/TempFolder.h"

#include <QBuffer>
#include <QTextBlock>
#include <QTextList>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace clinora;
using namespace clinora::rtfedit;
namespace rtftest = clinora::rtf::test;
using clinora::test::box;
using clinora::ui::ScriptedUi;

namespace {

// Selects the characters from position `from` up to, but not including, `to`: in "uno due tre" the
// pair 4 and 7 takes "due". A picture counts as one character and so does the break between two
// paragraphs.
void select(TRichEditOle& ole, int from, int to)
{
    QTextCursor c(&ole.document());
    c.setPosition(from);
    c.setPosition(to, QTextCursor::KeepAnchor);
    // The commands work on the window's own cursor, so the local one has to be handed over; moving
    // `c` alone would change nothing in `ole`.
    ole.setCursor(c);
}

// "uno due tre" with "due" bold.
void partlyBold(TRichEditOle& ole)
{
    ole.cursor().insertText("uno ");
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    ole.cursor().insertText("due", bold);
    // A cursor goes on with the format of the text before it, so without an explicit weight " tre"
    // would come out bold as well.
    QTextCharFormat plain;
    plain.setFontWeight(QFont::Normal);
    ole.cursor().insertText(" tre", plain);
}

// The format has no alpha channel and the fill is one pure colour, so a pixel can be compared
// exactly after a lossless trip through PNG or RTF.
QImage redSquare(int side = 8)
{
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(QColor(255, 0, 0));
    return image;
}

ui::Bytes pngBytes(const QImage& image)
{
    QByteArray png;
    // The buffer writes straight into `png`, so the array holds the encoded file once save
    // returns.
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return ui::Bytes(png.begin(), png.end());
}

// Returns a reference into the model `m`, so the model must outlive the result. An item that is
// missing records a failure and gives an empty item, which lets the caller's comparison fail
// normally instead of reading through a null pointer.
const MenuItem& submenu(const ContextMenuModel& m, const std::string& text)
{
    const MenuItem* s = m.find(text);
    EXPECT_NE(s, nullptr) << text;
    // Static because the function returns a reference; a local item would be gone by the time the
    // caller reads it.
    static MenuItem none;
    return s ? *s : none;
}

} // namespace

TEST(RichEditOleMenu, EmptyClipboardDisablesPasteItemsOnly)
{
    // Declared before the window, so it is destroyed after it and the window has its clipboard for
    // its whole life.
    ScriptedUi ui;
    TRichEditOle ole;
    ole.cursor().insertText("testo");
    const ContextMenuModel m = ole.GetContextMenu();
    EXPECT_EQ(m.texts(), (std::vector<std::string>{"Taglia", "Copia", "Incolla", "Incolla speciale", "-",
                                                   "Seleziona tutto", "-", "Inserisci Oggetto", "-",
                                                   "Formato", "Allineamento"}));
    // Select all and insert object are off together with the two paste items, even though the
    // document holds text. The same four names are checked again below, once the clipboard is
    // filled.
    for (const char* off : {"Incolla", "Incolla speciale", "Seleziona tutto", "Inserisci Oggetto"})
        EXPECT_FALSE(m.find(off)->enabled) << off;
    // Nothing is selected here, yet cut and copy are enabled.
    for (const char* on : {"Taglia", "Copia"})
        EXPECT_TRUE(m.find(on)->enabled) << on;
    EXPECT_EQ(m.find("Incolla")->id, cmd::EditPaste);
    EXPECT_EQ(m.find("Inserisci Oggetto")->id, cmd::EditInsertObject);
    EXPECT_EQ(ContextMenuModel::texts(submenu(m, "Formato").children),
              (std::vector<std::string>{"Grassetto", "Corsivo", "Sottolineato", "Barrato", "-", "Colore",
                                        "Carattere"}));
    EXPECT_EQ(ContextMenuModel::texts(submenu(m, "Allineamento").children),
              (std::vector<std::string>{"Sinistro", "Centrato", "Destro", "Elenco puntato"}));

    // Text on the clipboard enables them.
    ui.setClipboard({std::string("altro"), {}, {}});
    // The enabled flags are plain fields of a model that is already built, so a new model is
    // needed to see the change of clipboard.
    const ContextMenuModel withText = ole.GetContextMenu();
    for (const char* on : {"Incolla", "Incolla speciale", "Seleziona tutto", "Inserisci Oggetto"})
        EXPECT_TRUE(withText.find(on)->enabled) << on;
}

TEST(RichEditOleMenu, PlainTextModeHasNoFormatOrAlignment)
{
    ScriptedUi ui;
    TRichEditOle ole;
    // The format is switched through the command rather than a setter, so the menu is checked
    // against the state that a user's choice leaves behind.
    ASSERT_TRUE(ole.EvCommand(cmd::FormatTextData));
    const ContextMenuModel m = ole.GetContextMenu();
    EXPECT_EQ(m.find("Formato"), nullptr);
    EXPECT_EQ(m.find("Allineamento"), nullptr);
    // The last entry is a real item, which also shows that no separator is left hanging where the
    // two submenus would have followed.
    EXPECT_EQ(m.texts().back(), "Inserisci Oggetto");
}

TEST(RichEditOleMenu, SelectedPictureDropsColourAndFontAndEndsWithVerbs)
{
    ScriptedUi ui;
    TRichEditOle ole;
    ole.cursor().insertText("foto: ");
    ASSERT_TRUE(ole.insertPicture(redSquare()));
    // "foto: " takes positions 0 to 5, so the picture is the single character at 6 and the
    // selection holds nothing else.
    select(ole, 6, 7);
    ASSERT_TRUE(ole.selectedPicture().has_value());
    const ContextMenuModel m = ole.GetContextMenu();
    // The separator goes together with the colour and font items, so the submenu ends with the
    // last effect.
    EXPECT_EQ(ContextMenuModel::texts(submenu(m, "Formato").children),
              (std::vector<std::string>{"Grassetto", "Corsivo", "Sottolineato", "Barrato"}));
    const std::vector<std::string> texts = m.texts();
    // Stepping back three entries from the end is undefined on a shorter list, so the test stops
    // here if there are fewer.
    ASSERT_GE(texts.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(texts.end() - 3, texts.end()),
              (std::vector<std::string>{"-", "Salva immagine...", "Dimensioni originali"}));
    // The first verb has the start of the verb range as its id; the other ids are formed by adding
    // the verb's number to it.
    EXPECT_EQ(m.find("Salva immagine...")->id, cmd::FirstVerb);
}

TEST(RichEditOleCommands, EffectEnablersAreTriStateAndTogglesFollowThem)
{
    // One effect with its command and three helpers. `enabler` asks the window for the state,
    // while `set` and `has` work directly on a Qt format, so the outcome of a toggle is also
    // checked in the document and not just through the window's own answer.
    struct Case
    {
        int command;
        std::function<CommandState(const TRichEditOle&)> enabler;
        std::function<void(QTextCharFormat&)> set;
        std::function<bool(const QTextCharFormat&)> has;
    };
    const std::vector<Case> cases = {
        {cmd::FormatBold, [](const TRichEditOle& o) { return o.CeFormatBold(); },
         [](QTextCharFormat& f) { f.setFontWeight(QFont::Bold); },
         [](const QTextCharFormat& f) { return f.fontWeight() == QFont::Bold; }},
        {cmd::FormatItalic, [](const TRichEditOle& o) { return o.CeFormatItalic(); },
         [](QTextCharFormat& f) { f.setFontItalic(true); },
         [](const QTextCharFormat& f) { return f.fontItalic(); }},
        {cmd::FormatUnderline, [](const TRichEditOle& o) { return o.CeFormatUnderline(); },
         [](QTextCharFormat& f) { f.setFontUnderline(true); },
         [](const QTextCharFormat& f) { return f.fontUnderline(); }},
        {cmd::FormatStrikeout, [](const TRichEditOle& o) { return o.CeFormatStrikeout(); },
         [](QTextCharFormat& f) { f.setFontStrikeOut(true); },
         [](const QTextCharFormat& f) { return f.fontStrikeOut(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        // A new window for each effect, so that no toggle of an earlier case is left in the text.
        TRichEditOle ole;
        ole.cursor().insertText("uno ");
        QTextCharFormat on;
        c.set(on);
        ole.cursor().insertText("due", on);
        // The empty format is passed on purpose: without it the cursor would carry the effect of
        // "due" on into " tre".
        ole.cursor().insertText(" tre", QTextCharFormat());
        // "uno " fills positions 0 to 3 and "due" 4 to 6. So 0 to 3 is wholly without the effect,
        // 4 to 7 wholly with it, and 0 to 7 covers both.
        select(ole, 0, 3);
        EXPECT_EQ(c.enabler(ole).check, Check::None);
        select(ole, 4, 7);
        EXPECT_EQ(c.enabler(ole).check, Check::Checked);
        // The lookup by command id must agree with the enabler method called directly.
        EXPECT_EQ(ole.EvCommandEnable(c.command)->check, Check::Checked);
        select(ole, 0, 7);
        EXPECT_EQ(c.enabler(ole).check, Check::Indeterminate);
        // A mixed selection gets the effect everywhere; a second toggle takes it away everywhere.
        ASSERT_TRUE(ole.EvCommand(c.command));
        EXPECT_EQ(c.enabler(ole).check, Check::Checked);
        // "uno" began without the effect, so finding it here shows that the toggle reached the
        // whole selection.
        EXPECT_TRUE(c.has(rtftest::formatOf(ole.document(), "uno")));
        ASSERT_TRUE(ole.EvCommand(c.command));
        EXPECT_EQ(c.enabler(ole).check, Check::None);
        // "due" began with the effect, so its absence shows that the second toggle cleared the
        // original formatting too.
        EXPECT_FALSE(c.has(rtftest::formatOf(ole.document(), "due")));
    }
}

TEST(RichEditOleCommands, DefaultFontKeepsFaceAndSizeAndTurnsBoldOff)
{
    TRichEditOle ole;
    EXPECT_EQ(ole.defaultFace(), "Arial");
    // The height is given in twips, twentieths of a point: 240 / 20 is the 12 points expected
    // below.
    ole.SetDefaultFont("Times New Roman", 240, true);
    ole.cursor().insertText("titolo");
    // The format is read from inserted text, because the call sets the font for what is typed
    // next.
    QTextCharFormat f = rtftest::formatOf(ole.document(), "titolo");
    EXPECT_EQ(f.fontFamilies().toStringList().value(0), "Times New Roman");
    EXPECT_DOUBLE_EQ(f.fontPointSize(), 12.0);
    EXPECT_EQ(f.fontWeight(), QFont::Bold);
    // No face, height 0, not bold: the remembered face, the size in force, bold off.
    ole.SetDefaultFont();
    ole.cursor().insertText(" corpo");
    f = rtftest::formatOf(ole.document(), "corpo");
    EXPECT_EQ(f.fontFamilies().toStringList().value(0), "Times New Roman");
    EXPECT_DOUBLE_EQ(f.fontPointSize(), 12.0);
    EXPECT_EQ(f.fontWeight(), QFont::Normal);
    EXPECT_EQ(ole.defaultFace(), "Times New Roman");
    // The height passed was 0, but the remembered value stays 240, so a later call without a
    // height still has a size to use.
    EXPECT_EQ(ole.defaultHeight(), 240);
    EXPECT_FALSE(ole.defaultBold());
}

TEST(RichEditOleCommands, BulletTwiceGivesNoBulletAndKeepsTheHangingOffset)
{
    TRichEditOle ole;
    ole.cursor().insertText("prima riga");
    ASSERT_TRUE(ole.EvCommand(cmd::ParagraphBullet));
    // The paragraph's list is what shows the bullet; this handle is fetched again after the second
    // command, so the checks read the paragraph as it is then.
    QTextBlock b = ole.document().begin();
    ASSERT_NE(b.textList(), nullptr);
    EXPECT_EQ(b.textList()->format().style(), QTextListFormat::ListDisc);
    EXPECT_EQ(paragraphOffset(b), 250);
    EXPECT_EQ(ole.CeParagraphBullet().check, Check::Checked);
    ASSERT_TRUE(ole.EvCommand(cmd::ParagraphBullet));
    b = ole.document().begin();
    EXPECT_EQ(b.textList(), nullptr);
    // Taking the bullet off leaves the offset behind, so a paragraph that was toggled twice is not
    // the same as one that was never touched.
    EXPECT_EQ(paragraphOffset(b), 250);
    EXPECT_EQ(ole.CeParagraphBullet().check, Check::None);
    // The written RTF says the same: a hanging first line, no bullet.
    const std::string written = rtf::write(ole.document());
    // A left indent of 250 with a first line set back by 250 puts the first line at 0 and the
    // following lines at 250 twips.
    EXPECT_NE(written.find("\\fi-250\\li250"), std::string::npos) << written;
    // The bullet control words share this prefix, \pntext and \pnlvlblt among them, so one search
    // rules them all out.
    EXPECT_EQ(written.find("\\pn"), std::string::npos) << written;
}

TEST(RichEditOleCommands, AlignmentAndStreamFormatEnablersCheckTheirItem)
{
    TRichEditOle ole;
    ole.cursor().insertText("a");
    ole.cursor().insertBlock();
    ole.cursor().insertText("b");
    // Both paragraphs are selected, so the centring below applies to each. "a" is at 0, the
    // paragraph break at 1 and "b" at 2, which is why 2 to 3 later picks the second paragraph
    // alone.
    ole.CmSelectAll();
    EXPECT_EQ(ole.CeParagraphLeft().check, Check::Checked);
    ASSERT_TRUE(ole.EvCommand(cmd::ParagraphCenter));
    EXPECT_EQ(ole.CeParagraphCenter().check, Check::Checked);
    EXPECT_EQ(ole.CeParagraphLeft().check, Check::None);
    select(ole, 2, 3);
    ASSERT_TRUE(ole.EvCommand(cmd::ParagraphRight));
    // The mask removes the vertical alignment bits, which would otherwise spoil the comparison.
    EXPECT_EQ(ole.document().lastBlock().blockFormat().alignment() & Qt::AlignHorizontal_Mask,
              Qt::AlignRight);
    ole.CmSelectAll();
    // The first paragraph is centred and the second right-aligned. Unlike the character effects, a
    // mixed alignment gives None for the items and not Indeterminate.
    EXPECT_EQ(ole.CeParagraphCenter().check, Check::None); // mixed
    EXPECT_EQ(ole.CeParagraphRight().check, Check::None);

    // RTF is the stream format of a new window; no command has chosen it yet.
    EXPECT_EQ(ole.CeFormatRTFData().check, Check::Checked);
    EXPECT_EQ(ole.CeFormatTextData().check, Check::None);
    ole.EvCommand(cmd::FormatTextData);
    EXPECT_EQ(ole.streamFormat(), rtf::Format::PlainText);
    EXPECT_EQ(ole.CeFormatTextData().check, Check::Checked);
    ole.EvCommand(cmd::FormatRTFData);
    EXPECT_EQ(ole.streamFormat(), rtf::Format::Rtf);
}

TEST(RichEditOleCommands, VerbsRunFromMenusOnly)
{
    ScriptedUi ui;
    TRichEditOle ole;
    ASSERT_TRUE(ole.insertPicture(redSquare(20)));
    select(ole, 0, 1);
    // Shrink the picture, then ask for its own size back.
    QTextImageFormat f = *ole.selectedPicture();
    f.setWidth(5);
    f.setHeight(5);
    // The shown size belongs to the format of the picture's character, so this shrinks the display
    // to 5 by 5 and leaves the 20 by 20 image itself as it was.
    ole.cursor().setCharFormat(f);
    // The id is valid and a picture is selected; the source alone makes the window refuse. The
    // width still being 5 confirms that nothing ran.
    EXPECT_FALSE(ole.EvCommand(cmd::FirstVerb + TRichEditOle::kVerbOriginalSize, CommandSource::Control));
    EXPECT_DOUBLE_EQ(ole.selectedPicture()->width(), 5);
    EXPECT_TRUE(ole.EvCommand(cmd::FirstVerb + TRichEditOle::kVerbOriginalSize, CommandSource::Menu));
    // The width comes back from the stored image, since the format had lost the 20.
    EXPECT_DOUBLE_EQ(ole.selectedPicture()->width(), 20);
    // With a picture selected, the enabler also answers for the last id of the verb range.
    EXPECT_EQ(ole.EvCommandEnable(cmd::LastVerb)->enabled, true);
    // An id the window does not handle gives false, so the caller can tell that nothing was done.
    EXPECT_FALSE(ole.EvCommand(12345));

    // Saving the picture writes the image the note holds.
    const clinora::test::TempFolder dir("clx-rtfedit-verb");
    // The answer has to be queued first, because the command opens the dialog and takes the file
    // name while it runs.
    ui.queueSaveFile(dir / "foto.png");
    // No source is passed here, and the verb is accepted, unlike the call with
    // CommandSource::Control above.
    ASSERT_TRUE(ole.EvCommand(cmd::FirstVerb + TRichEditOle::kVerbSavePicture));
    QImage saved(QString::fromStdString((dir / "foto.png").string()));
    EXPECT_EQ(saved.size(), QSize(20, 20));
}

TEST(RichEditOleDialogs, ColourDialogSharesItsCustomColoursAcrossWindows)
{
    ScriptedUi ui;
    // The custom colours belong to the class and not to a window, so they outlive each test. They
    // are cleared here and again at the end, to keep the result independent of the order the tests
    // run in.
    TRichEditOle::customColours().fill(ui::Colour{});
    std::array<ui::Colour, ui::kCustomColours> defined{};
    defined[0] = ui::Colour{10, 20, 30};
    // The queued answer has two parts: the colour picked for the text, and the set of custom
    // colours as the user leaves it.
    ui.queueColour(ui::Colour{200, 0, 0}, defined);
    TRichEditOle one;
    one.cursor().insertText("rosso");
    one.CmSelectAll();
    one.CmFormatColor();
    EXPECT_EQ(rtftest::formatOf(one.document(), "rosso").foreground().color(), QColor(200, 0, 0));
    // The next window's dialog starts from the colours the user defined in the first.
    ui.queueCancel(ui::Dialog::Colour);
    TRichEditOle two;
    two.CmFormatColor();
    // Both requests are indexed below, so the count has to be right before going on. The cancelled
    // dialog is recorded as well.
    ASSERT_EQ(ui.colourRequests().size(), 2u);
    // The request keeps the colours as they were when the dialog opened, so the first one does not
    // yet show the colour defined in it.
    EXPECT_EQ(ui.colourRequests()[0].custom[0], ui::Colour{});
    EXPECT_EQ(ui.colourRequests()[1].custom[0], (ui::Colour{10, 20, 30}));
    EXPECT_EQ(ui.colourRequests()[0].initial, ui::Colour{});
    TRichEditOle::customColours().fill(ui::Colour{});
}

TEST(RichEditOleDialogs, FontDialogStartsFromTheSelectionAndAppliesTheChoice)
{
    ScriptedUi ui;
    TRichEditOle ole;
    partlyBold(ole);
    // Selects "due", the bold word, so a dialog that ignored the selection would not start from
    // weight 700.
    select(ole, 4, 7);
    ui::FontRecord chosen;
    chosen.face = "Courier New";
    chosen.points = 14;
    // 400 is the normal weight, so the choice must also remove the bold that "due" already has.
    chosen.weight = 400;
    chosen.italic = true;
    chosen.colour = ui::Colour{0, 0, 255};
    ui.queueFont(chosen);
    ole.CmFormatFont();
    ASSERT_EQ(ui.fontRequests().size(), 1u);
    const ui::FontRequest& asked = ui.fontRequests()[0];
    EXPECT_TRUE(asked.effects);
    EXPECT_EQ(asked.initial.face, "Arial");
    EXPECT_EQ(asked.initial.weight, 700);
    // No size was set on the text, so the 10 points and the Arial face come from the window's
    // defaults.
    EXPECT_DOUBLE_EQ(asked.initial.points, 10);
    const QTextCharFormat f = rtftest::formatOf(ole.document(), "due");
    EXPECT_EQ(f.fontFamilies().toStringList().value(0), "Courier New");
    EXPECT_DOUBLE_EQ(f.fontPointSize(), 14);
    EXPECT_TRUE(f.fontItalic());
    EXPECT_EQ(f.fontWeight(), QFont::Normal);
    EXPECT_EQ(f.foreground().color(), QColor(0, 0, 255));
    // A cancelled dialog changes nothing.
    ui.queueCancel(ui::Dialog::Font);
    // Comparing the whole written RTF catches a change in text, fonts, colours or paragraphs in
    // one check.
    const std::string before = rtf::write(ole.document());
    ole.CmFormatFont();
    EXPECT_EQ(rtf::write(ole.document()), before);
}

TEST(RichEditOleClipboard, CopyAndPasteCarryFormatsAndPictures)
{
    ScriptedUi ui;
    TRichEditOle from;
    partlyBold(from);
    from.cursor().insertText(" ");
    ASSERT_TRUE(from.insertPicture(redSquare()));
    from.CmSelectAll();
    ASSERT_TRUE(from.EvCommand(cmd::EditCopy));
    EXPECT_TRUE(ui.clipboardHas(kRtfMime));
    // The picture adds nothing to the plain text, which ends with the space typed before it.
    EXPECT_EQ(ui.clipboardText(), std::optional<std::string>("uno due tre "));

    // A second window, so the content can reach it through the clipboard alone.
    TRichEditOle to;
    ASSERT_TRUE(to.EvCommandEnable(cmd::EditPaste)->enabled);
    ASSERT_TRUE(to.EvCommand(cmd::EditPaste));
    EXPECT_EQ(rtftest::formatOf(to.document(), "due").fontWeight(), QFont::Bold);
    // The weight after the bold word is checked too, because a bold that ran on past its end would
    // still pass the check on "due".
    EXPECT_EQ(rtftest::formatOf(to.document(), "tre").fontWeight(), QFont::Normal);
    const auto pictures = rtftest::images(to.document());
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_EQ(pictures[0].image.pixelColor(2, 2), QColor(255, 0, 0));

    // Cut takes the text away and leaves it on the clipboard.
    select(from, 0, 4);
    ASSERT_TRUE(from.EvCommand(cmd::EditCut));
    // The selection 0 to 4 includes the space after "uno", so the remaining text starts exactly
    // with "due".
    EXPECT_TRUE(from.document().toPlainText().startsWith("due"));
    EXPECT_EQ(ui.clipboardText(), std::optional<std::string>("uno "));
}

TEST(RichEditOleClipboard, PicturesAndTextArePastedAndObjectsNeverRun)
{
    ScriptedUi ui;
    {
        TRichEditOle ole;
        // The three parts of the clipboard are plain text, data by MIME type and the bytes of a
        // picture. Here the picture is alone, so it must be what is pasted.
        ui.setClipboard({std::nullopt, {}, pngBytes(redSquare(12))});
        ASSERT_TRUE(ole.EvCommand(cmd::EditPaste));
        ASSERT_EQ(rtftest::images(ole.document()).size(), 1u);
        EXPECT_EQ(rtftest::images(ole.document())[0].image.size(), QSize(12, 12));
    }
    {
        // Damaged picture bytes: nothing is pasted and nothing breaks.
        TRichEditOle ole;
        // The bytes begin as a PNG file does and then break off, so a check of the first bytes
        // alone would take them for a picture.
        ui.setClipboard({std::nullopt, {}, ui::Bytes{0x89, 'P', 'N', 'G', 1, 2, 3}});
        // Either refusal is accepted: the enabler may say no, or the paste may fail. The paste is
        // tried only if the enabler allows it.
        EXPECT_FALSE(ole.EvCommandEnable(cmd::EditPaste)->enabled && ole.paste(ole.clipboardContent()));
        EXPECT_TRUE(ole.document().isEmpty());
    }
    {
        // An embedded object: its data is skipped, only the picture it shows is kept; the plain-text
        // companion is not used when RTF reads.
        TRichEditOle ole;
        const std::string rtfText = rtftest::fixture("nota_oggetto.rtf");
        ui.setClipboard({std::string("testo"), {{kRtfMime, ui::Bytes(rtfText.begin(), rtfText.end())}}, {}});
        ASSERT_TRUE(ole.EvCommand(cmd::EditPaste));
        // The companion text is "testo", so this opening can only have come from the RTF.
        EXPECT_TRUE(ole.document().toPlainText().startsWith("Foto del sorriso: "));
        EXPECT_EQ(rtftest::images(ole.document()).size(), 1u);
        // Writing the note again must not bring the object's data back, so it is searched for in
        // the output and not just in the shown text.
        EXPECT_EQ(rtf::write(ole.document()).find("objdata"), std::string::npos);
    }
    {
        // Plain-text format pastes the text of RTF, not its formats.
        TRichEditOle ole;
        ole.EvCommand(cmd::FormatTextData);
        const std::string rtfText = "{\\rtf1\\ansi {\\b grassetto} normale}";
        // There is no plain-text part on this clipboard, so the words have to be extracted from
        // the RTF.
        ui.setClipboard({std::nullopt, {{kRtfMime, ui::Bytes(rtfText.begin(), rtfText.end())}}, {}});
        ASSERT_TRUE(ole.EvCommand(cmd::EditPaste));
        EXPECT_EQ(ole.document().toPlainText(), "grassetto normale");
        EXPECT_NE(rtftest::formatOf(ole.document(), "grassetto").fontWeight(), QFont::Bold);
    }
}

TEST(RichEditOleClipboard, PasteSpecialPastesTheChosenFormat)
{
    ScriptedUi ui;
    TRichEditOle ole;
    const std::string rtfText = "{\\rtf1\\ansi {\\b grassetto} normale}";
    ui.setClipboard(
        {std::string("grassetto normale"), {{kRtfMime, ui::Bytes(rtfText.begin(), rtfText.end())}}, {}});
    std::vector<std::string> offered;
    // The chooser receives the names on offer and returns an index into them, or nothing when
    // cancelled. Index 1 is "Testo non formattato", the second name.
    ole.setPasteSpecialChooser([&](const std::vector<std::string>& names) -> std::optional<int> {
        offered = names;
        return 1;
    });
    ASSERT_TRUE(ole.EvCommand(cmd::EditPasteSpecial));
    EXPECT_EQ(offered, (std::vector<std::string>{"Testo RTF", "Testo non formattato"}));
    EXPECT_EQ(ole.document().toPlainText(), "grassetto normale");
    // Both formats give the same words, so the missing bold is what proves that the unformatted
    // text was taken.
    EXPECT_NE(rtftest::formatOf(ole.document(), "grassetto").fontWeight(), QFont::Bold);
    // Cancelled: nothing.
    ole.setPasteSpecialChooser([](const std::vector<std::string>&) { return std::optional<int>(); });
    ole.EvCommand(cmd::EditPasteSpecial);
    // A second paste would have doubled the text, so the unchanged string shows that cancelling
    // stops before the document is touched.
    EXPECT_EQ(ole.document().toPlainText(), "grassetto normale");
}

TEST(RichEditOlePictures, InsertObjectTakesPictureFilesAndRefusesOthers)
{
    ScriptedUi ui;
    const clinora::test::TempFolder dir("clx-rtfedit-insert");
    ASSERT_TRUE(QImage(redSquare(1000)).save(QString::fromStdString((dir / "rx.png").string())));
    {
        // The inner block closes the stream, so the file is complete on disk before the window
        // tries to open it.
        std::ofstream bad(dir / "rx.bmp", std::ios::binary);
        // The file has the right extension and the "BM" that bitmaps start with, so it is the
        // decoding that has to fail.
        bad << "BM not really a bitmap";
    }
    TRichEditOle ole;
    ole.cursor().insertText("lastra: ");
    ui.queueOpenFile(dir / "rx.png");
    ASSERT_TRUE(ole.EvCommand(cmd::EditInsertObject));
    ASSERT_EQ(ui.openFileRequests().size(), 1u);
    EXPECT_EQ(ui.openFileRequests()[0].caption, "Inserisci Oggetto");
    const auto pictures = rtftest::images(ole.document());
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_DOUBLE_EQ(pictures[0].width, TRichEditOle::kMaxPictureWidth); // a large picture is shown smaller
    ui.queueOpenFile(dir / "rx.bmp");
    // The message is announced before the command, since the box appears while the command is
    // running.
    ui.expect(box(std::nullopt, "L'oggetto non puo essere inserito"));
    ole.EvCommand(cmd::EditInsertObject);
    // The count stays at one: the refused file leaves no empty picture behind, and the first
    // picture is still there.
    EXPECT_EQ(rtftest::images(ole.document()).size(), 1u);
    ui.queueCancel(ui::Dialog::OpenFile);
    ole.EvCommand(cmd::EditInsertObject);
    EXPECT_EQ(rtftest::images(ole.document()).size(), 1u);
}

TEST(RichEditOleCommands, ReadOnlyWindowRefusesEditingButCopies)
{
    ScriptedUi ui;
    TRichEditOle ole;
    // The text goes in before the window is made read-only, and through the cursor, so there is
    // something to select and copy.
    ole.cursor().insertText("nota");
    ole.setReadOnly(true);
    ole.CmSelectAll();
    // The return value is checked here and the text's weight further down, so a command that
    // reported a refusal but still changed the note would be caught.
    EXPECT_FALSE(ole.EvCommand(cmd::FormatBold));
    EXPECT_FALSE(ole.EvCommand(cmd::EditCut));
    EXPECT_TRUE(ole.EvCommand(cmd::EditCopy));
    // Cutting was refused before the copy, so this text was put on the clipboard by the copy.
    EXPECT_EQ(ui.clipboardText(), std::optional<std::string>("nota"));
    EXPECT_NE(rtftest::formatOf(ole.document(), "nota").fontWeight(), QFont::Bold);
    // Everything is selected at this point, so it is the read-only state that turns cutting off.
    EXPECT_FALSE(ole.GetContextMenu().find("Taglia")->enabled);
}
